#include "platform/framework/ProfileFile.h"

#include "platform/framework/FileAccess.h"
#include "platform/windowing/Catalogue.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSpace = " \t\v\f\r";
constexpr const char* kTooLarge = N_("it is larger than 1 MiB, too large for a profile");

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(kSpace);
    return s.substr(first, last - first + 1);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII only: names must not match differently under another locale.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool HasMatchingQuotes(std::string_view s) { return s.size() >= 2 && IsQuote(s.front()) && s.front() == s.back(); }

enum class Kind { Blank, Comment, Header, Entry, Other };

struct Classified {
    Kind kind = Kind::Other;
    std::string_view name;   // section name for a header, key for an entry
    std::string_view value;  // entry value, trimmed and unquoted
};

Classified Classify(std::string_view text) {
    const std::string_view t = Trim(text);
    if (t.empty())
        return {Kind::Blank, {}, {}};
    if (t.front() == ';')
        return {Kind::Comment, {}, {}};
    if (t.front() == '[') {
        // Text after "]" is ignored; a "[" line without "]" is not a header, nor an entry.
        const auto close = t.find(']');
        if (close == std::string_view::npos)
            return {Kind::Other, {}, {}};
        return {Kind::Header, Trim(t.substr(1, close - 1)), {}};
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos)
        return {Kind::Other, {}, {}};
    const std::string_view key = Trim(t.substr(0, eq));
    if (key.empty())
        return {Kind::Other, {}, {}};
    std::string_view value = Trim(t.substr(eq + 1));
    // The Windows calls drop one pair of quotes around a value; so do we, and the writer
    // quotes values that would otherwise not read back as written.
    if (HasMatchingQuotes(value))
        value = value.substr(1, value.size() - 2);
    return {Kind::Entry, key, value};
}

bool HasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

bool IsWritableSectionName(std::string_view name) {
    return !name.empty() && Trim(name) == name && name.find(']') == name.npos && !HasLineBreakOrNul(name);
}

bool IsWritableKey(std::string_view key) {
    return !key.empty() && Trim(key) == key && key.find('=') == key.npos && key.front() != '[' && key.front() != ';' &&
           !HasLineBreakOrNul(key);
}

bool IsWritableValue(std::string_view value) { return !HasLineBreakOrNul(value); }

std::string FormatEntry(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    const bool needsQuotes = !value.empty() && (Trim(value).size() != value.size() || HasMatchingQuotes(value));
    if (needsQuotes)
        line += '"';
    line += value;
    if (needsQuotes)
        line += '"';
    return line;
}

std::string ReadError(const fs::path& path, std::string_view reason) {
    // TRANSLATORS: %1 is the profile's file name, %2 why it cannot be read.
    return FillIn(Tr("Cannot read profile file %1: %2"), {QuotedPath(path.native()), reason});
}

std::string SaveError(const fs::path& path, std::string_view step, int err) {
    if (err != 0)
        // TRANSLATORS: %1 is the profile's file name, %2 what went wrong, %3 the system's reason.
        return FillIn(Tr("Cannot save profile file %1: %2: %3"), {QuotedPath(path.native()), step, std::strerror(err)});
    // TRANSLATORS: %1 is the profile's file name, %2 what went wrong.
    return FillIn(Tr("Cannot save profile file %1: %2"), {QuotedPath(path.native()), step});
}

