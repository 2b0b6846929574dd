#pragma once
// The program's resources as data: it defines AfxProgramResources, the
// framework looks things up in it by id.
#include "platform/framework/Forward.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/Menus.h"

#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The framework's own string: the application's name, the caption of its
// message boxes.
constexpr UINT AFX_IDS_APP_TITLE = 57344;

struct StringResource {
    UINT id;
    const char* text;
};
struct MenuResource {
    UINT id;
    std::span<const MenuItemTemplate> bar;
};
struct AcceleratorResource {
    UINT id;
    std::span<const ACCEL> entries;
};
// A bitmap or icon from res/, found among the files compiled into the binary.
// A bitmap may come drawn a second time at twice the size, for desktops
// scaled by 2 or more.
struct FileResource {
    UINT id;
    const char* fileName;
    const char* doubleSizeFileName = nullptr;
};
struct DialogResource {
    UINT id;
    const DialogTemplate* dialog;
};
struct VersionResource {
    const char* fileVersion;
    const char* productVersion;
    const char* internalName = "";    // the command's own name, as --version prints it
    const char* legalCopyright = "";  // "Copyright (C) <years> <holder>"
    const char* license = "";         // lines naming the licence and what it allows
};

struct ResourceTable {
    std::span<const StringResource> strings;
    std::span<const MenuResource> menus;
    std::span<const AcceleratorResource> accelerators;
    std::span<const FileResource> bitmaps;
    std::span<const FileResource> icons;
    std::span<const DialogResource> dialogs;
    VersionResource version;
    // Names of commands for assistive technology, where no text shows them.
    std::span<const StringResource> commandNames;
};

// Defined by the program.
const ResourceTable& AfxProgramResources();

// The resources keep their texts in English (N_ marks them for the
// catalogue); they come in the user's language when they are loaded.
//
// A text of the program's or the framework's in the user's language.
const char* AfxTranslate(const char* english);
// A whole sentence in the user's language, its %1 to %9 filled in with
// `arguments` wherever the translation puts them.
std::string AfxFormatText(const char* english, std::initializer_list<std::string_view> arguments);

// A menu resource with its items' names in the user's language (the key
// after a tab stays as the resource writes it); it holds what the items
// point at.
class LoadedMenu {
public:
    std::span<const MenuItemTemplate> Bar() const;
    bool empty() const { return levels_.empty() || levels_.front().empty(); }

private:
    friend LoadedMenu AfxLoadMenu(UINT id);
    std::span<const MenuItemTemplate> Copy(std::span<const MenuItemTemplate> items);
    std::deque<std::string> texts_;
    std::deque<std::vector<MenuItemTemplate>> levels_;
};
// A dialog template with its caption and texts in the user's language.
struct LoadedDialog {
    DialogTemplate dialog{};
    std::vector<DialogControl> controls;
    std::deque<std::string> texts;
};

std::string AfxLoadString(UINT id);
// Substring `index` of a "\n"-separated string resource.
std::string AfxExtractSubString(const std::string& text, int index);
std::span<const MenuItemTemplate> AfxFindMenu(UINT id);
LoadedMenu AfxLoadMenu(UINT id);
std::span<const ACCEL> AfxFindAccelerators(UINT id);
std::span<const unsigned char> AfxFindBitmap(UINT id);
// The bitmap drawn at twice the size; empty where there is none.
std::span<const unsigned char> AfxFindDoubleSizeBitmap(UINT id);
std::span<const unsigned char> AfxFindIcon(UINT id);
const DialogTemplate* AfxFindDialog(UINT id);
// False where there is no such dialog.
bool AfxLoadDialog(UINT id, LoadedDialog& loaded);
// The name of a command, in the user's language.
std::string AfxCommandName(UINT id);
