// The scene drawn from the kept frame's arrays gives the picture of the same
// scene drawn glyph by glyph in immediate mode, pixel for pixel, in the same
// offscreen Mesa context, drawn from the memory the frame was computed into;
// and it leaves the GL state as the glyph-by-glyph frame does.

#include "gl/system_gl.h"
#include "glrecord/glrecord.h"
#include "platform/egl/offscreen_gl.h"
#include "render/settings/display_settings.h"
#include "render/scene/kept_scene.h"
#include "render/scene/scene.h"
#include "render/settings/settings_args.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

void* lookup(const char* name, void* context) { return static_cast<offscreen_gl*>(context)->proc(name); }

struct scene_case {
    const char* what;
    std::vector<std::string> words;
    int32_t x, y, z;
};
void PrintTo(const scene_case& c, std::ostream* os) { *os << c.what; }

class KeptScenePicture : public ::testing::TestWithParam<scene_case> {
protected:
    void SetUp() override
    {
        std::string error;
        gl_ = offscreen_gl::create(240, 200, error);
        ASSERT_TRUE(gl_) << error;
        use_gl(&system_gl());
        set_scene_gl_state();
        reset_display_settings();
        std::vector<char*> words;
        for (const std::string& w : GetParam().words) words.push_back(const_cast<char*>(w.c_str()));
        ASSERT_TRUE(apply_setting_words(static_cast<int>(words.size()), words.data(), error)) << error;
    }
    void TearDown() override
    {
        reset_display_settings();
        gl_.reset();
    }
    std::vector<uint8_t> pixels()
    {
        std::vector<uint8_t> p;
        std::string error;
        EXPECT_TRUE(gl_->read_rgb_top_down(p, error)) << error;
        return p;
    }
    std::unique_ptr<offscreen_gl> gl_;
};

}  // namespace

TEST_P(KeptScenePicture, EqualsTheImmediateModeFrame)
{
    const scene_case& c = GetParam();
    draw_scene(c.x, c.y, c.z);
    const std::vector<uint8_t> immediate = pixels();

    std::string error;
    std::unique_ptr<kept_scene> scene = kept_scene::create(lookup, gl_.get(), error, 3);
    ASSERT_TRUE(scene) << error;
    ASSERT_TRUE(scene->draw(c.x, c.y, c.z));
    EXPECT_TRUE(pixels() == immediate) << "computed and drawn";
    // Drawn again, the kept arrays: the same picture, nothing recomputed.
    ASSERT_TRUE(scene->draw(c.x, c.y, c.z));
    EXPECT_TRUE(pixels() == immediate) << "kept";
    EXPECT_EQ(scene->frame().recomputes(), 1u);

    if (scene->frame().arrays().glyphs > 0) {
        EXPECT_GT(std::count_if(immediate.begin(), immediate.end(), [](uint8_t v) { return v != 0; }), 50)
            << "nothing drawn: the comparison shows nothing";
    }
}