// The whole text of an open profile, or why it is not one to take in.
std::string ReadText(int fd, std::string& data) {
    data.clear();
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return FileTypeProblem(st.st_mode);
    if (static_cast<std::uintmax_t>(st.st_size) > ProfileFile::kMaxFileSize)
        return Tr(kTooLarge);
    // Read one byte past the limit to notice a file that grew after fstat. The text grows by
    // what each read brings: a profile of a few lines costs a few lines, not a zeroed buffer
    // of the largest size allowed.
    char chunk[16 * 1024];
    while (data.size() <= ProfileFile::kMaxFileSize) {
        const std::size_t want = std::min(sizeof chunk, ProfileFile::kMaxFileSize + 1 - data.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::strerror(errno);
        if (n == 0)
            break;
        data.append(chunk, static_cast<std::size_t>(n));
    }
    if (data.size() > ProfileFile::kMaxFileSize)
        return Tr(kTooLarge);
    if (data.find('\0') != std::string::npos)
        return Tr("it contains NUL bytes, so it is not a text file");
    return {};
}

std::string UserName(uid_t uid) {
    if (const passwd* user = ::getpwuid(uid); user != nullptr && user->pw_name != nullptr)
        // TRANSLATORS: %1 is a user's login name, %2 the user's number.
        return FillIn(Tr("user %1 (uid %2)"), {user->pw_name, std::to_string(uid)});
    // TRANSLATORS: %1 is the number of a user who has no name.
    return FillIn(Tr("user %1"), {std::to_string(uid)});
}

// Whether the profile at `path` may be replaced, and by which file (the end of its symbolic
// links): the checks that protect a file someone else controls, or one its user has locked.
bool MayWrite(const fs::path& path, fs::path& target, std::string& error) {
    const std::string quoted = QuotedPath(path.native());
    const uid_t self = ::geteuid();
    std::vector<SymbolicLink> links;
    int err = 0;
    if (!ResolveSymbolicLinks(path, target, err, &links)) {
        error = SaveError(path, Tr("cannot follow the symbolic link"), err);
        return false;
    }
    // Another user's link would have us write wherever that user chose, with our rights.
    for (const SymbolicLink& link : links) {
        if (link.owner == self || link.owner == 0)
            continue;
        // TRANSLATORS: %1 is the profile's file name, %2 a symbolic link on its way, %3 a user.
        error = FillIn(Tr("Not saving profile file %1: the symbolic link %2 belongs to %3, neither root nor the user "
                          "the program runs as, so nothing is written through it"),
                       {quoted, QuotedPath(link.path.native()), UserName(link.owner)});
        return false;
    }
    // A link of the user's is followed into a folder that is there, and no
    // further: no folder is made where a link points.
    if (!links.empty()) {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            // TRANSLATORS: %1 is the profile's file name, %2 where its symbolic link points.
            error = FillIn(Tr("Not saving profile file %1: it is a symbolic link to %2, in a folder that does not "
                              "exist, so nothing is written"),
                           {quoted, QuotedPath(target.native())});
            return false;
        }
    }
    // Run as root, a folder another user owns is one where that user could swap what we write.
    if (self == 0) {
        fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        struct stat st {};
        while (!folder.empty() && ::stat(folder.c_str(), &st) != 0 && folder != folder.parent_path())
            folder = folder.parent_path();
        if (!folder.empty() && st.st_uid != 0) {
            // TRANSLATORS: %1 is the profile's file name, %2 its folder, %3 a user.
            error = FillIn(Tr("Not saving profile file %1: its folder %2 belongs to %3 and the program runs as root, "
                              "so nothing is written there"),
                           {quoted, QuotedPath(folder.native()), UserName(st.st_uid)});
            return false;
        }
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return true;  // nothing there yet, or the writer says why
    if (!S_ISREG(st.st_mode)) {
        error = SaveError(path, FileTypeProblem(st.st_mode), 0);
        return false;
    }
    // Root may write anything: for root a file without any write permission is one its
    // owner has made read-only.
    const bool readOnly = self == 0 ? (st.st_mode & 0222) == 0
                                    : ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
    if (readOnly) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        if (st.st_uid == self || self == 0)
            // TRANSLATORS: %1 is the profile's file name, %2 its permissions, as 0444.
            error = FillIn(Tr("Not saving profile file %1: it is read-only (mode %2), so it is left as it is"),
                           {quoted, mode});
        else
            // TRANSLATORS: %1 is the profile's file name, %2 the user it belongs to, %3 its permissions.
            error = FillIn(Tr("Not saving profile file %1: the user the program runs as may not write it (it belongs "
                              "to %2, mode %3), so it is left as it is"),
                           {quoted, UserName(st.st_uid), mode});
        return false;
    }
    return true;
}

enum class LockResult { Locked, Busy, Unsupported };

// An exclusive flock on the open profile; a program holding it saves in a few milliseconds,
// so one that keeps it for 10 s is stuck, and we do not wait for it longer.
LockResult LockExclusively(int fd) {
    for (int waited = 0;; ++waited) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return LockResult::Locked;
        if (errno == EINTR)
            continue;
        // A file system that keeps no locks: the profile is saved as before they were taken.
        if (errno != EWOULDBLOCK)
            return LockResult::Unsupported;
        if (waited >= 1000)
            return LockResult::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

ProfileFile ProfileFile::Parse(std::string_view text) {
    ProfileFile profile;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        // Kept for writing back, but must not hide a first "[Section]" from the parser.
        profile.byteOrderMark_ = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    while (!text.empty()) {
        const auto lf = text.find('\n');
        if (lf == std::string_view::npos) {
            profile.lines_.push_back({std::string(text), ""});
            break;
        }
        const bool crlf = lf > 0 && text[lf - 1] == '\r';
        profile.lines_.push_back({std::string(text.substr(0, crlf ? lf - 1 : lf)), crlf ? "\r\n" : "\n"});
        text.remove_prefix(lf + 1);
    }
    return profile;
}

ProfileFile ProfileFile::Load(const fs::path& path, std::string& error) {
    error.clear();
    ProfileFile refused;
    refused.unreadablePath_ = path.empty() ? fs::path(".") : path;
    auto fail = [&](std::string_view reason) {
        error = ReadError(path, reason);
        return refused;
    };

    // Look before opening: opening a FIFO could block and opening a device can act on it.
    // ENOTDIR: a parent is a regular file, so there is no profile to lose either; Save says
    // at exit why it cannot write one.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ProfileFile();
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        return fail(FileTypeProblem(st.st_mode));

    // Non-blocking in case the path was swapped for a FIFO since the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ProfileFile();
        return fail(std::strerror(errno));
    }
    std::string data;
    const std::string reason = ReadText(fd, data);
    ::close(fd);
    if (!reason.empty())
        return fail(reason);
    return Parse(data);
}

