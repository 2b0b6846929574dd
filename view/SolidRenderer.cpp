#include "view/SolidRenderer.h"

#include "platform/shapes/AuxShapes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

CSolidRenderer::~CSolidRenderer() = default;

void CSolidRenderer::SetMaterial(const GLfloat* emission, const GLfloat* specular, const GLfloat* diffuse,
                                 GLfloat shininess) {
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
}

void CSolidRenderer::Spin(bool bCounterClockwise, int nAxis, float fCameraDistance, float fAxisDistance) {
    const int sign = bCounterClockwise ? 1 : -1;
    // A whole number of degrees with the sign of the direction: a change of
    // direction mirrors the angle.
    m_fSpinAngle = float(std::abs(static_cast<std::int32_t>(m_fSpinAngle)) * sign);

    glTranslatef(0.0f, 0.0f, fCameraDistance * -0.1f);
    const float d = fAxisDistance * 0.1f;
    switch (nAxis) {
    case 0:
        glRotatef(m_fSpinAngle, 1.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, d, 0.0f);
        break;
    case 1:
        glRotatef(m_fSpinAngle, 0.0f, 1.0f, 0.0f);
        glTranslatef(d, 0.0f, 0.0f);
        break;
    case 2:
        glRotatef(m_fSpinAngle, 0.0f, 0.0f, 1.0f);
        glTranslatef(0.0f, d, 0.0f);
        break;
    default: break;
    }

    m_fSpinAngle += float(3 * sign);
    // Kept within one turn, sign and orientation unchanged, so that steps of
    // 3 stay exact however long the spin runs.
    m_fSpinAngle = std::fmod(m_fSpinAngle, 360.0f);
}

void CSolidRenderer::DrawSolid(int nSolid, bool bWired) {
    switch (nSolid) {
    case 1: bWired ? auxWireTetrahedron(1.0) : auxSolidTetrahedron(1.0); break;
    case 2: bWired ? auxWireCube(1.0) : auxSolidCube(1.0); break;
    case 3: bWired ? auxWireOctahedron(1.0) : auxSolidOctahedron(1.0); break;
    case 4: bWired ? auxWireDodecahedron(1.0) : auxSolidDodecahedron(1.0); break;
    case 5: bWired ? auxWireIcosahedron(1.0) : auxSolidIcosahedron(1.0); break;
    default: break;
    }
}
