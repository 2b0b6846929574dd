/*
 * Exercises the profile reader and writer in memory, through Parse, the edit calls and Serialize,
 * and on disk, through Load, Save and Update in a temporary directory made for each fixture test.
 * Two demands recur: bytes an edit does not concern come back as they were, and a refused or
 * failed save leaves the target and its directory as found. Where file modes, size limits or
 * competing writers matter, the work may run in forked children. Assertion results stay in a
 * child's memory, so the parent judges it by its exit status.
 */
#include "platform/framework/ProfileFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Entries = ProfileFile::Entries;

// The length comes from the view and the stream is binary, so carriage returns and embedded NULs
// reach the disk unchanged.
void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An absent value means the file could not be opened, and it compares unequal to any text. For an
// empty file, inserting the stream buffer sets failbit on the string stream, but str() still
// returns "", so an empty file is told apart from a missing one.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Names with a leading dot are listed too, which is how a temporary left behind shows up. With the
// error code a directory that cannot be opened gives an empty set rather than an exception.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.insert(entry.path().filename().string());
    return names;
}

// Uses stat, so a symbolic link reports the mode of its target. The mask drops the file type bits
// and keeps the permissions with set-user-ID, set-group-ID and sticky; 0 also stands for a path
// that cannot be examined.
mode_t Mode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

ProfileFile Parsed(std::string_view text) { return ProfileFile::Parse(text); }

// Root reads and writes whatever the modes say. Run as root (as CI does), a check of what
// the modes refuse runs in a child process as the unprivileged user nobody, who owns dir
// for it; its failures print there and fail the test here.
void AsUnprivileged(const fs::path& dir, const std::function<void()>& check) {
    // A user other than root is already bound by the modes, so the check can run right here.
    if (::geteuid() != 0) {
        check();
        return;
    }
    const passwd* user = ::getpwnam("nobody");
    ASSERT_NE(user, nullptr) << "no user nobody";
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    // mkdtemp makes the directory with mode 0700 for root, so nobody could not even enter it
    // otherwise. Only the directory changes hands: files already in it keep their owner, which the
    // test of another user's profile relies on.
    ASSERT_EQ(::lchown(dir.c_str(), uid, gid), 0) << std::strerror(errno);
    // Output still buffered at the fork exists in both processes and would be printed twice once
    // the child flushes its copy.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        // The order matters. Changing the groups needs root's rights, so the user ID goes last;
        // once it is set, neither of the other two calls would be allowed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            std::perror("dropping root");
            ::_exit(2);
        }
        check();
        // The child has to leave through _exit, as returning would make it carry on with the
        // fixture's TearDown and the remaining tests as a second test program. _exit does not
        // flush the streams, so without these two calls the failure messages could be lost.
        std::cout.flush();
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    // The child exits with 0 after a clean check, 1 after failed expectations and 2 if it could
    // not drop root. Death by a signal, such as the alarm one check sets, fails WIFEXITED.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the check run as nobody failed (status " << status << "; see above)";
}

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // string then holds the real name.
        std::string pattern = (fs::temp_directory_path() / "profile-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
    }
    void TearDown() override {
        // Tests take permissions away; give them back so everything can be removed.
        std::error_code ec;
        // The iterator yields a directory before it opens it, so the chmod comes in time for one
        // whose mode would forbid reading. Links are skipped because chmod follows them and would
        // change the target, which may lie elsewhere.
        for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (!it->is_symlink())
                ::chmod(it->path().c_str(), 0700);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(ProfileFileTest, RecentFilesAndPreviewPagesRoundTripThroughDisk) {
    // Neither directory exists yet. Load has to take that as a first start, and Save has to create
    // both levels.
    const fs::path path = dir_ / "config" / "nested" / "Gyrolith.INI";
    // Not empty at the start, so that Load is seen to clear it.
    std::string error = "stale";
    ProfileFile profile = ProfileFile::Load(path, error);
    EXPECT_EQ(error, "") << "a missing profile is a first start, not an error";
    EXPECT_TRUE(profile.CanSave());
    EXPECT_EQ(profile.GetString("Recent File List", "File1"), std::nullopt);
    EXPECT_EQ(profile.GetInt("Settings", "PreviewPages", 0), 0);

    // Paths may hold anything a line can: spaces, "=", ";", surrounding blanks or quotes.
    const Entries recent = {{"File1", "/home/user/My Shapes/cube.gyr"},
                            {"File2", "/tmp/a=b;c.gyr"},
                            {"File3", " /leading and trailing space "},
                            {"File4", "\"quoted\""}};
    ASSERT_TRUE(profile.ReplaceSection("Recent File List", recent));
    ASSERT_TRUE(profile.SetInt("Settings", "PreviewPages", 3));
    ASSERT_TRUE(profile.Save(path, error)) << error;
    EXPECT_EQ(error, "");

    // Quotes are added only where reading would otherwise lose something. Blanks at the ends would
    // be trimmed, so that path gets a pair. The reader strips one pair of quotes, so "quoted" gets
    // a second one around it. Paths with "=" or ";" inside need none.
    EXPECT_EQ(ReadFile(path),
              "[Recent File List]\n"
              "File1=/home/user/My Shapes/cube.gyr\n"
              "File2=/tmp/a=b;c.gyr\n"
              "File3=\" /leading and trailing space \"\n"
              "File4=\"\"quoted\"\"\n"
              "\n"
              "[Settings]\n"
              "PreviewPages=3\n");
    // Directories and files the save creates are open to their owner alone. A file that already
    // exists keeps its own mode instead, as a later test shows.
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(dir_ / "config"), 0700u);
    EXPECT_EQ(Mode(dir_ / "config" / "nested"), 0700u);

    ProfileFile loaded = ProfileFile::Load(path, error);
    ASSERT_EQ(error, "");
    for (const auto& [key, value] : recent) {
        EXPECT_EQ(loaded.GetString("Recent File List", key), value) << key;
        // Dropping the four letters of "File" turns File1 into "file1", so this lookup differs in
        // case in both the section and the key.
        EXPECT_EQ(loaded.GetString("RECENT FILE LIST", "file" + key.substr(4)), value) << "names ignore case";
    }
    EXPECT_EQ(loaded.GetInt("settings", "previewpages", 0), 3);

    // A shorter list at the next exit leaves no stale entries behind.
    ASSERT_TRUE(loaded.ReplaceSection("Recent File List", {{"File1", "/b"}, {"File2", "/a"}}));
    loaded.RemoveKey("Settings", "PreviewPages");
    ASSERT_TRUE(loaded.Save(path, error)) << error;
    const ProfileFile again = ProfileFile::Load(path, error);
    EXPECT_EQ(again.GetString("Recent File List", "File1"), "/b");
    EXPECT_EQ(again.GetString("Recent File List", "File3"), std::nullopt);
    EXPECT_EQ(again.GetInt("Settings", "PreviewPages", 0), 0);
}

