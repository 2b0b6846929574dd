// Feeds arbitrary command lines (arguments split at NUL bytes) to the split
// between Qt's options and the program's, and reads the window
// geometry a -geometry value asks for. A command line is whatever the user or
// a launcher typed: no argument may be lost, doubled or moved to the other
// side's list out of order, and no geometry may overflow.
#include "fuzz/FuzzCheck.h"
#include "platform/windowing/ScreenFit.h"
#include "platform/windowing/ToolkitOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kNames[] = {"platform",        "display", "style", "geometry",
                                       "qwindowgeometry", "visual",  "title"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"gyrolith"};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && arguments.size() < 64) {
        const std::size_t end = text.find('\0');
        arguments.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    const ToolkitArguments split = SplitToolkitArguments(arguments);
    Check(!split.toolkit.empty() && !split.program.empty(), "a list lost the program's name");
    Check(split.toolkit.front() == arguments.front() && split.program.front() == arguments.front(),
          "a list does not start with the program's name");
    // Every argument is on exactly one side, each side in the order given.
    Check(split.toolkit.size() + split.program.size() == arguments.size() + 1, "an argument lost or doubled");
    std::size_t t = 1, p = 1;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (t < split.toolkit.size() && split.toolkit[t] == arguments[i])
            ++t;
        else if (p < split.program.size() && split.program[p] == arguments[i])
            ++p;
        else
            Check(false, "an argument out of order");
    }
    Check(split.missingValue.empty() || split.missingValue == split.toolkit.back(),
          "an option without its value that is not Qt's last");

    for (std::string_view name : kNames) {
        const std::vector<std::string> without = WithoutToolkitOption(split.toolkit, name);
        Check(!ToolkitOptionValue(without, name).has_value(), "an option left after it was taken out");
        Check(without.size() <= split.toolkit.size(), "taking an option out added arguments");
        if (const std::optional<std::string> value = ToolkitOptionValue(split.toolkit, name)) {
            const AskedGeometry asked = ParseAskedGeometry(*value);
            const RECT now{100, 50, 900, 690};
            const RECT rect = AskedRectangle(asked, now, RECT{1, 20, 1, 5}, RECT{-7680, -4320, 7680, 4320});
            Check(rect.right > rect.left && rect.bottom > rect.top, "an empty geometry");
        }
    }
    const std::optional<std::string> either = ToolkitOptionValue(split.toolkit, {"geometry", "qwindowgeometry"});
    Check(either.has_value() == (ToolkitOptionValue(split.toolkit, "geometry").has_value() ||
                                 ToolkitOptionValue(split.toolkit, "qwindowgeometry").has_value()),
          "the value of either name disagrees with each");
    return 0;
}
