/*
 * Holds the geometry of five regular solids against facts worked out independently of it. Cases
 * states the expected vertices, size and face layout of each solid, and every parameterized test
 * runs once per case on the geometry that SolidGeometryFor returns for that shape. The tests go
 * from the vertices to single faces, then to the winding and normals, and last to how the faces
 * join into one surface. The solids are centred on the origin, so the direction from the origin to
 * a face's centre serves as that face's outward direction.
 */
#include "platform/shapes/SolidGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// For values that should agree up to rounding. Lengths built from several steps get 1e-9 instead,
// and sign checks ask for a margin of 1e-6 so that rounding noise around zero cannot pass.
constexpr double kEps = 1e-12;

struct Vec {
    double x, y, z;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec ToVec(const SolidVertex& v) { return {v.x, v.y, v.z}; }

// Every sign combination of the non-zero coordinates of each pattern, scaled.
std::vector<Vec> SignFlips(std::vector<Vec> patterns, double scale) {
    std::vector<Vec> out;
    for (const Vec& p : patterns)
        for (double sx : {1.0, -1.0})
            for (double sy : {1.0, -1.0})
                for (double sz : {1.0, -1.0}) {
                    // A zero coordinate takes only the plus sign, or the same point would come out
                    // twice. So {1, 1, 1} gives 8 points, {0, phi, 1/phi} gives 4 and {1, 0, 0}
                    // gives 2; the dodecahedron's patterns give 8 + 4 + 4 + 4 = 20.
                    if ((p.x == 0 && sx < 0) || (p.y == 0 && sy < 0) || (p.z == 0 && sz < 0))
                        continue;
                    out.push_back(Vec{p.x * sx, p.y * sy, p.z * sz} * scale);
                }
    return out;
}

struct SolidCase {
    std::string name;
    AuxShape shape;
    std::vector<Vec> vertices;  // as the drawing contract states them
    // Distance of each vertex from the origin, after scaling.
    double circumradius;
    std::size_t faceCount;
    std::size_t faceSize;
    GLenum filledPrimitive;
};

// GoogleTest finds this by argument lookup and prints the solid's name for a parameter, rather
// than its raw bytes.
void PrintTo(const SolidCase& c, std::ostream* os) { *os << c.name; }

std::vector<SolidCase> Cases() {
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    // a and b are in the golden ratio and a * a + b * b is 1, which puts the icosahedron's
    // vertices on the unit sphere.
    const double a = 0.5257311121191336;
    const double b = 0.8506508083520399;
    const double t = 1.0 / std::sqrt(3.0);
    // The dodecahedron's patterns all have length sqrt(3), since phi squared plus 1/phi squared is
    // 3. Scaling by 1 / 1.73 leaves a radius of about 1.0012, not 1, a difference far above kEps,
    // so the rounded 1.73 must stay in both places.
    return {
        {"Tetrahedron",
         AuxShape::Tetrahedron,
         {Vec{1, 1, 1} * t, Vec{1, -1, -1} * t, Vec{-1, 1, -1} * t, Vec{-1, -1, 1} * t},
         1.0,
         4,
         3,
         GL_TRIANGLES},
        {"Cube", AuxShape::Cube, SignFlips({{0.5, 0.5, 0.5}}, 1.0), std::sqrt(0.75), 6, 4, GL_QUADS},
        {"Octahedron", AuxShape::Octahedron, SignFlips({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0), 1.0, 8, 3,
         GL_TRIANGLES},
        {"Dodecahedron", AuxShape::Dodecahedron,
         SignFlips({{1, 1, 1}, {0, phi, 1 / phi}, {1 / phi, 0, phi}, {phi, 1 / phi, 0}}, 1 / 1.73),
         std::sqrt(3.0) / 1.73, 12, 5, GL_POLYGON},
        {"Icosahedron", AuxShape::Icosahedron, SignFlips({{a, 0, b}, {0, b, a}, {b, a, 0}}, 1.0), 1.0, 20, 3,
         GL_TRIANGLES},
    };
}

class SolidGeometryTest : public testing::TestWithParam<SolidCase> {
protected:
    const SolidGeometry& solid = SolidGeometryFor(GetParam().shape);

    Vec Vertex(std::size_t index) const { return ToVec(solid.vertices[index]); }
    // Mean of the face's corners. It points outward only because the solid is centred on the
    // origin.
    Vec Centroid(std::size_t face) const {
        Vec sum{0, 0, 0};
        for (auto index : solid.Face(face))
            sum = {sum.x + Vertex(index).x, sum.y + Vertex(index).y, sum.z + Vertex(index).z};
        return sum * (1.0 / static_cast<double>(solid.faceSize));
    }
    // Takes the shortest distance between two vertices, which in these solids is an edge: in the
    // unit cube 1, against sqrt(2) across a face.
    double EdgeLength() const {
        double shortest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < solid.vertices.size(); ++i)
            for (std::size_t j = i + 1; j < solid.vertices.size(); ++j)
                shortest = std::min(shortest, Length(Vertex(i) - Vertex(j)));
        return shortest;
    }
};

TEST_P(SolidGeometryTest, VerticesAreTheStatedSetAtTheStatedSize) {
    const SolidCase& c = GetParam();
    EXPECT_EQ(solid.shape, c.shape);
    // With equal counts, one match for each expected vertex pairs the two lists off completely, in
    // whatever order the table has them.
    ASSERT_EQ(solid.vertices.size(), c.vertices.size());
    for (const Vec& expected : c.vertices) {
        int matches = 0;
        for (const SolidVertex& v : solid.vertices)
            matches += Length(ToVec(v) - expected) < kEps;
        EXPECT_EQ(matches, 1) << "(" << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }
    for (const SolidVertex& v : solid.vertices)
        EXPECT_NEAR(Length(ToVec(v)), c.circumradius, kEps);
}

// Each face lies in a plane that has the rest of the solid strictly behind it,
// and its sides are edges of the solid: so the loops are the solid's real faces,
// not diagonals or star-shaped orderings of them.
TEST_P(SolidGeometryTest, FacesAreTheSolidsFacets) {
    const SolidCase& c = GetParam();
    EXPECT_EQ(solid.filledPrimitive, c.filledPrimitive);
    EXPECT_EQ(solid.faceSize, c.faceSize);
    ASSERT_EQ(solid.faceIndices.size() % solid.faceSize, 0u);
    ASSERT_EQ(solid.FaceCount(), c.faceCount);

    const double edge = EdgeLength();
    for (std::size_t f = 0; f < solid.FaceCount(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        const auto loop = solid.Face(f);
        const std::set<std::size_t> onFace(loop.begin(), loop.end());
        // The set drops repeats, so equal sizes mean that no vertex occurs twice in the loop.
        ASSERT_EQ(onFace.size(), loop.size());
        for (auto index : loop)
            ASSERT_LT(index, solid.vertices.size());

        const Vec outward = Centroid(f) * (1.0 / Length(Centroid(f)));
        const Vec origin = Vertex(loop[0]);
        for (std::size_t i = 0; i < solid.vertices.size(); ++i) {
            // Signed distance from the face's plane, positive on the outer side.
            const double height = Dot(Vertex(i) - origin, outward);
            if (onFace.count(i))
                EXPECT_NEAR(height, 0.0, kEps) << "vertex " << i << " off the face's plane";
            else
                EXPECT_LT(height, -1e-6) << "vertex " << i << " not behind the face";
        }
        for (std::size_t i = 0; i < loop.size(); ++i)
            EXPECT_NEAR(Length(Vertex(loop[(i + 1) % loop.size()]) - Vertex(loop[i])), edge, 1e-9);
    }
}

TEST_P(SolidGeometryTest, FacesWindCounterClockwiseFromOutsideWithUnitOutwardNormals) {
    for (std::size_t f = 0; f < solid.FaceCount(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        const auto loop = solid.Face(f);
        const Vec outward = Centroid(f);
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Vec p = Vertex(loop[i]);
            const Vec q = Vertex(loop[(i + 1) % loop.size()]);
            const Vec r = Vertex(loop[(i + 2) % loop.size()]);
            // Positive when the loop turns left at q, seen from outside. Only the sign matters, so
            // outward is not normalised here.
            EXPECT_GT(Dot(Cross(q - p, r - q), outward), 1e-6) << "turn at loop position " << i + 1;
        }

        const Vec n = ToVec(solid.FaceNormal(f));
        EXPECT_NEAR(Length(n), 1.0, kEps);
        // For a regular solid the face normal runs through the face's centre.
        EXPECT_NEAR(Length(n - outward * (1.0 / Length(outward))), 0.0, 1e-9);
    }
}

// A closed, consistently wound surface: each side of a face is walked once in
// each direction, by this face and exactly one neighbour.
TEST_P(SolidGeometryTest, FacesCloseTheSurface) {
    // Counts each side under its start and end vertex, so 3->5 and 5->3 are separate keys.
    std::map<std::pair<int, int>, int> directedUses;
    for (std::size_t f = 0; f < solid.FaceCount(); ++f) {
        const auto loop = solid.Face(f);
        for (std::size_t i = 0; i < loop.size(); ++i)
            ++directedUses[{loop[i], loop[(i + 1) % loop.size()]}];
    }
    std::set<std::pair<int, int>> edges;
    for (const auto& [edge, uses] : directedUses) {
        EXPECT_EQ(uses, 1) << edge.first << "->" << edge.second;
        EXPECT_EQ(directedUses.count({edge.second, edge.first}), 1u) << edge.first << "->" << edge.second;
        // Puts the smaller index first, so that both directions of a side become one edge.
        edges.insert(std::minmax(edge.first, edge.second));
    }
    const long v = static_cast<long>(solid.vertices.size());
    const long e = static_cast<long>(edges.size());
    const long faces = static_cast<long>(solid.FaceCount());
    // Euler's formula for a closed surface without holes; for the cube, 8 - 12 + 6 = 2.
    EXPECT_EQ(v - e + faces, 2);

    std::set<int> used;
    for (auto index : solid.faceIndices)
        used.insert(index);
    EXPECT_EQ(used.size(), solid.vertices.size());
}

// The last argument ends each test's name with the solid's name instead of a number, so names in
// Cases must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllSolids, SolidGeometryTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SolidCase>& info) { return info.param.name; });

TEST(SolidGeometryTableTest, ListsEachSolidOnceUnderItsShape) {
    std::set<AuxShape> seen;
    for (const SolidGeometry& solid : AllSolidGeometries()) {
        // Compares addresses: the lookup must hand out the table's own entry, not an equal one
        // elsewhere.
        EXPECT_EQ(&SolidGeometryFor(solid.shape), &solid);
        seen.insert(solid.shape);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(AllSolidGeometries().size(), 5u);
}

}  // namespace
