/*
 * Draws one lit tetrahedron with fixed-function OpenGL. The setup leaves depth, material and light
 * state in the current context and the draw relies on it, so setup has to come first, in the same
 * context.
 */
#include "FirstScene.h"

#include "platform/shapes/AuxShapes.h"

#include <GL/glu.h>

namespace {
const GLfloat kEmission[] = {0.1f, 0.1f, 0.1f, 0.1f};
const GLfloat kSpecular[] = {0.0001f, 0.0001f, 0.0001f, 0.0001f};
const GLfloat kDiffuse[] = {0.2f, 0.2f, 0.0f, 1.0f};
const GLfloat kLightPosition[] = {1.0f, 1.0f, -0.5f, -1.0f};
const GLfloat kAmbient[] = {0.3f, 1.0f, -1.0f, -1.0f};
}  // namespace

void SetUpFirstScene() {
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glMaterialfv(GL_FRONT, GL_EMISSION, kEmission);
    glMaterialfv(GL_FRONT, GL_SPECULAR, kSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 5.0f);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, kDiffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
}

void DrawFirstScene(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The height must be positive, since it divides here; 800 by 400 gives an aspect of 2.
    gluPerspective(45.0, double(width) / double(height), 3.0, 7.0);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The modelview matrix is not reset here, so without the push and pop the transforms would
    // pile up from frame to frame.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -5.0f);
    glRotatef(-2.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 1.0f, 0.0f);
    auxSolidTetrahedron(1.0);
    glPopMatrix();
    glFinish();
}
