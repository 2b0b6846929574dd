"""What a screen reader finds, on X11 and on Wayland: the tree read over AT-SPI as a screen
reader reads it (names, descriptions, key bindings, labelled-by relations, the focus), the
program driven through it as well."""
import unittest

import harness
import platform_sessions


def node_where(nodes, **wanted):
    found = [n for n in nodes if all(n.get(k) == v for k, v in wanted.items()) and n["showing"]]
    if not found:
        raise AssertionError(f"no showing node with {wanted} among "
                             f"{[(n['role'], n['name']) for n in nodes if n['showing']]}")
    return found[0]


def under(nodes, parent):
    return [n for n in nodes if n["path"][:len(parent["path"])] == parent["path"] and n is not parent]


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def session(self, platform):
        # On X11 under a window manager, which activates the frame; headless
        # Weston has no seat, so no window there is ever active.
        if platform == "x11":
            return platform_sessions.start("x11", self.binary, accessibility=True, window_manager=True)
        return platform_sessions.start("wayland", self.binary)

    def popup_items(self, s):
        """The items of the Gyrolith menu, read while it is closed."""
        popup = s.find("menu item", "Gyrolith")
        return [n for n in under(s.tree(), popup) if n["role"] in ("menu item", "check menu item")]

    def act_on_item(self, s, name):
        item = [n for n in self.popup_items(s) if n["name"] == name]
        self.assertTrue(item, name)
        s.act(item[0], "Press")

    def view(self, s):
        frame = s.find("frame", "Gyrolith")
        # A moving picture: AT-SPI's animation role.
        views = [n for n in s.tree() if n["role"] == "animation" and n["path"][:-1] == frame["path"]]
        self.assertEqual(len(views), 1, "the frame has its view")
        return views[0]

    def wait_for_view_name(self, s, name):
        self.assertTrue(harness.wait_until(lambda: self.view(s)["name"] == name, timeout=10),
                        f"the view is named {self.view(s)['name']!r}, not {name!r}")
        return self.view(s)

    def test_the_view_says_what_it_shows_and_has_the_keyboard_at_start(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), self.session(platform) as s:
                w = s.main_window()
                s.wait_for_first_frame(w)
                view = self.wait_for_view_name(s, "Tetrahedron, filled, still")
                self.assertIn("Tetrahedron drawn filled", view["description"])
                self.assertIn("not spinning", view["description"])
                # The tool bar is named by what it is for, not by its role.
                bar = s.find("tool bar", under=s.find("frame", "Gyrolith"))
                self.assertEqual(bar["name"], "Spin and settings")
                if platform == "x11":
                    self.assertTrue(harness.wait_until(lambda: self.view(s)["focused"], timeout=10),
                                    "the view has the keyboard")
                # What changes on screen changes what it says.
                self.act_on_item(s, "Dodecahedron")
                self.wait_for_view_name(s, "Dodecahedron, filled, still")
                s.press_toolbar(w, "Start")
                view = self.wait_for_view_name(s, "Dodecahedron, filled, spinning about OX")
                self.assertIn("spinning clockwise about the OX axis", view["description"])
                s.press_toolbar(w, "Stop")
                self.wait_for_view_name(s, "Dodecahedron, filled, still")
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)

    def test_menu_items_are_named_without_their_keys_which_are_their_key_bindings(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), self.session(platform) as s:
                s.main_window()
                named = {n["name"]: n["keys"] for n in self.popup_items(s)}
                for name, key in (("Tetrahedron", "Ctrl+1"), ("Icosahedron", "Ctrl+5"), ("Settings", "Ctrl+P")):
                    self.assertIn(name, named, f"items: {sorted(named)}")
                    self.assertTrue(any(key in binding for binding in named[name]), f"{name}: {named[name]}")
                self.assertFalse([n for n in named if "\t" in n or "Ctrl" in n], "no key in a name")

    def test_dialog_fields_and_pictures_are_named_by_their_labels(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), self.session(platform) as s:
                w = s.main_window()
                s.wait_for_first_frame(w)
                s.press_toolbar(w, "Settings")
                dialog = s.find("dialog", "Settings")
                nodes = under(s.tree(), dialog)
                for label in ("Distance to the camera", "Distance to the axis"):
                    field = node_where(nodes, role="text", name=label)
                    self.assertIn(label, field["labelled_by"], field)
                node_where(nodes, role="image", name="The axes OX, OY and OZ")
                # The radio buttons are heard as the groups their boxes make.
                for button, group in (("OX", "Rotation axis"), ("Clockwise", "Direction")):
                    radio = node_where(nodes, role="radio button", name=button)
                    self.assertIn(group, radio["labelled_by"], radio)
                s.act(s.find("push button", "Cancel", under=dialog), "Press")
                self.assertTrue(harness.wait_until(lambda: not s.dialog_open("Settings"), timeout=10))

                self.act_on_item(s, "About")
                about = s.find("dialog", "About Gyrolith")
                node_where(under(s.tree(), about), role="image", name="Gyrolith")
                s.act(s.find("push button", "OK", under=about), "Press")
                self.assertTrue(harness.wait_until(lambda: not s.dialog_open("About Gyrolith"), timeout=10))
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)


if __name__ == "__main__":
    unittest.main()
