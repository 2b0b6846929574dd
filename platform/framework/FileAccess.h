#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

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
// file and keeps the links (profiles are often links into a dotfile repository). False, with the errno in `err`, when a link cannot be read or
// the chain is too long.
bool ResolveSymbolicLinks(const std::filesystem::path& path, std::filesystem::path& resolved, int& err);

enum class MissingFolders {
    Fail,
    CreatePrivate,  // like mkdir -p, with mode 0700 as a user's own folder should have
};
struct AtomicWriteOptions {
    MissingFolders missingFolders = MissingFolders::Fail;
    mode_t newFileMode = 0666;  // for a file that did not exist, less the umask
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
};
struct AtomicWriteFailure {
    AtomicWriteStep step = AtomicWriteStep::Write;
    std::string what;  // the step in words, for a message: "cannot write the temporary file"
    int error = 0;     // errno, 0 where there is none
};

// Writes `bytes` so that the file is either as it was or wholly new, also after a crash: a
// temporary file beside it, flushed to disk, then renamed over it, and the folder flushed too.
// Writes through symbolic links to the file they name; a file replaced keeps its mode, and its
// owner where the process may give it one. On failure the file is as it was, nothing is left
// behind, and `failure` says what failed and why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, const AtomicWriteOptions& options,
                         AtomicWriteFailure& failure);

