// Feeds arbitrary bytes to the reader of the profile's [Placement] section and
// keeps what it reads on screens that the same bytes lay out. The section is
// whatever the user or another version left, the screens whatever the desktop
// has (from 320x200 to 8K, side by side, overlapping, far out): no input may
// overflow, and what comes back lies on a screen at no less than the least
// size, and reads back as written.
#include "fuzz/FuzzCheck.h"
#include "platform/framework/FramePlacement.h"
#include "platform/windowing/ScreenFit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Bytes taken from the front of the input, two at a time.
class Taker {
public:
    Taker(const std::uint8_t*& data, std::size_t& size) : data_(data), size_(size) {}
    int Next(int low, int high) {
        unsigned value = 0;
        for (int i = 0; i < 2 && size_ > 0; ++i, ++data_, --size_)
            value = value << 8 | *data_;
        return low + int(value % unsigned(high - low + 1));
    }

private:
    const std::uint8_t*& data_;
    std::size_t& size_;
};

// Along one axis: inside the area where it fits, else at the area's start.
bool OnAxis(LONG low, LONG high, LONG areaLow, LONG areaHigh) {
    if (high - low <= areaHigh - areaLow)
        return low >= areaLow && high <= areaHigh;
    return low == areaLow;
}

RECT Outer(const RECT& window, const RECT& frame) {
    return RECT{window.left - frame.left, window.top - frame.top, window.right + frame.right,
                window.bottom + frame.bottom};
}

void CheckKept(const RECT& kept, const RECT& frame, const std::vector<RECT>& areas, SIZE minimum) {
    Check(kept.right - kept.left >= minimum.cx && kept.bottom - kept.top >= minimum.cy, "smaller than the least size");
    const RECT outer = Outer(kept, frame);
    for (const RECT& area : areas)
        if (OnAxis(outer.left, outer.right, area.left, area.right) &&
            OnAxis(outer.top, outer.bottom, area.top, area.bottom))
            return;
    Check(false, "kept on no screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Taker take(data, size);
    // One to eight screens, each a work area of 320x200 up to 7680x4320.
    std::vector<RECT> areas(std::size_t(take.Next(1, 8)));
    for (RECT& area : areas) {
        const int left = take.Next(-16384, 16384), top = take.Next(-16384, 16384);
        area = RECT{left, top, left + take.Next(320, 7680), top + take.Next(200, 4320)};
    }
    const RECT frame{take.Next(0, 40), take.Next(0, 60), take.Next(0, 40), take.Next(0, 40)};
    const SIZE minimum{take.Next(1, 400), take.Next(1, 300)};

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ProfileFile profile = ProfileFile::Parse(text);
    std::string damage;
    const std::optional<FramePlacement> placement = ReadFramePlacement(profile, damage);
    Check(!placement || damage.empty(), "a placement read with damage");
    if (!placement)
        return 0;

    const RECT wanted = placement->window.rcNormalPosition;
    Check(wanted.right > wanted.left && wanted.bottom > wanted.top, "an empty rectangle read");
    if (const std::optional<RECT> kept = KeptOnScreens(wanted, frame, areas, minimum))
        CheckKept(*kept, frame, areas, minimum);
    CheckKept(KeptOnNearestScreen(wanted, frame, areas, minimum), frame, areas, minimum);
    const SIZE fitted =
        FittedSize(SIZE{wanted.right - wanted.left, wanted.bottom - wanted.top}, frame, areas[0], minimum);
    Check(fitted.cx >= minimum.cx && fitted.cy >= minimum.cy, "a fitted size below the least");

    // What is read is written back as it was read.
    ProfileFile written = profile;
    if (!WriteFramePlacement(written, *placement))
        return 0;
    std::string again;
    const std::optional<FramePlacement> reread = ReadFramePlacement(ProfileFile::Parse(written.Serialize()), again);
    Check(reread.has_value() && again.empty(), "a placement written does not read back");
    const RECT back = reread->window.rcNormalPosition;
    Check(back.right - back.left == wanted.right - wanted.left && back.bottom - back.top == wanted.bottom - wanted.top,
          "the size did not read back");
    Check(reread->window.showCmd == placement->window.showCmd, "the maximized state did not read back");
    return 0;
}
