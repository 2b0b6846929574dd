// Frames, the spin timer and the shape kit's display lists, on the running
// program, started afresh for each test.
#include "TestSupport.h"

#include "OpenGLProbe.h"
#include "platform/opengl/OpenGL.h"
#include "platform/shapes/AuxShapes.h"
#include "platform/windowing/Windowing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace testing_support;

namespace {

struct Box {
    double left, bottom, right, top;  // pixels, origin at the bottom left
};

struct Scene {
    int solid;
    bool wired;
    int direction;  // 0 clockwise
    int axis;
    float axisDistance;
    float angle;  // the angle the next frame is drawn at
};

constexpr Scene kStart = {1, false, 0, 0, 10.0f, -2.0f};

class Rendering : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForFirstFrame());
        ASSERT_NE(View(), nullptr);
        View()->OnSpinStop();
        Apply(kStart);
        Pump(30);
    }
    void TearDown() override {
        SetCallTracing(false);
        CGyrolithView::s_bRendering = FALSE;
        CloseProgram();
    }

    static void Apply(const Scene& s) {
        CGyrolithDoc* doc = Document();
        doc->m_nSolid = s.solid;
        doc->m_bWired = s.wired;
        doc->m_nDirection = s.direction;
        doc->m_nAxis = s.axis;
        doc->m_fAxisDistance = s.axisDistance;
        doc->m_fCameraDistance = 50.0f;
        View()->m_renderer.m_fSpinAngle = s.angle;
    }
    // One frame of the scene, read back before anything else can paint.
    static Pixels Draw(const Scene& s) {
        Apply(s);
        View()->RenderScene();
        return ReadFrame();
    }
};

bool Lit(const Pixels& p, int x, int y) {
    const unsigned char* c = p.At(x, y);
    return c[0] > 8 || c[1] > 8 || c[2] > 8;
}

struct Silhouette {
    long lit = 0;
    Box box{1e9, 1e9, -1e9, -1e9};
};

Silhouette Measure(const Pixels& p) {
    Silhouette s;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (Lit(p, x, y)) {
                ++s.lit;
                s.box = {std::min(s.box.left, double(x)), std::min(s.box.bottom, double(y)),
                         std::max(s.box.right, x + 1.0), std::max(s.box.top, y + 1.0)};
            }
    return s;
}

// Where the solid's vertices land through the start-up projection
// gluPerspective(45, aspect, 3, 7) after this frame's spin transform; a convex
// solid's silhouette spans exactly their extent. Clamped to the viewport.
Box Projected(const Scene& s, int width, int height) {
    const double f = 1.0 / std::tan(22.5 * M_PI / 180);
    const double aspect = double(width) / height;
    const double a = s.angle * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    const double d = s.axisDistance * 0.1;
    Box box{1e9, 1e9, -1e9, -1e9};
    for (const SolidVertex& v : SolidGeometryFor(AuxShape(s.solid - 1)).vertices) {
        double x = v.x, y = v.y, z = v.z;
        switch (s.axis) {
        case 0:
            y += d;
            std::tie(y, z) = std::pair(c * y - sn * z, sn * y + c * z);
            break;
        case 1:
            x += d;
            std::tie(x, z) = std::pair(c * x + sn * z, -sn * x + c * z);
            break;
        case 2:
            y += d;
            std::tie(x, y) = std::pair(c * x - sn * y, sn * x + c * y);
            break;
        default: break;
        }
        z -= 5.0;
        const double px = (f / aspect * x / -z + 1) * width / 2, py = (f * y / -z + 1) * height / 2;
        box = {std::min(box.left, px), std::min(box.bottom, py), std::max(box.right, px), std::max(box.top, py)};
    }
    return {std::max(box.left, 0.0), std::max(box.bottom, 0.0), std::min(box.right, double(width)),
            std::min(box.top, double(height))};
}

void ExpectBox(const Box& seen, const Box& expected) {
    constexpr double kSlack = 2.0;  // rasterisation and line width
    EXPECT_NEAR(seen.left, expected.left, kSlack);
    EXPECT_NEAR(seen.right, expected.right, kSlack);
    EXPECT_NEAR(seen.bottom, expected.bottom, kSlack);
    EXPECT_NEAR(seen.top, expected.top, kSlack);
}

int MaxDifference(const Pixels& a, const Pixels& b) {
    if (a.rgb.size() != b.rgb.size())
        return 255;
    int worst = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return worst;
}

constexpr AuxShape kShapes[] = {AuxShape::Tetrahedron, AuxShape::Cube, AuxShape::Octahedron, AuxShape::Dodecahedron,
                                AuxShape::Icosahedron};

}  // namespace

