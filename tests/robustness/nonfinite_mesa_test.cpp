// The non-finite frames of nonfinite_cases drawn by Mesa into an offscreen
// context (surfaceless EGL, no display): NaN and infinite vertices go down the
// real driver's pipeline to the end of the frame without a crash or a
// sanitizer report. The GL error afterwards is printed, not required.

#include "nonfinite_cases.h"

#include "gl/system_gl.h"
#include "platform/egl/offscreen_gl.h"
#include "render/settings/display_settings.h"
#include "render/scene/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

class NonFiniteMesa : public ::testing::TestWithParam<nonfinite_case> {
protected:
    void TearDown() override { reset_display_settings(); }
};

}  // namespace

TEST_P(NonFiniteMesa, TheDriverDrawsTheFrameToItsEnd)
{
    const nonfinite_case& c = GetParam();
    std::string error;
    const std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(200, 200, error);
    ASSERT_TRUE(gl) << error;
    use_gl(&system_gl());
    set_scene_gl_state();
    enter_nonfinite_case(c);
    draw_scene(2, 2, 0);
    glFinish();
    const GLenum gl_error = glGetError();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(gl->read_rgb_top_down(pixels, error)) << error;
    const auto lit = std::count_if(pixels.begin(), pixels.end(), [](uint8_t v) { return v != 0; });
    std::printf("%s on %s: glGetError 0x%x, %lld lit channel values\n", c.name, gl->renderer().c_str(), gl_error,
                static_cast<long long>(lit));
    // The axes at every grid point are finite: the picture is not empty.
    EXPECT_GT(lit, 0);
}

INSTANTIATE_TEST_SUITE_P(ThroughMesa, NonFiniteMesa, ::testing::ValuesIn(nonfinite_cases()),
                         [](const ::testing::TestParamInfo<nonfinite_case>& info) {
                             return std::string(info.param.name);
                         });
