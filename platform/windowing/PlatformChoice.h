#pragma once
// Which of Qt's platforms to start on, decided before Qt
// starts: it ends the process when it cannot reach its display or load the
// platform asked for.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An X connection opened to see whether the server answers, held until
// Qt has connected too: an X server whose last client leaves resets
// itself, and Qt's own connection would wait for that to finish.
class DisplayProbe {
public:
    // A server that has not answered within `answerWithinMs` is taken for
    // one that never will; a byte readable on `signalPipe` (a termination
    // signal's) ends the wait at once.
    explicit DisplayProbe(int signalPipe = -1, int answerWithinMs = kAnswerWithinMs)
        : signalPipe_(signalPipe), answerWithinMs_(answerWithinMs) {}
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    ~DisplayProbe();
    // Whether the X server named (by $DISPLAY when the name is empty) answers.
    bool CanOpenX(const std::string& name);
    // Whether the Wayland compositor WAYLAND_DISPLAY names answers.
    bool CanConnectWayland();
    // Why it did not: the server took the connection and said nothing in
    // time, or a termination signal came while it was asked.
    bool Silent() const { return silent_; }
    bool WaylandSilent() const { return waylandSilent_; }
    // Whether the X display's default screen has the visual (once opened).
    bool HasVisual(unsigned long id);
    bool Ended() const { return ended_; }

    static constexpr int kAnswerWithinMs = 5000;

private:
    int signalPipe_;
    int answerWithinMs_;
    bool silent_ = false;
    bool waylandSilent_ = false;
    bool ended_ = false;
    void* x_ = nullptr;  // the Display, opened on the first question
};

// The value QT_QPA_PLATFORM should hold for a platform that answers: the
// user's own choice when one is made (-platform, else QT_QPA_PLATFORM; the
// first entry of a list that answers), else X11 where -display names a
// server, else Wayland where WAYLAND_DISPLAY names a compositor that answers
// and Qt's Wayland plugin is installed, else X11. False, with one
// line for the user in `error`, when nothing answers or no plugin of the
// name asked for is installed. Keep `probe` until Qt has started.
bool ChooseToolkitPlatform(const std::vector<std::string>& toolkit, std::string& platform, std::string& error,
                           DisplayProbe& probe);
