#include "platform/shapes/AuxShapes.h"

#include <bit>
#include <cstdint>
#include <map>
#include <tuple>

namespace {

// The argument is keyed by its bits, so every distinct double (NaN included)
// gets a well-ordered key of its own.
using ListKey = std::tuple<AuxShape, AuxStyle, std::uint64_t>;

std::map<ListKey, GLuint>& ListCache()
{
    // Lives for the whole process and is never emptied: the program has one
    // context for its whole life, and the lists belong to it.
    static std::map<ListKey, GLuint> cache;
    return cache;
}

ListKey KeyFor(AuxShape shape, AuxStyle style, GLdouble size)
{
    return {shape, style, std::bit_cast<std::uint64_t>(size)};
}

void EmitVertex(const SolidVertex& v, GLdouble size)
{
    glVertex3d(v.x * size, v.y * size, v.z * size);
}

// Scaling the vertices ourselves, not through the matrix, keeps the normals at
// unit length with GL_NORMALIZE off.
void DrawFilled(const SolidGeometry& solid, GLdouble size)
{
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
void DrawWire(const SolidGeometry& solid, GLdouble size)
{
    for (std::size_t face = 0; face < solid.FaceCount(); ++face) {
        const SolidVertex n = solid.FaceNormal(face);
        glBegin(GL_LINE_LOOP);
        glNormal3d(n.x, n.y, n.z);
        for (const std::uint8_t index : solid.Face(face))
            EmitVertex(solid.vertices[index], size);
        glEnd();
    }
}

void Draw(AuxShape shape, AuxStyle style, GLdouble size)
{
    const SolidGeometry& solid = SolidGeometryFor(shape);
    if (style == AuxStyle::Solid)
        DrawFilled(solid, size);
    else
        DrawWire(solid, size);
}

void DrawCached(AuxShape shape, AuxStyle style, GLdouble size)
{
    auto& cache = ListCache();
    const ListKey key = KeyFor(shape, style, size);
    if (const auto found = cache.find(key); found != cache.end()) {
        glCallList(found->second);
        return;
    }
    const GLuint list = glGenLists(1);
    if (list == 0) {
        // No list to be had (no current context, or names exhausted): draw
        // directly and try again next time rather than cache a dead name.
        Draw(shape, style, size);
        return;
    }
    glNewList(list, GL_COMPILE_AND_EXECUTE);
    Draw(shape, style, size);
    glEndList();
    cache.emplace(key, list);
}

} // namespace

GLuint AuxShapeListFor(AuxShape shape, AuxStyle style, GLdouble size)
{
    const auto& cache = ListCache();
    const auto found = cache.find(KeyFor(shape, style, size));
    return found == cache.end() ? 0 : found->second;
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
