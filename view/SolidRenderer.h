#pragma once
#include "platform/opengl/OpenGL.h"

// Draws the selected solid and turns it a step further each frame.
class CSolidRenderer {
public:
    virtual ~CSolidRenderer();

    void SetMaterial(const GLfloat* emission, const GLfloat* specular, const GLfloat* diffuse, GLfloat shininess);
    // Multiplies this frame's spin onto the modelview matrix, then advances the angle.
    void Spin(bool bCounterClockwise, int nAxis, float fCameraDistance, float fAxisDistance);
    void DrawSolid(int nSolid, bool bWired);

    float m_fSpinAngle;  // degrees
};
