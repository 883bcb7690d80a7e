// The scene's view beyond its angles, drawn by Mesa offscreen: the box for a
// drawable's shape and a zoom, the centred model, the array draw in blocks
// with its stop, and the redraw of the kept frame.

#include "gl/system_gl.h"
#include "platform/egl/offscreen_gl.h"
#include "render/settings/display_settings.h"
#include "render/scene/kept_scene.h"
#include "render/scene/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

void* lookup(const char* name, void* context) { return static_cast<offscreen_gl*>(context)->proc(name); }

struct box_case {
    int32_t width, height;
    double zoom;
    scene_box box;
};

// A picture read back top down, three bytes a pixel.
struct picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    int lit() const
    {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
        return n;
    }
};

// One offscreen context of the given size with the scene's state, the box
// for that size loaded.
struct scene_context {
    std::unique_ptr<offscreen_gl> gl;
    int width, height;
    scene_context(int w, int h, double zoom = 1.0) : width(w), height(h)
    {
        std::string error;
        gl = offscreen_gl::create(w, h, error);
        EXPECT_TRUE(gl) << error;
        if (!gl) return;
        use_gl(&system_gl());
        set_scene_gl_state();
        const scene_box box = scene_box_for(w, h, zoom);
        if (!(box == scene_box{})) load_scene_box(box);
    }
    picture read() const
    {
        picture p{width, height, {}};
        std::string error;
        EXPECT_TRUE(gl->read_rgb_top_down(p.rgb, error)) << error;
        return p;
    }
};

// The scene at angles 0 in a context of its own (one at a time), with the
// box for its size and `zoom`, or the start-up box when `stretch` is set.
picture scene_picture(int w, int h, double zoom = 1.0, const scene_placement& place = {}, bool stretch = false)
{
    scene_context ctx(w, h, zoom);
    if (!ctx.gl) return {};
    if (stretch) load_scene_box(scene_box{});
    draw_scene(0, 0, 0, place);
    return ctx.read();
}

// Pixels of `a` at (x, y) that differ from `b` at (x + dx, y + dy), over a's
// region [x0, x1) x [y0, y1).
int differing(const picture& a, const picture& b, int x0, int y0, int x1, int y1, int dx, int dy)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += std::memcmp(a.at(x, y), b.at(x + dx, y + dy), 3) != 0;
    return n;
}

// The kept frame drawn at angles 20, 30, 0 by a new drawer in blocks of each
// size (an even number of vertices, whole glyphs) gives `whole`.
void expect_blocks_give(const array_gl& procs, scene_context& ctx, kept_frame& frame, const picture& whole,
                        std::initializer_list<int64_t> blocks)
{
    for (int64_t block : blocks) {
        array_drawer drawer(procs);
        drawer.set_block_vertices(block);
        EXPECT_EQ(drawer.block_vertices() % 2, 0);
        ASSERT_TRUE(draw_kept_scene(20, 30, 0, frame, drawer));
        EXPECT_TRUE(ctx.read().rgb == whole.rgb) << "blocks of " << block;
        drawer.release();
    }
}

class SceneView : public ::testing::Test {
protected:
    void SetUp() override { reset_display_settings(); }
    void TearDown() override { reset_display_settings(); }
};

}  // namespace

TEST(SceneBox, FollowsTheDrawablesShapeAndTheZoomWithinBounds)
{
    const box_case cases[] = {
        {800, 800, 1.0, {15, 15, 15}},         // the start-up view
        {0, 0, 1.0, {15, 15, 15}},             // no size known yet
        {1000, 600, 1.0, {25, 15, 15}},        // wide: one unit as many pixels across as down
        {500, 900, 1.0, {15, 27, 15}},         // tall
        {400, 400, 2.0, {7.5, 7.5, 15}},       // zoomed in: the depth stays
        {400, 400, 0.5, {30, 30, 30}},         // zoomed out: the depth grows with the box
        {400, 400, 1000.0, {0.75, 0.75, 15}},  // at most 20
        {400, 400, 0.0, {300, 300, 300}},      // at least 1/20
        {300, 100, 20.0, {2.25, 0.75, 15}},
    };
    for (const box_case& c : cases) {
        const scene_box got = scene_box_for(c.width, c.height, c.zoom);
        EXPECT_DOUBLE_EQ(got.half_width, c.box.half_width) << c.width << "x" << c.height << " zoom " << c.zoom;
        EXPECT_DOUBLE_EQ(got.half_height, c.box.half_height) << c.width << "x" << c.height << " zoom " << c.zoom;
        EXPECT_DOUBLE_EQ(got.half_depth, c.box.half_depth) << c.width << "x" << c.height << " zoom " << c.zoom;
    }
    EXPECT_EQ(scene_box_for(400, 400, std::nan("")), scene_box_for(400, 400, min_scene_zoom));
}

