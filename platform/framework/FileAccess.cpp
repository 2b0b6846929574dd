#include "platform/framework/FileAccess.h"

#include "platform/windowing/Catalogue.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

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

// Like mkdir -p, with mode 0700.
bool MakePrivateFolders(const fs::path& dir, fs::path& failedDir, int& err) {
    if (dir.empty())
        return true;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        failedDir = dir;
        err = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) {
        failedDir = dir;
        err = errno;
        return false;
    }
    const fs::path parent = dir.parent_path();
    if (parent != dir && !MakePrivateFolders(parent, failedDir, err))
        return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        failedDir = dir;
        err = errno;
        return false;
    }
    return true;
}

bool WriteAll(int fd, std::string_view data, int& err) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Six letters or digits, as mkstemp would choose them.
std::string RandomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        // Only the name's uniqueness rests on this, and a name taken is tried again.
        auto seed =
            std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ std::uint64_t(::getpid());
        for (unsigned char& byte : bytes) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string suffix;
    for (const unsigned char byte : bytes)
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    return suffix;
}

std::string TemporaryPrefix(const fs::path& target) { return "." + target.filename().native() + "."; }

bool IsTemporaryName(const std::string& name, const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A new file beside `target` under a name of its own (".<name>.XXXXXX"), created with `mode`
// less the umask; -1 with errno set when none can be made.
int CreateNamedTemporary(const fs::path& dir, const fs::path& target, mode_t mode, fs::path& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = dir / (TemporaryPrefix(target) + RandomSuffix());
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the unnamed file open as `fd` the name `name`; false with errno set when it cannot.
bool LinkUnnamed(int fd, const fs::path& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file a temporary name beside `target`, to be renamed over it.
bool LinkUnnamedUnderTemporaryName(int fd, const fs::path& dir, const fs::path& target, fs::path& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = dir / (TemporaryPrefix(target) + RandomSuffix());
        if (LinkUnnamed(fd, name))
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}
}  // namespace

std::string QuotedPath(std::string_view path, PathShown shown) {
    constexpr std::size_t kLongest = 120;
    constexpr std::size_t kKept = 56;  // at each end
    std::string text(path);
    if (shown == PathShown::Shortened && text.size() > kLongest) {
        std::size_t head = kKept;
        while (head > 0 && IsUtf8Continuation(text[head]))
            --head;
        std::size_t tail = text.size() - kKept;
        while (tail < text.size() && IsUtf8Continuation(text[tail]))
            ++tail;
        text = text.substr(0, head) + "\xE2\x80\xA6" + text.substr(tail);
    }
    // Control characters would break the message's line.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return "\"" + text + "\"";
}

FileHandle OpenFileForReading(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = Tr("Cannot open a file without a name.");
        return {};
    }
    const std::string quoted = QuotedPath(path, PathShown::Shortened);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // TRANSLATORS: %1 is a file's name, %2 the system's reason.
        error = FillIn(Tr("Cannot open %1: %2."), {quoted, std::strerror(errno)});
        return {};
    }
    FileHandle file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = FillIn(Tr("Cannot open %1: %2."), {quoted, std::strerror(errno)});
        return {};
    }
    if (S_ISDIR(info.st_mode)) {
        error = FillIn(Tr("Cannot open %1: it is a folder, not a file."), {quoted});
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        error = FillIn(Tr("Cannot open %1: it is not a regular file."), {quoted});
        return {};
    }
    return file;
}

std::string FileTypeProblem(mode_t mode) {
    return S_ISDIR(mode) ? Tr("it is a directory") : Tr("it is not a regular file");
}