TEST_F(ProfileFileTest, UnchangedContentIsWrittenBackByteForByte) {
    const std::string longLine(100000, 'x');
    // Nothing is edited between Load and Save, so the texts include what a rewrite from parsed
    // entries would lose: a byte order mark, a lone carriage return, mixed line ends, an unclosed
    // "[S" and a last line without a newline.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"blank line", "\n"},
        {"no final newline", "[S]\nk=v"},
        {"CRLF", "[S]\r\nk = v\r\n"},
        {"mixed line ends", "[S]\r\nk=v\nj=w\r\n"},
        {"carriage return inside a line", "[S]\nk=a\rb\n"},
        {"carriage return at the very end", "[S]\nk=v\r"},
        {"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n"},
        {"keys before any section, garbage, comments", "k=v\ngarbage\n; c=d\n[S\n[S]\n"},
        {"100 000 character lines", "; " + longLine + "\n[S]\nk=" + longLine + "\n"},
        {"bytes that are not UTF-8", "[S]\nk=\xff\xfe\x80\n"},
    };
    for (const auto& [name, text] : cases) {
        const fs::path path = dir_ / "P.INI";
        WriteFile(path, text);
        std::string error;
        const ProfileFile profile = ProfileFile::Load(path, error);
        ASSERT_EQ(error, "") << name;
        ASSERT_TRUE(profile.Save(path, error)) << name << ": " << error;
        EXPECT_EQ(ReadFile(path), text) << name;
    }
}

// Builds a file from lines with the given line ending.
std::string Lines(std::initializer_list<std::string_view> lines, std::string_view newline) {
    std::string text;
    for (const auto line : lines) {
        text += line;
        // The last line gets its ending as well, so the edit of PreviewPages at the end of the
        // file has no missing newline to supply.
        text += newline;
    }
    return text;
}

TEST_F(ProfileFileTest, ChangingOurSectionsLeavesEverythingElseAsItWas) {
    // Run once for each line ending, because lines the edits add must take the one the file
    // already uses.
    for (const std::string_view newline : {"\n", "\r\n"}) {
        const std::string original =
            Lines({"; Gyrolith profile, edited by hand", "orphan=before any section", "[Window]", "  Left = 10 ",
                   "a line without an equals sign", "; the list below is written at exit", "[Recent File List]",
                   "File1=/old/one", "; inside the list", "File2=/old/two", "", "; what follows is hand-written",
                   "[Extra]", "Key=Value ; not a comment", "[Settings]", "PreviewPages=0"},
                  newline);
        // The three new entries stand together where the old File1 was, and the old File2 is gone.
        // The comment that stood between them now follows the new entries, and the blank line and
        // comment before [Extra] stay put.
        const std::string expected = Lines(
            {"; Gyrolith profile, edited by hand", "orphan=before any section", "[Window]", "  Left = 10 ",
             "a line without an equals sign", "; the list below is written at exit", "[Recent File List]",
             "File1=/new/a", "File2=/new/b", "File3=/new/c", "; inside the list", "", "; what follows is hand-written",
             "[Extra]", "Key=Value ; not a comment", "[Settings]", "PreviewPages=2"},
            newline);
        const fs::path path = dir_ / "P.INI";
        WriteFile(path, original);
        std::string error;
        ProfileFile profile = ProfileFile::Load(path, error);
        ASSERT_EQ(error, "");
        // The name is given in lower case on purpose: the section is found all the same, and its
        // header keeps the spelling it has in the file.
        ASSERT_TRUE(profile.ReplaceSection("recent file list",
                                           {{"File1", "/new/a"}, {"File2", "/new/b"}, {"File3", "/new/c"}}));
        ASSERT_TRUE(profile.SetInt("Settings", "PreviewPages", 2));
        ASSERT_TRUE(profile.Save(path, error)) << error;
        EXPECT_EQ(ReadFile(path), expected) << "line ending " << (newline == "\n" ? "LF" : "CRLF");
    }
}

