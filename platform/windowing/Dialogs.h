#pragma once
// Modal dialogs built from templates: controls placed in dialog units,
// template order as tab order, radio groups started by WS_GROUP.
#include "platform/windowing/Windowing.h"

#include <span>
#include <vector>

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr WORD BN_CLICKED = 0;

enum class DialogControlKind {
    PushButton,
    DefPushButton,
    CheckBox,     // toggles itself when clicked
    RadioButton,  // checks itself and clears the rest of its group
    Edit,
    Static,
    GroupBox,
    Icon,    // imageId names an icon resource
    Bitmap,  // imageId names a bitmap resource
};

struct DialogControl {
    DialogControlKind kind;
    int id;
    const char* text;
    int x, y, cx, cy;  // dialog units
    DWORD style;       // WS_CHILD | WS_VISIBLE are implied
    DWORD exStyle;
    UINT imageId;
};

struct DialogTemplate {
    UINT id;
    int x, y, cx, cy;  // dialog units
    DWORD style;
    const char* caption;
    int pointSize;
    const char* font;  // a face the desktop may not have; the application font stands in
    std::span<const DialogControl> controls;
};

// The file behind a picture control's imageId: an icon file for an Icon
// control, a bitmap file for a Bitmap one. Whoever holds the resources finds
// them; the dialog only shows them.
struct DialogImage {
    DialogControlKind kind;
    UINT id;
    std::span<const unsigned char> file;
};

// Runs the dialog modally over the owner's top-level window and returns what
// EndDialog was given. The sink hears WM_INITDIALOG, then WM_COMMAND for each
// button and IDCANCEL for Esc and the close box. -1 if it cannot be shown.
// Destroying the owner destroys the dialog and its controls with it.
INT_PTR DialogBoxIndirect(HWND owner, const DialogTemplate& dialog, MessageSink* sink,
                          std::span<const DialogImage> images = {});
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
// The radio buttons of the group that starts at `firstId`, in template order.
std::vector<HWND> GetRadioGroup(HWND dialog, int firstId);
// Sends a control's messages to `sink` from now on.
void SubclassControl(HWND control, MessageSink* sink);
