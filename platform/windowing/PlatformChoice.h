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
    DisplayProbe() = default;
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    ~DisplayProbe();
    // Whether the X server named (by $DISPLAY when the name is empty) answers.
    bool CanOpenX(const std::string& name);

private:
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