TEST(ProfileFileParse, ReadsEntriesAsTheWindowsCallsDo) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        // An absent value and an empty one are different answers: "k=" gives "", while a missing
        // key gives nothing.
        std::optional<std::string> expected;
    };
    // A value is trimmed first and then loses one pair of quotes, but only if both ends match, so
    // "half and "mixed' keep theirs. A line that opens with "[" but has no "]" is not a header, so
    // in "[S]\n[S2=x\nk=v\n" the key still belongs to S. Names passed to the lookup are not
    // trimmed: "S " finds nothing.
    const Case cases[] = {
        {"[S]\n  Key  =  spaced value  \n", "s", "KEY", "spaced value"},
        {"[S]\r\nk=v\r\n", "S", "k", "v"},
        {"\xEF\xBB\xBF[S]\nk=v", "S", "k", "v"},
        {"[ S ] trailing text\nk=v\n", "S", "k", "v"},
        {"[S]\nk=first\nk=second\n", "S", "k", "first"},
        {"[S]\nk=\n", "S", "k", ""},
        {"[S]\nk=a ; b\n", "S", "k", "a ; b"},
        {"[S]\nk=a=b\n", "S", "k", "a=b"},
        {"[S]\nk=\"quoted\"\n", "S", "k", "quoted"},
        {"[S]\nk='single'\n", "S", "k", "single"},
        {"[S]\nk=\"half\n", "S", "k", "\"half"},
        {"[S]\nk=\"mixed'\n", "S", "k", "\"mixed'"},
        // A section named twice reads as one, in file order.
        {"[S]\na=1\n[T]\nb=2\n[s]\nb=3\nc=4\n", "S", "b", "3"},
        {"[S]\nc=1\n[T]\n[S]\nc=2\n", "S", "c", "1"},
        // Lines that are not entries.
        {"[S]\n; k=commented\n", "S", "k", std::nullopt},
        {"[S]\n  ;k=indented comment\n", "S", "k", std::nullopt},
        {"k=before any section\n[S]\n", "S", "k", std::nullopt},
        {"k=before any section\n[S]\n", "", "k", std::nullopt},
        {"[S]\njust words\n", "S", "just words", std::nullopt},
        {"[S]\n=no key\n", "S", "", std::nullopt},
        {"[S\nk=v\n", "S", "k", std::nullopt},
        {"[S]\n[S2=x\nk=v\n", "S", "k", "v"},
        {"[S]\nk=v\n[T]\n", "T", "k", std::nullopt},
        {"[S]\nk=v\n", "S ", "k", std::nullopt},
        {"[S]\nk=v\n", "Missing", "k", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text).GetString(c.section, c.key), c.expected)
            << "text \"" << c.text << "\", [" << c.section << "] " << c.key;
}

TEST(ProfileFileParse, GetIntUsesLeadingDecimalDigits) {
    // The value -99 is the fallback passed below and marks texts without a usable number. Digits
    // count up to the first other character, so "12abc" is 12, "1e3" is 1 and "0x10" is 0. A
    // number outside int gives the fallback instead of the nearest limit: 2147483647 passes and
    // 2147483648 does not.
    const std::pair<const char*, int> cases[] = {
        {"3", 3},
        {"-7", -7},
        {"+5", 5},
        {"  42  ", 42},
        {"12abc", 12},
        {"8 9", 8},
        {"007", 7},
        {"\"4\"", 4},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"abc", -99},
        {"", -99},
        {"-", -99},
        {"+", -99},
        {"+-3", -99},
        {"--3", -99},
        {"0x10", 0},
        {"1e3", 1},
        {"2147483648", -99},
        {"-99999999999", -99},
        {"\xd9\xa3", -99},  // an Arabic-Indic digit is not a decimal digit here
    };
    for (const auto& [value, expected] : cases) {
        const ProfileFile profile = Parsed(std::string("[Settings]\nPreviewPages=") + value + "\n");
        EXPECT_EQ(profile.GetInt("Settings", "PreviewPages", -99), expected) << '"' << value << '"';
    }
    // The section exists here but the key does not, and that too gives the fallback.
    EXPECT_EQ(Parsed("[Settings]\n").GetInt("Settings", "PreviewPages", 17), 17);
}