fs::path ProfileFile::DefaultPathFor(std::string_view executableBaseName, std::string* whyNone) {
    if (executableBaseName.empty() ||
        executableBaseName.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        if (whyNone)
            *whyNone = FillIn(Tr("the program's name %1 is not a plain file name"), {QuotedPath(executableBaseName)});
        return {};
    }
    const std::string fileName = std::string(executableBaseName) + ".INI";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return fs::path(xdg) / fileName;
    // An unset, empty or relative XDG_CONFIG_HOME means the default, as the XDG rules say.
    // The config folder under HOME is made where missing, HOME itself never:
    // a home that is not there is no place of the user's.
    const char* home = std::getenv("HOME");
    struct stat homeFolder {};
    const bool homeThere = home != nullptr && home[0] == '/' && ::stat(home, &homeFolder) == 0;
    if (homeThere && S_ISDIR(homeFolder.st_mode))
        return fs::path(home) / ".config" / fileName;
    if (whyNone) {
        // TRANSLATORS: %1 is the name of an environment variable.
        const auto state = [&](const char* name, const char* value) {
            if (value == nullptr)
                return FillIn(Tr("%1 is not set"), {name});
            if (value[0] == '\0')
                return FillIn(Tr("%1 is empty"), {name});
            if (value[0] != '/')
                // TRANSLATORS: %1 is the name of an environment variable, %2 its value.
                return FillIn(Tr("%1 is the relative path %2"), {name, QuotedPath(value)});
            if (value == home && homeThere)
                // TRANSLATORS: %1 is the name of an environment variable, %2 its value.
                return FillIn(Tr("%1 is %2, which is not a folder"), {name, QuotedPath(value)});
            // TRANSLATORS: %1 is the name of an environment variable, %2 its value.
            return FillIn(Tr("%1 is %2, a folder that does not exist"), {name, QuotedPath(value)});
        };
        // TRANSLATORS: %1 and %2 say what XDG_CONFIG_HOME and HOME are.
        *whyNone = FillIn(Tr("there is no folder for the profile, as %1 and %2"),
                          {state("XDG_CONFIG_HOME", xdg), state("HOME", home)});
    }
    return {};
}

std::string_view ProfileFile::ValueProblem(std::string_view value) {
    if (value.find('\n') != value.npos)
        return Tr("a line break");
    if (value.find('\r') != value.npos)
        return Tr("a carriage return");
    if (value.find('\0') != value.npos)
        return Tr("a NUL byte");
    return {};
}

std::vector<ProfileFile::Range> ProfileFile::FindSections(std::string_view section) const {
    std::vector<Range> found;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Classified c = Classify(lines_[i].text);
        if (c.kind != Kind::Header)
            continue;
        if (!found.empty() && found.back().end == lines_.size())
            found.back().end = i;
        if (SameName(c.name, section))
            found.push_back({i, lines_.size()});
    }
    return found;
}

// Where the trailing run of blank and comment lines of a section begins.
std::size_t ProfileFile::TrailingRunStart(const Range& range) const {
    std::size_t start = range.end;
    while (start > range.header + 1) {
        const Kind kind = Classify(lines_[start - 1].text).kind;
        if (kind != Kind::Blank && kind != Kind::Comment)
            break;
        --start;
    }
    return start;
}

// The lines a section owns: comments that close it are taken to introduce what follows (they
// sit right above the next header), so they stay when the section goes.
std::size_t ProfileFile::OwnedEnd(const Range& range) const {
    for (std::size_t i = TrailingRunStart(range); i < range.end; ++i)
        if (Classify(lines_[i].text).kind == Kind::Comment)
            return i;
    return range.end;
}

