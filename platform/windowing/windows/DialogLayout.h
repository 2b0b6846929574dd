#pragma once
// Where a dialog's template puts things: dialog units, converted with the
// dialog font's base units, a quarter of its average letter width across and
// an eighth of its height down.
#include "platform/windowing/Dialogs.h"

#include <QFont>
#include <QRect>

#include <span>

class QWidget;

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int ToX(int units) const { return units * baseX_ / 4; }
    int ToY(int units) const { return units * baseY_ / 8; }
    QRect ToRect(int x, int y, int cx, int cy) const { return {ToX(x), ToY(y), ToX(cx), ToY(cy)}; }

private:
    int baseX_;
    int baseY_;
};

// The font the dialog is drawn in: the desktop's font at the desktop's size
// for the original desktop's dialog font the template names (a template
// asking for another size gets it in proportion).
QFont DialogFont(const DialogTemplate& dialog);
// Puts a control into its cell. Pictures take their image's size, as
// picture statics do.
void PlaceControl(QWidget* control, DialogControlKind kind, const QRect& cell);
// Once every control is placed: a text the desktop's font sets wider than
// its cell takes the room it needs to the right, up to the next control
// beside it, the group box around it or the dialog's edge.
void FitTexts(std::span<QWidget* const> controls, std::span<const DialogControlKind> kinds, const DialogUnits& units,
              int dialogWidth);
