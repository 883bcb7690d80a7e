// The scene's view beyond its angles, drawn by Mesa offscreen: the box for a
// drawable's shape and a zoom, the centred model, the array draw in blocks
// with its stop, and the redraw of the kept frame.

#include "gl/system_gl.h"
#include "platform/egl/offscreen_gl.h"
#include "render/settings/display_settings.h"
#include "render/scene/kept_scene.h"
#include "render/scene/scene.h"
#include "render/frame/frame_layout.h"
#include "render/kept/frame_cache.h"
#include "render/colour/frame_colors.h"
#include "render/frame/drawn_ranges.h"
#include "render/settings/frame_control.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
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
    }
}

// The sync-object calls of a drawer, passed on to Mesa's and logged: each
// fence made, and each fence waited for, by the order it was made in.
struct fence_log {
    static inline array_gl real;
    static inline std::vector<void*> made;
    static inline std::vector<size_t> waited;  // indices into `made`
    static inline size_t deleted = 0;

    static void* fence_sync(GLenum condition, GLbitfield flags)
    {
        void* fence = real.fence_sync(condition, flags);
        made.push_back(fence);
        return fence;
    }
    static GLenum client_wait_sync(void* fence, GLbitfield flags, uint64_t timeout)
    {
        for (size_t i = made.size(); i-- > 0;) {
            if (made[i] == fence) {
                waited.push_back(i);
                break;
            }
        }
        return real.client_wait_sync(fence, flags, timeout);
    }
    static void delete_sync(void* fence)
    {
        ++deleted;
        real.delete_sync(fence);
    }
    // The drawer's entry points with the sync calls going through the log.
    static array_gl logging(const array_gl& procs)
    {
        real = procs;
        made.clear();
        waited.clear();
        deleted = 0;
        array_gl logged = procs;
        logged.fence_sync = fence_sync;
        logged.client_wait_sync = client_wait_sync;
        logged.delete_sync = delete_sync;
        return logged;
    }
};

class SceneView : public ::testing::Test {
protected:
    void SetUp() override { reset_display_settings(); }
    void TearDown() override { reset_display_settings(); }

    // A kept scene drawing into `ctx` on `threads` threads; null, with the
    // reason reported, when it cannot be made.
    static std::unique_ptr<kept_scene> make_scene(scene_context& ctx, unsigned threads = 2)
    {
        std::string error;
        std::unique_ptr<kept_scene> scene = kept_scene::create(lookup, ctx.gl.get(), error, threads);
        if (!scene) ADD_FAILURE() << error;
        return scene;
    }
};

// The drawer's glDrawArrays passed on to Mesa's, counting the vertices handed
// over, and requesting the control's stop once `stop_at` of them have been.
struct stop_after_vertices {
    static inline array_gl real;
    static inline frame_control* control = nullptr;
    static inline int64_t stop_at = 0;
    static inline int64_t handed = 0;

    static void draw_arrays(GLenum mode, GLint first, GLsizei count)
    {
        real.draw_arrays(mode, first, count);
        handed += count;
        if (handed >= stop_at) control->request_stop();
    }
    static array_gl logging(const array_gl& procs, frame_control& stop, int64_t at)
    {
        real = procs;
        control = &stop;
        stop_at = at;
        handed = 0;
        array_gl logged = procs;
        logged.draw_arrays = draw_arrays;
        return logged;
    }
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
    std::unique_ptr<kept_scene> scene = make_scene(ctx);
    ASSERT_TRUE(scene);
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
    EXPECT_FALSE(stopped.draw(scene->frame().arrays(), &stop));
    const int lit_after_stop = ctx.read().lit();
    EXPECT_GT(lit_after_stop, 0) << "the first block is drawn";
    EXPECT_LT(lit_after_stop, whole.lit() / 2);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(scene->redraw(20, 30, 0));
    EXPECT_TRUE(ctx.read().rgb == whole.rgb) << "the redraw is the last frame";

    set_count(setting::rez, 9);  // a change, then a recompute that is stopped
    EXPECT_FALSE(scene->draw(20, 30, 0, &stop));
    EXPECT_FALSE(scene->redraw(20, 30, 0)) << "no frame to redraw after a stopped recompute";
}

