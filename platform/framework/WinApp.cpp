#include "platform/framework/WinApp.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Platform.h"
#include "platform/framework/Resources.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/EventLoop.h"
#include "platform/windowing/FileDialogs.h"
#include "platform/windowing/MessageBoxes.h"
#include "platform/windowing/TerminationSignals.h"
#include "platform/windowing/ToolkitMessages.h"
#include "platform/windowing/ToolkitOptions.h"
#include "platform/windowing/WindowIcons.h"
#include "platform/windowing/Windows.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {
CWinApp* g_app = nullptr;
}  // namespace

GYROLITH_BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
GYROLITH_END_MESSAGE_MAP(CCmdTarget)

CWinApp::CWinApp(LPCSTR lpszAppName) {
    if (lpszAppName) {
        // The name is copied, and m_pszAppName points into the copy, so the pointer must be set
        // again whenever m_strAppName changes. A null name is left for InitApplication to settle.
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.c_str();
    }
    g_app = this;
}

CWinApp::~CWinApp() {
    // A later application object may have taken the place; its registration must survive this
    // destructor.
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

const char* AfxGetAppName() { return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : Tr("Error"); }

int AfxMessageBox(LPCSTR lpszText, UINT nType) {
    CWnd* main = AfxGetMainWnd();
    return ::MessageBox(main ? main->m_hWnd : nullptr, lpszText, AfxGetAppName(), nType);
}

void CWinApp::SetCommandLine(std::vector<std::string> arguments) {
    m_arguments = std::move(arguments);
    // The directory and last extension are dropped: "/opt/demo.bin" gives "demo". An empty first
    // argument gives an empty stem, which the next line replaces.
    std::string exe = m_arguments.empty() ? "gyrolith" : std::filesystem::path(m_arguments[0]).stem().string();
    m_strExeName = exe.empty() ? "gyrolith" : exe;
    m_pszExeName = m_strExeName.c_str();
}

BOOL CWinApp::InitApplication() {
    if (!m_pszAppName) {
        // Unnamed applications take their name from the title string.
        m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);
        if (m_strAppName.empty())
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName.c_str();
    }
    // The application's icon is its icon resource with the lowest number:
    // every window that has none of its own shows it, a message box before
    // any frame too.
    if (const auto& icons = AfxProgramResources().icons; !icons.empty())
        ::SetApplicationIcon(AfxFindIcon(
            std::min_element(icons.begin(), icons.end(), [](auto& a, auto& b) { return a.id < b.id; })->id));
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

BOOL CWinApp::OnIdle(long) {
    if (m_pMainWnd)
        m_pMainWnd->OnIdleUpdateCmdUI();
    return FALSE;
}

int CWinApp::Run() {
    // The handler captures this, so it is removed again as soon as the loop ends. The result of
    // OnIdle is not used.
    SetIdleHandler([this] { OnIdle(0); });
    const int status = RunMessageLoop();
    SetIdleHandler({});
    const int exitStatus = ExitInstance();
    // ExitInstance runs in either case, but a nonzero loop status wins: 3 from the loop and 0 from
    // ExitInstance give 3.
    return status != 0 ? status : exitStatus;
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    std::string whyNone;
    m_profilePath = ProfileFile::DefaultPathFor(m_strExeName.empty() ? "gyrolith" : m_strExeName, &whyNone);
    if (m_profilePath.empty()) {
        // TRANSLATORS: %1 is the program's name, %2 why there is no profile.
        std::cerr << FillIn(Tr("%1: recent files will not be kept: %2"), {m_strExeName, whyNone}) << "\n";
    } else {
        std::string error;
        m_profile = ProfileFile::Load(m_profilePath, error);
        if (!error.empty())
            std::cerr << m_strExeName << ": " << error << "\n";
    }
    m_pRecentFileList = std::make_unique<CRecentFileList>("Recent File List", "File%d", int(nMaxMRU));
    m_pRecentFileList->ReadList(m_profile);
    m_nPreviewPages = m_profile.GetInt("Settings", "PreviewPages", 0);
    std::string damage;
    m_savedPlacement = ReadFramePlacement(m_profile, damage);
    if (!damage.empty())
        // TRANSLATORS: %1 is the program's name, %2 the name of a section of the profile, %3 what is wrong in it.
        std::cerr << FillIn(Tr("%1: the profile's [%2] section is damaged (%3); the window opens at its default size "
                               "and place"),
                            {m_strExeName, kFramePlacementSection, damage})
                  << "\n";
}

void CWinApp::SaveStdProfileSettings() {
    if (m_profilePath.empty() || !m_pRecentFileList)
        return;
    if (!m_profile.CanSave())
        return;  // what we could not read, we do not overwrite; said at start-up
    // Into the profile as it is now: another instance may have saved its own list meanwhile.
    const auto change = [this](ProfileFile& profile, std::string& error) {
        if (!m_pRecentFileList->WriteList(profile, error))
            return false;
        if (m_nPreviewPages != 0)
            profile.SetInt("Settings", "PreviewPages", m_nPreviewPages);
        if (m_closingPlacement && !WriteFramePlacement(profile, *m_closingPlacement)) {
            // TRANSLATORS: %1 is the name of a section of the profile.
            error = FillIn(Tr("its section [%1] cannot hold where the window was"), {kFramePlacementSection});
            return false;
        }
        return true;
    };
    std::string error;
    // At exit there is no window left to show a failure in.
    if (!ProfileFile::Update(m_profilePath, change, error))
        std::cerr << m_strExeName << ": " << error << "\n";
}

const std::vector<std::string>& CWinApp::RecentFiles() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<std::string> none;
    return m_pRecentFileList ? m_pRecentFileList->Paths() : none;
}

