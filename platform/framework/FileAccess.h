#pragma once
#include <string>
#include <string_view>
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

// Opens a regular file for reading without blocking on special files; on
// failure `error` is a message for the user naming the file and the reason.
FileHandle OpenFileForReading(const std::string& path, std::string& error);
// Writes `bytes` to a temporary file beside `path`, then renames it over
// `path`: a failed write leaves any existing file as it was.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);