// A wide drawable shows the square one's picture in its middle, unstretched:
// the same pixels, shifted by half the extra width.
TEST_F(SceneView, AWideOrTallDrawableKeepsTheProportions)
{
    const picture s = scene_picture(200, 200);
    ASSERT_GT(s.lit(), 1000);
    const picture w = scene_picture(320, 200);
    EXPECT_EQ(differing(s, w, 0, 0, 200, 200, 60, 0), 0);
    const picture t = scene_picture(200, 280);
    EXPECT_EQ(differing(s, t, 0, 0, 200, 200, 0, 40), 0);
    // Stretched, as it was before: the wide picture's middle is not the square one.
    const picture stretched = scene_picture(320, 200, 1.0, {}, true);
    EXPECT_GT(differing(s, stretched, 0, 0, 200, 200, 60, 0), s.lit() / 5);
}

// Zoom 2 shows the middle of the picture twice as large: at 200 pixels it is
// the middle of the start-up picture at 400. Zoom 1/2 shrinks the lit area.
TEST_F(SceneView, ZoomScalesAboutTheCentre)
{
    const picture large = scene_picture(400, 400);
    const picture zoomed = scene_picture(200, 200, 2.0);
    ASSERT_GT(zoomed.lit(), 1000);
    EXPECT_LT(differing(zoomed, large, 0, 0, 200, 200, 100, 100), zoomed.lit() / 100);
    const int lit_one = scene_picture(200, 200).lit();
    EXPECT_LT(scene_picture(200, 200, 0.5).lit(), lit_one * 3 / 4);
}

// Centred, the model is the start-up picture moved by the translation's six
// units (40 pixels at 200 across 30 units) right and up, at angles 0. (A
// deep box, so that neither picture is clipped in depth.)
TEST_F(SceneView, TheCentredModelIsTheStartUpPictureMovedBySixUnits)
{
    auto deep_picture = [](const scene_placement& place) {
        scene_context ctx(200, 200);
        load_scene_box(scene_box{15, 15, 40});
        draw_scene(0, 0, 0, place);
        return ctx.read();
    };
    const picture a = deep_picture({});
    scene_placement place;
    place.centre_model = true;
    const picture b = deep_picture(place);
    EXPECT_GT(differing(a, b, 0, 0, 200, 200, 0, 0), a.lit() / 5) << "centring changed nothing";
    // Screen rows run downwards: up is a smaller row.
    EXPECT_LT(differing(a, b, 0, 40, 160, 200, 40, -40), a.lit() / 100);
}

// Drawn in blocks of any size, the arrays give the one-call picture; a stop
// between blocks leaves the rest undrawn and says so; the redraw of the kept
// frame is its picture again, and there is none after a stopped recompute.
TEST_F(SceneView, BlocksStopAndRedraw)
{
    scene_context ctx(160, 160);
    set_setting(setting::follow_boost, true);
    std::string error;
    std::unique_ptr<kept_scene> scene = kept_scene::create(lookup, ctx.gl.get(), error, 2);
    ASSERT_TRUE(scene) << error;
    ASSERT_TRUE(scene->draw(20, 30, 0));
    const picture whole = ctx.read();
    ASSERT_GT(whole.lit(), 1000);
    ASSERT_GT(scene->frame().arrays().glyphs * 2, 1000 * 2);

    array_gl procs;
    ASSERT_TRUE(load_array_gl(lookup, ctx.gl.get(), procs));
    expect_blocks_give(procs, ctx, scene->frame(), whole, {64, 1000, 4097});

    frame_control stop;
    stop.request_stop();
    array_drawer stopped(procs);
    stopped.set_block_vertices(1000);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_FALSE(stopped.draw(scene->frame().arrays(), scene->frame().version(), &stop));
    const int lit_after_stop = ctx.read().lit();
    EXPECT_GT(lit_after_stop, 0) << "the first block is drawn";
    EXPECT_LT(lit_after_stop, whole.lit() / 2);
    stopped.release();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(scene->redraw(20, 30, 0));
    EXPECT_TRUE(ctx.read().rgb == whole.rgb) << "the redraw is the last frame";

    set_count(setting::rez, 9);  // a change, then a recompute that is stopped
    EXPECT_FALSE(scene->draw(20, 30, 0, &stop));
    EXPECT_FALSE(scene->redraw(20, 30, 0)) << "no frame to redraw after a stopped recompute";
    scene->release_gl();
}

// A traced frame mixes runs of glyphs with line strips: blocks cut only the
// glyph runs, so any block size gives the one-call picture.
TEST_F(SceneView, BlocksOfATracedFrameGiveItsPicture)
{
    scene_context ctx(160, 160);
    set_setting(setting::field_lines, true);
    set_setting(setting::color_by_magnitude, true);
    set_setting(setting::render_basis, true);
    std::string error;
    std::unique_ptr<kept_scene> scene = kept_scene::create(lookup, ctx.gl.get(), error, 2);
    ASSERT_TRUE(scene) << error;
    ASSERT_TRUE(scene->draw(20, 30, 0));
    const picture whole = ctx.read();
    ASSERT_GT(whole.lit(), 1000);
    ASSERT_FALSE(scene->frame().arrays().spans.empty()) << "the frame holds no line strips";

    array_gl procs;
    ASSERT_TRUE(load_array_gl(lookup, ctx.gl.get(), procs));
    expect_blocks_give(procs, ctx, scene->frame(), whole, {2, 64, 1001});
    scene->release_gl();
}
