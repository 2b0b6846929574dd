"""tools/check-layers, which the build runs before it compiles anything:
each reach across the layers is found and named, and the tree has none."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHECK = os.path.join(ROOT, "tools", "check-layers")


def check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, timeout=60)


class LayersTest(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        out = check(ROOT)
        self.assertEqual((out.returncode, out.stderr), (0, ""))

    def test_each_reach_across_the_layers_is_named(self):
        # (file, include, a word of the reason)
        cases = [
            ("app/Frame.cpp", '"platform/windowing/Dialogs.h"', "framework's headers"),
            ("view/View.cpp", "<QWidget>", "no Qt"),
            ("scene/Doc.h", '"platform/opengl/OpenGLState.h"', "public headers"),
            ("platform/framework/Wnd.cpp", "<QObject>", "no Qt"),
            ("platform/framework/Wnd.cpp", '"platform/windowing/WindowRecord.h"', "public headers"),
            ("platform/framework/Wnd.cpp", '"view/GyrolithView.h"', "nothing of the program"),
            ("platform/opengl/Contexts.cpp", '"platform/windowing/windows/View.h"', "surface interface"),
            ("platform/opengl/Contexts.cpp", '"platform/framework/Wnd.h"', "neither the framework"),
            ("platform/shapes/AuxShapes.cpp", '"platform/windowing/Windowing.h"', "OpenGL alone"),
            ("platform/windowing/Paint.cpp", '"platform/opengl/OpenGL.h"', "neither the framework"),
        ]
        allowed = [
            ("app/App.cpp", '"platform/framework/Framework.h"'),
            ("view/Renderer.cpp", '"platform/shapes/AuxShapes.h"'),
            ("platform/framework/Dialog.h", '"platform/windowing/Dialogs.h"'),
            ("platform/opengl/Swap.cpp", '"platform/windowing/Surfaces.h"'),
            ("platform/windowing/Menus.cpp", "<QWidget>"),
        ]
        for path, include, reason in cases:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as root:
                for good_path, good in allowed:
                    self.write(root, good_path, good)
                self.write(root, path, include)
                out = check(root)
                self.assertEqual(out.returncode, 1, out.stderr)
                lines = out.stderr.splitlines()
                self.assertEqual(len(lines), 1, out.stderr)
                named = include.strip('<>"')
                self.assertTrue(lines[0].startswith(f"{path}:2: includes {named}"), lines[0])
                self.assertIn(reason, lines[0])
        with tempfile.TemporaryDirectory() as root:
            for good_path, good in allowed:
                self.write(root, good_path, good)
            self.assertEqual(check(root).returncode, 0, "what each layer may include")

    @staticmethod
    def write(root, path, include):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a") as f:
            f.write(f"// a file of the fixture\n#include {include}\n")


if __name__ == "__main__":
    unittest.main()
