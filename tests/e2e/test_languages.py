"""The program in each language it ships, in the pseudo-translation and in English, as a
screen reader reads it over AT-SPI: the menu, the tool bar, the view, Settings with a
message it gives, the About box and the file dialog, each text as that language's
catalogue has it (read here with Python's own gettext, from the .mo files the build put
beside the program); right to left, the menu bar and the dialogs' buttons the other way
round. One program start per language; the languages run side by side. And what a start
says on stderr before any window, in English, German and Arabic."""
import concurrent.futures
import gettext
import os
import re
import subprocess
import tempfile
import time
import unittest

import harness
import platform_sessions

# (LANG, LANGUAGE, catalogue, arguments): what a desktop sets, the catalogue
# that should answer (None: the English texts, byte for byte), and what the
# program is started with.
LANGUAGES = (
    ("C", "", None),
    # English, right to left as Qt's -reverse asks.
    ("C", "", None, ("-reverse",)),
    # An English user on a German desktop: LANGUAGE comes first.
    ("de_DE.UTF-8", "en_GB", None),
    ("de_DE.UTF-8", "", "de"),
    ("fr_FR.UTF-8", "", "fr"),
    ("es_ES.UTF-8", "", "es"),
    ("pt_BR.UTF-8", "", "pt_BR"),
    ("ru_RU.UTF-8", "", "ru"),
    ("pl_PL.UTF-8", "", "pl"),
    ("ja_JP.UTF-8", "", "ja"),
    ("zh_CN.UTF-8", "", "zh_CN"),
    ("ar_EG.UTF-8", "", "ar"),
    ("he_IL.UTF-8", "", "he"),
    ("C.UTF-8", "en@pseudo", "en@pseudo"),
)
RIGHT_TO_LEFT = {"ar", "he"}

SOLIDS = ("Tetrahedron", "Hexahedron", "Octahedron", "Dodecahedron", "Icosahedron")
SETTINGS_TEXTS = ("Distances", "OK", "Cancel", "Wired", "Distance to the camera", "&Rotation axis", "O&X", "O&Y",
                  "O&Z", "&Direction", "Clock&wise", "&Counterclockwise", "Di&stance to the axis",
                  "The axes OX, OY and OZ")
ABOUT_TEXTS = ("Gyrolith Version 1.0", "A spinning regular solid in OpenGL", "OK")
# The About box's group of texts alone, read as one: its title, then its texts.
AUTHORS = ("A. Ferrand", "M. Okafor", "L. Varga", "S. Lindqvist", "Graphics group")
# Qt's own labels in its file dialog, which its catalogue translates.
FILE_DIALOG_LABELS = ("Look in:", "File name:", "Files of type:")
QT_TRANSLATIONS = "/usr/share/qt6/translations"


def shown(text):
    """A text as a control shows it and names it: without its mnemonic marks."""
    return re.sub(r"&(.)", r"\1", text)


def fill(pattern, *arguments):
    return re.sub(r"%([1-9])", lambda m: arguments[int(m.group(1)) - 1], pattern)


def catalogue(binary, language):
    if language is None:
        return gettext.NullTranslations()
    folder = os.path.join(os.path.dirname(binary), "locale")
    return gettext.translation("gyrolith", localedir=folder, languages=[language])


def under(nodes, parent):
    return [n for n in nodes if n["path"][:len(parent["path"])] == parent["path"] and n is not parent]


def names(nodes):
    return {n["name"] for n in nodes if n["showing"]}


