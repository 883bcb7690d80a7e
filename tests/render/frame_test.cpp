// Whole frames through the recording GL: what is drawn under each setting, the
// chains' start points, non-finite values, and settings changed by another
// thread while a frame is drawn.

#include "glrecord/glrecord.h"
#include "glrecord/glyph_counter.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <atomic>
#include <cstring>
#include <cmath>
#include <string>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using glrecord::gl_call;
using glrecord::gl_record;
using glrecord::glyph_kind;

namespace {

// A drawn glyph: its colour call and its two vertices.
struct drawn {
    glyph_kind kind;
    // The first vertex, where the glyph starts; b is the second, where it ends. The tests below
    // take b - a as the glyph's vector.
    float a[3];
    float b[3];
};

// Turns a recording into glyphs, checking the call pattern on the way.
std::vector<drawn> glyphs_of(const std::vector<gl_record>& calls)
{
    std::vector<drawn> out;
    // Tells the kind of a glyph from its colour call and begin call, so the tests need not know
    // the colours themselves.
    glrecord::glyph_counter classify;
    for (size_t i = 0; i < calls.size(); ++i) {
        // Each glyph is found by its begin call, and the others are read relative to it: colour
        // one before, vertices one and two after, end three after. The blend calls at the start of
        // a frame are passed over this way.
        if (calls[i].call != gl_call::begin) continue;
        EXPECT_GE(i, 1u);
        EXPECT_TRUE(calls[i - 1].call == gl_call::color3fv || calls[i - 1].call == gl_call::color4fv);
        EXPECT_EQ(calls[i + 1].call, gl_call::vertex3f);
        EXPECT_EQ(calls[i + 2].call, gl_call::vertex3f);
        EXPECT_EQ(calls[i + 3].call, gl_call::end);
        // Clears the counts, so that after these two calls the one kind with a count of 1 is the
        // kind of this glyph.
        classify.reset();
        classify.on_call(calls[i - 1]);
        classify.on_call(calls[i]);
        drawn d{};
        for (int slot = 0; slot < glyph_kinds::count; ++slot) {
            const glyph_kind kind = glyph_kinds::at(slot).kind;
            if (classify.glyphs(kind) == 1) d.kind = kind;
        }
        for (int c = 0; c < 3; ++c) {
            d.a[c] = calls[i + 1].f[c];
            d.b[c] = calls[i + 2].f[c];
        }
        out.push_back(d);
    }
    return out;
}

// Draws one frame under the current settings. The sink is cleared before the local recorder goes
// out of scope, and the calls are returned as a copy.
std::vector<gl_record> record_frame()
{
    glrecord::recorder rec;
    glrecord::set_sink(&rec);
    draw_frame();
    glrecord::set_sink(nullptr);
    return rec.calls;
}

double length(const drawn& d)
{
    const double x = d.b[0] - d.a[0], y = d.b[1] - d.a[1], z = d.b[2] - d.a[2];
    return std::sqrt(x * x + y * y + z * z);
}

// Exact comparison, for points that must be the same floats and not just close. A point with a NaN
// coordinate is not equal even to itself, so a true result also rules out NaN.
bool same_point(const float* p, const float* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; }

class Frame : public ::testing::Test {
protected:
    void SetUp() override { reset_display_settings(); }
    // Also reached after a failed assertion. Clearing the sink here keeps the next test from
    // drawing into a sink that was local to this one.
    void TearDown() override
    {
        glrecord::set_sink(nullptr);
        reset_display_settings();
    }
};

struct setting_value {
    const char* name;
    // For a flag, nonzero means on; for a count, it is the number itself.
    int value;
};

struct count_case {
    const char* what;
    std::vector<setting_value> settings;
    // Expected glyphs of each kind, in this order. The initial settings give 11 x 11 = 121 points,
    // so 3 x 121 = 363 axes and, with 20 links a chain, 20 x 121 = 2420 links per field. The
    // boosted cases add 200 links to each chain: 220 x 121 = 26620.
    int64_t axes, basis, b, j, jxb, b_chain, j_chain;
};
void PrintTo(const count_case& c, std::ostream* os) { *os << c.what; }

// Stores the listed values over the defaults set by the fixture; settings not listed keep their
// defaults. It returns void because ASSERT_NE needs that.
void apply(const std::vector<setting_value>& settings)
{
    for (const setting_value& s : settings) {
        const setting_ref* ref = find_setting(s.name);
        ASSERT_NE(ref, nullptr) << s.name;
        if (ref->flag)
            ref->flag->store(s.value != 0);
        else
            ref->count->store(s.value);
    }
}

using test_support::case_name;

// Joins the resetting fixture with the parameter interface, so each case starts from the defaults
// and apply changes just what it lists.
class FrameCounts : public Frame, public ::testing::WithParamInterface<count_case> {};

}  // namespace