// A stop asked for while the arrays are handed over waits for a quarter of a
// block at most, and for no fence: it ends the frame at the draw call it comes
// in, before the wait for the block before, and leaves no fence behind. A
// frame of many blocks, stopped before its first call, inside its second
// block, and inside its third (once a block was waited for).
TEST_F(SceneView, AStopEndsTheArraysWithinAQuarterOfABlock)
{
    scene_context ctx(160, 160);
    set_setting(setting::follow_boost, true);
    std::unique_ptr<kept_scene> scene = make_scene(ctx);
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->draw(20, 30, 0));
    constexpr int64_t block = 4000, quarter = block / 4;
    ASSERT_GT(scene->frame().arrays().vertex_count(), 8 * block) << "too few blocks to stop in";

    array_gl procs;
    ASSERT_TRUE(load_array_gl(lookup, ctx.gl.get(), procs));
    ASSERT_TRUE(procs.fence_sync) << "Mesa has sync objects";
    struct stop_case {
        const char* when;
        int64_t stop_at;       // vertices handed over when the stop is asked for (0: before the draw)
        size_t fences_waited;  // the waits before it
    };
    const stop_case cases[] = {
        {"before_the_first_call", 0, 0},
        {"inside_the_second_block", block + quarter + 2, 0},
        {"inside_the_third_block", 2 * block + 2, 1},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.when);
        frame_control control;
        if (c.stop_at == 0) control.request_stop();
        array_drawer drawer(stop_after_vertices::logging(fence_log::logging(procs), control, c.stop_at));
        drawer.set_block_vertices(block);
        EXPECT_FALSE(drawer.draw(scene->frame().arrays(), &control)) << "the frame was drawn whole";
        const int64_t handed = stop_after_vertices::handed;
        EXPECT_GT(handed, 0);
        EXPECT_LE(handed, c.stop_at + quarter) << "the stop waited for more than a quarter of a block";
        EXPECT_EQ(control.vertices_drawn.load(), handed) << "the vertices handed over are not published";
        EXPECT_EQ(fence_log::waited.size(), c.fences_waited) << "the stop waited for a block before it";
        EXPECT_EQ(fence_log::deleted, fence_log::made.size()) << "a fence left behind";
    }
}

// A traced frame mixes runs of glyphs with line strips: blocks cut only the
// glyph runs, so any block size gives the one-call picture.
TEST_F(SceneView, BlocksOfATracedFrameGiveItsPicture)
{
    scene_context ctx(160, 160);
    set_setting(setting::field_lines, true);
    set_setting(setting::color_by_magnitude, true);
    set_setting(setting::render_basis, true);
    std::unique_ptr<kept_scene> scene = make_scene(ctx);
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->draw(20, 30, 0));
    const picture whole = ctx.read();
    ASSERT_GT(whole.lit(), 1000);
    ASSERT_FALSE(scene->frame().arrays().spans.empty()) << "the frame holds no line strips";

    array_gl procs;
    ASSERT_TRUE(load_array_gl(lookup, ctx.gl.get(), procs));
    expect_blocks_give(procs, ctx, scene->frame(), whole, {2, 64, 1001});
}

// A frame too large to keep is drawn glyph by glyph in blocks, each ended by
// a fence: before a block begins, the one before the last is waited for, so
// that no more than two blocks wait for the renderer (a stop or the program's
// end then waits for little). The picture is the glyph-by-glyph frame's, with
// traced lines and magnitude colours too.
TEST_F(SceneView, ATooLargeFrameIsDrawnInBlocksWithAtMostTwoWaiting)
{
    struct too_large_case {
        const char* what;
        std::vector<std::atomic<bool>*> switches;
        bool glyphs_only;  // every vertex is a glyph's: the blocks can be counted
    };
    const too_large_case cases[] = {
        {"boost", {&setting::follow_boost}, true},
        {"traced_and_coloured", {&setting::field_lines, &setting::color_by_magnitude, &setting::render_basis}, false},
    };
    for (const too_large_case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_display_settings();
        for (std::atomic<bool>* on : c.switches) set_setting(*on, true);
        scene_context ctx(160, 160);
        draw_scene(20, 30, 0);
        const picture whole = ctx.read();
        ASSERT_GT(whole.lit(), 1000);

        array_gl procs;
        ASSERT_TRUE(load_array_gl(lookup, ctx.gl.get(), procs));
        ASSERT_TRUE(procs.fence_sync) << "Mesa has sync objects";
        kept_frame too_large(nullptr, 1000);  // fewer glyphs than the frame's
        array_drawer drawer(fence_log::logging(procs));
        drawer.set_block_vertices(4000);
        ASSERT_TRUE(draw_kept_scene(20, 30, 0, too_large, drawer));
        EXPECT_FALSE(too_large.holds_frame()) << "the frame was kept after all";
        EXPECT_TRUE(ctx.read().rgb == whole.rgb) << "the blocks changed the picture";

        EXPECT_GT(fence_log::made.size(), 5u) << "no blocks";
        if (c.glyphs_only) {
            const int64_t blocks = 2 * lay_out_frame(read_display_values()).glyphs / (drawer.block_vertices() / 4);
            EXPECT_EQ(static_cast<int64_t>(fence_log::made.size()), blocks) << "a fence per block";
        }
        // Fence k + 1 is made only once fence k - 1 was waited for.
        ASSERT_EQ(fence_log::waited.size() + 1, fence_log::made.size());
        for (size_t k = 0; k < fence_log::waited.size(); ++k) EXPECT_EQ(fence_log::waited[k], k);
        EXPECT_EQ(fence_log::deleted, fence_log::made.size()) << "a fence left behind";
    }
}

