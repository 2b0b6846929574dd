"""The program under a device pixel ratio of 2: the view draws at full device
resolution and the toolbar shows the images drawn for 2x, unsmoothed, on its
own background."""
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
    background (the style's vertical gradient, read well right of the buttons).
    Columns less than 3 logical pixels apart belong to one image (Stop's two
    bars are 2 apart)."""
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
        while x < len(inked) and any(any(column) for column in inked[x:x + 3 * scale]):
            x += 1
        while not any(inked[x - 1]):
            x -= 1
        rows = [r for r in range(y1 - y0) if any(inked[c][r] for c in range(start, x))]
        rects.append((x0 + start, y0 + rows[0], x - start, rows[-1] - rows[0] + 1))
    return rects


# The strip's greys: the button face (its ground), shadow, text and highlight,
# which the program shows in the desktop's colours.
BUTTON_GREYS = {(192, 192, 192), (128, 128, 128), (0, 0, 0), (255, 255, 255)}
FACE = (192, 192, 192)


def toolbar_strip(scale):
    """res/toolbar.bmp, or the strip drawn for a scale of 2."""
    name = "toolbar.bmp" if scale == 1 else f"toolbar@{scale}x.bmp"
    path = os.path.join(harness.source_dir(), "res", name)
    if not os.path.isfile(path):
        raise AssertionError(f"res/{name} is missing (tools/draw-resources.py draws it)")
    return harness.parse_ppm(harness._run([harness.required_tool("convert"), path, "-depth", "8", "ppm:-"]).stdout)


def strip_image(strip, scale, index):
    """{(x, y): colour} of the pixels button `index`'s image covers (all but
    its ground), in the image's own coordinates."""
    width, height = 16 * scale, 15 * scale
    return {(x, y): strip.pixel(index * width + x, y) for y in range(height) for x in range(width)
            if strip.pixel(index * width + x, y) != FACE}


def shown_image(shot, rect):
    """{(x, y): colour} of the pixels in rect that differ from the toolbar's
    background in their row, relative to the rect."""
    bx, by, bw, bh = rect
    background = {y: shot.pixel(shot.width - 10, y) for y in range(by, by + bh)}
    return {(x - bx, y - by): shot.pixel(x, y) for y in range(by, by + bh) for x in range(bx, bx + bw)
            if shot.pixel(x, y) != background[y]}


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

        # Each button shows the strip drawn for its scale, the 2x one at 2x,
        # at twice its 1x place, with the toolbar's own background wherever
        # the strip has its light grey ground.
        ones = toolbar_bitmaps(one, 1, region1[1])
        twos = toolbar_bitmaps(two, 2, top)
        cells = {}
        for scale, shot, rects in ((1, one, ones), (2, two, twos)):
            strip = toolbar_strip(scale)
            self.assertEqual(len(rects), 3, f"at {scale}x: {rects}")
            for i, rect in enumerate(rects):
                with self.subTest(scale=scale, button=i):
                    drawn = strip_image(strip, scale, i)
                    left, upper = min(x for x, _ in drawn), min(y for _, y in drawn)
                    cells[scale, i] = (rect[0] - left, rect[1] - upper)
                    want = {(x - left, y - upper): colour for (x, y), colour in drawn.items()}
                    got = shown_image(shot, rect)
                    self.assertEqual(sorted(got), sorted(want), "the pixels the image covers, and no ground")
                    # Colours other than the four greys show as drawn: no smoothing.
                    for point, colour in want.items():
                        if colour not in BUTTON_GREYS:
                            self.assertEqual(got[point], colour, f"pixel {point}")
        for i in range(3):
            self.assertEqual(cells[2, i], tuple(2 * v for v in cells[1, i]), f"button {i} at twice its place")
        # Which a doubled 1x image would not pass: the 2x drawing is finer.
        doubled = {(2 * x + dx, 2 * y + dy) for x, y in strip_image(toolbar_strip(1), 1, 0)
                   for dx in (0, 1) for dy in (0, 1)}
        self.assertNotEqual(set(strip_image(toolbar_strip(2), 2, 0)), doubled)

if __name__ == "__main__":
    unittest.main()