TEST(ProfileFileEdit, EditsTouchOnlyTheirOwnLines) {
    struct Case {
        const char* name;
        const char* original;
        std::function<bool(ProfileFile&)> edit;
        const char* expected;
    };
    // The inner function holds its own copy of the entries, because it is stored in the table and
    // called long after this one has returned.
    const auto replaceRecent = [](Entries entries) {
        return [entries](ProfileFile& p) { return p.ReplaceSection("Recent File List", entries); };
    };
    // An edit that would change nothing leaves even spacing and quotes alone, while a changed line
    // is written anew as "Key=value" with the file's line ending. So "PreviewPages = 1" stays as
    // it is when set to 1, but becomes "PreviewPages=-5" when set to -5. Blank lines that close a
    // section stay behind entries added to it. A comment directly above the next header survives
    // when the section before it is dropped.
    const Case cases[] = {
        {"new section into an empty file", "", replaceRecent({{"File1", "/x"}}), "[Recent File List]\nFile1=/x\n"},
        {"new section goes at the end, after a blank line, ending the unterminated last line", "[A]\na=1",
         replaceRecent({{"File1", "/x"}}), "[A]\na=1\n\n[Recent File List]\nFile1=/x\n"},
        {"new section takes the file's CRLF", "[A]\r\na=1\r\n", replaceRecent({{"File1", "/x"}}),
         "[A]\r\na=1\r\n\r\n[Recent File List]\r\nFile1=/x\r\n"},
        {"untouched end keeps its missing newline", "[Recent File List]\nFile1=/a\n[A]\na=1",
         replaceRecent({{"File1", "/x"}}), "[Recent File List]\nFile1=/x\n[A]\na=1"},
        {"rewritten end gets a newline", "[A]\na=1\n[Recent File List]\nFile1=/a",
         replaceRecent({{"File1", "/x"}, {"File2", "/y"}}), "[A]\na=1\n[Recent File List]\nFile1=/x\nFile2=/y\n"},
        {"entries into a header-only last line", "[Recent File List]", replaceRecent({{"File1", "/x"}}),
         "[Recent File List]\nFile1=/x\n"},
        {"entries into an empty section stay before its closing blank line", "[Recent File List]\n\n[A]\na=1\n",
         replaceRecent({{"File1", "/x"}}), "[Recent File List]\nFile1=/x\n\n[A]\na=1\n"},
        {"the same entries again change no byte", "[Recent File List]\r\n  file1 = /a \r\nFile2=\"/b\"",
         replaceRecent({{"File1", "/a"}, {"File2", "/b"}}), "[Recent File List]\r\n  file1 = /a \r\nFile2=\"/b\""},
        {"duplicate section merged into its first place, later copy dropped, next section's comment kept",
         "[Recent File List]\nFile1=/a\n\n[Settings]\nPreviewPages=1\n\n[recent file list]\nFile2=/b\n\n; about "
         "Tail\n[Tail]\nt=1\n",
         replaceRecent({{"File1", "/x"}}),
         "[Recent File List]\nFile1=/x\n\n[Settings]\nPreviewPages=1\n\n; about Tail\n[Tail]\nt=1\n"},
        {"an empty list removes every copy of the section",
         "[A]\na=1\n[Recent File List]\nFile1=/a\n\n; about B\n[B]\nb=1\n[RECENT FILE LIST]\nFile2=/c\n",
         replaceRecent({}), "[A]\na=1\n; about B\n[B]\nb=1\n"},
        {"removing a missing section changes nothing", "[A]\na=1", replaceRecent({}), "[A]\na=1"},
        {"SetInt replaces in place, keeping the CRLF", "[Settings]\r\nPreviewPages = 1\r\nOther=2\r\n",
         [](ProfileFile& p) { return p.SetInt("settings", "PreviewPages", -5); },
         "[Settings]\r\nPreviewPages=-5\r\nOther=2\r\n"},
        {"SetInt adds after the section's last entry", "[Settings]\nOther=2\n\n[T]\n",
         [](ProfileFile& p) { return p.SetInt("Settings", "PreviewPages", 1); },
         "[Settings]\nOther=2\nPreviewPages=1\n\n[T]\n"},
        {"SetInt with the value already there changes no byte", "[Settings]\nPreviewPages = 1\n",
         [](ProfileFile& p) { return p.SetInt("Settings", "PreviewPages", 1); }, "[Settings]\nPreviewPages = 1\n"},
        {"RemoveKey removes every copy and keeps the section",
         "[Settings]\nPreviewPages=1\nOther=2\n[settings]\npreviewpages=3\n",
         [](ProfileFile& p) {
             // The table wants a bool from each edit, so this wrapper supplies true itself.
             p.RemoveKey("Settings", "PREVIEWPAGES");
             return true;
         },
         "[Settings]\nOther=2\n[settings]\n"},
    };
    for (const Case& c : cases) {
        ProfileFile profile = Parsed(c.original);
        // An edit with nothing to do still counts as success, as when a section that is not there
        // is removed.
        EXPECT_TRUE(c.edit(profile)) << c.name;
        EXPECT_EQ(profile.Serialize(), c.expected) << c.name;
    }
}

TEST(ProfileFileEdit, RefusesWhatWouldNotReadBackAsWritten) {
    struct Case {
        const char* why;
        // These are std::string because one value contains a NUL, which a C string could not
        // carry.
        std::string section, key, value;
    };
    // Each row holds a name or value that would be read back as something else. A key "[File1"
    // could be taken for a header and ";File1" for a comment, "File=1" would split at its first
    // equals sign, and surrounding blanks would be trimmed away.
    const Case cases[] = {
        {"line break in a value would inject a section", "Recent File List", "File1", "/a\n[Evil]\nx=1"},
        {"carriage return in a value", "Recent File List", "File1", "/a\rb"},
        {"NUL in a value", "Recent File List", "File1", std::string("/a\0b", 4)},
        {"equals sign in a key", "Recent File List", "File=1", "/a"},
        {"empty key", "Recent File List", "", "/a"},
        {"key with surrounding blanks", "Recent File List", " File1", "/a"},
        {"key that reads as a header", "Recent File List", "[File1", "/a"},
        {"key that reads as a comment", "Recent File List", ";File1", "/a"},
        {"bracket in a section name", "Recent] File List", "File1", "/a"},
        {"empty section name", "", "File1", "/a"},
        {"section name with surrounding blanks", " Recent File List", "File1", "/a"},
        {"line break in a section name", "Recent\nFile List", "File1", "/a"},
    };
    const std::string original = "[Recent File List]\nFile1=/old\n";
    for (const Case& c : cases) {
        ProfileFile profile = Parsed(original);
        // The valid File2 comes first. Code that wrote entries while checking them would already
        // have changed the profile on reaching the bad one, so all entries have to be checked
        // before the first is stored.
        EXPECT_FALSE(profile.ReplaceSection(c.section, {{"File2", "/fine"}, {c.key, c.value}})) << c.why;
        EXPECT_FALSE(profile.SetString(c.section, c.key, c.value)) << c.why;
        EXPECT_EQ(profile.Serialize(), original) << c.why << ": nothing may change, not even the valid entry";
    }
}

