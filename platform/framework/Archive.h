#pragma once
#include "platform/framework/Forward.h"

#include <string>

// What a document's Serialize gets: the direction, and the bytes written.
class CArchive {
public:
    enum Mode { load = 1, store = 0 };
    explicit CArchive(Mode mode) : m_mode(mode) {}
    BOOL IsStoring() const { return m_mode == store; }
    BOOL IsLoading() const { return m_mode == load; }
    void Write(const void* data, size_t size) { m_stored.append(static_cast<const char*>(data), size); }
    const std::string& StoredBytes() const { return m_stored; }

private:
    Mode m_mode;
    std::string m_stored;
};
