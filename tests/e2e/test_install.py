"""What `cmake --install` and `cpack -G DEB` put on a machine, checked with
Debian's own tools, and that the installed program runs."""
import configparser
import email.utils
import fcntl
import gzip
import importlib.util
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

import harness

ICON_SIZES = (32, 16, 48, 64, 128, 256)  # in the order of the images in res/gyrolith.ico
METAINFO_ID = "org.example.gyrolith"
# Every file the package installs.
def shipped_languages():
    """The languages of the program's catalogues (po/LINGUAS)."""
    with open(os.path.join(harness.source_dir(), "po", "LINGUAS"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"

PACKAGED_FILES = (
    "/usr/bin/gyrolith",
    *(f"/usr/share/locale/{language}/LC_MESSAGES/gyrolith.mo" for language in shipped_languages()),
    "/usr/share/applications/gyrolith.desktop",
    f"/usr/share/metainfo/{METAINFO_ID}.metainfo.xml",
    *(f"/usr/share/icons/hicolor/{n}x{n}/apps/gyrolith.png" for n in ICON_SIZES),
    "/usr/share/icons/hicolor/scalable/apps/gyrolith.svg",
    "/usr/share/icons/hicolor/symbolic/apps/gyrolith-symbolic.svg",
    "/usr/share/man/man1/gyrolith.1.gz",
    "/usr/share/doc/gyrolith/copyright",
    "/usr/share/doc/gyrolith/changelog.gz",
)


def build_dir_or_skip(binary):
    build = os.path.dirname(os.path.abspath(binary))
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        raise unittest.SkipTest(f"{build} is not a CMake build directory")
    return build


def run(cmd, **kwargs):
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120, **kwargs)
    if out.returncode != 0:
        raise AssertionError(f"{' '.join(cmd)} exited {out.returncode}:\n{out.stdout}\n{out.stderr}")
    return out.stdout


def tool(name):
    return harness.required_tool(name)


def without_display():
    return {k: v for k, v in os.environ.items() if k != "DISPLAY"}


def flattened(path):
    """An image with alpha laid over magenta, so that what differs only in
    the colour of its transparent pixels reads the same."""
    return harness.parse_ppm(harness._run([tool("convert"), path, "-background", "#ff00ff", "-flatten",
                                           "-depth", "8", "ppm:-"]).stdout)


def desktop_entry(path):
    """The [Desktop Entry] group of a desktop file, its keys as written."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(path, encoding="utf-8")
    return entry["Desktop Entry"]


def desktop_file_problems(path):
    """What desktop-file-validate says about the entry: errors, warnings and
    hints alike, one per line; empty when it has nothing to say."""
    out = subprocess.run([tool("desktop-file-validate"), path], capture_output=True, text=True, timeout=60)
    said = (out.stdout + out.stderr).strip()
    return said if said or out.returncode == 0 else f"exited {out.returncode}"


def metainfo_problems(path):
    """Whatever appstreamcli finds in the metainfo file at its most pedantic
    (errors, warnings, infos and pedantic notes), one per line, or its failure."""
    out = subprocess.run([tool("appstreamcli"), "validate", "--pedantic", "--no-net", path],
                         capture_output=True, text=True, timeout=60)
    said = out.stdout + out.stderr
    problems = [line for line in said.splitlines() if re.match(r"[EWIP]: ", line)]
    if out.returncode != 0 and not problems:
        problems.append(f"exited {out.returncode}: {said.strip()}")
    return "\n".join(problems)


def lintian_tags(deb):
    """Every tag lintian gives the package at its most thorough (pedantic,
    info and experimental ones too), as (tag, line) pairs; its failure as
    a tag of its own."""
    # lintian keeps scratch files in TMPDIR and leaves some behind.
    with tempfile.TemporaryDirectory(prefix="gyrolith-lintian-") as scratch:
        out = subprocess.run([tool("lintian"), "--pedantic", "-I", "-E", "--tag-display-limit", "0", deb],
                             capture_output=True, text=True, timeout=300,
                             env={**os.environ, "TMPDIR": scratch})
    said = out.stdout + out.stderr
    tags = [(m.group(1), m.group(0)) for m in re.finditer(r"(?m)^[EWIPXC]: [^:\s]+(?: [a-z]+)?: (\S+).*$", said)]
    if out.returncode != 0 and not tags:
        tags.append(("lintian-failed", f"exited {out.returncode}: {said.strip()}"))
    return tags


def words_as_lintian_reads_them(path):
    """The words lintian's spelling check reads in a binary, each with the
    text of its run up to the word's end: `strings --all` cut at white
    space, brackets and parentheses dropped, closing punctuation taken off."""
    for text in run([tool("strings"), "--all", "--", path]).splitlines():
        text = re.sub(r"[][()]", "", text)
        for match in re.finditer(r"\S+", text):
            word = re.sub(r"[.,;:?!]+$", "", match.group(0))
            yield word, text[:match.start() + len(word)]


def program_sources():
    """The text of every source file the program is compiled from."""
    texts = []
    for folder in ("app", "scene", "view", "platform"):
        for parent, _, files in os.walk(os.path.join(harness.source_dir(), folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(parent, name), encoding="utf-8", errors="replace") as f:
                        texts.append(f.read())
    return texts


def cut_by_code_generation(word, path, sources):
    """Whether a misspelt word that lintian finds in a binary is a piece of
    one of our string literals cut inside a word by the compiler: it may
    store a literal as 16- or 8-byte constants (in .rodata or as
    immediates), and `strings` then reads "le without a nam" out of "Cannot
    open a file without a name.". So it is when no source file holds the
    word as a word, and wherever it is found, the chunk it ends (the 16
    characters up to its end) stands in a source file just before a letter."""
    as_a_word = re.compile(rf"(?<![A-Za-z]){re.escape(word)}(?![A-Za-z])", re.IGNORECASE)
    if any(as_a_word.search(text) for text in sources):
        return False
    found = False
    for token, before in words_as_lintian_reads_them(path):
        if token.lower() != word.lower():
            continue
        found = True
        chunk = before[-16:]
        if len(chunk) < len(word) + 4:
            return False
        cut = re.compile(re.escape(chunk) + "[A-Za-z]")
        if not any(cut.search(text) for text in sources):
            return False
    return found


def tags_of_ours(tags, root):
    """The lintian tags (tag, line) of a package unpacked at root, less the
    spelling errors that the compiler's code generation made of text of
    ours, which no source holds: those say nothing of the package."""
    sources = None
    kept = []
    for tag, line in tags:
        spelling = re.search(r"spelling-error-in-binary (\S+) \S+ \[(\S+)\]$", line)
        if spelling:
            sources = sources if sources is not None else program_sources()
            if cut_by_code_generation(spelling.group(1), os.path.join(root, spelling.group(2)), sources):
                continue
        kept.append((tag, line))
    return kept


# The sanitized build is for the tests, never shipped: it leaves out
# _FORTIFY_SOURCE on purpose (see cmake/Hardening.cmake), and the sanitizers'
# runtime messages compiled into it trip lintian's spelling check. Those are
# the tags a package of it may have beyond the shipped one's.
SANITIZED_BUILD_TAGS = ("hardening-no-fortify-functions", "spelling-error-in-binary")


def cache_entry(build, name):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        found = re.search(rf"(?m)^{re.escape(name)}:\w+=(.*)$", f.read())
    return found.group(1) if found else ""


def is_sanitized_build(build):
    return cache_entry(build, "GYROLITH_SANITIZE").upper() in ("ON", "TRUE", "YES", "1")


def is_optimized_build(build):
    """Whether the compiler optimises: the last -O of the flags common to
    every build type and of the build type's own, as CMake passes them.
    The C library fortifies calls only then (a Debug build's -O0 does not)."""
    build_type = cache_entry(build, "CMAKE_BUILD_TYPE").upper()
    flags = f"{cache_entry(build, 'CMAKE_CXX_FLAGS')} {cache_entry(build, f'CMAKE_CXX_FLAGS_{build_type}')}"
    levels = re.findall(r"(?:^|\s)-O(\S*)", flags)
    return bool(levels) and levels[-1] != "0"


# Fortified calls need the optimiser: a build without it has none, and
# lintian says so.
UNOPTIMIZED_BUILD_TAGS = ("hardening-no-fortify-functions",)


def hardening_report(binary):
    """hardening-check's verdict on each feature: {feature: verdict}."""
    out = subprocess.run([tool("hardening-check"), binary], capture_output=True, text=True, timeout=120)
    return dict(re.findall(r"(?m)^ (\S[^:]*): (.*)$", out.stdout))


def has_debug_information(binary):
    return re.search(r"\s\.debug_info\s", run([tool("readelf"), "--section-headers", "--wide", binary])) is not None


def compile_units(binary):
    """The compiler and options of each compile unit built in this tree (not
    those of the compiler's own runtime parts linked in, such as the
    sanitizers'), as the binary's debug information records them."""
    out = run([tool("readelf"), "--debug-dump=info", "--dwarf-depth=1", binary])
    ours = []
    for unit in out.split("Compilation Unit @")[1:]:
        fields = dict(re.findall(r"DW_AT_(producer|comp_dir)\s*:(?: \(indirect [a-z ]+, offset: 0x[0-9a-f]+\):)? (.*)",
                                 unit))
        # The build maps the tree's own path to "." (dpkg-buildflags' file
        # prefix map); without the map it is the path itself.
        # Built elsewhere (a build folder outside the tree, flags from
        # dpkg-buildflags run in another folder), it is the build folder.
        folder = fields.get("comp_dir", "")
        if folder.startswith((".", harness.source_dir(), os.path.dirname(os.path.abspath(binary)))):
            ours.append(fields.get("producer", ""))
    return ours


def start_files(compiler):
    return [run([compiler, f"-print-file-name={name}"]).strip() for name in ("Scrt1.o", "crti.o", "crtn.o")]


def functions(binary):
    """The program's code, function by function: {name: [instruction, ...]},
    from its symbol table; each name only once, where symbols share code."""
    out = run([tool("objdump"), "--disassemble", "--no-show-raw-insn", "--section=.text", binary])
    code = {}
    for match in re.finditer(r"(?ms)^[0-9a-f]+ <([^>]+)>:\n(.*?)(?=^[0-9a-f]+ <|\Z)", out):
        code[match.group(1)] = re.findall(r"(?m)^\s+[0-9a-f]+:\s+(.+?)\s*$", match.group(2))
    return code


def global_functions(binary):
    """Names of the functions a binary (or an object file) defines as global."""
    out = run([tool("nm"), "--defined-only", "--extern-only", binary])
    return {line.split()[2] for line in out.splitlines() if len(line.split()) == 3 and line.split()[1] == "T"}


def start_files_mark_control_flow(compiler):
    """Whether the C library's start files are marked for indirect branch
    tracking and shadow stacks. The linker marks a program so only when
    every object in it is; Debian 12's are not, whatever the program's own
    code is built with."""
    for path in start_files(compiler):
        if "x86 feature: IBT, SHSTK" not in run([tool("readelf"), "-n", path]):
            return False
    return True


class PackageLock:
    """Holds a lock file under /tmp while the package is installed and removed,
    so two runs of the suite (the plain and the sanitized pass, side by side)
    never run dpkg on the same package at once. The holder removes the file
    before letting go; a waiter that then gets the lock on the removed file
    tries again on the path's new one."""

    PATH = "/tmp/gyrolith-dpkg.lock"

    def __enter__(self):
        while True:
            fd = os.open(self.PATH, os.O_RDWR | os.O_CREAT, 0o600)
            fcntl.flock(fd, fcntl.LOCK_EX)
            try:
                if os.fstat(fd).st_ino == os.stat(self.PATH).st_ino:
                    self.fd = fd
                    return self
            except FileNotFoundError:
                pass
            os.close(fd)

    def __exit__(self, *exc):
        os.unlink(self.PATH)
        os.close(self.fd)
        return False


def dpkg(*args):
    """Runs dpkg as root, waiting out a dpkg or apt run by someone else."""
    deadline = time.monotonic() + 300
    while True:
        out = subprocess.run([tool("dpkg"), *args], capture_output=True, text=True, timeout=300,
                             env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})
        if out.returncode == 0:
            return out.stdout
        if "locked by another process" not in out.stderr or time.monotonic() > deadline:
            raise AssertionError(f"dpkg {' '.join(args)} exited {out.returncode}:\n{out.stdout}\n{out.stderr}")
        time.sleep(2)


def package_status(name):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Status}", name], capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else "not-installed"


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = build_dir_or_skip(harness.binary_or_skip())
        cls.prefix = tempfile.mkdtemp(prefix="gyrolith-install-")
        run(["cmake", "--install", cls.build, "--prefix", cls.prefix])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def installed(self, *parts):
        path = os.path.join(self.prefix, *parts)
        self.assertTrue(os.path.isfile(path), f"{os.path.relpath(path, self.prefix)} is installed")
        return path

    def test_installed_binary_reports_its_version(self):
        binary = self.installed("bin", "gyrolith")
        self.assertTrue(os.access(binary, os.X_OK))
        version = run([binary, "--version"], env=without_display()).splitlines()
        self.assertEqual(version[0], "gyrolith 1.0.0.1")
        # The copyright and licence it names are those of the copyright file.
        with open(self.installed("share", "doc", "gyrolith", "copyright"), encoding="utf-8") as f:
            copyright = f.read()
        holder = re.search(r"(?m)^Copyright: (.+)$", copyright).group(1)
        licence = re.search(r"(?m)^License: (\S+)$", copyright).group(1)
        self.assertEqual(version[1], f"Copyright (C) {holder}")
        self.assertRegex(version[2], rf"^License {re.escape(licence)}\b")

    def test_desktop_entry_launches_the_installed_name_with_its_icon(self):
        path = self.installed("share", "applications", "gyrolith.desktop")
        group = desktop_entry(path)
        self.assertEqual(group.get("Type"), "Application")
        self.assertEqual(group.get("Name"), "Gyrolith")
        self.assertEqual(group.get("Exec"), "gyrolith %f")
        self.assertEqual(group.get("Icon"), "gyrolith")
        self.assertEqual(group.get("Categories"), "Graphics;3DGraphics;")
        # The desktop shows launch feedback until the frame is up
        # (tests/e2e/test_startup_notification.py: the program ends it).
        self.assertEqual(group.get("StartupNotify"), "true")
        # Exec names a binary the install actually put in bin/.
        self.installed("bin", group.get("Exec").split()[0])
        # No error, no warning and no hint.
        self.assertEqual(desktop_file_problems(path), "")

    def test_metainfo_lists_the_program_for_software_centres(self):
        path = self.installed("share", "metainfo", f"{METAINFO_ID}.metainfo.xml")
        component = ElementTree.parse(path).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), METAINFO_ID)
        self.assertEqual(component.findtext("name"), "Gyrolith")
        self.assertTrue(component.findtext("summary"))
        self.assertTrue(component.findall("description/p"))
        self.assertIsNotNone(component.find("content_rating[@type='oars-1.1']"))
        # The launchable is the desktop entry this install put in place.
        launchable = component.find("launchable[@type='desktop-id']")
        self.assertIsNotNone(launchable)
        entry = desktop_entry(self.installed("share", "applications", launchable.text))
        # This version's release, with notes to show beside it.
        release = component.find("releases/release[@version='1.0.0.1']")
        self.assertIsNotNone(release, "a release entry for this version")
        self.assertRegex(release.get("date", ""), r"^\d{4}-\d{2}-\d{2}$")
        notes = " ".join("".join(e.itertext()) for e in release.findall("description/*"))
        self.assertGreater(len(notes.split()), 5, "release notes")
        # Found by the same words and in the same menus as the desktop entry.
        self.assertEqual([k.text for k in component.findall("keywords/keyword") if k.get(XML_LANG) is None],
                         entry.get("Keywords", "").rstrip(";").split(";"))
        # In every language the program speaks, as the desktop entry is.
        translated = {field: {e.get(XML_LANG) for e in component.findall(field)}
                      for field in ("name", "summary", "description/p")}
        for language in shipped_languages():
            for field, languages in translated.items():
                self.assertIn(language, languages, f"no {field} in {language}")
            for key in ("Name", "GenericName", "Comment", "Keywords"):
                self.assertTrue(entry.get(f"{key}[{language}]"), f"the desktop entry has no {key}[{language}]")
        self.assertEqual([c.text for c in component.findall("categories/category")],
                         entry.get("Categories", "").rstrip(";").split(";"))
        # No address on a placeholder domain: one that leads nowhere is
        # worse than none.
        with open(path, encoding="utf-8") as f:
            for url in re.findall(r"\bhttps?://[^\s<>\"']+", f.read()):
                host = re.match(r"https?://([^/:]+)", url).group(1).lower()
                self.assertNotRegex(host, r"(^|\.)(example(\.(com|net|org))?|test|invalid|localhost)$", url)
        self.assertEqual(metainfo_problems(path), "")

    def test_icons_are_the_images_of_the_program_icon(self):
        # The PNGs are committed output of packaging/make-icons.sh: a stale
        # one would show a different icon in menus than on the window.
        ico = os.path.join(harness.source_dir(), "res", "gyrolith.ico")
        for index, size in enumerate(ICON_SIZES):
            with self.subTest(size=size):
                png = self.installed("share", "icons", "hicolor", f"{size}x{size}", "apps", "gyrolith.png")
                got = harness.Image.load(png)
                want = harness.parse_ppm(harness._run(
                    ["convert", f"{ico}[{index}]", "-depth", "8", "ppm:-"]).stdout)
                self.assertEqual(got.size, (size, size))
                self.assertFalse(harness.differs(got, want), "PNG matches the .ico image; rerun make-icons.sh")

    def test_symbolic_icon_is_one_colour_on_the_16_pixel_grid(self):
        path = self.installed("share", "icons", "hicolor", "symbolic", "apps", "gyrolith-symbolic.svg")
        # What tools/draw-resources.py draws, as it draws it now.
        found = importlib.util.spec_from_file_location(
            "draw_resources", os.path.join(harness.source_dir(), "tools", "draw-resources.py"))
        drawing = importlib.util.module_from_spec(found)
        found.loader.exec_module(drawing)
        with open(path, encoding="utf-8") as f:
            self.assertEqual(f.read(), drawing.symbolic_svg(), "rerun tools/draw-resources.py")
        svg = ElementTree.parse(path).getroot()
        self.assertEqual((svg.get("width"), svg.get("height"), svg.get("viewBox")), ("16", "16", "0 0 16 16"))
        # Filled shapes only, all in the one colour the desktop replaces.
        colours = {e.get("fill") for e in svg.iter() if e is not svg}
        strokes = {e.get("stroke", "none") for e in svg.iter()}
        self.assertEqual((colours, strokes), ({"#2e3436"}, {"none"}))
        self.assertEqual({e.tag.split("}")[-1] for e in svg.iter()}, {"svg", "path"})
        # The straight edges lie on whole pixels: each H and V goes to one.
        path_data = " ".join(e.get("d") for e in svg.iter() if e.get("d"))
        self.assertEqual([v for v in re.findall(r"[HV](-?[\d.]+)", path_data) if not float(v).is_integer()], [])
        # Drawn at 16 pixels, every pixel it covers is that colour.
        rgba = harness._run([tool("convert"), "-background", "none", path, "-depth", "8", "rgba:-"]).stdout
        covered = {rgba[i:i + 3] for i in range(0, len(rgba), 4) if rgba[i + 3] > 0}
        self.assertEqual(len(rgba), 16 * 16 * 4)
        self.assertEqual(covered, {bytes.fromhex("2e3436")})

    def test_man_page_is_compressed_and_renders_cleanly(self):
        page = self.installed("share", "man", "man1", "gyrolith.1.gz")
        with gzip.open(page, "rt", encoding="utf-8") as f:
            text = f.read()
        self.assertIn(".TH GYROLITH 1", text)
        for option in (r"\-\-help", r"\-\-version"):
            self.assertIn(option, text)
        # Dated no earlier than the latest release it documents.
        dated = re.search(r'(?m)^\.TH GYROLITH 1 "(\d{4}-\d{2}-\d{2})"', text)
        self.assertIsNotNone(dated, "an ISO date on the .TH line")
        with gzip.open(self.installed("share", "doc", "gyrolith", "changelog.gz"), "rt") as f:
            released = re.search(r"(?m)^ -- .*>  (.+)$", f.read()).group(1)
        self.assertGreaterEqual(dated.group(1), email.utils.parsedate_to_datetime(released).date().isoformat())
        sections = {m.group(1): m.start() for m in re.finditer(r'(?m)^\.SH "?([A-Z ]+?)"?$', text)}
        for section in ("ENVIRONMENT", "FILES", "EXIT STATUS", "SEE ALSO"):
            self.assertIn(section, sections)
        environment = text[sections["ENVIRONMENT"]:min((p for p in sections.values() if p > sections["ENVIRONMENT"]),
                                                       default=len(text))]
        for variable in ("WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME"):
            self.assertRegex(environment, rf"(?m)^\.B {variable}$")
        exit_status = text[sections["EXIT STATUS"]:]
        for status in (0, 1, 2):
            self.assertRegex(exit_status, rf"(?m)^\.B {status}$")
        out = subprocess.run([tool("groff"), "-man", "-Tutf8", "-ww", "-z"], input=text,
                             capture_output=True, text=True, timeout=30)
        self.assertEqual((out.returncode, out.stderr), (0, ""))

    def test_copyright_and_changelog_are_in_the_documentation_folder(self):
        with open(self.installed("share", "doc", "gyrolith", "copyright"), encoding="utf-8") as f:
            self.assertRegex(f.read(), r"(?m)^Copyright: .*\d{4}")
        with gzip.open(self.installed("share", "doc", "gyrolith", "changelog.gz"), "rt") as f:
            self.assertRegex(f.readline(), r"^gyrolith \(1\.0\.0\.1\) ")

    def test_installed_binary_opens_its_window_and_closes_cleanly(self):
        binary = self.installed("bin", "gyrolith")
        with harness.Session(binary) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)


