// The dialog templates of the program. N_ marks the texts that come in the
// user's language when a dialog is loaded; the authors' names stay as they are.
#include "app/Resource.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/Framework.h"

namespace {

using Kind = DialogControlKind;
// DS_SETFONT goes with the point size and face name at the end of both templates. Positions and
// sizes are in dialog units, which scale with that font, so another font resizes the whole dialog.
constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
constexpr int kIdOK = IDOK;
constexpr int kIdCancel = IDCANCEL;

// A row ends with style, extended style and picture id. The Authors box runs from y 43 to 43 + 76
// = 119, and its last line ends at 105 + 8 = 113, so one more name needs a taller box and dialog.
constexpr DialogControl kAboutControls[] = {
    {Kind::Icon, -1, N_("Gyrolith"), 11, 17, 20, 20, SS_ICON, 0, IDR_MAINFRAME},
    {Kind::Static, -1, N_("Gyrolith Version 1.0"), 40, 10, 85, 8, SS_LEFT, 0, 0},
    {Kind::Static, -1, N_("A spinning regular solid in OpenGL"), 40, 25, 119, 8, SS_LEFT, 0, 0},
    {Kind::DefPushButton, kIdOK, N_("OK"), 130, 7, 32, 14, WS_GROUP | WS_TABSTOP, 0, 0},
    {Kind::GroupBox, -1, N_("Authors"), 40, 43, 68, 76, 0, 0, 0},
    {Kind::Static, -1, "A. Ferrand", 47, 55, 36, 8, SS_LEFT, 0, 0},
    {Kind::Static, -1, "M. Okafor", 47, 68, 34, 8, SS_LEFT, 0, 0},
    {Kind::Static, -1, "L. Varga", 47, 81, 29, 8, SS_LEFT, 0, 0},
    {Kind::Static, -1, "S. Lindqvist", 47, 94, 40, 8, SS_LEFT, 0, 0},
    {Kind::Static, -1, N_("Graphics group"), 53, 105, 49, 8, SS_LEFTNOWORDWRAP, 0, 0},
};

constexpr DialogTemplate kAboutBox{IDD_ABOUTBOX,  0, 0, 176, 130, kModal, N_("About Gyrolith"), 8, "MS Sans Serif",
                                   kAboutControls};

// ES_NUMBER refuses typed characters other than digits, so no sign or decimal point can be keyed
// in, though pasting can still bring them.
constexpr DWORD kEditStyle = WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;

// Row order matters: a WS_GROUP row starts a group that lasts until the next one. OX opens the
// axis buttons, Clockwise the direction buttons, and the axis distance field ends those, so arrow
// keys stay within one choice.
constexpr DialogControl kSettingsControls[] = {
    {Kind::GroupBox, -1, N_("Distances"), 14, 15, 128, 34, 0, 0, 0},
    {Kind::DefPushButton, kIdOK, N_("OK"), 7, 159, 50, 14, WS_TABSTOP, 0, 0},
    {Kind::PushButton, kIdCancel, N_("Cancel"), 166, 159, 50, 14, WS_TABSTOP, 0, 0},
    {Kind::CheckBox, int(IDC_WIRED), N_("Wired"), 16, 56, 91, 10, WS_TABSTOP, 0, 0},
    {Kind::Edit, int(IDC_CAMERA_DISTANCE), "", 118, 28, 16, 12, kEditStyle, 0, 0},
    {Kind::Static, -1, N_("Distance to the camera"), 23, 30, 90, 8, SS_LEFT | WS_GROUP, 0, 0},
    {Kind::GroupBox, -1, N_("&Rotation axis"), 14, 70, 106, 76, 0, 0, 0},
    {Kind::RadioButton, int(IDC_AXIS_OX), N_("O&X"), 23, 86, 25, 14, WS_GROUP | WS_TABSTOP, 0, 0},
    {Kind::RadioButton, int(IDC_AXIS_OY), N_("O&Y"), 23, 103, 26, 14, WS_TABSTOP, 0, 0},
    {Kind::RadioButton, int(IDC_AXIS_OZ), N_("O&Z"), 23, 120, 28, 14, WS_TABSTOP, 0, 0},
    {Kind::GroupBox, -1, N_("&Direction"), 124, 70, 86, 44, 0, 0, 0},
    {Kind::RadioButton, int(IDC_CLOCKWISE), N_("Clock&wise"), 132, 82, 69, 12, WS_GROUP | WS_TABSTOP, 0, 0},
    {Kind::RadioButton, int(IDC_COUNTERCLOCKWISE), N_("&Counterclockwise"), 132, 97, 73, 13, WS_TABSTOP, 0, 0},
    {Kind::GroupBox, -1, N_("Di&stance to the axis"), 124, 116, 86, 31, 0, 0, 0},
    {Kind::Edit, int(IDC_AXIS_DISTANCE), "", 155, 127, 26, 14, kEditStyle | WS_GROUP, 0, 0},
    {Kind::Bitmap, -1, N_("The axes OX, OY and OZ"), 59, 88, 46, 46, SS_BITMAP,
     WS_EX_TRANSPARENT | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, IDB_AXES},
};

// Cancel ends at 166 + 50 = 216 of 223, matching the 7 units left of OK.
constexpr DialogTemplate kSettings{IDD_SETTINGS,     0, 0, 223, 180, kModal, N_("Settings"), 8, "MS Sans Serif",
                                   kSettingsControls};

constexpr DialogResource kDialogs[] = {
    {IDD_ABOUTBOX, &kAboutBox},
    {IDD_SETTINGS, &kSettings},
};

}  // namespace

// The span views a static constant array, so it stays valid for the whole run.
std::span<const DialogResource> ProgramDialogs() { return kDialogs; }