// A program of its own: apart from the filled tetrahedron of the first
// frame, no shape has been drawn in its context yet.
TEST_F(Rendering, EachShapeIsCompiledOnceInTheFrameThatFirstDrawsItAndLooksTheSameAfter) {
    for (int solid = 1; solid <= 5; ++solid)
        for (bool wired : {false, true}) {
            SCOPED_TRACE(testing::Message() << "solid " << solid << (wired ? " wired" : " filled"));
            const AuxShape shape = kShapes[solid - 1];
            const AuxStyle style = wired ? AuxStyle::Wire : AuxStyle::Solid;
            const Scene scene = {solid, wired, 1, 1, 10.0f, 40.0f};
            if (solid == 1 && !wired) {
                EXPECT_NE(AuxShapeListFor(shape, style, 1.0), 0u) << "drawn by the first frame";
            } else {
                ASSERT_EQ(AuxShapeListFor(shape, style, 1.0), 0u) << "not drawn yet";
            }
            const Pixels first = Draw(scene);
            const GLuint list = AuxShapeListFor(shape, style, 1.0);
            EXPECT_NE(list, 0u);
            Draw({solid, wired, 1, 1, 10.0f, 100.0f});
            const Pixels again = Draw(scene);
            EXPECT_EQ(AuxShapeListFor(shape, style, 1.0), list);
            EXPECT_GT(Measure(first).lit, 100);
            // Mesa may light a replayed list one step of colour apart from the
            // immediate drawing that compiled it; a missing or extra face is far more.
            EXPECT_LE(MaxDifference(first, again), 2) << "the compiling frame looks like a replayed one";
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
}

TEST_F(Rendering, EverySolidFilledAndWiredSpansTheProjectionOfItsVertices) {
    const Scene transforms[] = {
        kStart, {1, false, 1, 1, 10.0f, 30.0f}, {1, false, 0, 2, 5.0f, -75.0f}, {1, false, 1, 0, 0.0f, 123.0f}};
    for (int solid = 1; solid <= 5; ++solid)
        for (Scene t : transforms) {
            SCOPED_TRACE(testing::Message() << "solid " << solid << " axis " << t.axis << " angle " << t.angle);
            t.solid = solid;
            t.wired = false;
            const Pixels filledFrame = Draw(t);
            const Silhouette filled = Measure(filledFrame);
            const Box expected = Projected(t, filledFrame.width, filledFrame.height);
            ExpectBox(filled.box, expected);
            const double area = (filled.box.right - filled.box.left) * (filled.box.top - filled.box.bottom);
            EXPECT_GT(filled.lit, 0.4 * area) << "a filled, compact shape";

            t.wired = true;
            const Pixels wiredFrame = Draw(t);
            const Silhouette wire = Measure(wiredFrame);
            ExpectBox(wire.box, expected);
            EXPECT_LT(wire.lit, filled.lit / 3) << "lines only";
            EXPECT_GT(wire.lit, 0);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
}

// A frame is drawn at the stored angle made whole, with the sign of the
// spin's direction: a change of direction mirrors the angle, read back here
// as where the solid lands.
TEST_F(Rendering, AFrameIsDrawnAtTheStoredAngleMadeWholeAndSignedByTheDirection) {
    struct Case {
        float stored;
        int direction;  // 1 counter-clockwise
        float drawn;
    };
    const Case cases[] = {{40.0f, 0, -40.0f}, {-40.0f, 1, 40.0f}, {-40.9f, 1, 40.0f}, {40.6f, 0, -40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " direction " << c.direction);
        const Scene scene = {1, false, c.direction, 0, 10.0f, c.stored};
        const Pixels frame = Draw(scene);
        Scene drawn = scene, mirrored = scene;
        drawn.angle = c.drawn;
        mirrored.angle = -c.drawn;
        const Box expected = Projected(drawn, frame.width, frame.height);
        const Box wrong = Projected(mirrored, frame.width, frame.height);
        ASSERT_GT(std::max({std::fabs(expected.left - wrong.left), std::fabs(expected.right - wrong.right),
                            std::fabs(expected.bottom - wrong.bottom), std::fabs(expected.top - wrong.top)}),
                  8.0)
            << "the mirrored angle would land elsewhere";
        ExpectBox(Measure(frame).box, expected);
    }
}

TEST_F(Rendering, AnUnknownSolidDrawsABlackFrameAndStillTurns) {
    for (int solid : {0, 6, -1}) {
        SCOPED_TRACE(solid);
        const unsigned long frames = FramesPresented();
        const Pixels p = Draw({solid, false, 1, 0, 10.0f, 20.0f});
        EXPECT_EQ(FramesPresented(), frames + 1);
        EXPECT_TRUE(std::all_of(p.rgb.begin(), p.rgb.end(), [](unsigned char c) { return c == 0; }));
        EXPECT_EQ(View()->m_renderer.m_fSpinAngle, 23.0f);
    }
}

TEST_F(Rendering, AnUnknownAxisLeavesTheSolidUnrotatedAtTheSpinCentre) {
    for (int axis : {3, -1}) {
        SCOPED_TRACE(axis);
        const Scene a = {2, false, 1, axis, 10.0f, 20.0f};
        // The first cube compiles its list, and Mesa may light the compiling
        // frame a step of colour apart: compare replayed frames only.
        Draw(a);
        const Pixels at20 = Draw(a);
        EXPECT_EQ(View()->m_renderer.m_fSpinAngle, 23.0f);
        Scene b = a;
        b.angle = 110.0f;
        const Pixels at110 = Draw(b);
        EXPECT_TRUE(at20.rgb == at110.rgb) << "the angle has no effect";
        const Silhouette s = Measure(at20);
        ExpectBox(s.box, Projected(a, at20.width, at20.height));
        EXPECT_NEAR((s.box.left + s.box.right) / 2, at20.width / 2.0, 1.5);
        EXPECT_NEAR((s.box.bottom + s.box.top) / 2, at20.height / 2.0, 1.5);
    }
}

TEST_F(Rendering, ASolidCommandRepaintsOnceAndTurnsThreeDegreesWhileStopped) {
    View()->m_renderer.m_fSpinAngle = -20.0f;
    Pump(50);
    const unsigned long frames = FramesPresented();
    const float angle = View()->m_renderer.m_fSpinAngle;
    Document()->OnSolidHexahedron();
    Pump(200);
    EXPECT_EQ(FramesPresented(), frames + 1);
    EXPECT_EQ(View()->m_renderer.m_fSpinAngle, angle - 3.0f);
    EXPECT_EQ(Document()->m_nSolid, 2);
}

TEST_F(Rendering, StartAndStopEachActOnlyOnTheStateTheyChange) {
    SetCallTracing(true);
    View()->OnSpinStop();
    View()->OnSpinStart();
    const unsigned long started = FramesPresented();
    const auto start = std::chrono::steady_clock::now();
    View()->OnSpinStart();
    // Wait for ticks rather than for a time, so that a loaded machine only
    // makes the test slower.
    EXPECT_TRUE(PumpUntil([&] { return FramesPresented() >= started + 4; }, 3000)) << "the spin runs";
    Pump(60);
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const unsigned long ticked = FramesPresented() - started;
    EXPECT_TRUE(View()->m_bSpinning);
    View()->OnSpinStop();
    View()->OnSpinStop();
    const unsigned long frames = FramesPresented();
    Pump(60);
    EXPECT_EQ(FramesPresented(), frames) << "no ticks after Stop";
    EXPECT_FALSE(View()->m_bSpinning);
    const std::vector<std::string> trace = TakeCallTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "SetTimer 1"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "KillTimer 1"), 1);
    // One 15 ms timer at most: a second timer or a restart would tick faster.
    EXPECT_LE(double(ticked), elapsedMs / 15.0 + 2) << ticked << " frames in " << elapsedMs << " ms";
}

