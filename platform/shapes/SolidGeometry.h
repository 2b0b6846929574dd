#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <span>

// The five regular solids the kit draws, in the order the program numbers them.
enum class AuxShape { Tetrahedron, Cube, Octahedron, Dodecahedron, Icosahedron };

struct SolidVertex {
    double x;
    double y;
    double z;
};

// One regular solid at the kit's argument 1.0: its vertices, its faces as loops of
// vertex indices wound counter-clockwise seen from outside, and the primitive its
// filled form is drawn with. Drawing and tests read the same table, so what the
// tests prove about it is what reaches the screen.
struct SolidGeometry {
    AuxShape shape;
    std::span<const SolidVertex> vertices;
    std::span<const std::uint8_t> faceIndices;  // faceSize indices per face, faces back to back
    std::size_t faceSize;
    GLenum filledPrimitive;  // GL_TRIANGLES, GL_QUADS, or GL_POLYGON drawn once per face

    std::size_t FaceCount() const { return faceIndices.size() / faceSize; }
    std::span<const std::uint8_t> Face(std::size_t face) const {
        return faceIndices.subspan(face * faceSize, faceSize);
    }
    // Unit outward normal of a face; the kit never enables GL_NORMALIZE, so it
    // must already have length one.
    SolidVertex FaceNormal(std::size_t face) const;
};

const SolidGeometry& SolidGeometryFor(AuxShape shape);
std::span<const SolidGeometry> AllSolidGeometries();