TEST_F(ProfileFileTest, LongLinesAreReadAndKept) {
    const std::string longPath = "/" + std::string(100000, 'p');
    const std::string longComment = "; " + std::string(100000, 'c');
    const fs::path path = dir_ / "P.INI";
    WriteFile(path, longComment + "\n[Recent File List]\nFile1=" + longPath + "\n");
    std::string error;
    ProfileFile profile = ProfileFile::Load(path, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(profile.GetString("Recent File List", "File1"), longPath);
    // The two values differ only in their last character, after more than 100000 equal ones, so a
    // value cut short anywhere would show.
    ASSERT_TRUE(profile.ReplaceSection("Recent File List", {{"File1", longPath + "2"}, {"File2", longPath}}));
    ASSERT_TRUE(profile.Save(path, error)) << error;
    EXPECT_EQ(ReadFile(path), longComment + "\n[Recent File List]\nFile1=" + longPath + "2\nFile2=" + longPath + "\n");
}

TEST_F(ProfileFileTest, AcceptsAFileRightAtTheSizeLimit) {
    // Numbered lines, so that a piece read twice, lost or out of order changes the text.
    std::string text = "[S]\nk=v\n";
    // Stops at most 32 bytes short of the limit. A line is a semicolon, a number and a newline, 12
    // bytes at the most for an int, so the last one added cannot pass the limit.
    for (int line = 0; text.size() < ProfileFile::kMaxFileSize - 32; ++line)
        text += ";" + std::to_string(line) + "\n";
    // One byte is kept back for the newline, which makes the total exactly the limit. The
    // subtraction is unsigned and would wrap to a huge count if the loop above could overshoot.
    text += std::string(ProfileFile::kMaxFileSize - text.size() - 1, 'x') + "\n";
    ASSERT_EQ(text.size(), ProfileFile::kMaxFileSize);
    const fs::path path = dir_ / "P.INI";
    WriteFile(path, text);
    std::string error;
    const ProfileFile profile = ProfileFile::Load(path, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(profile.GetString("S", "k"), "v");
    EXPECT_TRUE(profile.CanSave());
    const fs::path copy = dir_ / "copy.INI";
    ASSERT_TRUE(profile.Save(copy, error)) << error;
    const std::string saved = ReadFile(copy).value_or("");
    // Compared inside EXPECT_TRUE so that a mismatch reports two sizes instead of printing two
    // very long texts.
    EXPECT_TRUE(saved == text) << "read back " << saved.size() << " bytes of " << text.size();
}

TEST_F(ProfileFileTest, RefusesWhatItCannotReadAndNeverOverwritesIt) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string reason;
        // Set where a file mode is what refuses the read. Root would get through, so such a case
        // goes through AsUnprivileged.
        bool needsNonRoot;
    };
    const Case cases[] = {
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "it is a directory", false},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file", false},
        {"NUL bytes", [](const fs::path& p) { WriteFile(p, std::string("[S]\nk=v\n\0\x01\x02", 11)); }, "NUL bytes",
         false},
        {"over the size limit",
         [](const fs::path& p) {
             // Adds whole, valid 8-byte pieces until the limit is passed, so the size is the only
             // reason to refuse this file.
             std::string text;
             while (text.size() <= ProfileFile::kMaxFileSize)
                 text += "[S]\nk=v\n";
             WriteFile(p, text);
         },
         "larger than 1 MiB", false},
        {"unreadable",
         [](const fs::path& p) {
             WriteFile(p, "[S]\nk=v\n");
             ::chmod(p.c_str(), 0);
         },
         std::strerror(EACCES), true},
    };
    auto check = [this](const Case& c) {
        // Each case has a directory of its own, so the listing at the end shows only what this
        // load and save left there.
        const fs::path path = dir_ / c.name / "P.INI";
        fs::create_directory(path.parent_path());
        c.make(path);
        // Asks for the type without opening the path, since opening a FIFO to read would wait for
        // a writer.
        const auto typeBefore = fs::symlink_status(path).type();
        // Contents are recorded only for a regular file that can be read. The FIFO and the
        // directory are then compared by type alone, and so is the file with mode 0, which nobody
        // may not open.
        const std::optional<std::string> bytesBefore =
            typeBefore == fs::file_type::regular && !c.needsNonRoot ? ReadFile(path) : std::nullopt;

        ::alarm(10);  // a blocking open of the FIFO would hang here for good
        std::string error;
        ProfileFile profile = ProfileFile::Load(path, error);
        ::alarm(0);

        EXPECT_NE(error.find(path.string()), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line";
        // A refused file gives an empty profile, not a partial one: the file with NUL bytes does
        // contain a readable k=v before them.
        EXPECT_EQ(profile.GetString("S", "k"), std::nullopt) << c.name;
        EXPECT_FALSE(profile.CanSave()) << c.name;

        // Even after the program changes it, the profile must not replace the file.
        ASSERT_TRUE(profile.ReplaceSection("Recent File List", {{"File1", "/a"}}));
        std::string saveError;
        // The file with NUL bytes and the oversized one are ordinary files the user may write, so
        // no system error would stop this save. The refusal has to come from the profile code
        // itself.
        EXPECT_FALSE(profile.Save(path, saveError)) << c.name;
        EXPECT_NE(saveError.find(path.string()), std::string::npos) << c.name << ": " << saveError;
        EXPECT_EQ(fs::symlink_status(path).type(), typeBefore) << c.name;
        if (bytesBefore) {
            EXPECT_EQ(ReadFile(path), bytesBefore) << c.name;
        }
        EXPECT_EQ(Names(path.parent_path()), std::set<std::string>{"P.INI"}) << c.name << ": no temporary left";
    };
    for (const Case& c : cases) {
        // When run as root, the whole check happens in the child, including the creation of the
        // directory and the file. They then belong to nobody, and the mode is the only obstacle to
        // reading.
        if (c.needsNonRoot)
            AsUnprivileged(dir_, [&] { check(c); });
        else
            check(c);
    }
}

