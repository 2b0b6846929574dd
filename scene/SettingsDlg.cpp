/*
 * Moves the settings between the dialog's controls and its members, with DoDataExchange serving
 * both directions, and bounds the two distances.
 */
#include "scene/SettingsDlg.h"

#include "app/Resource.h"

CSettingsDlg::CSettingsDlg(CWnd* pParent)
    : CDialog(IDD_SETTINGS, pParent),
      m_bWired(0),
      m_fCameraDistance(0.0f),
      m_fAxisDistance(0.0f),
      m_nDirection(-1),
      m_nAxis(-1) {}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AXIS_DISTANCE, m_editAxisDistance);
    DDX_Control(pDX, IDC_CAMERA_DISTANCE, m_editCameraDistance);
    DDX_Check(pDX, IDC_WIRED, m_bWired);
    DDX_Text(pDX, IDC_CAMERA_DISTANCE, m_fCameraDistance);
    // Checks the member just exchanged, so it must directly follow its DDX_Text.
    DDV_MinMaxFloat(pDX, m_fCameraDistance, 20.0f, 53.0f);
    DDX_Text(pDX, IDC_AXIS_DISTANCE, m_fAxisDistance);
    DDV_MinMaxFloat(pDX, m_fAxisDistance, 0.0f, 14.0f);
    DDX_Radio(pDX, IDC_CLOCKWISE, m_nDirection);
    DDX_Radio(pDX, IDC_AXIS_OX, m_nAxis);
}

BOOL CSettingsDlg::OnInitDialog() {
    // The base call comes first because it runs the exchange that attaches the edits used below.
    CDialog::OnInitDialog();
    // With ES_NUMBER this keeps a typed distance to two digits.
    m_editCameraDistance.LimitText(2);
    m_editAxisDistance.LimitText(2);
    return TRUE;
}