TEST_P(FrameCounts, GlyphsPerKind)
{
    const count_case& c = GetParam();
    apply(c.settings);
    glrecord::glyph_counter counter;
    // The counter is the sink itself, so the larger cases are tallied as they are drawn, with no
    // recording kept.
    glrecord::set_sink(&counter);
    draw_frame();
    glrecord::set_sink(nullptr);
    EXPECT_EQ(counter.glyphs(glyph_kind::axes), c.axes);
    EXPECT_EQ(counter.glyphs(glyph_kind::basis), c.basis);
    EXPECT_EQ(counter.glyphs(glyph_kind::b), c.b);
    EXPECT_EQ(counter.glyphs(glyph_kind::j), c.j);
    EXPECT_EQ(counter.glyphs(glyph_kind::jxb), c.jxb);
    EXPECT_EQ(counter.glyphs(glyph_kind::b_chain), c.b_chain);
    EXPECT_EQ(counter.glyphs(glyph_kind::j_chain), c.j_chain);
    EXPECT_EQ(counter.others(), 0);
}

// Initial: one shell of 11 x 11 points. Half mode keeps rows with theta <= pi/2;
// a skipped row still draws the axes once, at its first azimuth step.
INSTANTIATE_TEST_SUITE_P(
    Settings, FrameCounts,
    ::testing::Values(
        count_case{"initial", {}, 363, 0, 121, 121, 0, 2420, 2420},
        count_case{"rez 0 draws nothing", {{"rez", 0}}, 0, 0, 0, 0, 0, 0, 0},
        count_case{"negative rez draws nothing", {{"rez", -5}}, 0, 0, 0, 0, 0, 0, 0},
        count_case{"rez 1", {{"rez", 1}}, 3, 0, 1, 1, 0, 20, 20},
        count_case{"all shells", {{"render_shell", 0}}, 3993, 0, 1331, 1331, 0, 26620, 26620},
        count_case{"half, odd rez", {{"render_half", 1}}, 6 * 11 * 3 + 5 * 3, 0, 66, 66, 0, 1320, 1320},
        count_case{"half, even rez skips the equator",
                   {{"render_half", 1}, {"rez", 10}},
                   5 * 10 * 3 + 5 * 3,
                   0,
                   50,
                   50,
                   0,
                   1000,
                   1000},
        count_case{"follow 0", {{"follow", 0}}, 363, 0, 121, 121, 0, 0, 0},
        count_case{"follow 0 boosted", {{"follow", 0}, {"follow_boost", 1}}, 363, 0, 121, 121, 0, 24200, 24200},
        count_case{"boosted", {{"follow_boost", 1}}, 363, 0, 121, 121, 0, 26620, 26620},
        count_case{"negative follow", {{"follow", -7}}, 363, 0, 121, 121, 0, 0, 0},
        count_case{"not normalised", {{"normalize", 0}}, 363, 0, 121, 121, 0, 2420, 2420},
        count_case{"basis and J x B", {{"render_basis", 1}, {"render_jxb", 1}}, 363, 363, 121, 121, 121, 2420, 2420},
        count_case{"passes off, chains on", {{"render_b", 0}, {"render_j", 0}}, 363, 0, 0, 0, 0, 2420, 2420},
        count_case{"chains off", {{"follow_b", 0}, {"follow_j", 0}}, 363, 0, 121, 121, 0, 0, 0},
        count_case{
            "axes only", {{"render_b", 0}, {"render_j", 0}, {"follow_b", 0}, {"follow_j", 0}}, 363, 0, 0, 0, 0, 0, 0},
        count_case{"axes off", {{"render_axes", 0}}, 0, 0, 121, 121, 0, 2420, 2420},
        count_case{"shell_distance is ignored for all shells",
                   {{"render_shell", 0}, {"shell_distance", 40}},
                   3993,
                   0,
                   1331,
                   1331,
                   0,
                   26620,
                   26620}),
    case_name<count_case>);

