/*
 * Holds the five regular solids as constant tables and computes their face normals. Each solid is
 * a vertex array plus a flat array of vertex indices, cut into faces of 3, 4 or 5; kSolids joins
 * the two with the GL primitive that fills them. SolidGeometryFor looks a solid up by its shape,
 * and FaceNormal derives a normal from the order of a face's indices, so that order matters as
 * much as the positions.
 */
#include "platform/shapes/SolidGeometry.h"

#include <array>
#include <cassert>
#include <cmath>

namespace {

// The vertex sets and orientations the program's pictures were made with; the
// cube is sized by its edge, the others have (about) unit circumradius.

// clang-format off
constexpr double kTetra = 0.5773502691896258; // 1 / sqrt(3)
// Four alternate corners of a cube. With each coordinate at 1 / sqrt(3) the distance from the
// origin is 1.
constexpr std::array<SolidVertex, 4> kTetrahedronVertices{{
    {kTetra, kTetra, kTetra},
    {kTetra, -kTetra, -kTetra},
    {-kTetra, kTetra, -kTetra},
    {-kTetra, -kTetra, kTetra},
}};
// One face per row, counter-clockwise seen from outside; reversing a row turns its normal inward.
// The array size is spelled out, so a row too many fails to compile, but a missing one is filled
// with zeros.
constexpr std::array<std::uint8_t, 4 * 3> kTetrahedronFaces{
    2, 0, 1,
    1, 0, 3,
    3, 0, 2,
    2, 1, 3,
};

// The index spells the corner in binary, x as 4, y as 2 and z as 1: corner 6 is +x, +y, -z. The
// face rows rely on this order.
constexpr std::array<SolidVertex, 8> kCubeVertices{{
    {-0.5, -0.5, -0.5},
    {-0.5, -0.5, 0.5},
    {-0.5, 0.5, -0.5},
    {-0.5, 0.5, 0.5},
    {0.5, -0.5, -0.5},
    {0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5},
    {0.5, 0.5, 0.5},
}};
constexpr std::array<std::uint8_t, 6 * 4> kCubeFaces{
    2, 0, 1, 3, // -x
    1, 0, 4, 5, // -y
    4, 0, 2, 6, // -z
    3, 1, 5, 7, // +z
    6, 2, 3, 7, // +y
    5, 4, 6, 7, // +x
};

// Opposite points sit in pairs (0 and 1, 2 and 3, 4 and 5), and each face takes one from each
// pair.
constexpr std::array<SolidVertex, 6> kOctahedronVertices{{
    {1.0, 0.0, 0.0},
    {-1.0, 0.0, 0.0},
    {0.0, 1.0, 0.0},
    {0.0, -1.0, 0.0},
    {0.0, 0.0, 1.0},
    {0.0, 0.0, -1.0},
}};
constexpr std::array<std::uint8_t, 8 * 3> kOctahedronFaces{
    4, 0, 2,
    2, 0, 5,
    3, 0, 4,
    5, 0, 3,
    2, 1, 4,
    5, 1, 2,
    4, 1, 3,
    3, 1, 5,
};

constexpr double kPhi = 1.618033988749895;
constexpr double kInvPhi = 0.6180339887498948;
// The divisor is slightly below sqrt(3), so the vertices lie about 1.0012 from the origin.
constexpr double kDodeca = 0.5780346820809249; // 1 / 1.73
constexpr double kDodecaA = kDodeca;
constexpr double kDodecaB = kDodeca * kPhi;
constexpr double kDodecaC = kDodeca * kInvPhi;
// Eight cube corners, then three rectangles of four in the planes x = 0, y = 0 and z = 0. All
// twenty share one radius, because kPhi squared plus kInvPhi squared is 3.
constexpr std::array<SolidVertex, 20> kDodecahedronVertices{{
    {kDodecaA, kDodecaA, kDodecaA},
    {kDodecaA, kDodecaA, -kDodecaA},
    {kDodecaA, -kDodecaA, kDodecaA},
    {kDodecaA, -kDodecaA, -kDodecaA},
    {-kDodecaA, kDodecaA, kDodecaA},
    {-kDodecaA, kDodecaA, -kDodecaA},
    {-kDodecaA, -kDodecaA, kDodecaA},
    {-kDodecaA, -kDodecaA, -kDodecaA},
    {0.0, kDodecaB, kDodecaC},
    {0.0, kDodecaB, -kDodecaC},
    {0.0, -kDodecaB, kDodecaC},
    {0.0, -kDodecaB, -kDodecaC},
    {kDodecaC, 0.0, kDodecaB},
    {kDodecaC, 0.0, -kDodecaB},
    {-kDodecaC, 0.0, kDodecaB},
    {-kDodecaC, 0.0, -kDodecaB},
    {kDodecaB, kDodecaC, 0.0},
    {kDodecaB, -kDodecaC, 0.0},
    {-kDodecaB, kDodecaC, 0.0},
    {-kDodecaB, -kDodecaC, 0.0},
}};
constexpr std::array<std::uint8_t, 12 * 5> kDodecahedronFaces{
    9, 8, 0, 16, 1,
    17, 16, 0, 12, 2,
    14, 12, 0, 8, 4,
    3, 13, 1, 16, 17,
    5, 9, 1, 13, 15,
    3, 17, 2, 10, 11,
    6, 10, 2, 12, 14,
    15, 13, 3, 11, 7,
    5, 18, 4, 8, 9,
    6, 14, 4, 18, 19,
    19, 18, 5, 15, 7,
    11, 10, 6, 19, 7,
};

// The squares of the two add up to 1, which puts every vertex on the unit sphere; their ratio is
// the golden ratio.
constexpr double kIcoA = 0.5257311121191336;
constexpr double kIcoB = 0.8506508083520399;
constexpr std::array<SolidVertex, 12> kIcosahedronVertices{{
    {kIcoA, 0.0, kIcoB},
    {kIcoA, 0.0, -kIcoB},
    {-kIcoA, 0.0, kIcoB},
    {-kIcoA, 0.0, -kIcoB},
    {0.0, kIcoB, kIcoA},
    {0.0, kIcoB, -kIcoA},
    {0.0, -kIcoB, kIcoA},
    {0.0, -kIcoB, -kIcoA},
    {kIcoB, kIcoA, 0.0},
    {kIcoB, -kIcoA, 0.0},
    {-kIcoB, kIcoA, 0.0},
    {-kIcoB, -kIcoA, 0.0},
}};
constexpr std::array<std::uint8_t, 20 * 3> kIcosahedronFaces{
    2, 0, 4,
    6, 0, 2,
    4, 0, 8,
    9, 0, 6,
    8, 0, 9,
    5, 1, 3,
    3, 1, 7,
    8, 1, 5,
    7, 1, 9,
    9, 1, 8,
    10, 2, 4,
    6, 2, 11,
    11, 2, 10,
    5, 3, 10,
    11, 3, 7,
    10, 3, 11,
    5, 4, 8,
    10, 4, 5,
    9, 6, 7,
    7, 6, 11,
};

// Indexed by AuxShape.
constexpr std::array<SolidGeometry, 5> kSolids{{
    {AuxShape::Tetrahedron, kTetrahedronVertices, kTetrahedronFaces, 3, GL_TRIANGLES},
    {AuxShape::Cube, kCubeVertices, kCubeFaces, 4, GL_QUADS},
    {AuxShape::Octahedron, kOctahedronVertices, kOctahedronFaces, 3, GL_TRIANGLES},
    {AuxShape::Dodecahedron, kDodecahedronVertices, kDodecahedronFaces, 5, GL_POLYGON},
    {AuxShape::Icosahedron, kIcosahedronVertices, kIcosahedronFaces, 3, GL_TRIANGLES},
}};
// clang-format on

}  // namespace

