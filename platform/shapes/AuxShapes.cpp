#include "platform/shapes/AuxShapes.h"

#include "platform/opengl/ContextLists.h"
#include "platform/opengl/Contexts.h"

#include <bit>
#include <cstdint>

namespace {

// The kit's lists among those of the current context: the argument is keyed
// by its bits, so every distinct double (NaN included) has a key of its own.
constexpr char kKitLists = 0;

ContextListKey KeyFor(AuxShape shape, AuxStyle style, GLdouble size) {
    return {&kKitLists, std::uint64_t(shape) * 2 + std::uint64_t(style), std::bit_cast<std::uint64_t>(size)};
}

void EmitVertex(const SolidVertex& v, GLdouble size) { glVertex3d(v.x * size, v.y * size, v.z * size); }

// Scaling the vertices ourselves, not through the matrix, keeps the normals at
// unit length with GL_NORMALIZE off.
void DrawFilled(const SolidGeometry& solid, GLdouble size) {
    const bool onePrimitivePerFace = solid.filledPrimitive == GL_POLYGON;
    if (!onePrimitivePerFace)
        glBegin(solid.filledPrimitive);
    for (std::size_t face = 0; face < solid.FaceCount(); ++face) {
        const SolidVertex n = solid.FaceNormal(face);
        if (onePrimitivePerFace)
            glBegin(GL_POLYGON);
        glNormal3d(n.x, n.y, n.z);
        for (const std::uint8_t index : solid.Face(face))
            EmitVertex(solid.vertices[index], size);
        if (onePrimitivePerFace)
            glEnd();
    }
    if (!onePrimitivePerFace)
        glEnd();
}

// Every face outlined on its own with its own normal, so the lines are lit like
// the faces they bound and each edge is drawn twice.
void DrawWire(const SolidGeometry& solid, GLdouble size) {
    for (std::size_t face = 0; face < solid.FaceCount(); ++face) {
        const SolidVertex n = solid.FaceNormal(face);
        glBegin(GL_LINE_LOOP);
        glNormal3d(n.x, n.y, n.z);
        for (const std::uint8_t index : solid.Face(face))
            EmitVertex(solid.vertices[index], size);
        glEnd();
    }
}

void Draw(AuxShape shape, AuxStyle style, GLdouble size) {
    const SolidGeometry& solid = SolidGeometryFor(shape);
    if (style == AuxStyle::Solid)
        DrawFilled(solid, size);
    else
        DrawWire(solid, size);
}

void DrawCached(AuxShape shape, AuxStyle style, GLdouble size) {
    const ContextListKey key = KeyFor(shape, style, size);
    if (const GLuint list = FindContextList(key)) {
        glCallList(list);
        return;
    }
    const GLuint list = glGenLists(1);
    if (list == 0) {
        // No list to be had (no current context, or names exhausted): draw
        // directly and try again next time rather than keep a dead name.
        Draw(shape, style, size);
        return;
    }
    glNewList(list, GL_COMPILE_AND_EXECUTE);
    Draw(shape, style, size);
    glEndList();
    if (!KeepContextList(key, list))
        glDeleteLists(list, 1);  // a context the platform did not make keeps nothing
}

}  // namespace

GLuint AuxShapeListFor(AuxShape shape, AuxStyle style, GLdouble size) {
    return FindContextList(KeyFor(shape, style, size));
}

void auxSolidTetrahedron(GLdouble radius) { DrawCached(AuxShape::Tetrahedron, AuxStyle::Solid, radius); }
void auxWireTetrahedron(GLdouble radius) { DrawCached(AuxShape::Tetrahedron, AuxStyle::Wire, radius); }
void auxSolidCube(GLdouble size) { DrawCached(AuxShape::Cube, AuxStyle::Solid, size); }
void auxWireCube(GLdouble size) { DrawCached(AuxShape::Cube, AuxStyle::Wire, size); }
void auxSolidOctahedron(GLdouble radius) { DrawCached(AuxShape::Octahedron, AuxStyle::Solid, radius); }
void auxWireOctahedron(GLdouble radius) { DrawCached(AuxShape::Octahedron, AuxStyle::Wire, radius); }
void auxSolidDodecahedron(GLdouble radius) { DrawCached(AuxShape::Dodecahedron, AuxStyle::Solid, radius); }
void auxWireDodecahedron(GLdouble radius) { DrawCached(AuxShape::Dodecahedron, AuxStyle::Wire, radius); }
void auxSolidIcosahedron(GLdouble radius) { DrawCached(AuxShape::Icosahedron, AuxStyle::Solid, radius); }
void auxWireIcosahedron(GLdouble radius) { DrawCached(AuxShape::Icosahedron, AuxStyle::Wire, radius); }
