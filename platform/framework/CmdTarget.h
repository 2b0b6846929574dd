#pragma once
#include "platform/framework/Object.h"

#include <array>
#include <bit>
#include <cstddef>
#include <span>

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// A handler as an entry stores it: the bytes of a member pointer of the
// handler's own signature, so that all entries look alike. Only the call the
// entry was built with reads them back, as the type they were taken from.
using StoredHandler = std::array<std::byte, sizeof(void (CCmdTarget::*)())>;

// Calls a stored handler with the message's arguments unpacked for its signature.
using MessageCall = LRESULT (*)(CCmdTarget& target, const StoredHandler& handler, WPARAM wParam, LPARAM lParam);

namespace message_map {
template <class Handler>
using TypedCall = LRESULT (*)(CCmdTarget& target, Handler handler, WPARAM wParam, LPARAM lParam);
template <class Handler, TypedCall<Handler> call>
MessageMapEntry MakeEntry(UINT message, int code, UINT id, Handler handler);
}  // namespace message_map

// One line of a message map: what it answers, a window message or, under
// WM_COMMAND, a command id with its code (CN_COMMAND or CN_UPDATE_COMMAND_UI),
// and the handler. Entries are made only by the builders in message_map,
// which accept a handler of the message's signature alone; past that point
// nothing looks at the signature again.
struct MessageMapEntry {
    constexpr MessageMapEntry() = default;

    bool Answers(UINT message, int code, UINT id) const { return m_message == message && m_code == code && m_id == id; }
    // Runs the handler on `target`, an object of the class whose map holds the entry.
    LRESULT Invoke(CCmdTarget& target, WPARAM wParam, LPARAM lParam) const {
        return m_call(target, m_handler, wParam, lParam);
    }

private:
    template <class Handler, message_map::TypedCall<Handler> call>
    friend MessageMapEntry message_map::MakeEntry(UINT message, int code, UINT id, Handler handler);

    constexpr MessageMapEntry(UINT message, int code, UINT id, StoredHandler handler, MessageCall call)
        : m_message(message), m_code(code), m_id(id), m_handler(handler), m_call(call) {}

    UINT m_message = 0;  // WM_COMMAND for commands and their update handlers
    int m_code = 0;      // the command code; 0 for window messages
    UINT m_id = 0;       // the command id; 0 for window messages
    StoredHandler m_handler{};
    MessageCall m_call = nullptr;
};

// A class's own entries and the map of its base.
struct MessageMap {
    const MessageMap* base;
    std::span<const MessageMapEntry> entries;

    // The one lookup for commands, update handlers and window messages: the
    // first entry that answers, in this class's entries, then its base's.
    const MessageMapEntry* Find(UINT message, int code, UINT id) const;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const MessageMapEntry* pEntry;
};