// XDG_CONFIG_HOME naming a regular file: nothing can be read there, and nothing is lost by
// starting empty, so only the save at exit has something to say.
TEST_F(ProfileFileTest, APathBeneathARegularFileLoadsAsMissing) {
    WriteFile(dir_ / "config", "not a directory");
    const fs::path path = dir_ / "config" / "Gyrolith.INI";
    std::string error = "stale";
    ProfileFile profile = ProfileFile::Load(path, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(profile.CanSave());
    ASSERT_TRUE(profile.ReplaceSection("Recent File List", {{"File1", "/a"}}));
    EXPECT_FALSE(profile.Save(path, error));
    // The expected text comes from strerror, so it matches the wording of the C library in use.
    EXPECT_NE(error.find(std::strerror(ENOTDIR)), std::string::npos) << error;
    EXPECT_EQ(ReadFile(dir_ / "config"), "not a directory");
}

TEST_F(ProfileFileTest, SaveFailuresSayWhatAndWhy) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> make;  // returns the path to save to
        std::vector<std::string> inMessage;
    };
    // /proc/self takes no new files even from root, so the second row needs no change of user,
    // which a directory with mode 0555 would. The first row puts a regular file in the middle of
    // the path, so creating the directory below it fails with ENOTDIR.
    const Case cases[] = {
        {"a file where a directory should be",
         [](const fs::path& dir) {
             WriteFile(dir / "file", "x");
             return dir / "file" / "sub" / "P.INI";
         },
         {"cannot create directory", std::strerror(ENOTDIR)}},
        {"a directory that takes no new files",
         [](const fs::path&) { return fs::path("/proc/self/Gyrolith.INI"); },
         {"cannot create a temporary file", "/proc/self"}},
        {"a directory where the file should be",
         [](const fs::path& dir) {
             fs::create_directory(dir / "P.INI");
             return dir / "P.INI";
         },
         {"it is a directory"}},
    };
    for (const Case& c : cases) {
        const fs::path dir = dir_ / c.name;
        fs::create_directory(dir);
        const fs::path path = c.make(dir);
        // Taken after the case has set up its files, so that only what the save adds or removes
        // makes a difference.
        const std::set<std::string> before = Names(dir);
        // A profile that was not loaded from anywhere may be saved, so the failure below is due to
        // the target.
        ProfileFile profile;
        ASSERT_TRUE(profile.ReplaceSection("Recent File List", {{"File1", "/a"}}));
        std::string error;
        EXPECT_FALSE(profile.Save(path, error)) << c.name;
        EXPECT_NE(error.find(path.string()), std::string::npos) << c.name << ": " << error;
        for (const std::string& part : c.inMessage)
            EXPECT_NE(error.find(part), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(Names(dir), before) << c.name;
    }
}

TEST_F(ProfileFileTest, ReadOnlyDirectoryLeavesTheFileAsItWas) {
    AsUnprivileged(dir_, [this] {
        // Directory and file are made by the same user who then saves, so they are that user's
        // own. What stands in the way is only the write permission the directory loses below.
        const fs::path dir = dir_ / "ro";
        fs::create_directory(dir);
        WriteFile(dir / "P.INI", "[Recent File List]\nFile1=/old\n");
        ::chmod(dir.c_str(), 0555);
        ProfileFile profile;
        ASSERT_TRUE(profile.ReplaceSection("Recent File List", {{"File1", "/new"}}));
        std::string error;
        EXPECT_FALSE(profile.Save(dir / "P.INI", error));
        EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
        EXPECT_EQ(ReadFile(dir / "P.INI"), "[Recent File List]\nFile1=/old\n");
        EXPECT_EQ(Names(dir), std::set<std::string>{"P.INI"});
    });
}