// The file's own line ending for lines we add; LF for a new file.
std::string ProfileFile::Newline() const {
    for (const Line& line : lines_)
        if (!line.ending.empty())
            return line.ending;
    return "\n";
}

void ProfileFile::InsertLines(std::size_t at, std::vector<Line> lines) {
    if (lines.empty())
        return;
    if (at > 0 && lines_[at - 1].ending.empty())
        lines_[at - 1].ending = Newline();
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(lines.begin()),
                  std::make_move_iterator(lines.end()));
}

void ProfileFile::EraseLines(std::size_t from, std::size_t to) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.begin() + static_cast<std::ptrdiff_t>(to));
}

void ProfileFile::AppendSection(std::string_view section, const Entries& entries) {
    const std::string newline = Newline();
    std::vector<Line> added;
    if (!lines_.empty() && Classify(lines_.back().text).kind != Kind::Blank)
        added.push_back({"", newline});
    added.push_back({"[" + std::string(section) + "]", newline});
    for (const auto& [key, value] : entries)
        added.push_back({FormatEntry(key, value), newline});
    InsertLines(lines_.size(), std::move(added));
}

std::optional<std::string> ProfileFile::GetString(std::string_view section, std::string_view key) const {
    // A section named twice reads as one: its entries in file order, the first of a key wins.
    for (const Range& range : FindSections(section)) {
        for (std::size_t i = range.header + 1; i < range.end; ++i) {
            const Classified c = Classify(lines_[i].text);
            if (c.kind == Kind::Entry && SameName(c.name, key))
                return std::string(c.value);
        }
    }
    return std::nullopt;
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> text = GetString(section, key);
    if (!text)
        return defaultValue;
    std::string_view digits = *text;
    std::size_t first = 0;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);  // from_chars takes no '+'
    else if (!digits.empty() && digits.front() == '-')
        first = 1;
    if (digits.size() <= first || digits[first] < '0' || digits[first] > '9')
        return defaultValue;
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;  // trailing text after the digits is ignored
    return ec == std::errc() ? value : defaultValue;
}

bool ProfileFile::ReplaceSection(std::string_view section, const Entries& entries) {
    if (!IsWritableSectionName(section))
        return false;
    for (const auto& [key, value] : entries)
        if (!IsWritableKey(key) || !IsWritableValue(value))
            return false;

    std::vector<Range> found = FindSections(section);
    if (entries.empty()) {
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            EraseLines(it->header, OwnedEnd(*it));
        return true;
    }
    if (found.empty()) {
        AppendSection(section, entries);
        return true;
    }

    const Range first = found.front();
    std::vector<std::size_t> entryLines;
    Entries current;
    for (std::size_t i = first.header + 1; i < first.end; ++i) {
        const Classified c = Classify(lines_[i].text);
        if (c.kind != Kind::Entry)
            continue;
        entryLines.push_back(i);
        current.emplace_back(std::string(c.name), std::string(c.value));
    }
    // Writing what is already there would only reformat the user's lines.
    const auto same = [](const auto& a, const auto& b) { return SameName(a.first, b.first) && a.second == b.second; };
    if (found.size() == 1 && std::equal(current.begin(), current.end(), entries.begin(), entries.end(), same))
        return true;

    // A section named twice is merged into its first place; the later copies are dropped, so
    // the file reads the same here as under the Windows calls, which only see the first one.
    for (std::size_t k = found.size(); k-- > 1;)
        EraseLines(found[k].header, OwnedEnd(found[k]));

    // New entries go where the old ones began; comments and other lines of the section stay.
    const std::size_t insertAt = entryLines.empty() ? TrailingRunStart(first) : entryLines.front();
    for (auto it = entryLines.rbegin(); it != entryLines.rend(); ++it)
        EraseLines(*it, *it + 1);
    const std::string newline = Newline();
    std::vector<Line> added;
    for (const auto& [key, value] : entries)
        added.push_back({FormatEntry(key, value), newline});
    InsertLines(insertAt, std::move(added));
    return true;
}