// For the cube's +x face (5, 4, 6, 7) the sums come to (2, 0, 0), twice the face's area along its
// normal, and dividing by the length 2 gives (1, 0, 0).
SolidVertex SolidGeometry::FaceNormal(std::size_t face) const {
    // Newell's method: the summed cross products of a counter-clockwise loop
    // point out of the solid, whatever vertex the loop starts at.
    const auto loop = Face(face);
    SolidVertex n{0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const SolidVertex& p = vertices[loop[i]];
        // The modulo joins the last vertex back to the first; without that closing edge the sum
        // would be wrong.
        const SolidVertex& q = vertices[loop[(i + 1) % loop.size()]];
        n.x += (p.y - q.y) * (p.z + q.z);
        n.y += (p.z - q.z) * (p.x + q.x);
        n.z += (p.x - q.x) * (p.y + q.y);
    }
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A face with no area would divide by zero below.
    assert(length > 0.0);
    return {n.x / length, n.y / length, n.z / length};
}

// The enumerator's value is the row in kSolids, so a change to the order of one needs the same
// change in the other. The assert catches a mismatch in builds that keep asserts.
const SolidGeometry& SolidGeometryFor(AuxShape shape) {
    const auto& solid = kSolids[static_cast<std::size_t>(shape)];
    assert(solid.shape == shape);
    return solid;
}

// The span views static data, so it stays valid for the whole run.
std::span<const SolidGeometry> AllSolidGeometries() { return kSolids; }
