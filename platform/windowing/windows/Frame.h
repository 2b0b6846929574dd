#pragma once
// The frame: a top-level window with a menu bar, dock areas and one client,
// the view. It owns its menu and accelerator table, knows its client, tells
// it of its own exposes and holds its paint back while the client says so.
// Where tool bars dock is its own; what a tool bar does is the tool bar's.
#include "platform/windowing/WindowRecord.h"

#include <QMainWindow>

class FramePart : public WindowPart {
public:
    static constexpr WindowKind kKind = WindowKind::Frame;
    ~FramePart() override;
    WindowKind Kind() const override { return kKind; }
    const char* Name() const override { return "frame"; }

    void Create(WindowRecord& record, const WindowCreateParams& params, QWidget* parentWidget) override;
    bool ShownOnCreate() const override { return false; }  // its program shows it, placed
    void Shown(WindowRecord& record) override;
    void Reactivated(WindowRecord& record) override;
    void ModalClosing(WindowRecord& record, QWidget* closing) override;
    void TakeClient(WindowRecord& record, WindowRecord& client) override;
    void ReleaseHeldPaint(WindowRecord& record) override;
    bool TakeMenu(WindowRecord& record, HMENU menu) override;
    HMENU Menu() const override { return menu_; }
    bool TakeAccelerators(WindowRecord& record, HACCEL table) override;

    HWND Client() const { return client_; }

private:
    HMENU menu_ = nullptr;           // on the menu bar; the frame owns it
    HACCEL accelerators_ = nullptr;  // bound to the frame; the frame owns them
    HWND client_ = nullptr;          // the view
    bool menuKeysWatched_ = false;
};

// Closing the frame asks the program, which destroys it when it agrees.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(HWND hwnd) : hwnd_(hwnd) {}
    // Watches the frame's own window, whose exposes its client hears of.
    void WatchExposure();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Paints what the frame held back while its client asked it to.
    void ReleasePaint();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    HWND hwnd_;
    bool watching_ = false;
    bool exposed_ = false;  // the frame's window was exposed at its last expose
};