class CodeGenerationSpellingTest(unittest.TestCase):
    """Which of lintian's spelling errors in a binary are the compiler's
    cuts of a literal, on two small programs: one whose message the
    optimiser stores in pieces, one that also holds the misspelling itself."""

    MESSAGE = "Cannot open a file without a name."
    CUT = r"""#include <stdio.h>
#include <string.h>
int main(int argc, char** argv) {
    char message[64];
    memcpy(message, "%s", %d);
    puts(message);
    %s
    return argc > 2 ? 0 : (int)strlen(argv[0]) %% 3;
}
"""

    def build(self, folder, name, extra):
        source = self.CUT % (self.MESSAGE, len(self.MESSAGE) + 1, extra)
        path = os.path.join(folder, name)
        with open(path + ".c", "w", encoding="utf-8") as f:
            f.write(source)
        run(["cc", "-O2", "-o", path, path + ".c"])
        return path, source

    def test_only_a_cut_inside_a_word_of_our_text_is_the_compilers(self):
        folder = self.enterContext(tempfile.TemporaryDirectory())
        cut, cut_source = self.build(folder, "cut", "")
        own, own_source = self.build(folder, "own", 'if (argc > 1) puts("No file: it has no nam yet.");')
        # The fixture shows the fault only if the compiler did cut it.
        self.assertIn("nam", [word for word, _ in words_as_lintian_reads_them(cut)])
        cases = (
            ("a literal cut in its pieces", "nam", cut, [cut_source], True),
            ("the word is in a literal of ours", "nam", own, [own_source], False),
            ("the text is none of ours", "nam", cut, ["int main(void) { return 0; }"], False),
            ("not in the binary", "nim", cut, [cut_source], False),
        )
        for label, word, binary, sources, expected in cases:
            with self.subTest(label):
                self.assertEqual(cut_by_code_generation(word, binary, sources), expected)


