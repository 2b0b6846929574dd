#pragma once
// Qt's part of the command line and the program's (ToolkitOptions.cpp).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line split between Qt and the program. The
// Qt's options are the ones it documents (-display, -platform, -style,
// -qwindowgeometry, -geometry, ...), with one dash or two, each with the
// value it takes (the next argument, or after "=" where Qt takes
// that form), up to the first "--". Each list starts with the program's name;
// Qt sees only its own part, the program never sees it.
struct ToolkitArguments {
    std::vector<std::string> toolkit;
    std::vector<std::string> program;
};
ToolkitArguments SplitToolkitArguments(const std::vector<std::string>& arguments);
// The value of one of Qt's options in its part of the command line
// (SplitToolkitArguments; the name without its dash): the last one given,
// as Qt takes it.
std::optional<std::string> ToolkitOptionValue(const std::vector<std::string>& toolkit, std::string_view name);
// Qt's part without that option and its value.
std::vector<std::string> WithoutToolkitOption(const std::vector<std::string>& toolkit, std::string_view name);
