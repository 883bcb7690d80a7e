// The offscreen context draws the same scene into a pbuffer and into a
// framebuffer object (the way taken where a display offers no pbuffer), and
// reads it back the right way up.

#include "platform/egl/offscreen_gl.h"
#include "render/display_settings.h"
#include "render/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// Renders through offscreen_gl, reads the pixels back and checks them, then checks the EGL config
// chooser on its own. draw() makes a 120x90 context for the requested target, resets the display
// settings and sets the GL state before the scene, so that two calls start alike, and returns the
// bytes along with which path was taken. The other tests create their own context or display. Bare
// GL calls act on the context that create() left current, so its owner must stay alive until the
// pixels are read.
std::vector<uint8_t> draw(offscreen_gl::target where, bool& used_fbo)
{
    std::string error;
    const std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(120, 90, error, where);
    EXPECT_TRUE(gl) << error;
    // EXPECT_TRUE does not stop the function, so this return keeps a null context from being used;
    // the caller's size check then fails on the empty vector.
    if (!gl) return {};
    used_fbo = gl->uses_framebuffer_object();
    reset_display_settings();
    set_scene_gl_state();
    draw_scene(2, 2, 0);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(gl->read_rgb_top_down(pixels, error)) << error;
    return pixels;
}

TEST(OffscreenGl, FramebufferObjectDrawsWhatThePbufferDraws)
{
    bool first_fbo = false, second_fbo = false;
    // Either path is legitimate for `any`, so first_fbo is not asserted; only the second call must
    // use the framebuffer object.
    const std::vector<uint8_t> any = draw(offscreen_gl::target::any, first_fbo);
    const std::vector<uint8_t> fbo = draw(offscreen_gl::target::framebuffer_object, second_fbo);
    EXPECT_TRUE(second_fbo);
    // Three bytes a pixel with no row padding: 120 * 90 * 3 = 32400.
    ASSERT_EQ(any.size(), 120u * 90u * 3u);
    ASSERT_EQ(fbo.size(), any.size());
    // Two all-black pictures would compare equal, so some drawing must be proved first. This
    // counts nonzero channel bytes, not pixels.
    EXPECT_GT(std::count_if(any.begin(), any.end(), [](uint8_t v) { return v != 0; }), 100) << "nothing drawn";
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
    // glClear ignores the viewport but obeys the scissor box, which confines the green to one row.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(gl->read_rgb_top_down(pixels, error)) << error;
    ASSERT_EQ(pixels.size(), 8u * 6u * 3u);
    const uint8_t* top = &pixels[0];
    // Rows are 8 * 3 = 24 bytes, so the last of the six starts at byte 120.
    const uint8_t* bottom = &pixels[5 * 8 * 3];
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[1], 255);
}

TEST(OffscreenGl, RefusesAnEmptyPicture)
{
    std::string error;
    EXPECT_FALSE(offscreen_gl::create(0, 10, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