// One program records and draws: the scene recorded through the recording GL
// and its records made again on the real GL's table give the picture drawn
// through the real GL directly.
TEST_P(KeptScenePicture, RecordedAndReplayedOnTheRealGlIsTheSamePicture)
{
    const scene_case& c = GetParam();
    draw_scene(c.x, c.y, c.z);
    const std::vector<uint8_t> direct = pixels();

    glrecord::recorder recorded;
    glrecord::set_sink(&recorded);
    draw_scene(c.x, c.y, c.z);
    glrecord::set_sink(nullptr);
    use_gl(&system_gl());
    // White first, so that a replay that drew nothing would show.
    const gl_table& real = system_gl();
    real.clear_color(1, 1, 1, 1);
    real.clear(GL_COLOR_BUFFER_BIT);
    real.clear_color(0, 0, 0, 0);
    ASSERT_FALSE(pixels() == direct);
    ASSERT_FALSE(recorded.calls.empty());
    EXPECT_EQ(recorded.calls.front().call, glrecord::gl_call::clear);
    for (const glrecord::gl_record& r : recorded.calls) glrecord::replay(real, r);
    EXPECT_TRUE(pixels() == direct) << "the replay's picture differs";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, KeptScenePicture,
    ::testing::Values(
        scene_case{"first_frame", {}, 2, 2, 0}, scene_case{"turned", {}, 30, 20, 0},
        scene_case{"boost", {"follow_boost=1"}, 100, -40, 10},
        scene_case{"basis_and_force", {"render_basis=1", "render_jxb=1", "rez=7"}, 12, 12, 0},
        // Radius 0 in the first shell: glyphs that are not finite.
        scene_case{"all_shells", {"render_shell=0", "rez=5"}, 10, 0, 45},
        scene_case{"half_not_normalised", {"render_half=1", "normalize=0", "rez=6"}, -90, 4, 0},
        scene_case{"axes_only", {"render_b=0", "render_j=0", "follow_b=0", "follow_j=0"}, 45, 45, 45},
        scene_case{"nothing", {"rez=0"}, 2, 2, 0},
        // Traced lines as strips between the glyphs, and magnitude
        // colours with their legends.
        scene_case{"field_lines", {"field_lines=1"}, 2, 2, 0},
        scene_case{"field_lines_turned", {"field_lines=1", "n=3", "render_jxb=1"}, 75, -30, 20},
        scene_case{"magnitude_colours", {"color_by_magnitude=1", "render_jxb=1", "render_basis=1"}, 30, 20, 0},
        scene_case{"lines_and_colours", {"field_lines=1", "color_by_magnitude=1"}, 12, 40, 0},
        scene_case{"lines_colours_boost_half",
                   {"field_lines=1", "color_by_magnitude=1", "follow_boost=1", "render_half=1", "rez=6"},
                   60,
                   10,
                   5},
        // Radius 0 and whole radii: seeds that give no line.
        scene_case{"lines_all_shells", {"field_lines=1", "color_by_magnitude=1", "render_shell=0", "rez=4"}, 10, 0, 45},
        scene_case{"lines_only_j", {"field_lines=1", "follow_b=0", "render_b=0", "render_j=0"}, 2, 2, 0}),
    [](const ::testing::TestParamInfo<scene_case>& info) { return std::string(info.param.what); });

// After a frame from the arrays the GL state is what the glyph-by-glyph frame
// leaves: the vertex array on, the colour array off, no buffer bound, blending
// on, and the last glyph's colour current.
TEST(KeptSceneState, LeavesTheStateOfTheGlyphByGlyphFrame)
{
    std::string error;
    std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(64, 64, error);
    ASSERT_TRUE(gl) << error;
    use_gl(&system_gl());
    set_scene_gl_state();
    reset_display_settings();
    // The J chain last, colour index 5; then only the axes, opaque red.
    for (int round = 0; round < 2; ++round) {
        draw_scene(2, 2, 0);
        GLfloat immediate[4];
        glGetFloatv(GL_CURRENT_COLOR, immediate);

        glColor4f(0.25f, 0.25f, 0.25f, 0.25f);
        std::unique_ptr<kept_scene> scene = kept_scene::create(
            [](const char* name, void* c) { return static_cast<offscreen_gl*>(c)->proc(name); }, gl.get(), error, 2);
        ASSERT_TRUE(scene) << error;
        ASSERT_TRUE(scene->draw(2, 2, 0));
        GLfloat kept[4];
        glGetFloatv(GL_CURRENT_COLOR, kept);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(kept[i], immediate[i]) << "round " << round << " component " << i;
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint bound = -1;
        glGetIntegerv(0x8894 /* GL_ARRAY_BUFFER_BINDING */, &bound);
        EXPECT_EQ(bound, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        set_setting(setting::follow_j, false);
        set_setting(setting::follow_b, false);
        set_setting(setting::render_b, false);
        set_setting(setting::render_j, false);
    }
    reset_display_settings();
}
