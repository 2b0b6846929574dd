#pragma once
// Which of the toolkit's platforms to start on, decided before the toolkit
// starts: it ends the process when it cannot reach its display.
#include <string>

// An X connection opened to see whether the server answers, held until the
// toolkit has connected too: an X server whose last client leaves resets
// itself, and the toolkit's own connection would wait for that to finish.
class DisplayProbe {
public:
    DisplayProbe() = default;
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    ~DisplayProbe();
    // Whether the X server named by $DISPLAY answers.
    bool CanOpenX();

private:
    void* x_ = nullptr;  // the Display, opened on the first question
};

// The value QT_QPA_PLATFORM should hold for a platform that answers: the
// user's own choice when one is set (the first entry of a list that answers),
// else Wayland where WAYLAND_DISPLAY names a compositor that answers and the
// toolkit's Wayland plugin is installed, else X11. False, with one line for
// the user in `error`, when nothing answers. Keep `probe` until the toolkit
// has started.
bool ChooseToolkitPlatform(std::string& platform, std::string& error, DisplayProbe& probe);
