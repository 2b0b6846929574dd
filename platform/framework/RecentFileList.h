#pragma once
#include "platform/framework/Forward.h"

#include <string>
#include <vector>

class ProfileFile;

// The most recently used files, newest first, kept in the profile. Another instance of the
// program may change the profile's list while this one runs: what this session added is
// written before what the profile lists by then, so that neither loses the other's files.
class CRecentFileList {
public:
    CRecentFileList(const char* section, const char* entryFormat, int size);

    // Puts `path` first. A name the profile cannot hold is left out, and false says why.
    bool Add(const std::string& path, std::string& whyNot);
    const std::vector<std::string>& Paths() const { return m_paths; }
    void ReadList(const ProfileFile& profile);
    // Writes this session's files, newest first, then those the profile lists now, at most
    // the list's size. False, with the reason, when the profile refuses the entries.
    bool WriteList(ProfileFile& profile, std::string& error) const;

    // `added` (newest first) before `listed`, each path once, at most `size` of them.
    static std::vector<std::string> Merged(const std::vector<std::string>& added,
                                           const std::vector<std::string>& listed, size_t size);

private:
    std::vector<std::string> Listed(const ProfileFile& profile) const;

    std::string m_section;
    std::string m_entryFormat;  // "File%d"
    size_t m_size;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_added;  // by this session, newest first
};
