#pragma once
#include "platform/framework/Framework.h"

#include <cstdint>

// The scene settings: which solid is drawn, how, and how it spins.
class CGyrolithDoc : public CDocument {
    GYROLITH_RUNTIME_CLASS(CGyrolithDoc)
    GYROLITH_MESSAGE_MAP()

public:
    CGyrolithDoc();
    ~CGyrolithDoc() override;
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;

    void OnSolidTetrahedron();
    void OnSolidHexahedron();
    void OnSolidOctahedron();
    void OnSolidDodecahedron();
    void OnSolidIcosahedron();
    void OnSettings();
    void OnUpdateSolidTetrahedron(CCmdUI* pCmdUI);
    void OnUpdateSolidHexahedron(CCmdUI* pCmdUI);
    void OnUpdateSolidOctahedron(CCmdUI* pCmdUI);
    void OnUpdateSolidDodecahedron(CCmdUI* pCmdUI);
    void OnUpdateSolidIcosahedron(CCmdUI* pCmdUI);

    std::int32_t m_nSolid;      // 1 tetrahedron ... 5 icosahedron
    std::int32_t m_nDirection;  // 0 clockwise, 1 counter-clockwise
    std::int32_t m_nAxis;       // 0 OX, 1 OY, 2 OZ
    float m_fAxisDistance;      // tenths of a scene unit
    float m_fCameraDistance;    // tenths of a scene unit
    bool m_bWired;

private:
    void SelectSolid(std::int32_t nSolid);
};
