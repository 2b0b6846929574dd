// The first frame after start-up, in a process of its own as at a real start.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testing_support;

namespace {
class Startup : public ::testing::Test {
protected:
    void TearDown() override { CloseProgram(); }
};
}  // namespace

TEST_F(Startup, FirstFrameShowsTheLitTetrahedronAndTheSpinWaitsForStart) {
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForFirstFrame());
    EXPECT_FLOAT_EQ(View()->m_renderer.m_fSpinAngle, -5.0f);
    EXPECT_FALSE(View()->m_bSpinning);
    Pixels frame = ReadFrame();
    ASSERT_GT(frame.width, 0);
    int lit = 0, top = 0;
    std::vector<int> shades;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const unsigned char* p = frame.At(x, y);
            if (p[0] || p[1] || p[2]) {
                ++lit;
                top = std::max(top, y);
                if (std::find(shades.begin(), shades.end(), p[1]) == shades.end())
                    shades.push_back(p[1]);
            }
        }
    EXPECT_GT(lit, frame.width * frame.height / 50);
    EXPECT_GE(shades.size(), 2u) << "faces are lit differently";
    // The solid sits one unit above the spin centre: above the middle of the view.
    EXPECT_GT(top, frame.height / 2);
    const float before = View()->m_renderer.m_fSpinAngle;
    Pump(100);
    EXPECT_FLOAT_EQ(View()->m_renderer.m_fSpinAngle, before);
}
