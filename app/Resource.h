/*
 * Ties the resource tables to the code that acts on them: both sides name a command, control or
 * resource by the same number.
 */
#pragma once
// Command and resource ids. The framework's own (ID_FILE_NEW, ID_NEXT_PANE, ...)
// come with its headers.
#include "platform/framework/Forward.h"

// Menu, accelerators, title string, tool bar bitmap and icon share this id, each in its own table.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_SETTINGS = 134;
constexpr UINT IDB_AXES = 147;

// The axis ids are not consecutive: OY is 1012, so a range from OX to OZ misses it.
constexpr UINT IDC_AXIS_OX = 1003;
constexpr UINT IDC_AXIS_OZ = 1004;
constexpr UINT IDC_CLOCKWISE = 1005;
constexpr UINT IDC_COUNTERCLOCKWISE = 1006;
constexpr UINT IDC_AXIS_DISTANCE = 1007;
constexpr UINT IDC_WIRED = 1010;
constexpr UINT IDC_AXIS_OY = 1012;
constexpr UINT IDC_CAMERA_DISTANCE = 1013;

constexpr UINT ID_ACCEL_CTRL_F1 = 32771;
constexpr UINT ID_ACCEL_CTRL_F2 = 32772;
constexpr UINT ID_ACCEL_CTRL_F3 = 32773;
constexpr UINT ID_ACCEL_CTRL_A = 32774;
constexpr UINT ID_SOLID_TETRAHEDRON = 32775;
constexpr UINT ID_SOLID_HEXAHEDRON = 32776;
constexpr UINT ID_SOLID_OCTAHEDRON = 32777;
constexpr UINT ID_SOLID_DODECAHEDRON = 32778;
constexpr UINT ID_SPIN_STOP = 32791;
constexpr UINT ID_SETTINGS = 32792;
constexpr UINT ID_SPIN_START = 32794;
constexpr UINT ID_SOLID_ICOSAHEDRON = 32795;
constexpr UINT ID_ABOUT = 32799;

constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_APP_ABOUT = 57664;