// Order matters: the template added first is the one used for new and opened documents.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_templates.emplace_back(pTemplate); }

void CWinApp::CloseAllDocTemplates() { m_templates.clear(); }

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
    std::string whyNot;
    if (m_pRecentFileList && lpszPathName && !m_pRecentFileList->Add(lpszPathName, whyNot))
        std::cerr << m_strExeName << ": " << whyNot << "\n";
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    // Only "-" starts a flag: every absolute path here starts with "/".
    bool flagsEnded = false;
    for (size_t i = 1; i < m_arguments.size(); ++i) {
        const std::string& argument = m_arguments[i];
        const bool last = i + 1 == m_arguments.size();
        if (!flagsEnded && argument == "--") {
            flagsEnded = true;
            continue;
        }
        // With arguments "-x", "--", "-y", ParseParam gets "x" as a flag, then "-y" as a plain
        // argument; the "--" itself is not passed on. A lone "-" is a plain argument too.
        const bool flag = !flagsEnded && argument.size() > 1 && argument[0] == '-';
        rCmdInfo.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag, last);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    const char* name = m_strExeName.c_str();
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew: OnFileNew(); return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // TRANSLATORS: %1 is the program's name.
        std::fprintf(stderr, "%s\n", FillIn(Tr("%1: printing is not supported; nothing was printed"), {name}).c_str());
        m_nStartFailureStatus = 2;
        return FALSE;
    case CCommandLineInfo::FileDDE:
        std::fprintf(stderr, "%s\n", FillIn(Tr("%1: DDE is not supported on this system"), {name}).c_str());
        m_nStartFailureStatus = 2;
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        std::fprintf(stderr, "%s\n",
                     FillIn(Tr("%1: no file type or service is registered; nothing to unregister"), {name}).c_str());
        m_nStartFailureStatus = 0;
        return FALSE;
    case CCommandLineInfo::FileNothing: return TRUE;
    }
    return FALSE;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
    if (m_templates.empty())
        return nullptr;
    return m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew() {
    // A null name asks the template for a new document instead of a file.
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    std::string path;
    // When the prompt yields no file name, the current document stays as it is.
    if (!PromptForFileName(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, FileDialogKind::Open, path))
        return;
    OpenDocumentFile(path.c_str());
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "%s\n", Tr("no application object"));
        return 1;
    }
    // Qt's options (-display, -style, --platform, ...) are its
    // own: the framework never reads them, nor the values they take.
    const ToolkitArguments split = SplitToolkitArguments(std::vector<std::string>(argv, argv + argc));
    const std::vector<std::string>& arguments = split.program;
    app->SetCommandLine(arguments);
    // Qt would drop such an option without a word.
    if (!split.missingValue.empty()) {
        // TRANSLATORS: %1 is the program's name, %2 one of Qt's options, as -display.
        const std::string refusal =
            FillIn(Tr("%1: option '%2' requires a value"), {app->m_pszExeName, split.missingValue}) + "\n";
        std::fputs(refusal.c_str(), stderr);
        return 2;
    }
    // The long options, answered before any window or display is needed,
    // as GNU programs answer them: the first one decides, and "--" ends
    // them. Other flags with one dash are the framework's
    // (ParseCommandLine), which takes neither -h nor -v, nor does Qt:
    // those two are --help and --version.
    for (size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        const std::string& argument = arguments[i];
        const bool wantsHelp = argument == "--help" || argument == "-h";
        const bool wantsVersion = argument == "--version" || argument == "-v";
        if (!wantsHelp && !wantsVersion && (argument.size() < 3 || argument.compare(0, 2, "--") != 0))
            continue;
        if (wantsVersion) {
            const VersionResource& version = AfxProgramResources().version;
            std::printf("%s %s\n%s\n%s\n", version.internalName, version.productVersion, version.legalCopyright,
                        Tr(version.license));
            return 0;
        }
        if (wantsHelp) {
            const std::string help =
                // TRANSLATORS: %1 is the program's name. The options and the
                // variables' names stay as they are; keep the lines under 80 columns.
                FillIn(Tr("Usage: %1 [OPTION] [FILE]\n"
                          "Show a spinning, lit regular solid. A FILE given is opened and added to the\n"
                          "recent-file list.\n\n"
                          "  -h, --help     display this help and exit\n"
                          "  -v, --version  output version information and exit\n\n"
                          "The window opens on Wayland where WAYLAND_DISPLAY names a compositor, else on\n"
                          "the X display DISPLAY names; QT_QPA_PLATFORM, when set, chooses.\n"
                          "The toolkit's own options (-display, -platform, -style, -geometry, ...; see\n"
                          "gyrolith(1)) are taken as it documents them, with one dash or two.\n"),
                       {app->m_pszExeName});
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        // TRANSLATORS: %1 is the program's name, %2 the option it does not know.
        const std::string refusal = FillIn(Tr("%1: unrecognized option '%2'\nTry '%1 --help' for more information.\n"),
                                           {app->m_pszExeName, argument});
        std::fputs(refusal.c_str(), stderr);
        return 2;
    }
    // Everything the platform holds goes with this object, before the
    // program's own objects do.
    Platform platform;
    std::string error;
    switch (platform.Start(argc, argv, error)) {
    case PlatformStart::Ready: break;
    case PlatformStart::Ended: return 0;  // nothing read yet, so nothing to keep
    case PlatformStart::NoDisplay: std::fprintf(stderr, "%s: %s\n", app->m_pszExeName, error.c_str()); return 1;
    }
    // A signal that came while Qt started: the profile is not read
    // yet, and is left as it is.
    if (TerminationRequested())
        return 0;
    if (!app->InitApplication())
        return 1;
    // A display that goes away ends the process from inside Qt:
    // the session's recent files are written on the way out all the same.
    SetDisplayLostHandler([app] { app->SaveStdProfileSettings(); });
    int status;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app->ExitInstance();
        // A start cut short by a signal ends as the signal asked.
        status = TerminationRequested() ? 0 : app->StartFailureStatus();
    } else {
        status = app->Run();
    }
    // Written at exit already, and not again.
    SetDisplayLostHandler({});
    // The documents and their templates go while the windows they might
    // still name exist.
    app->CloseAllDocTemplates();
    return status;
}