bool ProfileFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    if (!IsWritableSectionName(section) || !IsWritableKey(key) || !IsWritableValue(value))
        return false;
    const std::vector<Range> found = FindSections(section);
    if (found.empty()) {
        AppendSection(section, {{std::string(key), std::string(value)}});
        return true;
    }
    for (const Range& range : found) {
        for (std::size_t i = range.header + 1; i < range.end; ++i) {
            const Classified c = Classify(lines_[i].text);
            if (c.kind != Kind::Entry || !SameName(c.name, key))
                continue;
            if (c.value != value)
                lines_[i].text = FormatEntry(key, value);  // keeps the line ending
            return true;
        }
    }
    const Range& first = found.front();
    std::size_t insertAt = TrailingRunStart(first);
    for (std::size_t i = first.header + 1; i < first.end; ++i)
        if (Classify(lines_[i].text).kind == Kind::Entry)
            insertAt = i + 1;
    InsertLines(insertAt, {{FormatEntry(key, value), Newline()}});
    return true;
}

bool ProfileFile::SetInt(std::string_view section, std::string_view key, int value) {
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;  // an int always fits
    return SetString(section, key, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
    const std::vector<Range> found = FindSections(section);
    for (auto range = found.rbegin(); range != found.rend(); ++range) {
        for (std::size_t i = range->end; i-- > range->header + 1;) {
            const Classified c = Classify(lines_[i].text);
            if (c.kind == Kind::Entry && SameName(c.name, key))
                EraseLines(i, i + 1);
        }
    }
}

std::string ProfileFile::Serialize() const {
    std::string out;
    if (byteOrderMark_)
        out += kByteOrderMark;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

bool ProfileFile::Save(const fs::path& path, std::string& error) const {
    error.clear();
    if (!CanSave()) {
        if (path == unreadablePath_)
            // TRANSLATORS: %1 is the profile's file name.
            error = FillIn(Tr("Not saving profile file %1: it could not be read, so it is left as it is"),
                           {QuotedPath(path.native())});
        else
            // TRANSLATORS: %1 is the profile's file name, %2 the file that was read in its place.
            error = FillIn(Tr("Not saving profile file %1: %2 could not be read, so it is left as it is"),
                           {QuotedPath(path.native()), QuotedPath(unreadablePath_.native())});
        return false;
    }
    return Update(
        path,
        [this](ProfileFile& profile, std::string&) {
            profile = *this;
            return true;
        },
        error);
}

bool ProfileFile::Update(const fs::path& path, const Change& change, std::string& error) {
    error.clear();
    fs::path target;
    if (!MayWrite(path, target, error))
        return false;

    AtomicWriteOptions options;
    options.missingFolders = MissingFolders::CreatePrivate;
    options.newFileMode = 0600;
    // Each turn reads the file as it is now. Another turn comes only when another program
    // replaced or created the file while we were about to write it.
    for (int turn = 0; turn < 100; ++turn) {
        std::string why;
        // Non-blocking: a FIFO put in its place since the look in MayWrite must not hang us.
        FileHandle file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
        ProfileFile profile;
        if (!file) {
            // ENOTDIR: a parent is a regular file; the writer says so.
            if (errno != ENOENT && errno != ENOTDIR) {
                error = SaveError(path, Tr("cannot open it"), errno);
                return false;
            }
            options.publish = Publish::OnlyIfAbsent;
        } else {
            struct stat st {};
            if (::fstat(file.Get(), &st) != 0) {
                error = SaveError(path, Tr("cannot look at it"), errno);
                return false;
            }
            if (!S_ISREG(st.st_mode)) {
                error = SaveError(path, FileTypeProblem(st.st_mode), 0);
                return false;
            }
            const LockResult lock = LockExclusively(file.Get());
            if (lock == LockResult::Busy) {
                error =
                    SaveError(path, Tr("another program has held a lock on it for 10 seconds; nothing was written"), 0);
                return false;
            }
            struct stat now {};
            if (::lstat(target.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
                continue;  // replaced while we waited: the lock is on a file no longer there
            // Only a lock tells that no other save is under way, whose temporary this could be.
            if (lock == LockResult::Locked)
                RemoveLeftoverTemporaries(target);
            std::string data;
            if (const std::string reason = ReadText(file.Get(), data); !reason.empty()) {
                // TRANSLATORS: %1 is the profile's file name, %2 why it cannot be read.
                error = FillIn(Tr("Not saving profile file %1: %2, so it is left as it is"),
                               {QuotedPath(path.native()), reason});
                return false;
            }
            profile = Parse(data);
            options.publish = Publish::Replace;
        }
        if (!change(profile, why)) {
            error = SaveError(path, why, 0);
            return false;
        }
        AtomicWriteFailure failure;
        if (WriteFileAtomically(target, profile.Serialize(), options, failure))
            return true;
        if (failure.step == AtomicWriteStep::AlreadyThere)
            continue;
        error = SaveError(path, failure.what, failure.error);
        return false;
    }
    error = SaveError(path, Tr("other programs kept replacing it; nothing was written"), 0);
    return false;
}
