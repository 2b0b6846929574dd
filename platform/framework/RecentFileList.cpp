/*
 * Keeps a bounded list of paths without duplicates in memory and moves it to and from the numbered
 * entries of one profile section. Number 1 is the newest path. ReadList discards what Add has
 * gathered, so it belongs before the first Add.
 */
#include "platform/framework/RecentFileList.h"

#include "platform/framework/ProfileFile.h"

#include <algorithm>

CRecentFileList::CRecentFileList(const char* section, const char* entryFormat, int size)
    : m_section(section), m_entryFormat(entryFormat), m_size(size_t(std::max(size, 0))) {}

namespace {
// Replaces just the first "%d": "File%d" with 3 gives "File3".
std::string EntryName(const std::string& format, size_t number) {
    std::string name = format;
    if (auto at = name.find("%d"); at != std::string::npos)
        name.replace(at, 2, std::to_string(number));
    return name;
}
}  // namespace

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_size == 0)
        return;
    // Erasing first moves a known path to the front: adding c to a, b, c gives c, a, b.
    std::erase(m_paths, path);
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > m_size)
        m_paths.resize(m_size);
}

void CRecentFileList::ReadList(const ProfileFile& profile) {
    m_paths.clear();
    for (size_t i = 1; i <= m_size; ++i) {
        auto value = profile.GetString(m_section, EntryName(m_entryFormat, i));
        // Gaps and repeats are skipped, so the next WriteList numbers the remaining paths from 1
        // without holes.
        if (value && !value->empty() && std::find(m_paths.begin(), m_paths.end(), *value) == m_paths.end())
            m_paths.push_back(*value);
    }
}

void CRecentFileList::WriteList(ProfileFile& profile) const {
    ProfileFile::Entries entries;
    for (size_t i = 0; i < m_paths.size(); ++i)
        entries.emplace_back(EntryName(m_entryFormat, i + 1), m_paths[i]);
    profile.ReplaceSection(m_section, entries);
}
