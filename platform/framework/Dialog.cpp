/*
 * Runs a modal dialog from a template resource and drives its data exchange. DoModal loads the
 * template and its pictures and hands both to the windowing layer with this object. The controls
 * are filled in OnInitDialog and read back in OnOK, both through UpdateData and the DoDataExchange
 * that a derived class overrides.
 */
#include "platform/framework/Dialog.h"

#include "platform/framework/DataExchange.h"
#include "platform/framework/Resources.h"
#include "platform/framework/WinApp.h"
#include "platform/windowing/Dialogs.h"

#include <vector>

GYROLITH_BEGIN_MESSAGE_MAP(CDialog, CWnd)
    // clang-format off
    WmInitDialog(&CDialog::OnInitDialog),
    Command(IDOK, &CDialog::OnOK),
    Command(IDCANCEL, &CDialog::OnCancel),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CWnd)

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    // Owns the template that is passed on by reference below, so it has to live until the dialog
    // has ended.
    LoadedDialog loaded;
    if (!AfxLoadDialog(m_nIDHelp, loaded))
        return -1;
    const DialogTemplate* dialog = &loaded.dialog;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // The dialog shows its pictures; finding them is ours.
    std::vector<DialogImage> images;
    for (const DialogControl& control : dialog->controls)
        if (control.kind == DialogControlKind::Icon)
            images.push_back({control.kind, control.imageId, AfxFindIcon(control.imageId)});
        else if (control.kind == DialogControlKind::Bitmap)
            images.push_back({control.kind, control.imageId, AfxFindBitmap(control.imageId)});
    return ::DialogBoxIndirect(owner ? owner->m_hWnd : nullptr, *dialog, this, images);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    // A fresh object for each pass, so a failure on one OK does not block the next try.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;  // the exchange has told the user and put the focus back
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
