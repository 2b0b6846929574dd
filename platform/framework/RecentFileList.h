#pragma once
#include "platform/framework/Forward.h"

#include <string>
#include <vector>

class ProfileFile;

// The most recently used files, newest first, kept in the profile.
class CRecentFileList {
public:
    CRecentFileList(const char* section, const char* entryFormat, int size);

    void Add(const std::string& path);
    const std::vector<std::string>& Paths() const { return m_paths; }
    void ReadList(const ProfileFile& profile);
    void WriteList(ProfileFile& profile) const;

private:
    std::string m_section;
    std::string m_entryFormat;  // "File%d"
    size_t m_size;
    std::vector<std::string> m_paths;
};