TEST_F(Rendering, TicksThatCameDueTogetherGiveOneFrame) {
    // Frames beyond the one expected are allowed only for ticks that came due
    // while the test pumped: a loaded machine may take a period or more.
    auto periodsSince = [](std::chrono::steady_clock::time_point start) {
        return unsigned(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                        15.0);
    };
    View()->OnSpinStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    unsigned long frames = FramesPresented();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return FramesPresented() > frames; }, 2000)) << "the spin runs";
    EXPECT_LE(FramesPresented() - frames, 1 + periodsSince(start)) << "from four ticks due after 60 ms without a pump";

    // A tick due while a frame is drawn is dropped by that frame's handler.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    frames = FramesPresented();
    start = std::chrono::steady_clock::now();
    View()->OnTimer(1);
    Pump(5);
    EXPECT_GE(FramesPresented(), frames + 1);
    EXPECT_LE(FramesPresented() - frames, 1 + periodsSince(start));
}

TEST_F(Rendering, AFrameStartedWhileOneIsDrawnDoesNothing) {
    Draw({3, false, 1, 0, 10.0f, 20.0f});
    const Pixels before = ReadFrame();
    const unsigned long frames = FramesPresented();
    CGyrolithView::s_bRendering = TRUE;
    Apply({1, true, 0, 1, 0.0f, 50.0f});
    View()->RenderScene();
    EXPECT_EQ(FramesPresented(), frames);
    EXPECT_EQ(View()->m_renderer.m_fSpinAngle, 50.0f);
    EXPECT_TRUE(ReadFrame().rgb == before.rgb) << "nothing cleared or drawn";
    CGyrolithView::s_bRendering = FALSE;
    View()->RenderScene();
    EXPECT_EQ(FramesPresented(), frames + 1);
}
