// The command line's forms as the application parses them into a
// CCommandLineInfo, what processing the forms that end the start returns,
// and which arguments are Qt's, never the application's.
#include "platform/framework/WinApp.h"
#include "platform/windowing/ToolkitOptions.h"
#include "platform/windowing/Windowing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Shell = CCommandLineInfo::ShellCommand;

// What one command line parsed to, as plain values. The defaults double as the expected result of
// an empty line, FileNew with no file, so a case spells out just the fields that differ from them.
struct Parsed {
    Shell command = CCommandLineInfo::FileNew;
    std::string file, printer, driver, port;
    bool embedded = false;
    bool automated = false;
    // Compares all the members, so a case also fails when a field it left out was filled: "-pt
    // scene.gyr Office" must leave driver and port empty.
    bool operator==(const Parsed&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and prints both sides of a
// failed comparison with it, field by field.
std::ostream& operator<<(std::ostream& out, const Parsed& p) {
    return out << "{command " << int(p.command) << ", file '" << p.file << "', printer '" << p.printer << "', driver '"
               << p.driver << "', port '" << p.port << "', embedded " << p.embedded << ", automated " << p.automated
               << "}";
}

// Takes one line through SetCommandLine and ParseCommandLine on a new application and a new info,
// so no case sees what an earlier one left behind.
Parsed Parse(const std::vector<std::string>& arguments) {
    CWinApp app;
    // The program's own path goes first, as in argv; the cases list what follows it, and the path
    // must not be taken for a file to open.
    std::vector<std::string> line{"/usr/bin/gyrolith"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    app.SetCommandLine(line);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    // The values follow the order in which Parsed declares its members. Comparing with FALSE turns
    // any nonzero BOOL into true.
    return {info.m_nShellCommand, info.m_strFileName,           info.m_strPrinterName,        info.m_strDriverName,
            info.m_strPortName,   info.m_bRunEmbedded != FALSE, info.m_bRunAutomated != FALSE};
}

// Plain arguments fill file, printer, driver and port in that order under "-pt", and the fifth,
// "more", is dropped; under the other forms the first is kept and later ones are ignored. A flag
// may come before or after the file and in either case, so "-P scene.gyr" and "scene.gyr -p" both
// give FilePrint.
TEST(CommandLine, FormsParseIntoWhatTheyAsk) {
    struct Case {
        std::vector<std::string> arguments;
        Parsed expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{"scene.gyr"}, {CCommandLineInfo::FileOpen, "scene.gyr"}},
        {{"first.gyr", "second.gyr"}, {CCommandLineInfo::FileOpen, "first.gyr"}},
        // Only "-" starts a flag: an absolute path is a file, and so is a lone dash.
        {{"/p"}, {CCommandLineInfo::FileOpen, "/p"}},
        {{"-"}, {CCommandLineInfo::FileOpen, "-"}},
        // After "--" every argument is a file.
        {{"--", "-p"}, {CCommandLineInfo::FileOpen, "-p"}},
        {{"-p", "--", "-dde"}, {CCommandLineInfo::FilePrint, "-dde"}},
        {{"-p", "scene.gyr"}, {CCommandLineInfo::FilePrint, "scene.gyr"}},
        {{"-P", "scene.gyr"}, {CCommandLineInfo::FilePrint, "scene.gyr"}},
        {{"scene.gyr", "-p"}, {CCommandLineInfo::FilePrint, "scene.gyr"}},
        {{"-pt", "scene.gyr", "Office", "Driver", "lp0", "more"},
         {CCommandLineInfo::FilePrintTo, "scene.gyr", "Office", "Driver", "lp0"}},
        {{"-pt", "scene.gyr", "Office"}, {CCommandLineInfo::FilePrintTo, "scene.gyr", "Office"}},
        {{"-dde"}, {CCommandLineInfo::FileDDE}},
        {{"-Unregister"}, {CCommandLineInfo::AppUnregister}},
        {{"-unregserver"}, {CCommandLineInfo::AppUnregister}},
        {{"-Embedding"}, {.embedded = true}},
        {{"-automation", "scene.gyr"}, {CCommandLineInfo::FileOpen, "scene.gyr", "", "", "", false, true}},
        // Flags that mean nothing here are passed over.
        {{"-x", "scene.gyr", "-geometry"}, {CCommandLineInfo::FileOpen, "scene.gyr"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += " " + argument;
        EXPECT_EQ(Parse(c.arguments), c.expected) << "gyrolith" << line;
    }
}

// Checks both what ProcessShellCommand returns and the status it leaves in the application.
// Printing and DDE stop the start with 2, unregistering stops it with 0 because that is a success,
// and of the commands listed FileNothing alone lets it go on.
TEST(CommandLine, FormsThatCannotBeServedEndTheStartWithTheirStatus) {
    struct Case {
        Shell command;
        BOOL proceeds;
        int status;
    };
    const Case cases[] = {
        {CCommandLineInfo::FilePrint, FALSE, 2},
        {CCommandLineInfo::FilePrintTo, FALSE, 2},
        {CCommandLineInfo::FileDDE, FALSE, 2},
        {CCommandLineInfo::AppUnregister, FALSE, 0},
        {CCommandLineInfo::FileNothing, TRUE, 1},
        // Without a document template no frame comes up.
        {CCommandLineInfo::FileNew, FALSE, 1},
        {CCommandLineInfo::FileOpen, FALSE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.command));
        // A new application for each case, so that the status read below comes from this command
        // and not from the one before.
        CWinApp app;
        app.SetCommandLine({"gyrolith"});
        CCommandLineInfo info;
        // The command is set directly in the info, so the outcome does not depend on parsing; each
        // one also gets a file name, whether or not it uses it.
        info.m_nShellCommand = c.command;
        info.m_strFileName = "scene.gyr";
        EXPECT_EQ(app.ProcessShellCommand(info), c.proceeds);
        EXPECT_EQ(app.StartFailureStatus(), c.status);
        // No main window may be left behind, neither by a command that fails nor by FileNothing,
        // which proceeds without one.
        EXPECT_EQ(app.m_pMainWnd, nullptr);
    }
}

// Each argument must land in exactly one of the two lists, in its original order. For "-p
// scene.gyr --geometry 20x20 -reverse -dde", "--geometry" takes "20x20" along while "-reverse"
// takes nothing, so "-dde" stays with the program's "-p scene.gyr".
TEST(CommandLine, TheToolkitsOptionsTakeTheirValuesAndNothingElse) {
    using Arguments = std::vector<std::string>;
    struct Case {
        Arguments arguments, toolkit, program;
    };
    const Case cases[] = {
        {{"-style", "Fusion", "scene.gyr"}, {"-style", "Fusion"}, {"scene.gyr"}},
        {{"--style=Fusion", "scene.gyr"}, {"--style=Fusion"}, {"scene.gyr"}},
        {{"-stylesheet=a.qss", "--stylesheet", "b.qss"}, {"-stylesheet=a.qss", "--stylesheet", "b.qss"}, {}},
        // A value is a value, whatever it looks like.
        {{"-qwindowtitle", "--", "scene.gyr"}, {"-qwindowtitle", "--"}, {"scene.gyr"}},
        {{"-display", "-p", "scene.gyr"}, {"-display", "-p"}, {"scene.gyr"}},
        // The framework's flags and files stay in their order around them.
        {{"-p", "scene.gyr", "--geometry", "20x20", "-reverse", "-dde"},
         {"--geometry", "20x20", "-reverse"},
         {"-p", "scene.gyr", "-dde"}},
        // Not Qt's: forms it does not take, other spellings, and
        // whatever follows "--".
        {{"-platform=xcb", "-Style", "x", "--display=:1"}, {}, {"-platform=xcb", "-Style", "x", "--display=:1"}},
        {{"--", "-style", "Fusion"}, {}, {"--", "-style", "Fusion"}},
        // An option with its value missing takes nothing of the program's.
        {{"scene.gyr", "-platform"}, {"-platform"}, {"scene.gyr"}},
    };
    for (const Case& c : cases) {
        Arguments line{"gyrolith"};
        line.insert(line.end(), c.arguments.begin(), c.arguments.end());
        const ToolkitArguments split = SplitToolkitArguments(line);
        // Both lists start with the program's name, since each is an argument list in its own
        // right. The cases leave the name out, so an empty toolkit column, as for "-- -style
        // Fusion", expects a list of "gyrolith" alone.
        Arguments toolkit{"gyrolith"}, program{"gyrolith"};
        toolkit.insert(toolkit.end(), c.toolkit.begin(), c.toolkit.end());
        program.insert(program.end(), c.program.begin(), c.program.end());
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += " " + argument;
        EXPECT_EQ(split.toolkit, toolkit) << "gyrolith" << shown;
        EXPECT_EQ(split.program, program) << "gyrolith" << shown;
    }
}

}  // namespace
