/*
 * Starts the program and answers its application-wide commands. InitInstance registers the
 * template that joins document, frame and view before it processes the command line, because
 * opening a document needs that template. The message map routes New and Open to the framework.
 */
#include "app/GyrolithApp.h"

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "scene/GyrolithDoc.h"
#include "view/GyrolithView.h"

CGyrolithApp theApp;

GYROLITH_BEGIN_MESSAGE_MAP(CGyrolithApp, CWinApp)
    // clang-format off
    Command(ID_APP_ABOUT, &CGyrolithApp::OnAppAbout),
    Command(ID_FILE_NEW, &CWinApp::OnFileNew),
    Command(ID_FILE_OPEN, &CWinApp::OnFileOpen),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CWinApp)

BOOL CGyrolithApp::InitInstance() {
    Enable3dControlsStatic();
    LoadStdProfileSettings(4);

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS<CGyrolithDoc>(), RUNTIME_CLASS<CMainFrame>(),
                                          RUNTIME_CLASS<CGyrolithView>()));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    // The main window exists only after the shell command has succeeded.
    m_pMainWnd->SetWindowText(AfxTranslate("Gyrolith"));
    CWinApp::OnFileNew();
    return TRUE;
}

void CGyrolithApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
