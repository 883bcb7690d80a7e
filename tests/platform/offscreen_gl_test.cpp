// The offscreen context draws the same scene into a pbuffer and into a
// framebuffer object (the way taken where a display offers no pbuffer), and
// reads it back the right way up; the EGL module's config chooser gives the
// buffers asked for; the context reports the largest drawable.

#include "platform/egl/egl_display.h"
#include "gl/system_gl.h"
#include "platform/egl/offscreen_gl.h"
#include "render/settings/display_settings.h"
#include "render/scene/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// Gives an empty vector when no context can be made, and then leaves used_fbo untouched, so
// callers set the flag beforehand and check the size before using the pixels.
std::vector<uint8_t> draw(offscreen_gl::target where, bool& used_fbo)
{
    std::string error;
    const std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(120, 90, error, where);
    EXPECT_TRUE(gl) << error;
    // EXPECT_TRUE only records the failure, and gtest's ASSERT macros can't be used in a function
    // that returns a value, so the null context needs its own way out.
    if (!gl) return {};
    used_fbo = gl->uses_framebuffer_object();
    reset_display_settings();
    use_gl(&system_gl());
    set_scene_gl_state();
    draw_scene(2, 2, 0);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(gl->read_rgb_top_down(pixels, error)) << error;
    return pixels;
}

TEST(OffscreenGl, FramebufferObjectDrawsWhatThePbufferDraws)
{
    bool first_fbo = false, second_fbo = false;
    const std::vector<uint8_t> any = draw(offscreen_gl::target::any, first_fbo);
    const std::vector<uint8_t> fbo = draw(offscreen_gl::target::framebuffer_object, second_fbo);
    // Only the explicit request must end in a framebuffer object; target::any may settle on either
    // kind, so its flag is not checked.
    EXPECT_TRUE(second_fbo);
    // Three bytes a pixel with no row padding: 120 * 90 * 3 = 32400. A failed draw gives size 0
    // and stops the test here.
    ASSERT_EQ(any.size(), 120u * 90u * 3u);
    ASSERT_EQ(fbo.size(), any.size());
    // Two blank pictures would also be equal, so more than 100 of the 32400 channel bytes must be
    // non-zero.
    EXPECT_GT(std::count_if(any.begin(), any.end(), [](uint8_t v) { return v != 0; }), 100) << "nothing drawn";
    // Equality is exact: one channel off by one in one pixel fails.
    EXPECT_TRUE(any == fbo) << "the framebuffer object's picture differs";
}

TEST(OffscreenGl, ReadsTheTopRowFirst)
{
    std::string error;
    const std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(8, 6, error);
    ASSERT_TRUE(gl) << error;
    // Clear red, then green in the bottom row only (window row 0).
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear obeys the scissor box, so the second clear leaves the rows above it red.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(gl->read_rgb_top_down(pixels, error)) << error;
    ASSERT_EQ(pixels.size(), 8u * 6u * 3u);
    const uint8_t* top = &pixels[0];
    // A row is 8 * 3 = 24 bytes, so the last of the 6 rows starts at byte 120 of 144.
    const uint8_t* bottom = &pixels[5 * 8 * 3];
    // Red first and green last; rows in GL's own bottom-up order would swap the two results.
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[1], 255);
}

TEST(OffscreenGl, RefusesAnEmptyPicture)
{
    std::string error;
    // One zero side is enough: the height of 10 is usable, yet no context may come back and the
    // error text must be filled.
    EXPECT_FALSE(offscreen_gl::create(0, 10, error));
    EXPECT_FALSE(error.empty());
}

TEST(OffscreenGl, ReportsTheLargestDrawable)
{
    for (const auto where : {offscreen_gl::target::any, offscreen_gl::target::framebuffer_object}) {
        std::string error;
        const std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(120, 90, error, where);
        ASSERT_TRUE(gl) << error;
        // GL's viewport limit is at least the size of the drawable it draws into.
        const gl_sp_egl::drawable_size viewport = gl->max_viewport_size();
        EXPECT_GE(viewport.width, 120);
        EXPECT_GE(viewport.height, 90);
        // The pbuffer limit is asked for only when the context really draws into a pbuffer.
        if (!gl->uses_framebuffer_object()) {
            const gl_sp_egl::drawable_size pbuffer = gl->max_pbuffer_size();
            EXPECT_GE(pbuffer.width, 120);
            EXPECT_GE(pbuffer.height, 90);
        }
    }
}

using gl_sp_egl::alpha_channel;
using gl_sp_egl::config_request;
using gl_sp_egl::surface_kind;

// EGL treats requested sizes as minimums, so depth and stencil may come back larger. Alpha is
// compared exactly, because a config with 8 alpha bits would also satisfy a plain EGL request for
// 0.
struct config_case {
    const char* name;
    config_request request;
    int alpha;  // exact
    int min_depth;
    int min_stencil;
};

TEST(EglConfigChooser, GivesRgb8WithTheBuffersAskedFor)
{
    const config_case cases[] = {
        {"pbuffer, depth", {surface_kind::pbuffer, alpha_channel::without, 24, 0}, 0, 24, 0},
        {"pbuffer, alpha", {surface_kind::pbuffer, alpha_channel::with, 24, 0}, 8, 24, 0},
        {"pbuffer, stencil", {surface_kind::pbuffer, alpha_channel::without, 24, 8}, 0, 24, 8},
        {"pbuffer, no depth", {surface_kind::pbuffer, alpha_channel::without, 0, 0}, 0, 0, 0},
        {"surfaceless, depth", {surface_kind::none, alpha_channel::without, 24, 0}, 0, 24, 0},
    };
    std::string error;
    // The config handles belong to this display, so it has to stay open until the loop has read
    // their sizes.
    const std::unique_ptr<gl_sp_egl::egl_display> display = gl_sp_egl::egl_display::open(
        gl_sp_egl::egl_platform::surfaceless, nullptr, gl_sp_egl::display_lifetime::terminate_on_close, error);
    ASSERT_TRUE(display) << error;
    for (const config_case& c : cases) {
        SCOPED_TRACE(c.name);
        void* config = display->choose_config(c.request);
        ASSERT_NE(config, nullptr);
        const gl_sp_egl::config_sizes s = display->sizes(config);
        EXPECT_EQ(s.red, 8);
        EXPECT_EQ(s.green, 8);
        EXPECT_EQ(s.blue, 8);
        EXPECT_EQ(s.alpha, c.alpha);
        EXPECT_GE(s.depth, c.min_depth);
        EXPECT_GE(s.stencil, c.min_stencil);
    }
}

}  // namespace