class Reader:
    """Drives one program start in one language and notes what differs from
    what its catalogue says."""

    def __init__(self, binary, lang, language_list, language, args=()):
        self.binary, self.lang, self.language_list, self.language = binary, lang, language_list, language
        self.args = list(args)
        self.right_to_left = language in RIGHT_TO_LEFT or "-reverse" in self.args
        self.t = catalogue(binary, language)
        self.problems = []

    def expect(self, condition, what):
        if not condition:
            self.problems.append(what)

    def expect_texts(self, where, found, english):
        for text in english:
            wanted = shown(self.t.gettext(text))
            self.expect(wanted in found, f"{where}: no {wanted!r} (for {text!r}) among {sorted(found)}")

    def run(self):
        env = {"LANG": self.lang, "LANGUAGE": self.language_list, "LC_ALL": "", "LC_MESSAGES": ""}
        with platform_sessions.start("x11", self.binary, args=self.args, accessibility=True, window_manager=True,
                                     env=env) as s:
            self.session = s
            title = self.t.gettext("Gyrolith")
            w = s.wait_for_window(title, timeout=30)
            s.wait_for_first_frame(w)
            self.menu_and_tool_bar(s)
            self.view(s)
            self.settings(s)
            self.about(s)
            self.file_dialog(s, w)
            s.close(w)
            status = s.wait_exit(15)
            self.expect(status == 0, f"exit status {status}: {s.stderr}")
            self.expect(s.stderr.strip() == "", f"said on stderr: {s.stderr}")
        return self.problems

    def menu_and_tool_bar(self, s):
        nodes = s.tree()
        gyrolith = s.find("menu item", shown(self.t.gettext("&Gyrolith")))
        start = [n for n in nodes if n["role"] == "menu item" and n["name"] == self.t.gettext("Start")]
        self.expect(start, f"no Start on the menu bar: {sorted(names(nodes))}")
        items = {n["name"] for n in under(nodes, gyrolith)}  # read while the menu is closed
        self.expect_texts("menu", items, [f"&{solid}" for solid in SOLIDS] + ["&Settings", "About"])
        buttons = {n["name"] for n in nodes if n["role"] == "push button"}
        self.expect_texts("tool bar", buttons, ("Start", "Stop", "Settings"))
        bars = {n["name"] for n in nodes if n["role"] == "tool bar"}
        self.expect_texts("tool bars", bars, ("Spin and settings",))
        if start:
            # The menu bar runs from the right edge leftwards.
            leftwards = self.right_to_left
            self.expect((gyrolith["extents"][0] > start[0]["extents"][0]) == leftwards,
                        f"menu bar order: Gyrolith at {gyrolith['extents']}, Start at {start[0]['extents']}")

    def view(self, s):
        frame = s.find("frame", self.t.gettext("Gyrolith"))
        views = [n for n in s.tree() if n["role"] == "animation" and n["path"][:-1] == frame["path"]]
        self.expect(len(views) == 1, f"the frame's views: {views}")
        if not views:
            return
        view = views[0]
        solid, axis = self.t.gettext("Tetrahedron"), self.t.gettext("OX")
        self.expect(view["name"] == fill(self.t.gettext("%1, filled, still"), solid, axis),
                    f"the view is named {view['name']!r}")
        sentence = fill(self.t.gettext("%1 drawn filled, not spinning; Start turns it clockwise about the %2 axis"),
                        self.t.gettext("The Tetrahedron"), axis)
        self.expect(view["description"] == sentence, f"the view is described as {view['description']!r}")

    def settings(self, s):
        title = self.t.gettext("Settings")
        s.act([n for n in s.tree() if n["role"] == "push button" and n["name"] == title][0], "Press")
        dialog_window = s.wait_for_dialog(title)
        dialog = s.find("dialog", title)
        nodes = under(s.tree(), dialog)
        self.expect_texts("Settings", names(nodes), SETTINGS_TEXTS)
        ok = [n for n in nodes if n["role"] == "push button" and n["name"] == shown(self.t.gettext("OK"))]
        cancel = [n for n in nodes if n["role"] == "push button" and n["name"] == shown(self.t.gettext("Cancel"))]
        if ok and cancel:
            leftwards = self.right_to_left
            self.expect((ok[0]["extents"][0] > cancel[0]["extents"][0]) == leftwards,
                        f"OK at {ok[0]['extents']}, Cancel at {cancel[0]['extents']}")
        # A distance out of range: the framework's message, in the language.
        s.key("Tab", "Tab", "Tab", "ctrl+a", "BackSpace", window=dialog_window)
        s.type("19", window=dialog_window)
        s.key("Return", window=dialog_window)
        message = fill(self.t.gettext("Please enter a number between %1 and %2."), "20", "53")
        box = s.find("alert", None, timeout=10)
        texts = names(under(s.tree(), box)) | {box["name"]}
        self.expect(message in texts, f"the message box says {sorted(texts)}, not {message!r}")
        s.key("Return")
        self.expect(harness.wait_until(lambda: not [n for n in s.tree() if n["role"] == "alert"], timeout=10),
                    "the message box stays")
        s.key("Escape", window=dialog_window)
        self.expect(harness.wait_until(lambda: not s.dialog_open(title), timeout=10), "Settings stays open")

    def about(self, s):
        popup = s.find("menu item", shown(self.t.gettext("&Gyrolith")))
        about = [n for n in under(s.tree(), popup) if n["name"] == shown(self.t.gettext("About"))]
        s.act(about[0], "Press")
        title = self.t.gettext("About Gyrolith")
        dialog = s.find("dialog", title)
        found = names(under(s.tree(), dialog))
        self.expect_texts("About", found, ABOUT_TEXTS)
        authors = fill(self.t.pgettext("group read as one", "%1: %2"), self.t.gettext("Authors"),
                       self.t.pgettext("list separator", ", ").join(self.t.gettext(text) for text in AUTHORS))
        self.expect(authors in found, f"About: no {authors!r} among {sorted(found)}")
        ok = s.find("push button", shown(self.t.gettext("OK")), under=dialog)
        s.act(ok, "Press")
        self.expect(harness.wait_until(lambda: not s.dialog_open(title), timeout=10), "About stays open")

    def file_dialog(self, s, w):
        s.key("ctrl+o", window=w)
        title = self.t.gettext("Open")
        dialog_window = s.wait_for_dialog(title)
        dialog = s.find("dialog", title)
        # The file list fills in the background; wait for the labels.
        time.sleep(0.5)
        found = names(under(s.tree(), dialog)) | {n["text"] for n in under(s.tree(), dialog) if n["text"]}
        self.expect(self.t.gettext("All Files (*.*)") in found, f"no filter among {sorted(found)}")
        qt_has_language = self.language is not None and any(
            os.path.exists(os.path.join(QT_TRANSLATIONS, f"qtbase_{name}.qm"))
            for name in (self.language, self.language.split("_")[0]))
        for label in FILE_DIALOG_LABELS:
            if qt_has_language:
                self.expect(label not in found, f"the file dialog says {label!r} in English")
            elif self.language is None:
                self.expect(label in found, f"the file dialog lacks {label!r}: {sorted(found)}")
        s.key("Escape", window=dialog_window)
        self.expect(harness.wait_until(lambda: not s.dialog_open(title), timeout=10), "the file dialog stays")


class LanguagesTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_every_text_is_in_the_language_the_desktop_asks_for(self):
        def read(case):
            try:
                return Reader(self.binary, *case).run()
            except Exception as error:  # a start that failed half way, in that language
                return [f"{type(error).__name__}: {error}"]

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(read, LANGUAGES))
        for case, problems in zip(LANGUAGES, results):
            with self.subTest(LANG=case[0], LANGUAGE=case[1], arguments=case[3:]):
                self.assertEqual(problems, [])

    def test_what_a_start_says_on_stderr_is_in_the_language_asked_for(self):
        # Said before Qt starts, with no display: an option left without its
        # value, and a scale factor taken out, then the two displays' reasons
        # put together in one sentence.
        kept = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES",
                             "LANGUAGE", "XDG_CONFIG_HOME")}
        for language in (None, "de", "ar"):
            _ = catalogue(self.binary, language).gettext
            cases = (
                (["-display"], {}, 2, fill(_("%1: option '%2' requires a value"), "gyrolith", "-display") + "\n"),
                ([], {"QT_SCALE_FACTOR": "0"}, 1,
                 fill(_("%1: %2=%3 is ignored: a scale factor is a number from 0.0625 to 16"), "gyrolith",
                      "QT_SCALE_FACTOR", "0") + "\n" +
                 "gyrolith: " + fill(_("no display: %1; %2"), _("DISPLAY is not set"), _("WAYLAND_DISPLAY is not set")) +
                 "\n"),
            )
            for args, extra, status, said in cases:
                with self.subTest(language=language, args=args, env=extra), tempfile.TemporaryDirectory() as home:
                    env = dict(kept, HOME=home, LANG="C.UTF-8" if language else "C", LANGUAGE=language or "", **extra)
                    out = subprocess.run([self.binary, *args], env=env, capture_output=True, text=True, timeout=60)
                    self.assertEqual((out.returncode, out.stderr), (status, said))


if __name__ == "__main__":
    unittest.main()
