#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// An open file descriptor, closed on destruction.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    explicit operator bool() const { return m_fd >= 0; }
    int Get() const { return m_fd; }

private:
    int m_fd = -1;
};

// A path for a one-line message: in double quotes, control characters shown as '?'.
// Shortened, as a message box wants it, a path longer than a box is wide keeps its start
// and its end around an ellipsis, so that the file name still shows.
enum class PathShown { Whole, Shortened };
std::string QuotedPath(std::string_view path, PathShown shown = PathShown::Whole);

// Opens a regular file for reading without blocking on special files; on
// failure `error` is a message for the user naming the file and the reason.
FileHandle OpenFileForReading(const std::string& path, std::string& error);

// Why a file of this type is not one to read or replace: "it is a directory", ...
std::string FileTypeProblem(mode_t mode);

// The file a chain of symbolic links ends at, existing or not, so that writing replaces that
// file and keeps the links (profiles are often links into a dotfile repository). `links`,
// when given, gets each link on the way with its owner. False, with the errno in `err`,
// when a link cannot be read or the chain is too long.
struct SymbolicLink {
    std::filesystem::path path;
    uid_t owner;
};
bool ResolveSymbolicLinks(const std::filesystem::path& path, std::filesystem::path& resolved, int& err,
                          std::vector<SymbolicLink>* links = nullptr);

enum class MissingFolders {
    Fail,
    CreatePrivate,  // like mkdir -p, with mode 0700 as a user's own folder should have
};
enum class Publish {
    Replace,       // the new file takes the old one's place, or the free one
    OnlyIfAbsent,  // fails with AtomicWriteStep::AlreadyThere where a file is there by then
};
struct AtomicWriteOptions {
    MissingFolders missingFolders = MissingFolders::Fail;
    mode_t newFileMode = 0666;  // for a file that did not exist, less the umask
    Publish publish = Publish::Replace;
};

enum class AtomicWriteStep {
    FollowLink,
    NoFileName,
    CreateFolder,
    NotRegularFile,
    CreateTemporary,
    CopyPermissions,
    Write,
    Flush,
    Close,
    Replace,
    AlreadyThere,
};
struct AtomicWriteFailure {
    AtomicWriteStep step = AtomicWriteStep::Write;
    std::string what;  // the step in words, for a message: "cannot write the temporary file"
    int error = 0;     // errno, 0 where there is none
};

// Writes `bytes` so that the file is either as it was or wholly new, also after a crash or a
// kill at any point: a temporary file beside it, which has no name until it is complete where
// the file system allows that (O_TMPFILE), flushed to disk, then put in the file's place, and
// the folder flushed too. A kill between naming the temporary and renaming it leaves it
// behind as ".<name>.XXXXXX" (see RemoveLeftoverTemporaries). Writes through symbolic links to the file they name; a
// file replaced keeps its mode, and its owner where the process may give it one. On failure the file is as it was,
// nothing is left behind, and `failure` says what failed and why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, const AtomicWriteOptions& options,
                         AtomicWriteFailure& failure);

// Removes what writes of `target` killed in the middle left beside it: regular files named
// ".<name>.XXXXXX". Only while no other write of that file can be under way, as under a lock
// that all its writers take.
void RemoveLeftoverTemporaries(const std::filesystem::path& target);