class HardeningTest(unittest.TestCase):
    """The built program carries the hardening a distribution's packages are
    built with, in every build (the package is made from the plain one)."""

    def test_binary_has_every_hardening_feature(self):
        binary = harness.binary_or_skip()
        build = build_dir_or_skip(binary)
        fortified = not is_sanitized_build(build) and is_optimized_build(build)
        report = hardening_report(binary)
        expected = {
            "Position Independent Executable": "yes",
            "Stack protected": "yes",
            "Fortify Source functions": "yes" if fortified else "no",
            "Read-only relocations": "yes",
            "Immediate binding": "yes",
        }
        for feature, verdict in expected.items():
            self.assertRegex(report.get(feature, "(not reported)"), f"^{verdict}\\b", feature)
        # Stack clash probes show only in frames larger than a page, which the
        # program may not have; and the control-flow mark only where the C
        # library's start files carry it too.
        self.assertRegex(report.get("Stack clash protection", "(not reported)"),
                         r"^(yes|unknown, no -fstack-clash-protection instructions found)$")
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            compiler = re.search(r"(?m)^CMAKE_CXX_COMPILER:\w+=(.*)$", f.read()).group(1)
        if start_files_mark_control_flow(compiler):
            self.assertEqual(report.get("Control flow integrity"), "yes")
        # What the code shows, with or without debug information: every
        # function that may be called from elsewhere starts on an indirect
        # branch landing pad (the start files' own excepted), and the stack
        # protector checks its canary in many of them.
        code = functions(binary)
        theirs = set().union(*(global_functions(path) for path in start_files(compiler)))
        callable_ = global_functions(binary) - theirs
        self.assertGreater(len(callable_ & code.keys()), 100, "the program's global functions")
        self.assertEqual(sorted(f for f in callable_ & code.keys() if not code[f] or code[f][0] != "endbr64"), [],
                         "functions without a landing pad")
        guarded = [f for f, instructions in code.items()
                   if any(re.match(r"call\s+[0-9a-f]+ <__stack_chk_fail@plt>", i) for i in instructions)]
        self.assertGreater(len(guarded), 50, "functions that check a stack canary")
        # What the compiler was told, where the build records it (every
        # build type but Release): each compile unit's options.
        if has_debug_information(binary):
            units = compile_units(binary)
            self.assertGreater(len(units), 10, "the program's compile units")
            for option in ("-fstack-protector-strong", "-fstack-clash-protection", "-fcf-protection=full"):
                self.assertEqual([u for u in units if option not in u.split()], [],
                                 f"units built without {option}")