// A coloured frame too large to keep is drawn glyph by glyph, then its
// legends. Stopped while it is drawn, it is never shown: it draws no legends
// (whose ranges it would otherwise have to trace again on this thread).
TEST_F(SceneView, AStoppedFrameTooLargeToKeepDrawsNoLegends)
{
    scene_context ctx(160, 160);
    set_setting(setting::field_lines, true);
    set_setting(setting::color_by_magnitude, true);
    set_setting(setting::follow_boost, true);
    set_count(setting::rez, 7);
    array_gl procs;
    ASSERT_TRUE(load_array_gl(lookup, ctx.gl.get(), procs));
    array_drawer drawer(procs);
    worker_pool pool(2);
    kept_frame frame(&pool, 100);  // every frame is too large to keep
    scene_placement placement;
    placement.overlay = whole_drawable(160, 160);
    ASSERT_TRUE(draw_kept_scene(20, 30, 0, frame, drawer, nullptr, placement));
    ASSERT_EQ(frame.update(), kept_frame::state::too_large);
    const picture whole = ctx.read();
    // The last legend's bar, a pixel in from its edges (the picture is top down).
    legend_layout legends[glyph_kinds::quantity_count];
    const int count = frame_legends(read_display_values(), frame_ranges_of(read_display_values()), legends);
    ASSERT_EQ(count, 2);
    const legend_box box = place_legends(legends, count, placement.overlay).bar[count - 1];
    const int x0 = static_cast<int>(box.left) + 1, x1 = static_cast<int>(box.right) - 1;
    const int y0 = 160 - static_cast<int>(box.top) + 1, y1 = 160 - static_cast<int>(box.bottom) - 1;
    ASSERT_GT(x1 - x0, 5);
    ASSERT_GT(y1 - y0, 30);
    const int bar = (x1 - x0) * (y1 - y0);
    ASSERT_EQ(differing(whole, picture{whole.width, whole.height, std::vector<uint8_t>(whole.rgb.size(), 0)}, x0, y0,
                        x1, y1, 0, 0),
              bar)
        << "no legend bar in the whole frame";

    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
        frame_control control;
        std::thread stopper([&] {
            while (control.points_done.load() < 10) {}
            control.request_stop();
        });
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        stopped = !draw_kept_scene(20, 30, 0, frame, drawer, &control, placement);
        stopper.join();
    }
    ASSERT_TRUE(stopped) << "the stop never came inside the frame";
    const picture cut = ctx.read();
    EXPECT_LT(bar - differing(cut, whole, x0, y0, x1, y1, 0, 0), bar / 2) << "the stopped frame drew its legends";
}

