// The program's resources: menu, accelerators, strings, bitmaps, icon,
// version, and command names, in one place. Their texts are English; N_
// marks those that come in the user's language when they are loaded.
#include "app/Resource.h"
#include "platform/framework/Framework.h"

namespace {

using Item = MenuItemTemplate;
using Kind = MenuItemTemplate::Kind;

// The text after the tab only shows a shortcut; kAccelerators makes the key work, so change both
// together. It stands outside N_, which keeps it out of the translatable text.
const MenuItemTemplate kGyrolithPopup[] = {
    {Kind::Command, ID_SOLID_TETRAHEDRON, N_("&Tetrahedron") "\tCtrl-1"},
    {Kind::Command, ID_SOLID_HEXAHEDRON, N_("&Hexahedron") "\tCtrl-2"},
    {Kind::Command, ID_SOLID_OCTAHEDRON, N_("&Octahedron") "\tCtrl-3"},
    {Kind::Command, ID_SOLID_DODECAHEDRON, N_("&Dodecahedron") "\tCtrl-4"},
    {Kind::Command, ID_SOLID_ICOSAHEDRON, N_("&Icosahedron") "\tCtrl-5"},
    {Kind::Separator},
    {Kind::Command, ID_SETTINGS, N_("&Settings") "\tCtrl-P"},
    {Kind::Separator},
    {Kind::Command, ID_ABOUT, N_("About")},
};

// Start sits directly on the menu bar and acts as a command, with no popup beneath it.
const MenuItemTemplate kMainMenu[] = {
    {Kind::Popup, 0, N_("&Gyrolith"), kGyrolithPopup},
    {Kind::Separator},
    {Kind::Command, ID_SPIN_START, N_("Start")},
};

// FVIRTKEY makes the key a virtual-key code. Digits and capital letters have the same codes as
// their characters, but a lower-case 'a' (0x61) would mean the numeric keypad's 1.
constexpr BYTE kCtrl = FVIRTKEY | FNOINVERT | FCONTROL;
constexpr BYTE kShift = FVIRTKEY | FNOINVERT | FSHIFT;
constexpr BYTE kAlt = FVIRTKEY | FNOINVERT | FALT;
constexpr BYTE kPlain = FVIRTKEY | FNOINVERT;

// Cut, copy, paste and undo each have two keys, such as Ctrl+X and Shift+Delete for cut. Modifiers
// are part of the match, so F6 and Shift+F6 can be different commands.
const ACCEL kAccelerators[] = {
    {kCtrl, '1', ID_SOLID_TETRAHEDRON},  {kCtrl, '2', ID_SOLID_HEXAHEDRON},  {kCtrl, '3', ID_SOLID_OCTAHEDRON},
    {kCtrl, '4', ID_SOLID_DODECAHEDRON}, {kCtrl, '5', ID_SOLID_ICOSAHEDRON}, {kCtrl, 'A', ID_ACCEL_CTRL_A},
    {kCtrl, 'C', ID_EDIT_COPY},          {kCtrl, 'N', ID_FILE_NEW},          {kCtrl, 'O', ID_FILE_OPEN},
    {kCtrl, 'P', ID_SETTINGS},           {kCtrl, 'S', ID_FILE_SAVE},         {kCtrl, 'V', ID_EDIT_PASTE},
    {kAlt, VK_BACK, ID_EDIT_UNDO},       {kShift, VK_DELETE, ID_EDIT_CUT},   {kCtrl, VK_F1, ID_ACCEL_CTRL_F1},
    {kCtrl, VK_F2, ID_ACCEL_CTRL_F2},    {kCtrl, VK_F3, ID_ACCEL_CTRL_F3},   {kPlain, VK_F6, ID_NEXT_PANE},
    {kShift, VK_F6, ID_PREV_PANE},       {kCtrl, VK_INSERT, ID_EDIT_COPY},   {kShift, VK_INSERT, ID_EDIT_PASTE},
    {kCtrl, 'X', ID_EDIT_CUT},           {kCtrl, 'Z', ID_EDIT_UNDO},
};

// The framework splits the first string at its newlines and reads the fields by position. Empty
// fields must keep their newline: without the one after "Gyrolith", "Gyroli" would move from the
// third field to the second.
const StringResource kStrings[] = {
    {IDR_MAINFRAME, "Gyrolith\n\nGyroli\n\n\nGyrolith.Document\nGyroli Document"},
    {AFX_IDS_APP_TITLE, N_("Gyrolith")},
};

const MenuResource kMenus[] = {{IDR_MAINFRAME, kMainMenu}};
const AcceleratorResource kAcceleratorTables[] = {{IDR_MAINFRAME, kAccelerators}};
const FileResource kBitmaps[] = {{IDR_MAINFRAME, "toolbar.bmp", "toolbar@2x.bmp"}, {IDB_AXES, "axes.bmp"}};
const FileResource kIcons[] = {{IDR_MAINFRAME, "gyrolith.ico"}};

// As packaging/copyright has it.
const VersionResource kVersion{
    "1.0.0.1",
    "1.0.0.1",
    "gyrolith",
    "Copyright (C) 2024-2026 Gyrolith developers",
    N_("License MIT: <https://spdx.org/licenses/MIT.html>.\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law."),
};

// Tool bar buttons show no text; assistive technology still reads these.
const StringResource kCommandNames[] = {
    {ID_SPIN_START, N_("Start")},
    {ID_SPIN_STOP, N_("Stop")},
    {ID_SETTINGS, N_("Settings")},
};

}  // namespace

// The dialog templates, kept beside the dialogs' own resources.
std::span<const DialogResource> ProgramDialogs();

// The table is built on the first call and shared afterwards. Its entries go by position, and
// kStrings and kCommandNames have the same element type, as do kBitmaps and kIcons, so don't count
// on the compiler to notice a swap.
const ResourceTable& AfxProgramResources() {
    static const ResourceTable table{
        kStrings, kMenus, kAcceleratorTables, kBitmaps, kIcons, ProgramDialogs(), kVersion, kCommandNames,
    };
    return table;
}
