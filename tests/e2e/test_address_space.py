"""The program in an address space too small for the GL driver, as
`prlimit --as` makes it: one line names the cause, the frame still opens
and closes cleanly, and the profile is written. On the plain build only:
the sanitizers reserve terabytes of address space for themselves, and a
limit that leaves the driver no room leaves them none
(test_bad_input.NoOpenGLTest loads a driver too large for any address
space on both builds)."""
import os
import re
import unittest

import harness

PROFILE = "gyrolith.INI"


class AddressSpaceTest(unittest.TestCase):
    def test_too_little_address_space_for_the_driver_is_one_line_and_the_program_runs_on(self):
        binary = harness.binary_or_skip()
        prlimit = harness.required_tool("prlimit")
        with harness.Session() as s:
            with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                f.write(b"[Recent File List]\nFile1=/old.gyr\n")
            doc = os.path.join(s.workdir, "scene.gyr")
            with open(doc, "wb"):
                pass
            s.launch(prlimit, args=[f"--as={384 << 20}", "--", binary, doc])
            w = s.wait_for_window("Gyrolith")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            ours = [l for l in s.stderr.splitlines() if l.startswith("gyrolith")]
            self.assertEqual(len(ours), 1, s.stderr)
            said = re.fullmatch(r"gyrolith: no OpenGL: out of memory loading the OpenGL driver (/\S+/swrast_dri\.so) "
                                r"\(the address space is limited to 384 MiB\)", ours[0])
            self.assertTrue(said, ours[0])
            self.assertTrue(os.path.isfile(said.group(1)), "the driver named is the one there is")
            with open(os.path.join(s.config_dir, PROFILE), "rb") as f:
                self.assertEqual(harness.without_placement(f.read()),
                                 b"[Recent File List]\nFile1=%s\nFile2=/old.gyr\n" % doc.encode())


if __name__ == "__main__":
    unittest.main()
