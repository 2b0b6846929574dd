#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One profile (INI) file held in memory, in the syntax of the Windows private-profile calls:
// "[Section]" lines, "key=value" lines, ";" comment lines. Section and key names match
// without regard to ASCII case; whitespace around names and values is ignored.
//
// Every line keeps its original text and line ending, and only the lines the program changes
// are rewritten, so whatever else the user keeps in the file survives a save byte for byte
// (a missing final newline included, as long as the end of the file is untouched).
class ProfileFile {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // Refuse anything larger: a profile holds a few short entries, so a bigger file is not one
    // we wrote, and it is read whole at every start.
    static constexpr std::size_t kMaxFileSize = 1024 * 1024;

    ProfileFile() = default;

    // A missing file gives an empty profile and no error. A file that cannot be taken in
    // (unreadable, not a regular file, too large, binary) gives an empty profile, a one-line
    // message in `error`, and a profile that refuses to be saved, so the user's file is never
    // replaced by what we failed to read.
    static ProfileFile Load(const std::filesystem::path& path, std::string& error);

    // Takes text as it would be read from a file; never fails.
    static ProfileFile Parse(std::string_view text);

    // "$XDG_CONFIG_HOME/<name>.INI", else "$HOME/.config/<name>.INI"; empty when neither
    // variable gives an absolute directory or the name is not a plain file name, and then
    // `whyNone`, when given, says which it was.
    static std::filesystem::path DefaultPathFor(std::string_view executableBaseName, std::string* whyNone = nullptr);

    // Why a value cannot be written so that it reads back the same ("a line break"), or empty.
    static std::string_view ValueProblem(std::string_view value);

    std::optional<std::string> GetString(std::string_view section, std::string_view key) const;
    // Leading decimal digits with an optional sign ("12abc" gives 12); anything else, or a
    // number out of range, gives `defaultValue`.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;

    // The section's entries become exactly `entries`, in order; an empty list removes the
    // section. Returns false, changing nothing, when the section name or an entry cannot be
    // written so that it reads back the same (a line break in a value, "=" in a key, ...).
    bool ReplaceSection(std::string_view section, const Entries& entries);
    // Same validation and result as ReplaceSection.
    bool SetString(std::string_view section, std::string_view key, std::string_view value);
    bool SetInt(std::string_view section, std::string_view key, int value);
    // Removes every entry of that key from the section; the section itself stays.
    void RemoveKey(std::string_view section, std::string_view key);

    // Writes the whole file, as Update does, with this profile's text in place of what the
    // file holds.
    bool Save(const std::filesystem::path& path, std::string& error) const;

    // Applies `change` to what the file holds now and writes the result back, under an
    // exclusive advisory lock on the file, so that programs updating the same profile take
    // turns and none loses what another wrote since it read the file. `change` may run more
    // than once (when the file is replaced while we wait for it); false from it, with its
    // reason in the error, writes nothing.
    //
    // The write is atomic (WriteFileAtomically): the file is as it was or wholly new, also
    // when the program is killed meanwhile; what an earlier save killed in the middle left
    // beside it is removed. Missing parent directories are made (mode 0700). Symbolic links
    // are followed to the file they name, but not one owned by another user than ours or
    // root; run as root, nothing is written into a folder another user owns; a file we may
    // not write (mode 0444) is left as it is. On failure the file is as it was, and `error`
    // says what failed and why, in one line.
    using Change = std::function<bool(ProfileFile& profile, std::string& error)>;
    static bool Update(const std::filesystem::path& path, const Change& change, std::string& error);

    // False when Load could not read its file; Save then refuses.
    bool CanSave() const { return unreadablePath_.empty(); }

    // The file's bytes as Save would write them.
    std::string Serialize() const;

private:
    struct Line {
        std::string text;    // without the line ending
        std::string ending;  // "\n", "\r\n", or "" for a last line without one
    };
    struct Range {
        std::size_t header;  // index of the "[Section]" line
        std::size_t end;     // index of the next header, or the line count
    };

    std::vector<Range> FindSections(std::string_view section) const;
    std::size_t OwnedEnd(const Range& range) const;
    std::size_t TrailingRunStart(const Range& range) const;
    std::string Newline() const;
    void InsertLines(std::size_t at, std::vector<Line> lines);
    void EraseLines(std::size_t from, std::size_t to);
    void AppendSection(std::string_view section, const Entries& entries);

    std::vector<Line> lines_;
    bool byteOrderMark_ = false;
    std::filesystem::path unreadablePath_;
};
