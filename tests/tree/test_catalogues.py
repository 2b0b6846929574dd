"""The program's catalogues: the template holds every text the sources mark (tools/update-po
makes it anew and nothing differs), every language in po/LINGUAS translates every text of it
with the same placeholders and a mnemonic where the English has one, under its language and
team headers; and no text a user can meet is left in the C++ sources unmarked."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PO = os.path.join(ROOT, "po")

# Where a text is marked for the catalogue: every literal inside these calls.
MARKERS = re.compile(r"\b(N_|Tr|AfxTranslate|AfxFormatText)\s*\(")
# Calls whose texts no user meets: the calls the tests observe, assertions.
UNSEEN = re.compile(r"\b(NoteCall|assert|static_assert|setObjectName|findChild|qputenv|qEnvironmentVariable\w*|"
                    r"getenv|XInternAtom|entryList)\s*\(")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Literals that read like words but are names the program or its files use,
# never shown as text: keys and sections of the profile, option and flag
# names, a thread's name, the doc template's registration names, names of
# the system's own messages matched in what the loader says.
NOT_TEXT = {
    "Recent File List", "Settings", "Placement", "Top", "Bottom", "Left", "Right", "Floating", "Width", "Height",
    "Maximized", "Unregister", "Unregserver", "Embedding", "Automation", "Ctrl", "Shift", "Alt", "Keys",
    "font fill", "display lost", "termination signal", "system menu",
    "Gyrolith\\n\\nGyroli\\n\\n\\nGyrolith.Document\\nGyroli Document",
    "failed to map segment", "cannot map zero-fill pages", "annot allocate memory",
    # The font face the dialog templates name; the desktop's font stands in.
    "MS Sans Serif",
    # The legal notice stays as the copyright file words it.
    "Copyright (C) 2024-2026 Gyrolith developers",
}


def code_without_comments(text):
    """The text with its comments blanked out (string and character literals
    kept), offsets unchanged."""
    out = list(text)
    i = 0
    while i < len(text):
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = len(text) if end < 0 else end
            out[i:end] = " " * (end - i)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = len(text) if end < 0 else end + 2
            out[i:end] = [c if c == "\n" else " " for c in text[i:end]]
            i = end
        elif text[i] in "\"'":
            quote, j = text[i], i + 1
            while j < len(text) and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        else:
            i += 1
    return "".join(out)


def call_spans(code, pattern):
    """(start, end) of the arguments of each call the pattern names."""
    spans = []
    for match in pattern.finditer(code):
        depth, i = 1, match.end()
        while i < len(code) and depth:
            if code[i] == '"':
                literal = LITERAL.match(code, i)
                i = literal.end() if literal else i + 1
                continue
            depth += {"(": 1, ")": -1}.get(code[i], 0)
            i += 1
        spans.append((match.end(), i))
    return spans


def reads_as_text(literal):
    """Whether a literal reads as words for a person: two words, a
    capitalised word, or a clause after a colon."""
    return bool(re.search(r"[^\W\d_]{2,} [^\W\d_]{2,}", literal) or re.fullmatch(r"[A-Z][a-z]+[.!]?", literal)
                or re.search(r"[a-z]{3,}: ", literal))


def unmarked_texts():
    found = []
    for top in ("app", "scene", "view", "platform"):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    code = code_without_comments(f.read())
                covered = call_spans(code, MARKERS) + call_spans(code, UNSEEN)
                for match in LITERAL.finditer(code):
                    line_start = code.rfind("\n", 0, match.start()) + 1
                    if code[line_start:match.start()].lstrip().startswith("#"):
                        continue  # an include
                    if any(start <= match.start() < end for start, end in covered):
                        continue
                    text = match.group(1)
                    if reads_as_text(text) and text not in NOT_TEXT:
                        line = code.count("\n", 0, match.start()) + 1
                        found.append(f"{os.path.relpath(path, ROOT)}:{line}: {text!r}")
    return found


def entries(path):
    """{(context, msgid): (msgstr, fuzzy)} of a .po or .pot file, the header
    under (None, "")."""
    result = {}
    context = msgid = msgstr = None
    fuzzy = False
    field = None

    def unquote(line):
        return bytes(line[line.index('"') + 1:line.rindex('"')], "utf-8").decode("unicode_escape").encode(
            "latin-1").decode("utf-8")

    def flush():
        if msgid is not None:
            result[(context, msgid)] = (msgstr, fuzzy)

    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines() + [""]:
            if line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            elif line.startswith("msgctxt "):
                context, field = unquote(line), "context"
            elif line.startswith("msgid "):
                msgid, field = unquote(line), "msgid"
            elif line.startswith("msgstr "):
                msgstr, field = unquote(line), "msgstr"
            elif line.startswith('"'):
                if field == "context":
                    context += unquote(line)
                elif field == "msgid":
                    msgid += unquote(line)
                elif field == "msgstr":
                    msgstr += unquote(line)
            elif not line.strip():
                flush()
                context = msgid = msgstr = None
                fuzzy, field = False, None
    return result


def languages():
    with open(os.path.join(PO, "LINGUAS"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def placeholders(text):
    return sorted(set(re.findall(r"%[1-9]", text)))


def mnemonics(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


class CataloguesTest(unittest.TestCase):
    def test_the_template_holds_what_the_sources_mark(self):
        for tool in ("xgettext", "msgcat"):
            self.assertIsNotNone(shutil.which(tool), f"{tool} is not installed (tools/install-deps installs gettext)")
        with tempfile.TemporaryDirectory() as scratch:
            fresh = os.path.join(scratch, "gyrolith.pot")
            out = subprocess.run([os.path.join(ROOT, "tools", "update-po"), "--pot", fresh], capture_output=True,
                                 text=True, timeout=120)
            self.assertEqual(out.returncode, 0, out.stderr)
            made, kept = set(entries(fresh)), set(entries(os.path.join(PO, "gyrolith.pot")))
        self.assertEqual(sorted(made - kept, key=str), [], "marked but not in po/gyrolith.pot: run tools/update-po")
        self.assertEqual(sorted(kept - made, key=str), [], "in po/gyrolith.pot but no longer marked")

    def test_every_language_translates_every_text(self):
        template = {key for key in entries(os.path.join(PO, "gyrolith.pot")) if key[1]}
        self.assertGreater(len(template), 100)
        self.assertEqual(len(languages()), 10)
        for language in languages():
            with self.subTest(language=language):
                path = os.path.join(PO, f"{language}.po")
                catalogue = entries(path)
                header = catalogue[(None, "")][0]
                self.assertIn(f"Language: {language}\n", header)
                team = re.search(r"^Language-Team: (.+)$", header, re.M)
                self.assertTrue(team and "LANGUAGE" not in team.group(1), f"no team in {header!r}")
                self.assertEqual(sorted(template - set(catalogue), key=str), [], "texts the catalogue lacks")
                for (context, english), (translated, fuzzy) in catalogue.items():
                    if not english or (context, english) not in template:
                        continue
                    where = f"{english!r}"
                    self.assertTrue(translated, f"{where} is not translated")
                    self.assertFalse(fuzzy, f"{where} is marked fuzzy")
                    self.assertEqual(placeholders(translated), placeholders(english), where)
                    self.assertEqual(mnemonics(translated), mnemonics(english), f"{where}: {translated!r}")
                    if context == "text direction":
                        self.assertIn(translated, ("LTR", "RTL"))
                out = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path], capture_output=True, text=True)
                self.assertEqual(out.returncode, 0, out.stderr)

    def test_no_text_for_the_user_is_left_out_of_the_catalogue(self):
        self.assertEqual(unmarked_texts(), [])

    def test_the_check_finds_an_unmarked_text(self):
        # The scanner on a small sample: what it must find and what it must leave.
        sample = ('MessageBox("Cannot open the file");  // "a comment"\n'
                  'x = Tr("Marked text");\n'
                  'y = AfxFormatText(N_("Whole %1"),\n    {"an argument here"});\n'
                  'NoteCall([&] { return "CreateWindow view"; });\n')
        code = code_without_comments(sample)
        spans = call_spans(code, MARKERS) + call_spans(code, UNSEEN)
        left = [m.group(1) for m in LITERAL.finditer(code)
                if not any(a <= m.start() < b for a, b in spans) and reads_as_text(m.group(1))]
        self.assertEqual(left, ["Cannot open the file"])


if __name__ == "__main__":
    unittest.main()
