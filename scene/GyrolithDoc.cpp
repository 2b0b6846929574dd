/*
 * Holds the scene settings and changes them in answer to commands. The message map leads each
 * solid's command to a handler that stores its number through SelectSolid, and the matching update
 * handler compares the stored number with the same constant to set the check mark. The settings
 * command edits copies in a modal dialog. Either way the fields change first and UpdateAllViews
 * follows, so a view that reads them during the update finds the new values.
 */
#include "scene/GyrolithDoc.h"

#include "app/Resource.h"
#include "scene/SettingsDlg.h"

GYROLITH_IMPLEMENT_RUNTIME_CLASS(CGyrolithDoc, CDocument, true)

GYROLITH_BEGIN_MESSAGE_MAP(CGyrolithDoc, CDocument)
    // clang-format off
    Command(ID_SOLID_TETRAHEDRON, &CGyrolithDoc::OnSolidTetrahedron),
    Command(ID_SOLID_HEXAHEDRON, &CGyrolithDoc::OnSolidHexahedron),
    Command(ID_SOLID_OCTAHEDRON, &CGyrolithDoc::OnSolidOctahedron),
    Command(ID_SOLID_DODECAHEDRON, &CGyrolithDoc::OnSolidDodecahedron),
    Command(ID_SOLID_ICOSAHEDRON, &CGyrolithDoc::OnSolidIcosahedron),
    Command(ID_SETTINGS, &CGyrolithDoc::OnSettings),
    UpdateCommandUI(ID_SOLID_TETRAHEDRON, &CGyrolithDoc::OnUpdateSolidTetrahedron),
    UpdateCommandUI(ID_SOLID_HEXAHEDRON, &CGyrolithDoc::OnUpdateSolidHexahedron),
    UpdateCommandUI(ID_SOLID_OCTAHEDRON, &CGyrolithDoc::OnUpdateSolidOctahedron),
    UpdateCommandUI(ID_SOLID_DODECAHEDRON, &CGyrolithDoc::OnUpdateSolidDodecahedron),
    UpdateCommandUI(ID_SOLID_ICOSAHEDRON, &CGyrolithDoc::OnUpdateSolidIcosahedron),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CDocument)

CGyrolithDoc::CGyrolithDoc()
    : m_nSolid(1), m_nDirection(0), m_nAxis(0), m_fAxisDistance(10.0f), m_fCameraDistance(50.0f), m_bWired(false) {}

CGyrolithDoc::~CGyrolithDoc() = default;

BOOL CGyrolithDoc::OnNewDocument() {
    // The settings outlive New: only the framework's part is reset.
    return CDocument::OnNewDocument() ? TRUE : FALSE;
}

// Nothing is written or read here, so the settings do not travel with a document.
void CGyrolithDoc::Serialize(CArchive&) {}

// Choosing the solid that is already current still updates the views.
void CGyrolithDoc::SelectSolid(std::int32_t nSolid) {
    m_nSolid = nSolid;
    UpdateAllViews(nullptr, 0, nullptr);
}

void CGyrolithDoc::OnSolidTetrahedron() { SelectSolid(1); }
void CGyrolithDoc::OnSolidHexahedron() { SelectSolid(2); }
void CGyrolithDoc::OnSolidOctahedron() { SelectSolid(3); }
void CGyrolithDoc::OnSolidDodecahedron() { SelectSolid(4); }
void CGyrolithDoc::OnSolidIcosahedron() { SelectSolid(5); }

// These numbers must match the ones the command handlers pass: after SelectSolid(3) only the
// octahedron's test holds.
void CGyrolithDoc::OnUpdateSolidTetrahedron(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nSolid == 1); }
void CGyrolithDoc::OnUpdateSolidHexahedron(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nSolid == 2); }
void CGyrolithDoc::OnUpdateSolidOctahedron(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nSolid == 3); }
void CGyrolithDoc::OnUpdateSolidDodecahedron(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nSolid == 4); }
void CGyrolithDoc::OnUpdateSolidIcosahedron(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nSolid == 5); }

void CGyrolithDoc::OnSettings() {
    CSettingsDlg dlg;
    dlg.m_fCameraDistance = m_fCameraDistance;
    dlg.m_bWired = m_bWired ? 1 : 0;
    dlg.m_fAxisDistance = m_fAxisDistance;
    dlg.m_nAxis = m_nAxis;
    dlg.m_nDirection = m_nDirection;
    if (dlg.DoModal() == IDOK) {
        m_fCameraDistance = dlg.m_fCameraDistance;
        // The dialog keeps the flag as an integer, so 0 becomes false and anything else true.
        m_bWired = dlg.m_bWired != 0;
        m_nAxis = dlg.m_nAxis;
        m_nDirection = dlg.m_nDirection;
        m_fAxisDistance = dlg.m_fAxisDistance;
        UpdateAllViews(nullptr, 0, nullptr);
    }
}
