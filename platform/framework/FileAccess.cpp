#include "platform/framework/FileAccess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

namespace {
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// For messages in a box: a path longer than a box is wide would be cut off at its edge, and
// with it the file name, so a long path keeps its start and its end around an ellipsis.
// Control characters would break the message's lines and are shown as '?'.
std::string Quoted(const std::string& path) {
    constexpr std::size_t kLongest = 120;
    constexpr std::size_t kKept = 56;  // at each end
    std::string shown = path;
    if (shown.size() > kLongest) {
        std::size_t head = kKept;
        while (head > 0 && IsUtf8Continuation(shown[head])) --head;
        std::size_t tail = shown.size() - kKept;
        while (tail < shown.size() && IsUtf8Continuation(shown[tail])) ++tail;
        shown = shown.substr(0, head) + "\xE2\x80\xA6" + shown.substr(tail);
    }
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return "\"" + shown + "\"";
}
}  // namespace

FileHandle OpenFileForReading(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "Cannot open a file without a name.";
        return {};
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "Cannot open " + Quoted(path) + ": " + std::strerror(errno) + ".";
        return {};
    }
    FileHandle file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = "Cannot open " + Quoted(path) + ": " + std::strerror(errno) + ".";
        return {};
    }
    if (S_ISDIR(info.st_mode)) {
        error = "Cannot open " + Quoted(path) + ": it is a folder, not a file.";
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        error = "Cannot open " + Quoted(path) + ": it is not a regular file.";
        return {};
    }
    return file;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    auto fail = [&](const std::string& what, int code) {
        error = "Cannot save " + Quoted(path) + ": " + what + (code ? std::string(": ") + std::strerror(code) : "") + ".";
        return false;
    };
    if (path.empty())
        return fail("no file name was given", 0);
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return fail("it is not a regular file", 0);
    const std::filesystem::path target(path);
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail("cannot create a file in its folder", errno);
    FileHandle file(fd);
    // mkostemp makes the file 0600: give it the mode of the file it replaces,
    // or that of a newly created file under the process's umask.
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::unlink(temporary.c_str());
            return fail("writing failed", code);
        }
        written += size_t(n);
    }
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail("writing failed", code);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail("cannot replace the file", code);
    }
    return true;
}