// Zoomed in, glyphs and lines cross the sides of the view and its depth
// bounds and are clipped there: the kept frame, drawn from its arrays, gives
// the immediate-mode picture pixel for pixel, at each zoom and placement.
TEST_F(SceneView, ClippedByAZoomedViewTheKeptFrameIsTheImmediatePicture)
{
    struct clip_case {
        const char* what;
        std::vector<std::atomic<bool>*> switches;
        double zoom;
        bool centred;
        int32_t x, y, z;
    };
    const clip_case cases[] = {
        {"glyphs_zoomed_in", {&setting::render_basis, &setting::render_jxb}, 4.0, false, 30, 40, 0},
        {"glyphs_centred_zoomed_far_in", {&setting::render_basis}, 12.0, true, 75, -20, 10},
        {"lines_zoomed_in", {&setting::field_lines}, 5.0, true, 10, 60, 0},
        {"boost_wide_and_zoomed", {&setting::follow_boost}, 3.0, false, -45, 15, 30},
    };
    for (const clip_case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_display_settings();
        for (std::atomic<bool>* on : c.switches) set_setting(*on, true);
        set_count(setting::rez, 9);
        set_setting(setting::render_shell, false);
        scene_context ctx(180, 120, c.zoom);
        scene_placement place;
        place.centre_model = c.centred;
        draw_scene(c.x, c.y, c.z, place);
        const picture immediate = ctx.read();
        ASSERT_GT(immediate.lit(), 500);

        std::unique_ptr<kept_scene> scene = make_scene(ctx, 3);
        ASSERT_TRUE(scene);
        ASSERT_TRUE(scene->draw(c.x, c.y, c.z, nullptr, place));
        EXPECT_TRUE(ctx.read().rgb == immediate.rgb) << "the kept frame's picture differs";
    }
    reset_display_settings();
}

// A frame told to be abandoned on a change: a setting changed while its
// arrays are handed over ends it at its next block, false, with the rest
// undrawn; one changed while it is recomputed ends the recompute unkept; and
// the next frame, watching from the new count, is drawn whole with the new
// settings. Without a change the frame is whole.
TEST_F(SceneView, ASettingChangedDuringTheFrameAbandonsIt)
{
    scene_context ctx(160, 160);
    set_count(setting::rez, 20);
    set_setting(setting::render_shell, false);
    std::unique_ptr<kept_scene> scene = make_scene(ctx);
    ASSERT_TRUE(scene);
    array_gl procs;
    ASSERT_TRUE(load_array_gl(lookup, ctx.gl.get(), procs));
    array_drawer drawer(procs);
    drawer.set_block_vertices(2000);

    {
        frame_control control;
        control.abandon_on_change(settings_change_count());
        ASSERT_TRUE(draw_kept_scene(20, 30, 0, scene->frame(), drawer, &control)) << "no change, a whole frame";
    }
    bool abandoned_while_drawn = false;
    for (int attempt = 0; attempt < 5 && !abandoned_while_drawn; ++attempt) {
        frame_control control;
        control.abandon_on_change(settings_change_count());
        std::thread changer([&] {
            while (control.vertices_drawn.load() < 4000) {}
            flip_setting(setting::follow_jxb);  // changes no glyph: the frame is kept
        });
        abandoned_while_drawn = !draw_kept_scene(20, 30, 0, scene->frame(), drawer, &control);
        changer.join();
        if (abandoned_while_drawn) {
            EXPECT_LT(control.vertices_drawn.load(), control.vertices_total.load()) << "the frame was drawn whole";
        }
    }
    EXPECT_TRUE(abandoned_while_drawn) << "a change while the arrays were drawn never ended the frame";

    bool abandoned_while_computed = false;
    for (int attempt = 0; attempt < 5 && !abandoned_while_computed; ++attempt) {
        frame_control control;
        flip_setting(setting::follow_boost);  // a recompute next
        control.abandon_on_change(settings_change_count());
        std::thread changer([&] {
            while (control.points_done.load() < 10) {}
            flip_setting(setting::render_basis);
        });
        const kept_frame::state state = scene->frame().update(&control);
        changer.join();
        abandoned_while_computed = state == kept_frame::state::stopped;
        if (abandoned_while_computed) {
            EXPECT_FALSE(scene->frame().holds_frame());
        }
    }
    EXPECT_TRUE(abandoned_while_computed) << "a change while the frame was recomputed never ended it";

    frame_control next;
    next.abandon_on_change(settings_change_count());
    ASSERT_TRUE(draw_kept_scene(20, 30, 0, scene->frame(), drawer, &next));
    EXPECT_TRUE(scene->frame().values() == read_display_values()) << "the next frame has the new settings";
    next.reset();
    flip_setting(setting::follow_jxb);
    EXPECT_FALSE(next.stop_requested()) << "after reset, a change is no stop";
}