// Left by an earlier run as root in the user's folder: the user may replace it there, but it
// is not theirs to replace.
TEST_F(ProfileFileTest, AProfileOfAnotherUserIsLeftAsItIs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can leave a file of another user here";
    const fs::path path = dir_ / "P.INI";
    // Written before AsUnprivileged runs, so the file belongs to root and keeps that owner when
    // the directory is handed to nobody.
    WriteFile(path, "[Recent File List]\nFile1=/root's\n");
    ::chmod(path.c_str(), 0644);
    AsUnprivileged(dir_, [&] {
        ProfileFile profile;
        ASSERT_TRUE(profile.ReplaceSection("Recent File List", {{"File1", "/mine"}}));
        std::string error;
        EXPECT_FALSE(profile.Save(path, error));
        // nobody owns the directory and could rename a new file over this one, so the system would
        // not prevent the replacement. Save therefore has to look at the file itself, and the
        // message names its owner and mode to explain the refusal.
        EXPECT_EQ(error, "Not saving profile file \"" + path.string() +
                             "\": the user the program runs as may not write it (it belongs to user root (uid 0), "
                             "mode 0644), so it is left as it is");
        EXPECT_EQ(ReadFile(path), "[Recent File List]\nFile1=/root's\n");
        EXPECT_EQ(Names(dir_), std::set<std::string>{"P.INI"});
    });
}

// A write that fails half way (here: a file size limit, as a full disk would) must leave the old
// file whole and no temporary behind. Runs in a child so the limit stays there.
TEST_F(ProfileFileTest, FailedWriteLeavesTheFileAsItWasAndNoTemporary) {
    const fs::path path = dir_ / "P.INI";
    const std::string old = "[Recent File List]\nFile1=/old\n";
    WriteFile(path, old);
    // The error text exists only in the child's memory, so it travels to the parent through this
    // pipe.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // By default a write past the size limit kills the process with this signal. Once it is
        // ignored, the write fails with EFBIG instead, and Save gets the chance to report it.
        std::signal(SIGXFSZ, SIG_IGN);
        // The new content is over 1000 bytes, so 64 lets the write begin but not finish. The limit
        // applies to files and not to pipes, so the error message can be longer than that.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ProfileFile profile;
        profile.ReplaceSection("Recent File List", {{"File1", "/" + std::string(1000, 'n')}});
        std::string error;
        const bool saved = profile.Save(path, error);
        (void)!::write(pipeFds[1], error.data(), error.size());
        ::_exit(saved ? 1 : 0);
    }
    ::close(pipeFds[1]);
    std::string error;
    char buffer[512];
    // read returns 0 only once no write end is open, which is why the parent closed its own copy
    // first. The loop then ends when the child exits.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child turns the result round: it exits with 0 when Save returned false, so 0 is the
    // wanted outcome.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "Save must report the failed write";
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(Names(dir_), std::set<std::string>{"P.INI"});
}

TEST_F(ProfileFileTest, SaveKeepsTheFilesModeAndItsSymbolicLink) {
    const fs::path real = dir_ / "dotfiles" / "Gyrolith.INI";
    const fs::path link = dir_ / "config" / "Gyrolith.INI";
    fs::create_directories(real.parent_path());
    fs::create_directories(link.parent_path());
    WriteFile(real, "[Recent File List]\nFile1=/old\n");
    ::chmod(real.c_str(), 0644);
    // A relative target is resolved from the directory of the link, not from the working
    // directory, so this one leads from config to dotfiles.
    fs::create_symlink("../dotfiles/Gyrolith.INI", link);

    std::string error;
    ProfileFile profile = ProfileFile::Load(link, error);
    ASSERT_EQ(error, "");
    ASSERT_TRUE(profile.ReplaceSection("Recent File List", {{"File1", "/new"}}));
    ASSERT_TRUE(profile.Save(link, error)) << error;

    // A rename onto the path of the link would put a plain file in its place, so the save has to
    // work on the file the link leads to. That file keeps mode 0644, where a newly created profile
    // would get 0600.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "[Recent File List]\nFile1=/new\n");
    EXPECT_EQ(Mode(real), 0644u);
    EXPECT_EQ(Names(real.parent_path()), std::set<std::string>{"Gyrolith.INI"});
}

