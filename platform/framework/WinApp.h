#pragma once
#include "platform/framework/CmdTarget.h"
#include "platform/framework/CommandLineInfo.h"
#include "platform/framework/FramePlacement.h"
#include "platform/framework/ProfileFile.h"
#include "platform/framework/RecentFileList.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

// The application: start-up, the message loop, the profile with its recent
// files and the main frame's placement, and the document templates.
class CWinApp : public CCmdTarget {
    GYROLITH_MESSAGE_MAP()

public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL OnIdle(long lCount);

    BOOL Enable3dControlsStatic() { return TRUE; }
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    void AddDocTemplate(CDocTemplate* pTemplate);
    // Deletes the templates and what they still hold, as the application does at its end.
    void CloseAllDocTemplates();
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual void AddToRecentFileList(LPCSTR lpszPathName);

    void OnFileNew();
    void OnFileOpen();

    // The command line the program was started with, and where its profile lives.
    void SetCommandLine(std::vector<std::string> arguments);
    const std::filesystem::path& ProfilePath() const { return m_profilePath; }
    const std::vector<std::string>& RecentFiles() const;
    // Where the main frame was left when the program last ended, from the
    // profile (null without, or with a damaged section); and where it is
    // left now, which the profile keeps at exit.
    const FramePlacement* SavedFramePlacement() const { return m_savedPlacement ? &*m_savedPlacement : nullptr; }
    void SetClosingFramePlacement(const FramePlacement& placement) { m_closingPlacement = placement; }
    // The exit status of a start that ended before the message loop.
    int StartFailureStatus() const { return m_nStartFailureStatus; }

    const char* m_pszAppName = nullptr;
    const char* m_pszExeName = nullptr;
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

protected:
    std::string m_strAppName;
    std::string m_strExeName;
    std::vector<std::string> m_arguments;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    ProfileFile m_profile;
    std::optional<FramePlacement> m_savedPlacement;
    std::optional<FramePlacement> m_closingPlacement;
    std::filesystem::path m_profilePath;
    int m_nPreviewPages = 0;
    int m_nStartFailureStatus = 1;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
const char* AfxGetAppName();
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK);
// The framework's entry point: start-up, message loop, exit status.
int AfxWinMain(int argc, char** argv);
