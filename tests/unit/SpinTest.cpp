// The spin step's angle arithmetic. Without a current context the matrix
// calls do nothing, so only the stored angle is observed: after a frame it is
// the angle drawn plus one step in the direction of the spin, within a turn.
#include "view/SolidRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Draws one frame's worth of spin and returns the angle the frame was drawn at.
// The drawn angle is the stored one made whole and given the direction's sign.
float Frame(CSolidRenderer& r, bool counterClockwise, int axis = 0) {
    const double s = counterClockwise ? 1 : -1;
    const float drawn = float(std::fabs(std::trunc(r.m_fSpinAngle)) * s);
    r.Spin(counterClockwise, axis, 50.0f, 10.0f);
    EXPECT_LT(std::fabs(r.m_fSpinAngle), 360.0f);
    EXPECT_EQ(std::fmod(double(r.m_fSpinAngle) - drawn - 3 * s + 720, 360.0), 0.0)
        << "drawn at " << drawn << ", stored " << r.m_fSpinAngle;
    return drawn;
}

CSolidRenderer Fresh() {
    CSolidRenderer r;
    r.m_fSpinAngle = 2.1f;
    return r;
}

}  // namespace

TEST(Spin, SteadyDirectionDrawsTwoFiveEightElevenSignedByDirection) {
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw ? "counter-clockwise" : "clockwise");
        CSolidRenderer r = Fresh();
        std::vector<float> drawn;
        for (int i = 0; i < 4; ++i)
            drawn.push_back(Frame(r, ccw));
        const float s = ccw ? 1.0f : -1.0f;
        EXPECT_EQ(drawn, (std::vector<float>{2 * s, 5 * s, 8 * s, 11 * s}));
        EXPECT_EQ(r.m_fSpinAngle, 14 * s);
    }
}

TEST(Spin, ChangeOfDirectionMirrorsTheAngle) {
    CSolidRenderer r = Fresh();
    Frame(r, true);
    Frame(r, true);
    ASSERT_EQ(Frame(r, true), 8.0f);
    ASSERT_EQ(r.m_fSpinAngle, 11.0f);
    EXPECT_EQ(Frame(r, false), -11.0f);
    EXPECT_EQ(Frame(r, false), -14.0f);
    EXPECT_EQ(Frame(r, true), 17.0f) << "back again mirrors the same way";
}

TEST(Spin, ChangeOfAxisKeepsTheAngleAndAnyAxisAdvancesIt) {
    CSolidRenderer r = Fresh();
    float last = 0;
    for (int axis : {0, 1, 2, 7, -1, 0})
        last = Frame(r, true, axis);
    EXPECT_EQ(last, 17.0f);
}

TEST(Spin, ZeroStaysZeroAndFractionsAreDropped) {
    CSolidRenderer r;
    r.m_fSpinAngle = 0.0f;
    EXPECT_EQ(Frame(r, false), 0.0f);
    r.m_fSpinAngle = -7.9f;
    EXPECT_EQ(Frame(r, true), 7.0f);
}

TEST(Spin, AMillionFramesStillStepByExactlyThreeWithinOneTurn) {
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw ? "counter-clockwise" : "clockwise");
        CSolidRenderer r = Fresh();
        const double s = ccw ? 1 : -1;
        float previous = Frame(r, ccw);
        for (int i = 1; i < 1'000'000; ++i) {
            const float drawn = Frame(r, ccw);
            ASSERT_EQ(drawn, std::trunc(drawn)) << i;
            ASSERT_FALSE(HasFailure()) << i;
            ASSERT_TRUE(drawn == 0 || (drawn > 0) == ccw) << i;
            // Same orientation as one step of 3 further.
            ASSERT_EQ(std::fmod(double(drawn) - previous - 3 * s + 720, 360.0), 0.0)
                << i << " " << previous << " -> " << drawn;
            previous = drawn;
        }
        // Frame n (from 0) is drawn at 2 + 3n degrees, signed.
        EXPECT_EQ(std::fmod(s * previous - (2 + 3.0 * 999'999) + 360 * 1e6, 360.0), 0.0) << previous;
    }
}
