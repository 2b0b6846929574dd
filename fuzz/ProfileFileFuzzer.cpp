// Feeds arbitrary bytes to the profile parser and edits the result with names taken from the
// same bytes. A profile is whatever the user left in their config directory, so no input may
// crash it, lose a byte of it, or make an edit reach into a section it was not aimed at.
#include "fuzz/FuzzCheck.h"
#include "platform/framework/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kSpace = " \t\v\f\r";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Names seen in the input: section names from "[...]" lines, keys and raw values from
// "k=v" lines. Raw values keep their blanks and quotes so that the writer's quoting is tried.
struct Names {
    std::vector<std::string> sections;
    std::vector<std::string> keys;
    ProfileFile::Entries entries;
};

Names Collect(std::string_view text) {
    constexpr std::size_t kMost = 5;  // enough to mix sections; keeps each run quick
    Names names;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view t = Trim(line);
        if (!t.empty() && t.front() == '[') {
            const auto close = t.find(']');
            if (close != std::string_view::npos && names.sections.size() < kMost)
                names.sections.emplace_back(Trim(t.substr(1, close - 1)));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || names.keys.size() >= kMost)
            continue;
        names.keys.emplace_back(Trim(line.substr(0, eq)));
        names.entries.emplace_back(std::string(Trim(line.substr(0, eq))), std::string(line.substr(eq + 1)));
    }
    names.sections.emplace_back("Recent File List");
    names.keys.emplace_back("File1");
    // Each name once: the checks below cost sections times keys.
    for (auto* list : {&names.sections, &names.keys}) {
        std::vector<std::string> unique;
        for (const auto& name : *list) {
            bool seen = false;
            for (const auto& u : unique)
                seen = seen || SameName(u, name);
            if (!seen)
                unique.push_back(name);
        }
        *list = std::move(unique);
    }
    return names;
}

// What each (section, key) pair reads as, in a fixed order.
std::vector<std::optional<std::string>> Snapshot(const ProfileFile& profile, const Names& names) {
    std::vector<std::optional<std::string>> values;
    for (const auto& section : names.sections)
        for (const auto& key : names.keys)
            values.push_back(profile.GetString(section, key));
    return values;
}

void CheckOtherSectionsKept(const std::vector<std::optional<std::string>>& was, const ProfileFile& after,
                            const Names& names, std::string_view edited) {
    const auto now = Snapshot(after, names);
    std::size_t i = 0;
    for (const auto& section : names.sections)
        for (std::size_t k = 0; k < names.keys.size(); ++k, ++i)
            if (!SameName(section, edited))
                Check(was[i] == now[i], "an edit changed another section");
}

void TryReplace(const ProfileFile& original, const std::vector<std::optional<std::string>>& was, const Names& names,
                const std::string& section, const ProfileFile::Entries& entries) {
    ProfileFile edited = original;
    const std::string before = edited.Serialize();
    if (!edited.ReplaceSection(section, entries)) {
        Check(edited.Serialize() == before, "a refused ReplaceSection changed the file");
        return;
    }
    // Read what would be on disk, not what is in memory.
    const ProfileFile reread = ProfileFile::Parse(edited.Serialize());
    Check(reread.Serialize() == edited.Serialize(), "a saved edit does not round-trip");
    for (const auto& [key, value] : entries) {
        std::optional<std::string> expected;
        for (const auto& [k, v] : entries)
            if (SameName(k, key)) {
                expected = v;
                break;
            }
        Check(reread.GetString(section, key) == expected, "ReplaceSection did not read back as written");
    }
    for (const auto& key : names.keys) {
        bool listed = false;
        for (const auto& entry : entries)
            listed = listed || SameName(entry.first, key);
        if (!listed)
            Check(!reread.GetString(section, key).has_value(), "ReplaceSection left a stale key");
    }
    CheckOtherSectionsKept(was, reread, names, section);

    // Replacing with what is there now must change no byte.
    ProfileFile again = reread;
    Check(again.ReplaceSection(section, entries), "ReplaceSection refused entries it took before");
    if (!entries.empty())
        Check(again.Serialize() == reread.Serialize(), "writing the same entries again changed the file");
}

// SetString and RemoveKey touch one key: every other (section, key) reads as before.
void TrySetAndRemove(const ProfileFile& original, const std::vector<std::optional<std::string>>& was,
                     const Names& names, const std::string& section, const std::string& key, const std::string& value) {
    const auto checkOthersKept = [&](const ProfileFile& reread) {
        const auto now = Snapshot(reread, names);
        std::size_t i = 0;
        for (const auto& s : names.sections)
            for (const auto& k : names.keys) {
                if (!(SameName(s, section) && SameName(k, key)))
                    Check(was[i] == now[i], "an edit changed another key");
                ++i;
            }
    };
    ProfileFile edited = original;
    if (edited.SetString(section, key, value)) {
        const ProfileFile reread = ProfileFile::Parse(edited.Serialize());
        Check(reread.GetString(section, key) == value, "SetString did not read back as written");
        checkOthersKept(reread);
    } else {
        Check(edited.Serialize() == original.Serialize(), "a refused SetString changed the file");
    }
    ProfileFile removed = original;
    removed.RemoveKey(section, key);
    const ProfileFile reread = ProfileFile::Parse(removed.Serialize());
    Check(!reread.GetString(section, key).has_value(), "RemoveKey left the key");
    checkOthersKept(reread);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ProfileFile profile = ProfileFile::Parse(text);
    const std::string serialized = profile.Serialize();
    Check(serialized == text, "Parse then Serialize changed the bytes");
    Check(ProfileFile::Parse(serialized).Serialize() == serialized, "a second round trip changed the bytes");

    const Names names = Collect(text);
    const auto was = Snapshot(profile, names);
    for (const auto& section : names.sections)
        for (const auto& key : names.keys) {
            const auto value = profile.GetString(section, key);
            (void)profile.GetInt(section, key, -1);
            if (value)
                Check(value->find('\n') == std::string::npos, "a value spans lines");
        }

    // Each section gets: all the input's entries, each entry on its own, and none.
    for (const auto& section : names.sections) {
        TryReplace(profile, was, names, section, names.entries);
        for (const auto& entry : names.entries)
            TryReplace(profile, was, names, section, {entry});
        TryReplace(profile, was, names, section, {});
        for (const auto& [key, value] : names.entries)
            TrySetAndRemove(profile, was, names, section, key, value);
    }
    return 0;
}
