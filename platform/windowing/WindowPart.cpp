// What a window does that has no rule of its own.
#include "platform/windowing/WindowPart.h"

#include "platform/windowing/Paint.h"
#include "platform/windowing/WindowRecord.h"

#include <QSize>
#include <QWidget>

void WindowPart::Invalidated(WindowRecord& record) {
    SchedulePaint(record);
    if (record.widget)
        record.widget->update();
}

// isVisible is also false while a parent is hidden, so a shown child waits with it.
bool WindowPart::MayPaint(WindowRecord& record) { return record.widget && record.widget->isVisible(); }

// TRUE even without a widget, where no caption is set.
BOOL WindowPart::ShowText(WindowRecord& record) {
    if (record.widget)
        record.widget->setWindowTitle(QString::fromStdString(record.text));
    return TRUE;
}

// Without a widget the size is invalid, -1 by -1, rather than 0 by 0.
QSize WindowPart::ClientSize(WindowRecord& record) { return record.widget ? record.widget->size() : QSize(); }

qreal WindowPart::DevicePixelRatio(WindowRecord& record) {
    return record.widget ? record.widget->devicePixelRatioF() : 1.0;
}
