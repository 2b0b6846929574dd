#pragma once
// Keyboard conventions of the desktop that Qt does not follow by itself:
// F10 and Alt select the menu bar, the arrow keys move through a radio
// group (KeyboardConventions.cpp).
class QButtonGroup;
class QMainWindow;
class QMenuBar;

// F10 selects the frame's first menu, as Alt alone does.
void WatchMenuBarKeys(QMainWindow* frame);
// The arrow keys move through the group's radio buttons and wrap.
void WatchRadioGroupKeys(QButtonGroup* group);
// A menu bar for the frame that draws its selected item as it does while
// the item's menu is open, so that a selection made with the keys shows.
QMenuBar* CreateMenuBar(QMainWindow* frame);
// Whether the frame shows its menu bar now.
bool MenuBarShown(QMainWindow* frame);
