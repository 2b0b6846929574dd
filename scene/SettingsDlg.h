#pragma once
#include "platform/framework/DataExchange.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/Edit.h"

#include <cstdint>

// Edits the camera and axis distances, the spin axis and direction and the
// wire-frame flag; the document copies them in and, on OK, back.
class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd* pParent = nullptr);
    ~CSettingsDlg() override;

    CEdit m_editAxisDistance;
    CEdit m_editCameraDistance;
    std::int32_t m_bWired;
    float m_fCameraDistance;
    float m_fAxisDistance;
    std::int32_t m_nDirection;
    std::int32_t m_nAxis;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
