/*
 * Finds the program's resources by id and hands out their contents. The AfxFind functions give
 * views of the static data, texts still in English, while the AfxLoad functions and AfxCommandName
 * give translated texts. Menu items and dialog controls merely point at their strings, so a
 * translated menu or dialog carries its own copies of both items and texts. Pictures take two
 * steps, from id to file name and from name to embedded bytes. An unknown id gives an empty or
 * null result, or false from AfxLoadDialog.
 */
#include "platform/framework/Resources.h"

#include "platform/framework/EmbeddedFile.h"

#include <cstring>

namespace {

// Linear search in which the first entry with the id wins. The tables are spans, so the pointer
// returned refers to the program's own array and outlives the span passed in.
template <class Table>
auto FindById(const Table& table, UINT id) -> decltype(&table[0]) {
    for (const auto& entry : table)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

std::span<const unsigned char> FindFile(const char* name) {
    // A bitmap without a double-size drawing has a null name here and comes out as an empty span.
    if (!name)
        return {};
    for (const EmbeddedFile& file : EmbeddedFiles())
        if (std::strcmp(file.name, name) == 0)
            return {file.data, file.size};
    return {};
}

std::span<const unsigned char> FindFile(std::span<const FileResource> table, UINT id) {
    const FileResource* resource = FindById(table, id);
    return resource ? FindFile(resource->fileName) : std::span<const unsigned char>{};
}

}  // namespace

const char* AfxTranslate(const char* english) { return Tr(english); }

std::string AfxFormatText(const char* english, std::initializer_list<std::string_view> arguments) {
    return FillIn(Tr(english), arguments);
}

std::string AfxLoadString(UINT id) {
    const StringResource* resource = FindById(AfxProgramResources().strings, id);
    return resource ? Tr(resource->text) : "";
}

// Steps past `index` line breaks, then takes the text up to the next one or the end: in
// "a\nbc\nd", index 1 starts at 2, stops at 4 and gives "bc". Too few parts give an empty string,
// the same as a part that is empty. A negative index acts as 0.
std::string AfxExtractSubString(const std::string& text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::span<const MenuItemTemplate> AfxFindMenu(UINT id) {
    const MenuResource* resource = FindById(AfxProgramResources().menus, id);
    return resource ? resource->bar : std::span<const MenuItemTemplate>{};
}

// The front level is the menu bar, because Copy stores a level before it descends into that
// level's submenus.
std::span<const MenuItemTemplate> LoadedMenu::Bar() const {
    return levels_.empty() ? std::span<const MenuItemTemplate>{} : std::span<const MenuItemTemplate>(levels_.front());
}

// Copies one level of items and, by recursion, those below it. Both stores are deques because
// adding at the end leaves existing elements where they are: `level` and the text pointers already
// handed out stay valid while submenus are added.
std::span<const MenuItemTemplate> LoadedMenu::Copy(std::span<const MenuItemTemplate> items) {
    std::vector<MenuItemTemplate>& level = levels_.emplace_back(items.begin(), items.end());
    for (MenuItemTemplate& item : level) {
        const std::string_view text = item.text ? item.text : "";
        // The catalogue is asked for the name alone: "Open\tCtrl+O" looks up "Open", and
        // "\tCtrl+O" is put back behind the translation.
        const size_t tab = text.find('\t');
        std::string translated = Tr(std::string(text.substr(0, tab)).c_str());
        if (tab != std::string_view::npos)
            translated += text.substr(tab);
        item.text = texts_.emplace_back(std::move(translated)).c_str();
        // Until this assignment the copied item still refers to the untranslated submenu in the
        // program's table.
        if (!item.items.empty())
            item.items = Copy(item.items);
    }
    return level;
}

LoadedMenu AfxLoadMenu(UINT id) {
    LoadedMenu menu;
    if (const auto bar = AfxFindMenu(id); !bar.empty())
        menu.Copy(bar);
    return menu;
}

std::span<const ACCEL> AfxFindAccelerators(UINT id) {
    const AcceleratorResource* resource = FindById(AfxProgramResources().accelerators, id);
    return resource ? resource->entries : std::span<const ACCEL>{};
}

std::span<const unsigned char> AfxFindBitmap(UINT id) { return FindFile(AfxProgramResources().bitmaps, id); }

std::span<const unsigned char> AfxFindDoubleSizeBitmap(UINT id) {
    const FileResource* resource = FindById(AfxProgramResources().bitmaps, id);
    return resource ? FindFile(resource->doubleSizeFileName) : std::span<const unsigned char>{};
}

std::span<const unsigned char> AfxFindIcon(UINT id) { return FindFile(AfxProgramResources().icons, id); }

const DialogTemplate* AfxFindDialog(UINT id) {
    const DialogResource* resource = FindById(AfxProgramResources().dialogs, id);
    return resource ? resource->dialog : nullptr;
}

bool AfxLoadDialog(UINT id, LoadedDialog& loaded) {
    const DialogTemplate* dialog = AfxFindDialog(id);
    if (!dialog)
        return false;
    // A null text stays null instead of becoming an empty string. The deque keeps earlier pointers
    // valid as more texts are added.
    auto translated = [&loaded](const char* text) {
        return text ? loaded.texts.emplace_back(Tr(text)).c_str() : nullptr;
    };
    loaded.controls.assign(dialog->controls.begin(), dialog->controls.end());
    for (DialogControl& control : loaded.controls)
        control.text = translated(control.text);
    // The whole template is copied first, then the caption and the controls are redirected to the
    // translated ones. The controls become a view into `loaded` itself, so `loaded` must live as
    // long as its dialog is used.
    loaded.dialog = *dialog;
    loaded.dialog.caption = translated(dialog->caption);
    loaded.dialog.controls = loaded.controls;
    return true;
}

std::string AfxCommandName(UINT id) {
    const StringResource* resource = FindById(AfxProgramResources().commandNames, id);
    return resource ? Tr(resource->text) : "";
}
