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
// Once every control is placed in its template cell: every text gets the
// room it needs, and in a right-to-left layout every place is mirrored.
//
// A control whose text is wider than its cell grows to the right; the
// controls beside it in the same row move right as far as it takes to keep
// them apart (by the template's gap or four dialog units, whichever is less),
// a group box grows around what it holds (and the boxes stacked with it in
// one column grow with it), and the dialog around everything.
// A push button that sits at the dialog's right edge stays at it. Right to
// left, each control then takes its mirrored place within its group box or
// the dialog; pictures keep their image as it is. Where every text fits, the
// template's places stay exactly. Returns the dialog's size.
QSize ArrangeControls(std::span<QWidget* const> controls, std::span<const DialogControlKind> kinds,
                      const DialogUnits& units, QSize dialogSize, Qt::LayoutDirection direction);