bool ResolveSymbolicLinks(const fs::path& path, fs::path& resolved, int& err, std::vector<SymbolicLink>* links) {
    fs::path at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = at;  // anything else is reported by the step that trips over it
            return true;
        }
        if (links)
            links->push_back({at, st.st_uid});
        std::error_code ec;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) {
            err = ec.value();
            return false;
        }
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    err = ELOOP;
    return false;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, const AtomicWriteOptions& options,
                         AtomicWriteFailure& failure) {
    auto fail = [&](AtomicWriteStep step, std::string what, int err) {
        failure = {step, std::move(what), err};
        return false;
    };
    fs::path target;
    int err = 0;
    if (!ResolveSymbolicLinks(path, target, err))
        return fail(AtomicWriteStep::FollowLink, Tr("cannot follow the symbolic link"), err);
    if (target.filename().empty())
        return fail(AtomicWriteStep::NoFileName, Tr("the path names no file"), 0);

    const fs::path parent = target.parent_path();
    const fs::path dir = parent.empty() ? fs::path(".") : parent;
    fs::path failedDir;
    if (options.missingFolders == MissingFolders::CreatePrivate && !MakePrivateFolders(parent, failedDir, err))
        return fail(AtomicWriteStep::CreateFolder,
                    FillIn(Tr("cannot create directory %1"), {QuotedPath(failedDir.native())}), err);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return fail(AtomicWriteStep::NotRegularFile, FileTypeProblem(existing.st_mode), 0);

    // A new file gets its mode from the kernel, under the umask; one that replaces another
    // gets the other's, set below. Unnamed while it is written, so that a kill leaves nothing;
    // where the file system has no unnamed files, named from the start.
    const mode_t mode = exists ? 0600 : options.newFileMode;
    fs::path temporary;  // its name, once it has one
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        fd = CreateNamedTemporary(dir, target, mode, temporary);
    if (fd < 0)
        return fail(AtomicWriteStep::CreateTemporary,
                    FillIn(Tr("cannot create a temporary file in %1"), {QuotedPath(dir.native())}), errno);
    auto abandon = [&](AtomicWriteStep step, std::string what, int why) {
        if (fd >= 0)
            ::close(fd);
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return fail(step, std::move(what), why);
    };

    if (exists) {
        if (::fchmod(fd, existing.st_mode & 07777) != 0)
            return abandon(AtomicWriteStep::CopyPermissions,
                           Tr("cannot give the temporary file the permissions of the file it replaces"), errno);
        // Succeeds only for root: a file that root rewrites stays its user's.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            (void)!::fchown(fd, existing.st_uid, existing.st_gid);
    }
    if (!WriteAll(fd, bytes, err))
        return abandon(AtomicWriteStep::Write, Tr("cannot write the temporary file"), err);
    if (::fsync(fd) != 0)
        return abandon(AtomicWriteStep::Flush, Tr("cannot flush the temporary file to disk"), errno);

    const bool onlyIfAbsent = options.publish == Publish::OnlyIfAbsent;
    if (temporary.empty() && onlyIfAbsent) {
        // Linking fails where a file is: the new file comes whole, or not at all.
        if (!LinkUnnamed(fd, target)) {
            const int why = errno;
            if (why == EEXIST)
                return abandon(AtomicWriteStep::AlreadyThere, Tr("another file took its place meanwhile"), 0);
            return abandon(AtomicWriteStep::Replace, Tr("cannot put the file in place"), why);
        }
    } else if (temporary.empty() && !LinkUnnamedUnderTemporaryName(fd, dir, target, temporary)) {
        return abandon(AtomicWriteStep::CreateTemporary,
                       FillIn(Tr("cannot give the temporary file a name in %1"), {QuotedPath(dir.native())}), errno);
    }
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0)
        return abandon(AtomicWriteStep::Close, Tr("cannot close the temporary file"), errno);

    if (!temporary.empty() && onlyIfAbsent) {
        if (::link(temporary.c_str(), target.c_str()) != 0) {
            const int why = errno;
            if (why == EEXIST)
                return abandon(AtomicWriteStep::AlreadyThere, Tr("another file took its place meanwhile"), 0);
            // A file system without hard links: put in place, as a replacement would be.
            if (::rename(temporary.c_str(), target.c_str()) != 0)
                return abandon(AtomicWriteStep::Replace, Tr("cannot put the file in place"), errno);
        }
        ::unlink(temporary.c_str());
    } else if (!temporary.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
        return abandon(AtomicWriteStep::Replace, Tr("cannot replace the file"), errno);
    }

    // Make the rename itself durable. The new file is in place by now, so a failure here
    // changes nothing we could undo.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void RemoveLeftoverTemporaries(const fs::path& target) {
    const fs::path parent = target.parent_path();
    std::error_code ec;
    for (auto it = fs::directory_iterator(parent.empty() ? fs::path(".") : parent, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& name = it->path();
        struct stat st {};
        if (IsTemporaryName(name.filename().native(), target) && ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(name.c_str());
    }
}
