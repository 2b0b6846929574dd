#pragma once
// On Wayland, where the decorations of Qt's Wayland plugin offer minimize
// and maximize on every window, a window whose frame leaves them out is
// drawn without those decorations and gets a caption of its own: its title
// and the close box its hints name (OwnCaptions.cpp). Elsewhere
// DrawsOwnCaption is false and nothing of it is made.
#include <Qt>

class QWidget;

bool DrawsOwnCaption();
// Makes the caption with the hints the X window manager would have read.
void MakeOwnCaption(QWidget* window, Qt::WindowFlags hints);
// Shows it once the window's content is in place, moving the content down
// under it.
void GiveOwnCaption(QWidget* window);
// Shows or hides it on a window laid out by its layout that is a window
// only at times (a floating tool bar), the window's content margins leaving
// it room.
void ShowOwnCaption(QWidget* window, Qt::WindowFlags hints, bool shown);
// Moves back under it what a layout that places its items from the
// window's corner put there (the tool bar's does).
void KeepUnderOwnCaption(QWidget* window);
// The hints of a window that has such a caption.
bool OwnCaptionHints(const QWidget* window, Qt::WindowFlags& hints);
