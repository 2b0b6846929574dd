#include "platform/windowing/Catalogue.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <mutex>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDomain = "gyrolith";

struct Catalogue {
    bool open = false;
    std::string folder;  // empty: found beside the program
    std::string language;
    bool rightToLeft = false;
};

Catalogue& TheCatalogue() {
    static Catalogue catalogue;
    return catalogue;
}

std::string FolderBesideProgram() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path folder = program.parent_path();
        if (fs::is_directory(folder / "locale", error))
            return (folder / "locale").native();
        if (const fs::path installed = folder.parent_path() / "share" / "locale"; fs::is_directory(installed, error))
            return installed.native();
    }
    return "/usr/share/locale";
}

// The catalogue's header names its language: "Language: pt_BR\n".
std::string LanguageOfHeader(std::string_view header) {
    constexpr std::string_view kField = "Language:";
    for (size_t at = 0; at < header.size();) {
        size_t end = header.find('\n', at);
        if (end == std::string_view::npos)
            end = header.size();
        std::string_view line = header.substr(at, end - at);
        if (line.starts_with(kField)) {
            line.remove_prefix(kField.size());
            while (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
                line.remove_suffix(1);
            return std::string(line);
        }
        at = end + 1;
    }
    return {};
}

// Qt's message handler may ask for a text from a thread of its own
// (a start that fails), before the program's thread has read the catalogue.
std::recursive_mutex g_opening;  // Opened reads its own direction entry

Catalogue& Opened() {
    Catalogue& catalogue = TheCatalogue();
    std::lock_guard lock(g_opening);
    if (catalogue.open)
        return catalogue;
    catalogue.open = true;
    // The messages' language, and the character set the C library's own
    // messages (strerror) come in; Qt's application object sets the whole
    // locale the same way when it is made. Numbers keep the C locale's
    // point until then, and the program formats its own without the locale.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    const std::string folder = catalogue.folder.empty() ? FolderBesideProgram() : catalogue.folder;
    bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    // The header is the translation of the empty text: none without a catalogue.
    catalogue.language = LanguageOfHeader(dgettext(kDomain, ""));
    // TRANSLATORS: "RTL" for a language written from right to left, else "LTR".
    catalogue.rightToLeft = std::string_view(Tr("text direction", "LTR")) == "RTL";
    return catalogue;
}

}  // namespace

const char* Tr(const char* english) {
    if (!english || !*english)
        return english;
    Opened();
    return dgettext(kDomain, english);
}

const char* Tr(const char* context, const char* english) {
    if (!english || !*english)
        return english;
    Opened();
    // gettext's form for a text with a context: the context, EOT, the text.
    const std::string key = std::string(context) + '\004' + english;
    const char* found = dgettext(kDomain, key.c_str());
    return found == key.c_str() || key == found ? english : found;
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string text;
    text.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char next = pattern[i + 1];
            if (next == '%') {
                text += '%';
                ++i;
                continue;
            }
            if (next >= '1' && next <= '9' && size_t(next - '1') < arguments.size()) {
                text += *(arguments.begin() + (next - '1'));
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

std::string CatalogueLanguage() { return Opened().language; }

bool CatalogueRightToLeft() { return Opened().rightToLeft; }

std::string CatalogueFolder() {
    const Catalogue& catalogue = TheCatalogue();
    return catalogue.folder.empty() ? FolderBesideProgram() : catalogue.folder;
}

void ReopenCatalogue(const std::string& folder) {
    Catalogue& catalogue = TheCatalogue();
    {
        std::lock_guard lock(g_opening);
        catalogue.open = false;
        catalogue.folder = folder;
    }
    Opened();
}