namespace message_map {

namespace detail {
// Reads the handler back as the type MakeEntry stored it from.
template <class Handler, TypedCall<Handler> call>
LRESULT Dispatch(CCmdTarget& target, const StoredHandler& handler, WPARAM wParam, LPARAM lParam) {
    return call(target, std::bit_cast<Handler>(handler), wParam, lParam);
}
}  // namespace detail

template <class Handler, TypedCall<Handler> call>
MessageMapEntry MakeEntry(UINT message, int code, UINT id, Handler handler) {
    static_assert(sizeof(Handler) == sizeof(StoredHandler), "member pointers of one class differ in size");
    return MessageMapEntry(message, code, id, std::bit_cast<StoredHandler>(handler), &detail::Dispatch<Handler, call>);
}

// How each signature is called: what it takes from wParam and lParam, and
// what it makes of the result.
using CommandHandler = void (CCmdTarget::*)();
using UpdateCommandUIHandler = void (CCmdTarget::*)(CCmdUI*);
using CreateHandler = int (CCmdTarget::*)(LPCREATESTRUCT);
using VoidHandler = void (CCmdTarget::*)();
using SizeHandler = void (CCmdTarget::*)(UINT, int, int);
using TimerHandler = void (CCmdTarget::*)(UINT_PTR);
using EraseBkgndHandler = BOOL (CCmdTarget::*)(CDC*);
using PaletteChangedHandler = void (CCmdTarget::*)(CWnd*);
using BoolHandler = BOOL (CCmdTarget::*)();
using InitMenuPopupHandler = void (CCmdTarget::*)(HMENU, UINT, BOOL);

LRESULT CallCommand(CCmdTarget&, CommandHandler, WPARAM, LPARAM);                  // void ()
LRESULT CallUpdateCommandUI(CCmdTarget&, UpdateCommandUIHandler, WPARAM, LPARAM);  // lParam: the CCmdUI
LRESULT CallCreate(CCmdTarget&, CreateHandler, WPARAM, LPARAM);                    // lParam: the CREATESTRUCT
LRESULT CallVoid(CCmdTarget&, VoidHandler, WPARAM, LPARAM);                        // result 0
LRESULT CallSize(CCmdTarget&, SizeHandler, WPARAM, LPARAM);                        // type; width, height
LRESULT CallTimer(CCmdTarget&, TimerHandler, WPARAM, LPARAM);                      // wParam: the timer id
LRESULT CallEraseBkgnd(CCmdTarget&, EraseBkgndHandler, WPARAM, LPARAM);            // wParam: the HDC
LRESULT CallPaletteChanged(CCmdTarget&, PaletteChangedHandler, WPARAM, LPARAM);    // wParam: the HWND
LRESULT CallBool(CCmdTarget&, BoolHandler, WPARAM, LPARAM);                        // result the BOOL
LRESULT CallInitMenuPopup(CCmdTarget&, InitMenuPopupHandler, WPARAM, LPARAM);      // menu; index, system menu

// Entry builders. Each takes a member pointer of the handling class with the
// signature its message needs, so a handler of the wrong shape does not compile.

template <class T>
MessageMapEntry Command(UINT id, void (T::*handler)()) {
    return MakeEntry<CommandHandler, CallCommand>(WM_COMMAND, CN_COMMAND, id, static_cast<CommandHandler>(handler));
}
template <class T>
MessageMapEntry UpdateCommandUI(UINT id, void (T::*handler)(CCmdUI*)) {
    return MakeEntry<UpdateCommandUIHandler, CallUpdateCommandUI>(WM_COMMAND, CN_UPDATE_COMMAND_UI, id,
                                                                  static_cast<UpdateCommandUIHandler>(handler));
}
template <class T>
MessageMapEntry WmCreate(int (T::*handler)(LPCREATESTRUCT)) {
    return MakeEntry<CreateHandler, CallCreate>(WM_CREATE, 0, 0, static_cast<CreateHandler>(handler));
}
template <class T>
MessageMapEntry WmVoid(UINT message, void (T::*handler)()) {
    return MakeEntry<VoidHandler, CallVoid>(message, 0, 0, static_cast<VoidHandler>(handler));
}
template <class T>
MessageMapEntry WmDestroy(void (T::*handler)()) {
    return WmVoid(WM_DESTROY, handler);
}
template <class T>
MessageMapEntry WmPaint(void (T::*handler)()) {
    return WmVoid(WM_PAINT, handler);
}
template <class T>
MessageMapEntry WmClose(void (T::*handler)()) {
    return WmVoid(WM_CLOSE, handler);
}
template <class T>
MessageMapEntry WmSize(void (T::*handler)(UINT, int, int)) {
    return MakeEntry<SizeHandler, CallSize>(WM_SIZE, 0, 0, static_cast<SizeHandler>(handler));
}
template <class T>
MessageMapEntry WmTimer(void (T::*handler)(UINT_PTR)) {
    return MakeEntry<TimerHandler, CallTimer>(WM_TIMER, 0, 0, static_cast<TimerHandler>(handler));
}
template <class T>
MessageMapEntry WmEraseBkgnd(BOOL (T::*handler)(CDC*)) {
    return MakeEntry<EraseBkgndHandler, CallEraseBkgnd>(WM_ERASEBKGND, 0, 0, static_cast<EraseBkgndHandler>(handler));
}
template <class T>
MessageMapEntry WmPaletteChanged(void (T::*handler)(CWnd*)) {
    return MakeEntry<PaletteChangedHandler, CallPaletteChanged>(WM_PALETTECHANGED, 0, 0,
                                                                static_cast<PaletteChangedHandler>(handler));
}
template <class T>
MessageMapEntry WmQueryNewPalette(BOOL (T::*handler)()) {
    return MakeEntry<BoolHandler, CallBool>(WM_QUERYNEWPALETTE, 0, 0, static_cast<BoolHandler>(handler));
}
template <class T>
MessageMapEntry WmInitMenuPopup(void (T::*handler)(HMENU, UINT, BOOL)) {
    return MakeEntry<InitMenuPopupHandler, CallInitMenuPopup>(WM_INITMENUPOPUP, 0, 0,
                                                              static_cast<InitMenuPopupHandler>(handler));
}
template <class T>
MessageMapEntry WmInitDialog(BOOL (T::*handler)()) {
    return MakeEntry<BoolHandler, CallBool>(WM_INITDIALOG, 0, 0, static_cast<BoolHandler>(handler));
}

}  // namespace message_map

// Declares a class's message map members.
#define GYROLITH_MESSAGE_MAP()                 \
public:                                        \
    static const MessageMap* ThisMessageMap(); \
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

    // The entry of this object's map that answers the message (see MessageMap::Find).
    const MessageMapEntry* FindMessageEntry(UINT message, int code, UINT id) const {
        return GetMessageMap()->Find(message, code, id);
    }
};

// Defines a message map: the class's entries after its base's. Each entry
// line ends with a comma.
#define GYROLITH_BEGIN_MESSAGE_MAP(Class, Base)                                 \
    const MessageMap* Class::GetMessageMap() const { return ThisMessageMap(); } \
    const MessageMap* Class::ThisMessageMap() {                                 \
        using namespace message_map;                                            \
        using ThisClassType [[maybe_unused]] = Class;                           \
        static const MessageMapEntry entries[] = {
#define GYROLITH_END_MESSAGE_MAP(Base)                                                               \
    MessageMapEntry {}                                                                               \
    }                                                                                                \
    ;                                                                                                \
    static const MessageMap map{Base::ThisMessageMap(), std::span(entries, std::size(entries) - 1)}; \
    return &map;                                                                                     \
    }
