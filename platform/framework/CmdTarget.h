#pragma once
#include "platform/framework/Object.h"

#include <span>

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// What a message map entry's handler looks like; the dispatcher calls it
// with exactly these arguments.
enum class HandlerSignature {
    Command,          // void ()
    UpdateCommandUI,  // void (CCmdUI*)
    Create,           // int (LPCREATESTRUCT)
    Void,             // void ()
    Size,             // void (UINT, int, int)
    Timer,            // void (UINT_PTR)
    EraseBkgnd,       // BOOL (CDC*)
    PaletteChanged,   // void (CWnd*)
    QueryNewPalette,  // BOOL ()
    InitMenuPopup,    // void (HMENU, UINT, BOOL)
    InitDialog,       // BOOL ()
};

// One member per signature; the entry's signature says which one is set.
union AnyHandler {
    void (CCmdTarget::*command)();
    void (CCmdTarget::*updateUI)(CCmdUI*);
    int (CCmdTarget::*create)(LPCREATESTRUCT);
    void (CCmdTarget::*size)(UINT, int, int);
    void (CCmdTarget::*timer)(UINT_PTR);
    BOOL (CCmdTarget::*eraseBkgnd)(CDC*);
    void (CCmdTarget::*paletteChanged)(CWnd*);
    BOOL (CCmdTarget::*queryNewPalette)();
    void (CCmdTarget::*initMenuPopup)(HMENU, UINT, BOOL);
    BOOL (CCmdTarget::*initDialog)();
};

struct MessageMapEntry {
    UINT message;  // WM_COMMAND for commands and their update handlers
    UINT id;       // the command id, 0 for window messages
    HandlerSignature signature;
    AnyHandler handler;
};

// A class's own entries and the map of its base, walked derived first.
struct MessageMap {
    const MessageMap* base;
    std::span<const MessageMapEntry> entries;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AnyHandler handler;
};

// Entry builders. Each takes a member pointer of the handling class with the
// signature its message needs, so a handler of the wrong shape does not compile.
namespace message_map {

template <class T>
MessageMapEntry Command(UINT id, void (T::*handler)()) {
    return {WM_COMMAND, id, HandlerSignature::Command, {.command = static_cast<void (CCmdTarget::*)()>(handler)}};
}
template <class T>
MessageMapEntry UpdateCommandUI(UINT id, void (T::*handler)(CCmdUI*)) {
    return {WM_COMMAND, id, HandlerSignature::UpdateCommandUI,
            {.updateUI = static_cast<void (CCmdTarget::*)(CCmdUI*)>(handler)}};
}
template <class T>
MessageMapEntry WmCreate(int (T::*handler)(LPCREATESTRUCT)) {
    return {WM_CREATE, 0, HandlerSignature::Create,
            {.create = static_cast<int (CCmdTarget::*)(LPCREATESTRUCT)>(handler)}};
}
template <class T>
MessageMapEntry WmVoid(UINT message, void (T::*handler)()) {
    return {message, 0, HandlerSignature::Void, {.command = static_cast<void (CCmdTarget::*)()>(handler)}};
}
template <class T>
MessageMapEntry WmDestroy(void (T::*handler)()) { return WmVoid(WM_DESTROY, handler); }
template <class T>
MessageMapEntry WmPaint(void (T::*handler)()) { return WmVoid(WM_PAINT, handler); }
template <class T>
MessageMapEntry WmClose(void (T::*handler)()) { return WmVoid(WM_CLOSE, handler); }
template <class T>
MessageMapEntry WmSize(void (T::*handler)(UINT, int, int)) {
    return {WM_SIZE, 0, HandlerSignature::Size,
            {.size = static_cast<void (CCmdTarget::*)(UINT, int, int)>(handler)}};
}
template <class T>
MessageMapEntry WmTimer(void (T::*handler)(UINT_PTR)) {
    return {WM_TIMER, 0, HandlerSignature::Timer,
            {.timer = static_cast<void (CCmdTarget::*)(UINT_PTR)>(handler)}};
}
template <class T>
MessageMapEntry WmEraseBkgnd(BOOL (T::*handler)(CDC*)) {
    return {WM_ERASEBKGND, 0, HandlerSignature::EraseBkgnd,
            {.eraseBkgnd = static_cast<BOOL (CCmdTarget::*)(CDC*)>(handler)}};
}
template <class T>
MessageMapEntry WmPaletteChanged(void (T::*handler)(CWnd*)) {
    return {WM_PALETTECHANGED, 0, HandlerSignature::PaletteChanged,
            {.paletteChanged = static_cast<void (CCmdTarget::*)(CWnd*)>(handler)}};
}
template <class T>
MessageMapEntry WmQueryNewPalette(BOOL (T::*handler)()) {
    return {WM_QUERYNEWPALETTE, 0, HandlerSignature::QueryNewPalette,
            {.queryNewPalette = static_cast<BOOL (CCmdTarget::*)()>(handler)}};
}
template <class T>
MessageMapEntry WmInitMenuPopup(void (T::*handler)(HMENU, UINT, BOOL)) {
    return {WM_INITMENUPOPUP, 0, HandlerSignature::InitMenuPopup,
            {.initMenuPopup = static_cast<void (CCmdTarget::*)(HMENU, UINT, BOOL)>(handler)}};
}

template <class T>
MessageMapEntry WmInitDialog(BOOL (T::*handler)()) {
    return {WM_INITDIALOG, 0, HandlerSignature::InitDialog,
            {.initDialog = static_cast<BOOL (CCmdTarget::*)()>(handler)}};
}

}  // namespace message_map

// Declares a class's message map members.
#define GYROLITH_MESSAGE_MAP()                          \
public:                                                 \
    static const MessageMap* ThisMessageMap();          \
    const MessageMap* GetMessageMap() const override;

// Something that commands can be routed to: it has a message map.
class CCmdTarget : public CObject {
public:
    static const CRuntimeClass* ThisClass();
    const CRuntimeClass* GetRuntimeClass() const override;
    static const MessageMap* ThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;

    // Runs the handler of command `nID` (nCode CN_COMMAND) or its update
    // handler (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI). With pHandlerInfo
    // it only reports whether and where a command handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    const MessageMapEntry* FindMessageEntry(UINT message, UINT id, HandlerSignature signature) const;
};

// Defines a message map: the class's entries after its base's. Each entry
// line ends with a comma.
#define GYROLITH_BEGIN_MESSAGE_MAP(Class, Base)                               \
    const MessageMap* Class::GetMessageMap() const { return ThisMessageMap(); } \
    const MessageMap* Class::ThisMessageMap() {                               \
        using namespace message_map;                                          \
        using ThisClassType [[maybe_unused]] = Class;                         \
        static const MessageMapEntry entries[] = {
#define GYROLITH_END_MESSAGE_MAP(Base)                                        \
            MessageMapEntry{}};                                               \
        static const MessageMap map{Base::ThisMessageMap(),                   \
                                    std::span(entries, std::size(entries) - 1)}; \
        return &map;                                                          \
    }
