#pragma once
// A dialog's template, its controls and their styles come with it
// (Dialogs.h), so that the program writes its templates against the framework.
#include "platform/framework/Wnd.h"
#include "platform/windowing/Dialogs.h"

class CDataExchange;

// A modal dialog on a dialog template: data exchange fills the controls when
// it opens and reads them back, validated, on OK.
class CDialog : public CWnd {
    GYROLITH_MESSAGE_MAP()

public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL, or -1 when the template is missing or cannot be shown.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(int nResult);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;
};
