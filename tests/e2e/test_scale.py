"""The program under a device pixel ratio of 2: the view draws at full device
resolution and the toolbar's bitmaps are magnified without smoothing."""
import os
import time
import unittest

import harness

LOGICAL_SIZE = (400, 320)  # window size in logical pixels
LOGICAL_SCREEN = (1280, 1024)


def settled_shot(s, window, region, path, timeout=10):
    """A screenshot once the view shows something and two shots in a row agree."""
    deadline = time.monotonic() + timeout
    previous = None
    while True:
        shot = s.screenshot(window=window)
        if (previous is not None and harness.count_non_black(shot, region)
                and not harness.differs(previous, shot)):
            shot.save_png(path)
            return shot
        if time.monotonic() > deadline:
            raise AssertionError(f"the window did not settle; last shot in {path} "
                                 "(kept with GYROLITH_E2E_KEEP=1)")
        previous = shot
        shot.save_png(path)
        time.sleep(0.2)


def toolbar_bitmaps(image, scale, view_top):
    """The rectangles (x, y, w, h) of the toolbar's button bitmaps: runs of
    columns, right of the grip, where the toolbar row differs from its own
    background (the style's vertical gradient, read well right of the buttons)."""
    y0, y1 = view_top - 25 * scale, view_top - 4 * scale
    x0, x1 = 14 * scale, 120 * scale
    background = [image.pixel(image.width - 10, y) for y in range(y0, y1)]
    inked = [[image.pixel(x, y) != background[y - y0] for y in range(y0, y1)] for x in range(x0, x1)]
    rects, x = [], 0
    while x < len(inked):
        if not any(inked[x]):
            x += 1
            continue
        start = x
        while x < len(inked) and any(inked[x]):
            x += 1
        rows = [r for r in range(y1 - y0) if any(inked[c][r] for c in range(start, x))]
        rects.append((x0 + start, y0 + rows[0], x - start, rows[-1] - rows[0] + 1))
    return rects


class ScaleTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def shoot(self, scale):
        """(screenshot, view region) of a fresh, unspun window LOGICAL_SIZE
        logical pixels large at the given scale. The screen has the same
        logical size at each scale, so the window starts at the same logical
        size and goes through the same resize: each frame drawn turns the
        solid, so the two must draw the same frames to show the same angle."""
        screen = f"{LOGICAL_SCREEN[0] * scale}x{LOGICAL_SCREEN[1] * scale}x24"
        with harness.Session(self.binary, env={"QT_SCALE_FACTOR": str(scale)}, screen=screen) as s:
            w = s.wait_for_window("Gyrolith")
            s.xdotool("windowsize", "--sync", w, LOGICAL_SIZE[0] * scale, LOGICAL_SIZE[1] * scale)
            # The view follows the frame's new size a little later: wait until
            # it reaches the frame's right and bottom edges, or give up.
            size = (LOGICAL_SIZE[0] * scale, LOGICAL_SIZE[1] * scale)
            deadline = time.monotonic() + 10
            while True:
                region = s.view_region(w)
                if s.window_geometry(w)[2:] == size and (region[0] + region[2], region[1] + region[3]) == size:
                    break
                if time.monotonic() > deadline:
                    self.fail(f"at {scale}x the window {s.window_geometry(w)} and its view {region} "
                              f"did not take the size {size}")
                time.sleep(0.05)
            shot = settled_shot(s, w, region, os.path.join(s.workdir, f"scale-{scale}.png"))
            self.assertEqual(s.view_region(w), region, "the view kept its place while settling")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
        return shot, region

    def test_view_and_toolbar_at_twice_the_device_pixels(self):
        one, region1 = self.shoot(1)
        two, region2 = self.shoot(2)

        # The view fills the client area under the toolbar, edge to edge and
        # to the bottom, at twice the size in device pixels.
        x, top, width, height = region2
        self.assertEqual((x, width, top + height), (0, two.width, two.height), "view spans the client area")
        self.assertEqual(region2, tuple(2 * v for v in region1))
        # Cleared black right to its edges: a frame drawn at the logical size
        # would leave the window's own background in a strip or a corner.
        for name, edge in (("top", (0, top, width, 2)), ("bottom", (0, top + height - 2, width, 2)),
                           ("left", (0, top, 2, height)), ("right", (width - 2, top, 2, height))):
            self.assertTrue(harness.is_black(two, edge), f"{name} edge of the view is cleared")

        # The same scene, so its lit area grows with the pixel count; a
        # viewport left at the logical size would keep it about the same.
        lit1, lit2 = harness.count_non_black(one, region1), harness.count_non_black(two, region2)
        self.assertGreater(lit1, 1000)
        self.assertAlmostEqual(lit2 / lit1, 4.0, delta=0.3, msg=f"lit pixels {lit1} at 1x, {lit2} at 2x")
        # And in the same place: the lit bounding box doubles too.
        def lit_box(image, region):
            rx, ry, rw, rh = region
            points = [(px, py) for py in range(ry, ry + rh) for px in range(rx, rx + rw)
                      if max(image.pixel(px, py)) > 0]
            xs, ys = [p[0] for p in points], [p[1] - ry for p in points]
            return min(xs), min(ys), max(xs) + 1, max(ys) + 1
        for a, b in zip(lit_box(one, region1), lit_box(two, region2)):
            self.assertLessEqual(abs(2 * a - b), 3, (lit_box(one, region1), lit_box(two, region2)))

        # Each toolbar bitmap sits at twice its place and is its 1x image
        # with every pixel turned into an equal 2x2 block: no smoothing, no
        # half-pixel offset.
        bitmaps1, bitmaps2 = toolbar_bitmaps(one, 1, region1[1]), toolbar_bitmaps(two, 2, top)
        self.assertEqual(len(bitmaps1), 3, bitmaps1)
        self.assertEqual(bitmaps2, [tuple(2 * v for v in r) for r in bitmaps1])
        for (bx, by, bw, bh) in bitmaps1:
            for py in range(by, by + bh):
                for px in range(bx, bx + bw):
                    block = {two.pixel(2 * px + dx, 2 * py + dy) for dx in (0, 1) for dy in (0, 1)}
                    self.assertEqual(block, {one.pixel(px, py)}, f"toolbar pixel ({px}, {py})")


if __name__ == "__main__":
    unittest.main()
