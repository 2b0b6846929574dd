// Qt's command-line options, told apart from the program's before
// either reads them. Qt takes its options out of the argument list
// it is given; handing it only its own means a file name can never be taken
// for one of them, and the framework's parser never meets a value of theirs.
#include "platform/windowing/ToolkitOptions.h"
#include "platform/windowing/Windowing.h"

#include <algorithm>
#include <string_view>

namespace {

enum class Takes {
    Nothing,
    Next,         // the value is the next argument
    NextOrEquals  // the next argument, or what follows "=" in the same one
};

struct ToolkitOption {
    std::string_view name;  // with one dash, as Qt spells it
    Takes value;
};

// As Qt takes them: its application objects, and its X11 platform
// (the -geometry, -title and -icon aliases, -display, -name, -visual and
// the grab switches).
constexpr ToolkitOption kToolkitOptions[] = {
    {"-platform", Takes::Next},
    {"-platformpluginpath", Takes::Next},
    {"-platformtheme", Takes::Next},
    {"-plugin", Takes::Next},
    {"-qwindowgeometry", Takes::Next},
    {"-qwindowicon", Takes::Next},
    {"-qwindowtitle", Takes::Next},
    {"-session", Takes::Next},
    {"-reverse", Takes::Nothing},
    {"-testability", Takes::Nothing},
    {"-style", Takes::NextOrEquals},
    {"-stylesheet", Takes::NextOrEquals},
    {"-widgetcount", Takes::Nothing},
    {"-qmljsdebugger", Takes::NextOrEquals},
    {"-qdevel", Takes::Nothing},
    {"-qdebug", Takes::Nothing},
    {"-display", Takes::Next},
    {"-geometry", Takes::Next},
    {"-title", Takes::Next},
    {"-icon", Takes::Next},
    {"-name", Takes::Next},
    {"-visual", Takes::Next},
    {"-nograb", Takes::Nothing},
    {"-dograb", Takes::Nothing},
};

// The option an argument names, and whether it carries its value after "=";
// null when it is none of Qt's.
const ToolkitOption* OptionOf(std::string_view argument, bool& valueAttached) {
    valueAttached = false;
    if (argument.size() < 2 || argument[0] != '-')
        return nullptr;
    if (argument[1] == '-')
        argument.remove_prefix(1);  // Qt takes "--x" as "-x"
    for (const ToolkitOption& option : kToolkitOptions) {
        if (argument == option.name)
            return &option;
        if (option.value == Takes::NextOrEquals && argument.size() > option.name.size() &&
            argument.starts_with(option.name) && argument[option.name.size()] == '=') {
            valueAttached = true;
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

ToolkitArguments SplitToolkitArguments(const std::vector<std::string>& arguments) {
    ToolkitArguments split;
    if (arguments.empty())
        return split;
    split.toolkit.push_back(arguments.front());
    split.program.push_back(arguments.front());
    size_t i = 1;
    for (; i < arguments.size() && arguments[i] != "--"; ++i) {
        bool valueAttached = false;
        const ToolkitOption* option = OptionOf(arguments[i], valueAttached);
        if (!option) {
            split.program.push_back(arguments[i]);
            continue;
        }
        split.toolkit.push_back(arguments[i]);
        if (option->value != Takes::Nothing && !valueAttached && i + 1 < arguments.size())
            split.toolkit.push_back(arguments[++i]);
    }
    // "--" and all after it are the program's, as the framework reads them.
    split.program.insert(split.program.end(), arguments.begin() + std::ptrdiff_t(i), arguments.end());
    return split;
}

std::optional<std::string> ToolkitOptionValue(const std::vector<std::string>& toolkit, std::string_view name) {
    std::optional<std::string> value;
    for (size_t i = 1; i < toolkit.size(); ++i) {
        bool valueAttached = false;
        const ToolkitOption* option = OptionOf(toolkit[i], valueAttached);
        if (!option || option->value == Takes::Nothing)
            continue;
        const bool named = option->name.substr(1) == name;
        if (valueAttached) {
            if (named)
                value = toolkit[i].substr(toolkit[i].find('=') + 1);
        } else if (i + 1 < toolkit.size()) {
            ++i;
            if (named)
                value = toolkit[i];  // the last one given counts, as with Qt
        }
    }
    return value;
}

std::vector<std::string> WithoutToolkitOption(const std::vector<std::string>& toolkit, std::string_view name) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < toolkit.size(); ++i) {
        bool valueAttached = false;
        const ToolkitOption* option = i > 0 ? OptionOf(toolkit[i], valueAttached) : nullptr;
        const bool named = option && option->name.substr(1) == name;
        const bool hasNext = option && option->value != Takes::Nothing && !valueAttached && i + 1 < toolkit.size();
        if (!named)
            kept.push_back(toolkit[i]);
        if (hasNext) {
            ++i;
            if (!named)
                kept.push_back(toolkit[i]);
        }
    }
    return kept;
}
