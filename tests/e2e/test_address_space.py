"""The program in a limited address space, as `prlimit --as` makes it. Too
little for the GL driver to load and make a context with a first frame
(Mesa's software rasterizer checks neither what it maps nor what it
allocates there, and crashes, or takes the last of the room from the
toolkit): the driver is not loaded, one line names the cause, the pixel
format's box is shown as where the display has no OpenGL, the frame still
opens and closes cleanly, and the profile is written. Room for the driver
and little more: the frame paints with OpenGL and closes cleanly, which it
cannot when the C library's arena for each thread and the toolkit's paint
threads use the room up (the paint then waits for good for a thread that
could not be made). On the plain build only: the sanitizers reserve
terabytes of address space for themselves, and a limit that leaves the
driver no room leaves them none (test_bad_input.NoOpenGLTest loads a driver
too large for any address space on both builds)."""
import os
import re
import unittest

import harness

PROFILE = "gyrolith.INI"

# limit in MiB, the program's one line on stderr (None: it says nothing)
TOO_LITTLE = (r"gyrolith: no OpenGL: too little address space is left to load the OpenGL driver "
              r"\(\d+ MiB of the \d+ it takes\) \(the address space is limited to {} MiB\)")
CASES = [
    (224, TOO_LITTLE.format(224)),
    # Where the driver would load, and then crash making its context.
    (310, TOO_LITTLE.format(310)),
    (325, TOO_LITTLE.format(325)),
    (512, None),
]


class AddressSpaceTest(unittest.TestCase):
    def test_the_program_runs_and_ends_cleanly_in_a_limited_address_space(self):
        binary = harness.binary_or_skip()
        prlimit = harness.required_tool("prlimit")
        for limit, said in CASES:
            with self.subTest(limit=limit), harness.Session() as s:
                with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                    f.write(b"[Recent File List]\nFile1=/old.gyr\n")
                doc = os.path.join(s.workdir, "scene.gyr")
                with open(doc, "wb"):
                    pass
                s.launch(prlimit, args=[f"--as={limit << 20}", "--", binary, doc])
                if said is not None:
                    box = s.wait_for_window("Gyrolith", transient=True)
                    self.assertEqual(harness.message_box_text(s, box).strip(), "ChoosePixelFormat failed")
                    s.key("Return", window=box)
                w = s.wait_for_window("Gyrolith")
                s.toolbar_button(w, 2)
                if said is None:
                    s.wait_for_first_frame(w)
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                ours = [l for l in s.stderr.splitlines() if l.startswith("gyrolith")]
                if said is None:
                    self.assertEqual(ours, [], s.stderr)
                else:
                    self.assertEqual(len(ours), 1, s.stderr)
                    self.assertRegex(ours[0], "^" + said + "$")
                with open(os.path.join(s.config_dir, PROFILE), "rb") as f:
                    self.assertEqual(harness.without_placement(f.read()),
                                     b"[Recent File List]\nFile1=%s\nFile2=/old.gyr\n" % doc.encode())


if __name__ == "__main__":
    unittest.main()
