"""Four instances of the program share one profile and close in every order, and all at
once: afterwards every file any of them opened is in the recent-file list (it holds four),
and the profile is whole: the list, the user's other sections and the frame's placement,
nothing else."""
import itertools
import os
import re
import subprocess
import unittest

import harness

TITLE = "Gyrolith"
PROFILE = "gyrolith.INI"
ROUNDS = 50
INSTANCES = 4
HAND_WRITTEN = b"\n; kept by hand\r\n[Window]\r\n  Left = 10 \r\n"
LIST = re.compile(rb"\A\[Recent File List\]\n" + b"".join(rb"File%d=([^\n]*)\n" % n for n in range(1, 5))
                  + rb"(.*)\Z", re.S)


class InstancesTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def close_all(self, s, instances, order):
        """Closes every instance once all have read the profile: in the order given, each
        after the one before has exited, or all at once (order None)."""
        for instance in instances:
            instance.wait_for_window(TITLE)
        if order is None:
            closers = [subprocess.Popen([harness.tool_path("xsendclose"), str(i.window)], env=s.env)
                       for i in instances]
            self.assertEqual([c.wait(15) for c in closers], [0] * len(instances))
        for i in order if order is not None else range(len(instances)):
            if order is not None:
                instances[i].close()
            status = instances[i].wait_exit(15)
            self.assertEqual((status, instances[i].stderr), (0, ""))

    def test_four_instances_closing_in_every_order_and_at_once_keep_every_file(self):
        orders = list(itertools.permutations(range(INSTANCES)))
        with harness.Session() as s:
            path = os.path.join(s.config_dir, PROFILE)
            with open(path, "wb") as f:
                f.write(b"[Recent File List]\nFile1=/old.gyr\n" + HAND_WRITTEN)
            for round_number in range(ROUNDS):
                # Every other round all close at once; the others go through all the orders.
                order = None if round_number % 2 else orders[(round_number // 2) % len(orders)]
                with self.subTest(round=round_number, order=order or "at once"):
                    documents = []
                    for i in range(INSTANCES):
                        documents.append(os.path.join(s.workdir, f"round{round_number}-{i}.gyr"))
                        open(documents[-1], "wb").close()
                    instances = [s.start_instance(self.binary, [d]) for d in documents]
                    try:
                        self.close_all(s, instances, order)
                    finally:
                        for instance in instances:
                            instance.stop()
                    with open(path, "rb") as f:
                        data = f.read()
                    match = LIST.match(data)
                    self.assertIsNotNone(match, data)
                    listed = [os.fsdecode(match.group(n)) for n in range(1, 5)]
                    self.assertEqual(harness.without_placement(match.group(5)), HAND_WRITTEN,
                                     "the user's lines are kept byte for byte")
                    if order is None:
                        self.assertEqual(sorted(listed), documents)
                    else:
                        self.assertEqual(listed, [documents[i] for i in reversed(order)], "the last to close first")
                    self.assertEqual(sorted(os.listdir(s.config_dir)), [PROFILE])


if __name__ == "__main__":
    unittest.main()
