// The spin step's angle arithmetic, as one table. Without a current context
// the matrix calls do nothing, so only the stored angle is observed: after a
// frame it is the angle that frame was drawn at (the stored one made whole,
// with the direction's sign) plus one step of 3 in the direction of the
// spin, within a turn. What a frame draws at is read back as pixels in
// tests/integration/RenderingTest.cpp.
#include "view/SolidRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr bool kCcw = true;
constexpr bool kCw = false;

struct Step {
    bool counterClockwise;
    int axis;
    float stored;  // the angle stored after the frame
};

struct Row {
    const char* reason;
    float start;
    std::vector<Step> steps;
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"counter-clockwise from the start's 2.1: frames at 2, 5, 8, 11",
         2.1f,
         {{kCcw, 0, 5}, {kCcw, 0, 8}, {kCcw, 0, 11}, {kCcw, 0, 14}}},
        {"clockwise from the start's 2.1: frames at -2, -5, -8, -11",
         2.1f,
         {{kCw, 0, -5}, {kCw, 0, -8}, {kCw, 0, -11}, {kCw, 0, -14}}},
        {"a change of direction mirrors the angle, and back again the same way",
         2.1f,
         {{kCcw, 0, 5}, {kCcw, 0, 8}, {kCcw, 0, 11}, {kCw, 0, -14}, {kCw, 0, -17}, {kCcw, 0, 20}}},
        {"a change of axis keeps the angle, and any axis advances it",
         2.1f,
         {{kCcw, 0, 5}, {kCcw, 1, 8}, {kCcw, 2, 11}, {kCcw, 7, 14}, {kCcw, -1, 17}, {kCcw, 0, 20}}},
        {"zero stays zero whatever the direction", 0.0f, {{kCw, 0, -3}}},
        {"fractions are dropped, toward zero", -7.9f, {{kCcw, 0, 10}}},
        {"a turn is kept within one turn, sign and orientation unchanged", 359.0f, {{kCcw, 0, 2}, {kCcw, 0, 5}}},
        {"the same clockwise", -358.5f, {{kCw, 0, -1}, {kCw, 0, -4}}},
    };
    return rows;
}

TEST(Spin, EachRowStoresItsAngles) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.reason);
        CSolidRenderer r;
        r.m_fSpinAngle = row.start;
        int index = 0;
        for (const Step& step : row.steps) {
            r.Spin(step.counterClockwise, step.axis, 50.0f, 10.0f);
            EXPECT_EQ(r.m_fSpinAngle, step.stored) << "frame " << index++;
        }
    }
}

TEST(Spin, AMillionFramesStillStepByExactlyThreeWithinOneTurn) {
    for (bool ccw : {kCcw, kCw}) {
        SCOPED_TRACE(ccw ? "counter-clockwise" : "clockwise");
        CSolidRenderer r;
        r.m_fSpinAngle = 2.1f;
        const double sign = ccw ? 1 : -1;
        for (long n = 0; n < 1'000'000; ++n) {
            r.Spin(ccw, 0, 50.0f, 10.0f);
            const double stored = r.m_fSpinAngle;
            ASSERT_LT(std::fabs(stored), 360.0) << n;
            ASSERT_EQ(stored, std::trunc(stored)) << n;
            ASSERT_TRUE(stored == 0 || (stored > 0) == ccw) << n;
            // Frame n (from 0) is drawn at 2 + 3n degrees, signed; the angle
            // stored after it is one step on.
            ASSERT_EQ(std::fmod(sign * stored - (2 + 3.0 * (n + 1)) + 360 * 1e6, 360.0), 0.0) << n << ": " << stored;
        }
    }
}

}  // namespace
