/*
 * Moves values between a dialog's controls and the program's variables, one CDataExchange object
 * per pass. m_bSaveAndValidate sets the direction: TRUE reads the controls, FALSE fills them.
 * Preparing a control records where the focus goes if its value is refused, so a DDV_ check
 * belongs directly after the DDX_ call whose value it tests.
 */
#include "platform/framework/DataExchange.h"

#include "platform/framework/DataExchangeText.h"
#include "platform/framework/WinApp.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/MessageBoxes.h"
#include "platform/windowing/Windows.h"

namespace {

constexpr const char* kNotANumber = N_("Please enter a number.");
// TRANSLATORS: %1 and %2 are the least and the greatest number allowed.
constexpr const char* kNotInRange = N_("Please enter a number between %1 and %2.");

void Report(CDataExchange* pDX, const std::string& text) {
    ::MessageBox(pDX->m_pDlgWnd->m_hWnd, text.c_str(), AfxGetAppName(), MB_ICONEXCLAMATION | MB_OK);
    // Comes after the box has been answered, so the focus lands on the refused control.
    pDX->Fail();
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    if (m_bFailed)
        return;
    m_bFailed = TRUE;
    // Null when the dialog has no control with the prepared id; the pass then still counts as
    // failed, but the focus stays where it is.
    if (m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // The same exchange runs again on OK, so a window attached by the first pass is left as it is.
    if (pDX->m_bFailed || rControl.m_hWnd)
        return;
    if (HWND control = pDX->PrepareCtrl(nIDC))
        ::SubclassControl(control, &rControl);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::SendMessage(control, BM_GETCHECK) == BST_CHECKED ? 1 : 0;
    else
        ::SendMessage(control, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed)
        return;
    pDX->PrepareCtrl(nIDC);
    const std::vector<HWND> group = ::GetRadioGroup(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // Remains -1 when no button of the group is checked. Otherwise the value is the position in
    // the group: the third button gives 2. When filling, -1 matches no position and clears them
    // all.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    for (size_t index = 0; index < group.size(); ++index) {
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(group[index], BM_GETCHECK) == BST_CHECKED)
                value = int(index);
        } else {
            ::SendMessage(group[index], BM_SETCHECK, int(index) == value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// Six significant digits hide the float's rounding: 0.1f is shown as 0.1, not 0.100000001.
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    if (pDX->m_bFailed)
        return;
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        if (!ParseFloatText(::GetWindowText(control), value))
            Report(pDX, Tr(kNotANumber));
    } else {
        ::SetWindowText(control, FormatFloatG(value, 6).c_str());
    }
}

void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate)
        return;
    // Both limits are allowed values. The variable already holds the number read: with limits 1
    // and 100, typing 250 fails the pass but leaves 250 stored.
    if (value < minVal || value > maxVal)
        Report(pDX, FormatString2(Tr(kNotInRange), FormatFloatG(minVal, 6), FormatFloatG(maxVal, 6)));
}