TEST_F(Frame, StartsWithTheBlendStateAndDrawsAxesFirst)
{
    const std::vector<gl_record> calls = record_frame();
    // Two blend calls, then three axes of five calls each (colour, begin, two vertices, end): 2 +
    // 15 = 17.
    ASSERT_GE(calls.size(), 17u);
    EXPECT_EQ(calls[0].call, gl_call::enable);
    EXPECT_EQ(calls[0].e[0], static_cast<uint32_t>(GL_BLEND));
    EXPECT_EQ(calls[1].call, gl_call::blend_func);
    EXPECT_EQ(calls[1].e[0], static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(calls[1].e[1], static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    const std::vector<drawn> g = glyphs_of(calls);
    // x, y, z axes from the origin, then the first grid point's B glyph.
    const float tips[3][3] = {{11, 0, 0}, {0, 11, 0}, {0, 0, 11}};
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(g[a].kind, glyph_kind::axes);
        EXPECT_EQ(g[a].a[0], 0.0f);
        // Not exact, since the tips come from angles held as floats: 11 * cos(1.5707964) is about
        // -4.8e-7 where the ideal value is 0.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(g[a].b[c], tips[a][c], 1e-6);
    }
    EXPECT_EQ(g[3].kind, glyph_kind::b);
}

TEST_F(Frame, OrderAtAGridPoint)
{
    setting::render_basis.store(true);
    setting::render_jxb.store(true);
    // Two links are enough to show that a chain directly follows its own field glyph. The last
    // entry expected below is the first axis of the next grid point, so nothing may come after the
    // force.
    setting::follow.store(2);
    const std::vector<drawn> g = glyphs_of(record_frame());
    const glyph_kind expected[] = {glyph_kind::axes,    glyph_kind::axes,    glyph_kind::axes,    glyph_kind::b,
                                   glyph_kind::b_chain, glyph_kind::b_chain, glyph_kind::basis,   glyph_kind::basis,
                                   glyph_kind::basis,   glyph_kind::j,       glyph_kind::j_chain, glyph_kind::j_chain,
                                   glyph_kind::jxb,     glyph_kind::axes};
    ASSERT_GE(g.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(g[i].kind, expected[i]) << i;
}

TEST_F(Frame, GridPointsLieOnTheShell)
{
    // With the other passes off, each grid point draws its B glyph and nothing else, so the index
    // into g is the index of the point.
    setting::render_j.store(false);
    setting::follow_b.store(false);
    setting::follow_j.store(false);
    setting::render_axes.store(false);
    const std::vector<drawn> g = glyphs_of(record_frame());
    ASSERT_EQ(g.size(), 121u);
    // The outermost shell has index 10 of 11 and shell_distance is 0 by default, so the radius is
    // 10 * 10 / 11, about 9.09.
    const double radius = 10.0 * 10 / 11;
    for (const drawn& d : g) {
        EXPECT_NEAR(std::sqrt(d.a[0] * d.a[0] + d.a[1] * d.a[1] + d.a[2] * d.a[2]), radius, 1e-5);
        EXPECT_NEAR(length(d), 1.0, 1e-6);  // normalised
    }
    // The theta = 0 row visits the pole 11 times.
    for (int k = 0; k < 11; ++k) EXPECT_TRUE(same_point(g[k].a, g[0].a));
}

TEST_F(Frame, ChainsContinueTheGlyphAboveTheEquatorAndStartAtThePointBelow)
{
    // With three links, a grid point gives 2 * (1 + 3) = 8 glyphs, and the B and J groups of four
    // have the same layout.
    setting::follow.store(3);
    setting::render_axes.store(false);
    for (bool rev : {true, false}) {
        setting::reverse.store(rev);
        const std::vector<drawn> g = glyphs_of(record_frame());
        // Per grid point: B, 3 B links, J, 3 J links.
        ASSERT_EQ(g.size(), 121u * 8);
        for (size_t p = 0; p < 121; ++p) {
            const drawn* at = &g[p * 8];
            // The azimuth runs fastest, so 11 points in a row share a theta: point 66 is the first
            // of row 6.
            const int row = static_cast<int>(p / 11);
            // Goes through float and back to double as the drawing does, so both put a row on the
            // same side of the equator. For rez 11, rows 6 to 10 are lower: 6 pi / 11 is about
            // 1.71.
            const bool lower =
                static_cast<double>(static_cast<float>((3.141592653589793 / 11) * row)) > 1.5707963267948966;
            for (int field = 0; field < 2; ++field) {
                const drawn& glyph = at[field * 4];
                const drawn& first = at[field * 4 + 1];
                SCOPED_TRACE(::testing::Message() << "point " << p << " field " << field << " reverse " << rev);
                // The reversed glyph has its tip at the grid point. The first link is built there
                // from the same field and the same basis, so it repeats the glyph. In the other
                // cases it starts at the glyph's tip.
                if (rev && lower) {
                    EXPECT_TRUE(same_point(first.a, glyph.a));
                    EXPECT_TRUE(same_point(first.b, glyph.b));  // exactly over the field glyph
                } else {
                    EXPECT_TRUE(same_point(first.a, glyph.b));
                }
                // Exact, because a link takes the previous tip as its start without recomputing
                // it. This must hold in both halves, whatever the reversal did to the first link.
                for (int l = 2; l <= 3; ++l) EXPECT_TRUE(same_point(at[field * 4 + l].a, at[field * 4 + l - 1].b));
                for (int l = 1; l <= 3; ++l) EXPECT_NEAR(length(at[field * 4 + l]), 1.0, 1e-5);
            }
        }
    }
}

TEST_F(Frame, ChainWithItsPassOffStartsAtThePointWithThePassGlyph)
{
    // One link is enough, as the passes affect just where a chain starts. The J chain is off so
    // that the second recording holds B links alone.
    setting::follow.store(1);
    setting::render_axes.store(false);
    setting::follow_j.store(false);
    const std::vector<drawn> with_pass = glyphs_of(record_frame());
    setting::render_b.store(false);
    setting::render_j.store(false);
    const std::vector<drawn> without = glyphs_of(record_frame());
    // With the pass: B, its link, J. Without: only the link, now from P.
    ASSERT_EQ(with_pass.size(), 121u * 3);
    ASSERT_EQ(without.size(), 121u);
    for (size_t p = 0; p < 121; ++p) {
        EXPECT_EQ(without[p].kind, glyph_kind::b_chain);
        // With no B glyph to continue, the chain starts from a zero-length vector at the grid
        // point. Reversing that changes nothing, so the link matches the B glyph in the rows below
        // the equator too.
        EXPECT_TRUE(same_point(without[p].a, with_pass[p * 3].a));
        EXPECT_TRUE(same_point(without[p].b, with_pass[p * 3].b));
    }
}

TEST_F(Frame, ForceOfAnAbsentFieldCollapsesAtThePoint)
{
    for (const char* off : {"render_b", "render_j"}) {
        // Needed on each round: without it the field switched off in the first round would still
        // be off in the second, and g would hold one glyph a point instead of two.
        reset_display_settings();
        setting::render_jxb.store(true);
        setting::render_axes.store(false);
        setting::follow_b.store(false);
        setting::follow_j.store(false);
        find_setting(off)->flag->store(false);
        const std::vector<drawn> g = glyphs_of(record_frame());
        ASSERT_EQ(g.size(), 242u);
        for (size_t p = 0; p < 121; ++p) {
            // Each point gives the field glyph that is still on, then the force.
            const drawn& force = g[p * 2 + 1];
            EXPECT_EQ(force.kind, glyph_kind::jxb);
            // Normalising is on here, so this also checks that a zero-length vector passes through
            // it without becoming NaN, which same_point would reject.
            EXPECT_TRUE(same_point(force.a, force.b)) << off << " point " << p;
            EXPECT_TRUE(same_point(force.a, g[p * 2].a));
        }
    }
}

TEST_F(Frame, ForceIsPerpendicularToBothFields)
{
    setting::render_jxb.store(true);
    setting::render_axes.store(false);
    setting::follow_b.store(false);
    setting::follow_j.store(false);
    const std::vector<drawn> g = glyphs_of(record_frame());
    ASSERT_EQ(g.size(), 363u);
    int nonzero = 0;
    for (size_t p = 0; p < 121; ++p) {
        const drawn &b = g[p * 3], &j = g[p * 3 + 1], &f = g[p * 3 + 2];
        // A force of zero length has no direction to test, and its length would fail the check for
        // 1 below.
        if (length(f) == 0) continue;
        ++nonzero;
        double fb = 0, fj = 0;
        for (int c = 0; c < 3; ++c) {
            // Dot products of the force with each field, summed over x, y and z; zero means a
            // right angle. They stay small in absolute terms because all three glyphs have length
            // 1.
            fb += (f.b[c] - f.a[c]) * (b.b[c] - b.a[c]);
            fj += (f.b[c] - f.a[c]) * (j.b[c] - j.a[c]);
        }
        EXPECT_NEAR(fb, 0.0, 1e-5);
        EXPECT_NEAR(fj, 0.0, 1e-5);
        EXPECT_NEAR(length(f), 1.0, 1e-5);
    }
    // Keeps the test from passing on skipped points alone: of the 121 forces, at most 20 may have
    // collapsed.
    EXPECT_GT(nonzero, 100);
}

TEST_F(Frame, WithoutNormalizeCurrentGlyphsReachFarOutside)
{
    setting::normalize.store(false);
    setting::render_axes.store(false);
    setting::follow_b.store(false);
    setting::follow_j.store(false);
    const std::vector<drawn> g = glyphs_of(record_frame());
    ASSERT_EQ(g.size(), 242u);
    // Each starts at the end its search moves away from, so the first length replaces it. The
    // check below therefore covers the longest B and the shortest J, and so the whole shell.
    double longest_b = 0, shortest_j = 1e30;
    for (size_t p = 0; p < 121; ++p) {
        longest_b = std::fmax(longest_b, length(g[p * 2]));
        shortest_j = std::fmin(shortest_j, length(g[p * 2 + 1]));
    }
    EXPECT_LT(longest_b, 10.0);
    EXPECT_GT(shortest_j, 1e3);
}

TEST_F(Frame, FollowJxbChangesNothingDrawn)
{
    const std::vector<gl_record> before = record_frame();
    setting::follow_jxb.store(true);
    const std::vector<gl_record> after = record_frame();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // Compares the float arguments by their bytes, so even a change in the last bit would
        // show.
        ASSERT_EQ(std::memcmp(&before[i].f, &after[i].f, sizeof before[i].f), 0) << i;
    }
}

TEST_F(Frame, NotANumberAtRadiusZeroDoesNotStopTheFrame)
{
    // All shells: the first shell lies at the origin, where the field is 0/0.
    setting::render_shell.store(false);
    // Kept small but with more than one shell: radii 0, 10/3 and 20/3, nine points each. The first
    // nine points lie at the origin, and point 9 opens the next shell.
    setting::rez.store(3);
    const std::vector<drawn> g = glyphs_of(record_frame());
    // 27 grid points, each: 3 axes, B, 20 links, J, 20 links.
    ASSERT_EQ(g.size(), 27u * 45);
    for (size_t p = 0; p < 9; ++p) {
        // Three axes come first, so the B glyph is at offset 3 of the point's 45.
        const drawn& b = g[p * 45 + 3];
        EXPECT_EQ(b.kind, glyph_kind::b);
        EXPECT_TRUE(std::isnan(b.b[0]));
        EXPECT_TRUE(std::isnan(g[p * 45 + 24].b[0]));  // the last B link
    }
    // The next shell is finite again.
    EXPECT_TRUE(std::isfinite(g[9 * 45 + 3].b[0]));
}

TEST_F(Frame, NegativeRadiusReflectsTheShell)
{
    setting::render_axes.store(false);
    setting::follow_b.store(false);
    setting::follow_j.store(false);
    setting::render_j.store(false);
    // Shell mode adds this to the index of the outermost shell, so the two values here put the
    // radius at about 0.909 and -0.909.
    setting::shell_distance.store(-9);  // rez 11: radius 10 * (10 - 9) / 11
    const std::vector<drawn> positive = glyphs_of(record_frame());
    setting::shell_distance.store(-11);  // radius -10/11
    const std::vector<drawn> negative = glyphs_of(record_frame());
    ASSERT_EQ(positive.size(), negative.size());
    for (size_t p = 0; p < positive.size(); ++p) {
        // A negative radius with the same angles is the opposite point through the origin, so the
        // coordinates change sign while the order of the points stays.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(negative[p].a[c], -positive[p].a[c], 1e-6);
    }
}

TEST_F(Frame, HugeUnnormalisedChainsOverflowToInfinityAndGoOn)
{
    setting::normalize.store(false);
    setting::render_axes.store(false);
    setting::rez.store(2);
    // Two by two points on one shell, 400 links each. Only the number of links is checked: a chain
    // must run to its full length however large its coordinates get.
    setting::follow.store(400);
    glrecord::glyph_counter counter;
    glrecord::set_sink(&counter);
    draw_frame();
    glrecord::set_sink(nullptr);
    EXPECT_EQ(counter.glyphs(glyph_kind::j_chain), 4 * 400);
}

// A sink that, at the first J glyph, has another thread change settings and
// waits until it has, so the change lands in the middle of the frame.
class change_mid_frame : public glrecord::sink {
public:
    explicit change_mid_frame(std::function<void()> change) : change_(std::move(change)) {}
    void on_call(const gl_record& record) override
    {
        // Counted before the test below, so the change is made during the very call that brings
        // the J count to 1.
        counter.on_call(record);
        if (!done_ && counter.glyphs(glyph_kind::j) == 1) {
            // The count stays at 1 through the calls that follow, so without this flag the change
            // would be made again on each of them.
            done_ = true;
            std::thread writer(change_);
            // Joining before the return means the stores happen before the drawing goes on, so the
            // drawing thread sees them at its next read although they are relaxed.
            writer.join();
        }
    }
    glrecord::glyph_counter counter;

private:
    std::function<void()> change_;
    bool done_ = false;
};

TEST_F(Frame, SettingChangedByAnotherThreadTakesEffectAtItsNextRead)
{
    // Runs on the other thread while the first grid point is still being drawn; its B chain is
    // already complete by then.
    change_mid_frame sink([] {
        setting::render_j.store(false, std::memory_order_relaxed);
        setting::follow_j.store(false, std::memory_order_relaxed);
        setting::follow.store(1, std::memory_order_relaxed);
    });
    glrecord::set_sink(&sink);
    draw_frame();
    glrecord::set_sink(nullptr);
    // The first point's J glyph was being drawn: its J chain reads follow_j
    // afterwards and is gone; the chain length of later points is 1.
    EXPECT_EQ(sink.counter.glyphs(glyph_kind::j), 1);
    EXPECT_EQ(sink.counter.glyphs(glyph_kind::j_chain), 0);
    // The first point drew its 20 links before the change, and the other 120 points draw one each.
    EXPECT_EQ(sink.counter.glyphs(glyph_kind::b_chain), 20 + 120);
    EXPECT_EQ(sink.counter.glyphs(glyph_kind::b), 121);
}

TEST_F(Frame, RezLoweredMidFrameShortensTheWalk)
{
    change_mid_frame sink([] { setting::rez.store(1, std::memory_order_relaxed); });
    glrecord::set_sink(&sink);
    draw_frame();
    glrecord::set_sink(nullptr);
    // After the first grid point every loop test reads rez 1: the walk ends.
    EXPECT_EQ(sink.counter.glyphs(glyph_kind::b), 1);
    // The first point's axes and B glyph come before the J glyph that triggers the change, so they
    // are still counted.
    EXPECT_EQ(sink.counter.glyphs(glyph_kind::axes), 3);
}

TEST_F(Frame, CommandsWhileFramesAreDrawnDoNotRace)
{
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // Changes settings for as long as frames are drawn, but none that decide the grid, the
        // half mode or the B pass. The number of B glyphs is therefore fixed, however the threads
        // interleave.
        while (!stop.load()) {
            flip_setting(setting::render_j);
            flip_setting(setting::normalize);
            flip_setting(setting::follow_boost);
            raise_count(setting::n, 1);
            lower_count(setting::n, 1, 0);
            lower_count(setting::follow, 1, 0);
            raise_count(setting::follow, 1);
        }
    });
    glrecord::glyph_counter counter;
    glrecord::set_sink(&counter);
    for (int i = 0; i < 5; ++i) draw_frame();
    glrecord::set_sink(nullptr);
    // The writer uses stop by reference, so it has to be told to end and be joined before stop
    // goes out of scope. The fixture then resets whatever values the last round left.
    stop.store(true);
    writer.join();
    EXPECT_EQ(counter.glyphs(glyph_kind::b), 5 * 121);
}