// Programs saving the same profile at once take turns: each update reads what the one before
// wrote. Eight processes each add one to a shared count forty times; one lost update is a
// count short. Without the lock, or with a lock on a file already replaced, counts go missing.
TEST_F(ProfileFileTest, UpdatesAtTheSameTimeLoseNothing) {
    constexpr int kProcesses = 8;
    constexpr int kUpdates = 40;
    const fs::path path = dir_ / "P.INI";
    WriteFile(path, "; shared\n[Counts]\ntotal=0\n");
    std::vector<pid_t> children;
    for (int child = 0; child < kProcesses; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << std::strerror(errno);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < kUpdates; ++i) {
                std::string error;
                // Reading the count and writing it back both happen inside this one call. With a
                // separate Load and Save, two processes could both read 5 and both write 6.
                const bool saved = ProfileFile::Update(
                    path,
                    [&](ProfileFile& profile, std::string&) {
                        // Each child also keeps a count under its own name, so a shortfall in the
                        // total can be traced to the child whose updates were lost. The fallback
                        // of -1000 makes a total that was missing at some moment stand out, where
                        // 0 would look like a fresh start.
                        const std::string mine = "child" + std::to_string(child);
                        return profile.SetInt("Counts", "total", profile.GetInt("Counts", "total", -1000) + 1) &&
                               profile.SetInt("Counts", mine, profile.GetInt("Counts", mine, 0) + 1);
                    },
                    error);
                // Counted instead of asserted, because a googletest failure recorded in the child
                // would not reach the parent; the exit status below does.
                if (!saved) {
                    std::fprintf(stderr, "child %d: %s\n", child, error.c_str());
                    ++failures;
                }
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children have to be finished before the file is read, or the counts would not be final.
    // The total must then be 8 * 40 = 320.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed (see above)";
    }
    std::string error;
    const ProfileFile profile = ProfileFile::Load(path, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(profile.GetInt("Counts", "total", -1), kProcesses * kUpdates);
    for (int child = 0; child < kProcesses; ++child)
        EXPECT_EQ(profile.GetInt("Counts", "child" + std::to_string(child), -1), kUpdates) << child;
    // The comment line with its newline is 9 characters long, and it has to outlast all 320
    // rewrites.
    EXPECT_EQ(ReadFile(path)->substr(0, 9), "; shared\n");
    // Neither a temporary nor a separate lock file may remain beside the profile.
    EXPECT_EQ(Names(dir_), std::set<std::string>{"P.INI"});
}

// What a save killed between naming its temporary and the rename left behind goes with the
// next save, and nothing else does: not another file's, nor a name of another shape.
TEST_F(ProfileFileTest, SaveRemovesTheTemporariesOfAKilledSaveAndNothingElse) {
    const fs::path path = dir_ / "P.INI";
    WriteFile(path, "[Recent File List]\nFile1=/old\n");
    // A temporary is named with a dot, the file's name, another dot and six letters or digits, so
    // the first two names match and go. Of the others, "short" has five characters, ".bak" makes
    // the name too long, "a-b_c3" contains other characters, ".Q.INI" belongs to another file, and
    // the last lacks the leading dot.
    for (const char* name : {".P.INI.a1B2c3", ".P.INI.zzzzzz", ".P.INI.short", ".P.INI.a1B2c3.bak", ".P.INI.a-b_c3",
                             ".Q.INI.a1B2c3", "P.INI.a1B2c3"})
        WriteFile(dir_ / name, "left");
    // "folder" and "linked" have six letters each, so these two names do fit the pattern. They
    // must stay because of what they are: only regular files may be removed.
    fs::create_directory(dir_ / ".P.INI.folder");
    fs::create_symlink("P.INI", dir_ / ".P.INI.linked");

    ProfileFile profile;
    ASSERT_TRUE(profile.ReplaceSection("Recent File List", {{"File1", "/new"}}));
    std::string error;
    ASSERT_TRUE(profile.Save(path, error)) << error;
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"P.INI", ".P.INI.short", ".P.INI.a1B2c3.bak", ".P.INI.a-b_c3",
                                                  ".Q.INI.a1B2c3", "P.INI.a1B2c3", ".P.INI.folder", ".P.INI.linked"}));
    EXPECT_EQ(ReadFile(path), "[Recent File List]\nFile1=/new\n");
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the change, because the pointer from getenv may no longer be
    // valid after setenv. A null value means that the variable is to be unset.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that was unset is removed again rather than set to "", since code that reads it
    // can tell the two apart.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly after someone else had changed
    // the variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only borrowed, so the text must outlive the object; both uses below pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProfileFileDefaultPath, FollowsTheXdgConfigDirectory) {
    // HOME is taken only where it is a folder: the program makes no home.
    char folder[] = "/tmp/gyrolith-home-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string u = folder;
    const std::string file = u + "/a-file";
    std::ofstream(file) << "x";
    struct Case {
        const char* xdg;  // nullptr: unset
        // A std::string because several rows build the path from the temporary folder at run time.
        // No value means unset, which is not the same case as "".
        std::optional<std::string> home;
        const char* name;
        fs::path expected;
    };
    // An absolute XDG_CONFIG_HOME wins and need not exist. If it is unset, empty or relative, HOME
    // followed by .config is used, but only if HOME is an absolute path to an existing folder. An
    // empty name, or one like "../Gyrolith" that would lead out of the directory, gives no path at
    // all.
    const Case cases[] = {
        {"/xdg/config", u, "Gyrolith", "/xdg/config/Gyrolith.INI"},
        {nullptr, u, "Gyrolith", u + "/.config/Gyrolith.INI"},
        {"", u, "Gyrolith", u + "/.config/Gyrolith.INI"},
        {"relative/config", u, "Gyrolith", u + "/.config/Gyrolith.INI"},
        {"/xdg/config", std::nullopt, "Gyrolith", "/xdg/config/Gyrolith.INI"},
        {nullptr, std::nullopt, "Gyrolith", ""},
        {"relative", "relative/home", "Gyrolith", ""},
        {nullptr, "", "Gyrolith", ""},
        {nullptr, u + "/missing", "Gyrolith", ""},
        {nullptr, file, "Gyrolith", ""},
        {"/xdg/config", u + "/missing", "Gyrolith", "/xdg/config/Gyrolith.INI"},
        {"/xdg/config", u, "", ""},
        {"/xdg/config", u, "../Gyrolith", ""},
    };
    for (const Case& c : cases) {
        // Both guards end with each pass of the loop, so every case starts from the environment
        // the program was run with.
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home ? c.home->c_str() : nullptr);
        std::string why;
        EXPECT_EQ(ProfileFile::DefaultPathFor(c.name, &why), c.expected)
            << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << c.home.value_or("(unset)")
            << " name=" << c.name;
        // A reason is given exactly when there is no path, so a caller can rely on either one or
        // the other.
        EXPECT_EQ(why.empty(), !c.expected.empty()) << why;
    }
    fs::remove_all(u);
}

}  // namespace