class DebianPackageTest(unittest.TestCase):
    """The .deb as cpack makes it (no root needed), checked by lintian, then
    installed with dpkg, run from the PATH and removed (as root, as CI runs)."""

    @classmethod
    def setUpClass(cls):
        cls.build = build_dir_or_skip(harness.binary_or_skip())
        for name in ("cpack", "dpkg-deb", "dpkg-shlibdeps"):
            tool(name)
        cls.out_dir = tempfile.mkdtemp(prefix="gyrolith-deb-")
        try:
            # cpack first runs the build's preinstall target: a no-op on a tree
            # that is already built, as it is when the tests run.
            run(["cpack", "-G", "DEB", "--config", os.path.join(cls.build, "CPackConfig.cmake"),
                 "-B", cls.out_dir], cwd=cls.out_dir)
            cls.debs = [f for f in os.listdir(cls.out_dir) if f.endswith(".deb")]
        except BaseException:
            shutil.rmtree(cls.out_dir, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out_dir, ignore_errors=True)

    def deb(self):
        self.assertEqual(len(self.debs), 1, self.debs)
        self.assertTrue(self.debs[0].startswith("gyrolith_1.0.0.1_"), self.debs[0])
        return os.path.join(self.out_dir, self.debs[0])

    def unpacked(self):
        """The package's tree, as dpkg would lay it out under /."""
        root = os.path.join(self.out_dir, "root")
        if not os.path.isdir(root):
            run(["dpkg-deb", "--extract", self.deb(), root])
        return root

    def test_deb_carries_the_program_and_computed_dependencies(self):
        deb = self.deb()
        fields = {}
        for line in run(["dpkg-deb", "--field", deb]).splitlines():
            if ":" in line and not line.startswith(" "):
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        self.assertEqual(fields.get("Package"), "gyrolith")
        self.assertEqual(fields.get("Version"), "1.0.0.1")
        self.assertRegex(fields.get("Maintainer", ""), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>$")
        # Worked out from the linked libraries, so Qt's widgets and the C
        # library must be named.
        depends = fields.get("Depends", "")
        for library in ("libqt6widgets6", "libc6"):
            self.assertIn(library, depends)
        # Qt's own texts in the program's language, as debian/control says,
        # without the substitutions only debhelper fills in.
        self.assertIn("qt6-translations-l10n", depends)
        self.assertNotIn("${", depends)
        # A summary line and an extended description under it.
        description = run(["dpkg-deb", "--field", deb, "Description"]).splitlines()
        self.assertTrue(description and description[0].strip(), description)
        self.assertGreaterEqual(len([l for l in description[1:] if l.strip() not in ("", ".")]), 2, description)

        contents = {line.split()[-1] for line in run(["dpkg-deb", "--contents", deb]).splitlines()}
        for path in PACKAGED_FILES:
            self.assertIn("." + path, contents)

        # The packaged binary is the program, not a stub: unpack and ask it.
        root = self.unpacked()
        self.assertEqual(run([os.path.join(root, "usr", "bin", "gyrolith"), "--version"],
                             env=without_display()).splitlines()[0], "gyrolith 1.0.0.1")

    def test_software_catalogue_lists_the_program_with_its_icon(self):
        # What a distribution's catalogue builder makes of the package's
        # tree: one component, this one, with its icon cached at the sizes
        # software centres show, taken from the installed icons; no hint.
        root = self.unpacked()
        work = tempfile.mkdtemp(prefix="compose-", dir=self.out_dir)
        out = subprocess.run([tool("appstreamcli"), "compose", "--no-net", "--origin=t", "--result-root=o",
                              "--hints-dir=h", "--icons-dir=i", root],
                             cwd=work, capture_output=True, text=True, timeout=120)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        with gzip.open(os.path.join(work, "o", "usr", "share", "swcatalog", "xml", "t.xml.gz")) as f:
            components = ElementTree.parse(f).getroot().findall("component")
        self.assertEqual([c.findtext("id") for c in components], [METAINFO_ID])
        cached = {int(icon.get("width")): icon.text for icon in components[0].findall("icon[@type='cached']")}
        for size in (64, 128):
            with self.subTest(size=size):
                self.assertIn(size, cached, f"cached icons: {cached}")
                got = flattened(os.path.join(work, "i", f"{size}x{size}", cached[size]))
                want = flattened(os.path.join(root, "usr", "share", "icons", "hicolor", f"{size}x{size}", "apps",
                                              "gyrolith.png"))
                self.assertEqual(got.size, (size, size))
                self.assertFalse(harness.differs(got, want), "the cached icon is the package's own")
        with open(os.path.join(work, "h", "t.hints.yaml"), encoding="utf-8") as f:
            self.assertRegex(f.read(), r"(?m)^- Unit: .*\n  Hints: \[\]$")

    def test_lintian_gives_no_tag_at_all(self):
        # Tags we override would be listed, each with its reason, in
        # packaging/gyrolith.lintian-overrides; there are none today.
        allowed = ((SANITIZED_BUILD_TAGS if is_sanitized_build(self.build) else ()) +
                   (() if is_optimized_build(self.build) else UNOPTIMIZED_BUILD_TAGS))
        tags = tags_of_ours(lintian_tags(self.deb()), self.unpacked())
        self.assertEqual([line for tag, line in tags if tag not in allowed], [])

    def test_dpkg_installs_a_program_that_runs_and_removes_every_file(self):
        if os.geteuid() != 0:
            self.skipTest("dpkg -i needs root (CI runs the tests as root)")
        deb = self.deb()
        with PackageLock():
            self.assertEqual(package_status("gyrolith"), "not-installed",
                             "gyrolith is installed already; remove it (dpkg -r gyrolith) to run this test")
            dpkg("-i", deb)
            try:
                listed = dpkg("-L", "gyrolith").split()
                installed = [p for p in listed if os.path.isfile(p) or os.path.islink(p)]
                self.assertEqual(sorted(installed), sorted(PACKAGED_FILES))
                env = {**os.environ, "PATH": "/usr/local/bin:/usr/bin:/bin"}
                binary = shutil.which("gyrolith", path=env["PATH"])
                self.assertEqual(binary, "/usr/bin/gyrolith")
                self.assertEqual(run(["gyrolith", "--version"], env={**without_display(), **env}).splitlines()[0],
                                 "gyrolith 1.0.0.1")
                with harness.Session(binary) as s:
                    w = s.wait_for_window("Gyrolith")
                    s.wait_for_first_frame(w)
                    s.close(w)
                    self.assertEqual(s.wait_exit(15), 0, s.stderr)
            finally:
                dpkg("-r", "gyrolith")
            self.assertNotIn(package_status("gyrolith"), ("install ok installed",))
            self.assertEqual([p for p in installed if os.path.lexists(p)], [], "left behind by dpkg -r")
            self.assertFalse(os.path.exists("/usr/share/doc/gyrolith"))


if __name__ == "__main__":
    unittest.main()
