/*
 * Keeps a bounded list of paths, newest first and without duplicates, and moves it between memory
 * and a profile section. Two lists run side by side: the one shown, filled from the profile and
 * then by additions, and the session's own additions. Saving takes just the second from memory and
 * reads the rest from the profile it is handed. ReadList belongs before the first Add, since it
 * replaces the one and clears the other.
 */
#include "platform/framework/RecentFileList.h"

#include "platform/framework/FileAccess.h"
#include "platform/framework/ProfileFile.h"
#include "platform/windowing/Catalogue.h"

#include <algorithm>

CRecentFileList::CRecentFileList(const char* section, const char* entryFormat, int size)
    : m_section(section), m_entryFormat(entryFormat), m_size(size_t(std::max(size, 0))) {}

namespace {
std::string EntryName(const std::string& format, size_t number) {
    std::string name = format;
    // Plain text replacement of the first "%d", not printf: "File%d" with 3 gives "File3".
    if (auto at = name.find("%d"); at != std::string::npos)
        name.replace(at, 2, std::to_string(number));
    return name;
}

void PutFirst(std::vector<std::string>& paths, const std::string& path, size_t size) {
    // Erasing first moves a known path to the front instead of listing it twice: a, b, c plus c
    // gives c, a, b, and nothing drops off the end.
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > size)
        paths.resize(size);
}
}  // namespace

bool CRecentFileList::Add(const std::string& path, std::string& whyNot) {
    whyNot.clear();
    // Nothing to keep is no failure, so the caller has no message to show.
    if (path.empty() || m_size == 0)
        return true;
    // Tested before either list changes, because a single entry that cannot be written makes
    // ReplaceSection refuse the whole list at save time.
    if (const std::string_view problem = ProfileFile::ValueProblem(path); !problem.empty()) {
        // TRANSLATORS: %1 is a file's name, %2 what the profile cannot hold, as "a line break".
        whyNot = FillIn(Tr("%1 is not kept in the recent-file list: the profile cannot hold a name with %2"),
                        {QuotedPath(path), problem});
        return false;
    }
    PutFirst(m_paths, path, m_size);
    PutFirst(m_added, path, m_size);
    return true;
}

std::vector<std::string> CRecentFileList::Listed(const ProfileFile& profile) const {
    std::vector<std::string> paths;
    // Entries count from 1. A gap, an empty value or a repeat is passed over without ending the
    // search, so File1 and File3 are both found when File2 is missing.
    for (size_t i = 1; i <= m_size; ++i) {
        auto value = profile.GetString(m_section, EntryName(m_entryFormat, i));
        if (value && !value->empty() && std::find(paths.begin(), paths.end(), *value) == paths.end())
            paths.push_back(*value);
    }
    return paths;
}

void CRecentFileList::ReadList(const ProfileFile& profile) {
    m_paths = Listed(profile);
    m_added.clear();
}

std::vector<std::string> CRecentFileList::Merged(const std::vector<std::string>& added,
                                                 const std::vector<std::string>& listed, size_t size) {
    std::vector<std::string> merged;
    // The session's paths take their places first, so a full list loses the last of the profile's:
    // x, y added to a, x, b with size 3 gives x, y, a.
    for (const auto* paths : {&added, &listed})
        for (const std::string& path : *paths)
            if (merged.size() < size && std::find(merged.begin(), merged.end(), path) == merged.end())
                merged.push_back(path);
    return merged;
}

bool CRecentFileList::WriteList(ProfileFile& profile, std::string& error) const {
    // Listed has to read the section before ReplaceSection overwrites it. No member changes here,
    // so an update may run this again on a fresh profile.
    const std::vector<std::string> paths = Merged(m_added, Listed(profile), m_size);
    ProfileFile::Entries entries;
    for (size_t i = 0; i < paths.size(); ++i)
        entries.emplace_back(EntryName(m_entryFormat, i + 1), paths[i]);
    if (!profile.ReplaceSection(m_section, entries)) {
        // TRANSLATORS: %1 is the name of a section of the profile.
        error = FillIn(Tr("its section [%1] cannot hold the recent-file list's entries"), {m_section});
        return false;
    }
    error.clear();
    return true;
}
