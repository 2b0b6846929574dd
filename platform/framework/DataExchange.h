#pragma once
#include "platform/framework/Wnd.h"

class CDialog;

// One pass of dialog data exchange. The first failure stops it: every later
// DDX_/DDV_ call of the pass does nothing, so the user hears of one problem.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The edit whose value is exchanged next; a failure goes back to it.
    HWND PrepareEditCtrl(int nIDC);
    HWND PrepareCtrl(int nIDC);
    // Ends the pass after a failure has been reported: the focus goes back
    // to the last edit with all its text selected.
    void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;

private:
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
