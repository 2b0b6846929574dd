#pragma once
// Watching what the platform does, for tests that check the order of calls.
// With no observer installed a call costs the test of one pointer: the text
// that describes it is never built.
#include <string>
#include <string_view>
#include <utility>

class CallObserver {
public:
    virtual void OnCall(std::string_view call) = 0;

protected:
    ~CallObserver() = default;
};

// Installs `observer` on the live window system (null removes it) and
// returns the one it replaced. The window system does not own it.
CallObserver* SetCallObserver(CallObserver* observer);
CallObserver* CurrentCallObserver();

// Reports a call; `describe` builds its text only when someone watches.
template <class Describe>
void NoteCall(Describe&& describe) {
    if (CallObserver* observer = CurrentCallObserver())
        observer->OnCall(std::forward<Describe>(describe)());
}
inline void NoteCall(const char* call) {
    if (CallObserver* observer = CurrentCallObserver())
        observer->OnCall(call);
}
