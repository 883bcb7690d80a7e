// The camera's arithmetic against matrices written here apart from it: the
// glRotate matrix of the OpenGL reference, products of matrices, and the
// glOrtho mapping from eye coordinates to pixels.

#include "render/scene/camera.h"
#include "render/scene/drawn_extent.h"
#include "render/scene/scene.h"
#include "render/scene/triad.h"

#include "glrecord/glrecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using mat3 = std::array<std::array<double, 3>, 3>;

// The matrix of glRotate(angle, x, y, z), from the OpenGL reference page.
mat3 gl_rotate(double degrees, double x, double y, double z)
{
    const double n = std::sqrt(x * x + y * y + z * z);
    x /= n;
    y /= n;
    z /= n;
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return mat3{{{x * x * (1 - c) + c, x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
                 {y * x * (1 - c) + z * s, y * y * (1 - c) + c, y * z * (1 - c) - x * s},
                 {x * z * (1 - c) - y * s, y * z * (1 - c) + x * s, z * z * (1 - c) + c}}};
}

mat3 times(const mat3& a, const mat3& b)
{
    mat3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

vec3 apply(const mat3& m, vec3 v)
{
    return vec3{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

void expect_near(vec3 got, vec3 want, double tolerance, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

const vec3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, -2.5, 7.25}};

}  // namespace

// The view rotation is the scene's glRotatef sequence (turn, then x, y, z),
// and one glRotatef of its axis and angle is the same turn.
TEST(Camera, TheViewRotationIsTheScenesRotationsAndOneGlRotateOfItsAxisAndAngle)
{
    const struct {
        double turn_degrees;
        vec3 turn_axis;
        int32_t x, y, z;
    } cases[] = {
        {0, {0, 0, 1}, 0, 0, 0},   {0, {0, 0, 1}, 90, 0, 0},     {0, {0, 0, 1}, 30, -70, 200},
        {45, {0, 1, 0}, 0, 0, 0},  {120, {1, 1, 1}, 10, 20, 30}, {179, {-1, 2, 0.5}, -358, 2, 0},
        {180, {0, 0, 1}, 0, 0, 0}, {-60, {1, 0, 0}, 0, 90, 0},
    };
    for (const auto& c : cases) {
        const rotation turn = rotation_about(c.turn_axis, c.turn_degrees);
        const rotation view = view_rotation(turn, c.x, c.y, c.z);
        const mat3 want = times(times(times(gl_rotate(c.turn_degrees, c.turn_axis.x, c.turn_axis.y, c.turn_axis.z),
                                            gl_rotate(c.x, 1, 0, 0)),
                                      gl_rotate(c.y, 0, 1, 0)),
                                gl_rotate(c.z, 0, 0, 1));
        const axis_angle one = to_axis_angle(view);
        const mat3 as_one = gl_rotate(one.degrees, one.axis[0], one.axis[1], one.axis[2]);
        EXPECT_GE(one.degrees, 0.0f);
        EXPECT_LE(one.degrees, 180.0f);
        for (const vec3& v : probes) {
            expect_near(rotate(view, v), apply(want, v), 1e-12, "the rotation");
            expect_near(apply(as_one, v), apply(want, v), 1e-5, "one glRotatef");
        }
    }
    EXPECT_TRUE(rotation_about({0, 0, 0}, 30).is_identity()) << "no axis";
    EXPECT_TRUE(rotation_about({1, 0, 0}, std::nan("")).is_identity());
}

// A trackball drag turns about the screen axis perpendicular to it, by half
// a degree per pixel: the point facing the viewer follows the pointer, and
// the axis itself does not move. No motion is no turn.
TEST(Camera, ATrackballDragTurnsAboutTheScreenAxisPerpendicularToIt)
{
    const struct {
        double dx, dy;
        vec3 axis;           // eye axis the turn is about
        vec3 front_goes_to;  // where (0, 0, 1) goes, for a 90 degree drag
    } cases[] = {
        {180, 0, {0, 1, 0}, {1, 0, 0}},    // right: about the vertical, the front to the right
        {-180, 0, {0, 1, 0}, {-1, 0, 0}},  // left
        {0, 180, {1, 0, 0}, {0, -1, 0}},   // down the screen: the front goes down (eye -y)
        {0, -180, {1, 0, 0}, {0, 1, 0}},   // up
        {180 / std::sqrt(2.0),
         180 / std::sqrt(2.0),
         {std::sqrt(0.5), std::sqrt(0.5), 0},
         {std::sqrt(0.5), -std::sqrt(0.5), 0}},  // down and right
    };
    for (const auto& c : cases) {
        const rotation r = trackball_turn(c.dx, c.dy, 0.5);
        expect_near(rotate(r, vec3{0, 0, 1}), c.front_goes_to, 1e-12, "the front");
        expect_near(rotate(r, c.axis), c.axis, 1e-12, "the axis");
        EXPECT_NEAR(to_axis_angle(r).degrees, 90.0, 1e-4);
    }
    EXPECT_TRUE(trackball_turn(0, 0, 0.5).is_identity());
    // Two drags compose in screen space: right by 90 then down by 90. The
    // front goes right and stays there (on the second turn's axis); the
    // left side comes to the front and then goes down.
    const rotation both = compose(trackball_turn(0, 180, 0.5), trackball_turn(180, 0, 0.5));
    expect_near(rotate(both, vec3{0, 0, 1}), vec3{1, 0, 0}, 1e-12, "the front");
    expect_near(rotate(both, vec3{-1, 0, 0}), vec3{0, -1, 0}, 1e-12, "the left side");
}

// Each view along an axis turns that axis into the screen and its up axis
// (z, or y for the views along z) up; the view along -z is the start-up one.
TEST(Camera, EachViewAlongAnAxisPutsItIntoTheScreenWithItsUpAxisUp)
{
    const struct {
        look_axis axis;
        vec3 into, up, right;
    } cases[] = {
        {look_axis::plus_x, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {look_axis::minus_x, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {look_axis::plus_y, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {look_axis::minus_y, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {look_axis::plus_z, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {look_axis::minus_z, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const rotation r = look_along_turn(c.axis);
        expect_near(rotate(r, c.into), vec3{0, 0, -1}, 1e-12, "into the screen");
        expect_near(rotate(r, c.up), vec3{0, 1, 0}, 1e-12, "up");
        expect_near(rotate(r, c.right), vec3{1, 0, 0}, 1e-12, "to the right");
    }
    EXPECT_TRUE(look_along_turn(look_axis::minus_z).is_identity());
}

// The visible part of the view: at start the view (800 x 800 at (0, 20))
// reaches past the 700 x 700 window; a drawable the GL cuts to its limit
// sits centred on the view's frame.
TEST(Camera, TheVisibleAreaIsTheDrawableCutToTheWindow)
{
    EXPECT_EQ(visible_area(0, 20, 800, 820, 700, 700, 800, 800), (pixel_rect{0, 0, 700, 680}));
    EXPECT_EQ(visible_area(0, 20, 1100, 520, 1000, 400, 1100, 500), (pixel_rect{0, 0, 1000, 380}));
    // A 5000 x 5000 view drawn 4096 x 4096 from (452, 472) of the window.
    EXPECT_EQ(visible_area(0, 20, 5000, 5020, 4900, 4900, 4096, 4096), (pixel_rect{0, 0, 4096, 4096}));
    EXPECT_EQ(visible_area(0, 20, 5000, 5020, 3000, 2000, 4096, 4096), (pixel_rect{0, 0, 2548, 1528}));
    EXPECT_TRUE(visible_area(0, 20, 800, 820, 700, 10, 800, 800).empty()) << "the window shows none of it";
}

// Eye points land where glOrtho of the panned box puts them, and the pixel
// back gives the eye point again.
TEST(Camera, EyePointsLandWhereTheOrthographicBoxPutsThem)
{
    const struct {
        int32_t w, h;
        zoom_pan view;
    } cases[] = {
        {800, 800, {}}, {800, 800, {2.0, 3.0, -1.5, 0}}, {1100, 500, {0.7, -4, 9, 0}}, {300, 900, {5, 0, 0, 0}}};
    for (const auto& c : cases) {
        const scene_box box = panned_box(c.w, c.h, c.view);
        // glOrtho(l, r, b, t): x = l at the left edge, y = t at the top edge.
        const double l = box.pan_x - box.half_width, r = box.pan_x + box.half_width;
        const double b = box.pan_y - box.half_height, t = box.pan_y + box.half_height;
        for (const auto& [ex, ey] : {std::pair{0.0, 0.0}, {3.5, -7.0}, {-12.0, 11.0}}) {
            const pixel_point p = eye_to_pixel(ex, ey, c.w, c.h, c.view);
            EXPECT_NEAR(p.x, (ex - l) / (r - l) * c.w, 1e-9);
            EXPECT_NEAR(p.y, (t - ey) / (t - b) * c.h, 1e-9);
            const pixel_point back = pixel_to_eye(p.x, p.y, c.w, c.h, c.view);
            EXPECT_NEAR(back.x, ex, 1e-9);
            EXPECT_NEAR(back.y, ey, 1e-9);
        }
    }
    EXPECT_EQ(panned_box(800, 800, zoom_pan{}), scene_box{}) << "the start-up box";
}

// Zooming about a pixel keeps the eye point there, within the zoom's bounds;
// a bad factor changes nothing.
TEST(Camera, ZoomingAboutAPixelKeepsThePointThere)
{
    const zoom_pan start{};
    for (const double factor : {1.1, 1 / 1.1, 3.0, 1000.0, 1e-6}) {
        for (const auto& [px, py] : {std::pair{533.0, 560.0}, {0.0, 0.0}, {350.0, 340.0}}) {
            const zoom_pan z = zoom_about(start, factor, px, py, 800, 800);
            EXPECT_GE(z.zoom, min_scene_zoom);
            EXPECT_LE(z.zoom, max_scene_zoom);
            const pixel_point before = pixel_to_eye(px, py, 800, 800, start);
            const pixel_point after = eye_to_pixel(before.x, before.y, 800, 800, z);
            EXPECT_NEAR(after.x, px, 1e-9) << factor;
            EXPECT_NEAR(after.y, py, 1e-9) << factor;
        }
    }
    EXPECT_DOUBLE_EQ(zoom_about(start, 1000, 10, 10, 800, 800).zoom, max_scene_zoom);
    for (const double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(zoom_about(zoom_pan{2, 1, 1, 0}, bad, 10, 10, 800, 800), (zoom_pan{2, 1, 1, 0}));
}

// A fit centres the extent in the visible area and fills 90% of its tighter
// side, in every shape of area; the box is made as deep as asked.
TEST(Camera, AFitCentresTheExtentInTheAreaAndFillsItsTighterSide)
{
    const struct {
        eye_extent extent;
        pixel_rect area;
        int32_t w, h;
    } cases[] = {
        {{-10, -10, 11, 11}, {0, 0, 700, 680}, 800, 800},
        {{-3, -1, 5, 2}, {0, 0, 1000, 380}, 1100, 500},
        {{-40, -90, 60, 10}, {0, 0, 400, 880}, 500, 1000},
        {{0.5, 0.5, 3.7, 6.9}, {100, 50, 300, 250}, 400, 400},
    };
    for (const auto& c : cases) {
        const zoom_pan z = fit_extent(c.extent, 20.0, c.area, c.w, c.h, 0.9, zoom_pan{});
        const pixel_point low = eye_to_pixel(c.extent.x0, c.extent.y0, c.w, c.h, z);
        const pixel_point high = eye_to_pixel(c.extent.x1, c.extent.y1, c.w, c.h, z);
        EXPECT_NEAR((low.x + high.x) / 2, (c.area.left + c.area.right) / 2, 1e-6);
        EXPECT_NEAR((low.y + high.y) / 2, (c.area.top + c.area.bottom) / 2, 1e-6);
        const double across = (high.x - low.x) / c.area.width(), down = (low.y - high.y) / c.area.height();
        EXPECT_NEAR(std::max(across, down), 0.9, 1e-9);
        EXPECT_LE(std::min(across, down), 0.9 + 1e-9);
        EXPECT_GE(panned_box(c.w, c.h, z).half_depth, 20.0);
    }
    // Beyond the zoom's bounds the extent is still centred.
    const pixel_rect area{0, 0, 700, 680};
    const zoom_pan tiny = fit_extent({1, 1, 1.0001, 1.0001}, 0, area, 800, 800, 0.9, zoom_pan{});
    EXPECT_DOUBLE_EQ(tiny.zoom, max_scene_zoom);
    const pixel_point mid = eye_to_pixel(1.00005, 1.00005, 800, 800, tiny);
    EXPECT_NEAR(mid.x, 350, 1e-6);
    EXPECT_NEAR(mid.y, 340, 1e-6);
    const zoom_pan now{2, 1, 1, 0};
    EXPECT_EQ(fit_extent({-1, -1, 1, 1}, 0, pixel_rect{}, 800, 800, 0.9, now), now) << "no area";
    EXPECT_EQ(fit_extent({-1, -1, std::nan(""), 1}, 0, area, 800, 800, 0.9, now), now) << "not finite";
}

// The extent of the kept arrays: the box about the finite vertices, and
// their eye extent about its centre under the view rotation.
TEST(Camera, TheDrawnExtentLeavesOutVerticesThatAreNotFinite)
{
    frame_arrays arrays;
    const float rgba[4] = {1, 1, 1, 1};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float a[3] = {-1, 2, 3}, b[3] = {5, -4, 3}, c[3] = {nan, 100, 100}, d[3] = {1, 0, -3};
    arrays.append(rgba, a, b);
    arrays.append(rgba, c, d);
    const rotation view = rotation_about({0, 0, 1}, 90);  // x goes to y, y to -x
    const drawn_extent e = extent_of(arrays, view);
    ASSERT_TRUE(e.any);
    expect_near(e.low, vec3{-1, -4, -3}, 0, "low");
    expect_near(e.high, vec3{5, 2, 3}, 0, "high");
    expect_near(e.centre(), vec3{2, -1, 0}, 0, "centre");
    EXPECT_NEAR(e.radius(), 0.5 * std::sqrt(36.0 + 36.0 + 36.0), 1e-12);
    // About the centre (2, -1, 0): the vertices (-3, 3), (3, -3), (-1, 1) in
    // x, y, turned: (-3, -3), (3, 3), (-1, -1).
    const eye_extent about = e.about_centre(view);
    EXPECT_NEAR(about.x0, -3, 1e-12);
    EXPECT_NEAR(about.y0, -3, 1e-12);
    EXPECT_NEAR(about.x1, 3, 1e-12);
    EXPECT_NEAR(about.y1, 3, 1e-12);
    EXPECT_FALSE(extent_of(frame_arrays{}, view).any);
}

// The default placement makes the frame's calls of the original program;
// a turn is one glRotatef before the three, a pivot the translation.
TEST(Camera, TheFramesMatrixCallsAreTheOriginalsUntilTheCameraIsUsed)
{
    const auto calls = [](const scene_placement& place) {
        glrecord::recorder rec;
        glrecord::set_sink(&rec);
        begin_scene_frame(10, 20, 30, place);
        end_scene_frame();
        glrecord::set_sink(nullptr);
        std::vector<std::string> out;
        for (const auto& r : rec.calls) out.push_back(glrecord::format_record(r));
        return out;
    };
    const std::vector<std::string> original = {"glClear GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT",
                                               "glPushMatrix",
                                               "glRotatef 10 1 0 0",
                                               "glRotatef 20 0 1 0",
                                               "glRotatef 30 0 0 1",
                                               "glTranslatef -6 -6 -6",
                                               "glPopMatrix"};
    const std::vector<std::string> got = calls(scene_placement{});
    ASSERT_EQ(got.size(), original.size());
    for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i], original[i]);

    scene_placement turned;
    turned.turned = true;
    turned.turn_degrees = 45;
    turned.turn_axis[1] = 1;
    turned.turn_axis[2] = 0;
    turned.pivot_set = true;
    turned.pivot[0] = 0.5f;
    turned.pivot[1] = -1;
    turned.pivot[2] = 2;
    const std::vector<std::string> t = calls(turned);
    ASSERT_EQ(t.size(), original.size() + 1);
    EXPECT_EQ(t[2], "glRotatef 45 0 1 0");
    EXPECT_EQ(t[3], original[2]);
    EXPECT_EQ(t[6], "glTranslatef -0.5 1 -2");
}

// The triad's square sits inside every visible area, in its top left
// corner; seen along +z the z axis is end-on and x points left.
TEST(Camera, TheTriadSitsInTheTopLeftCornerOfTheVisibleArea)
{
    for (const pixel_rect& area : {pixel_rect{0, 0, 700, 680}, pixel_rect{0, 0, 1000, 380}, pixel_rect{0, 0, 400, 880},
                                   pixel_rect{10, 20, 60, 50}}) {
        const triad_place p = place_triad(area);
        EXPECT_GT(p.half_side, 0.0);
        EXPECT_GE(p.centre_x - p.half_side, area.left);
        EXPECT_GE(p.centre_y - p.half_side, area.top);
        EXPECT_LE(p.centre_x + p.half_side, area.right);
        EXPECT_LE(p.centre_y + p.half_side, area.bottom);
        if (area.width() > 200 && area.height() > 200) {
            EXPECT_LT(p.centre_x, area.left + area.width() / 4);
            EXPECT_LT(p.centre_y, area.top + area.height() / 4);
        }
    }
    const triad_place p = place_triad(pixel_rect{0, 0, 700, 680});
    const rotation along_z = look_along_turn(look_axis::plus_z);
    const pixel_point z = triad_tip(p, along_z, 2), x = triad_tip(p, along_z, 0), y = triad_tip(p, along_z, 1);
    EXPECT_NEAR(z.x, p.centre_x, 1e-9);
    EXPECT_NEAR(z.y, p.centre_y, 1e-9);
    EXPECT_NEAR(x.x, p.centre_x - p.axis_length, 1e-9);
    EXPECT_NEAR(y.y, p.centre_y - p.axis_length, 1e-9);
    EXPECT_EQ(place_triad(pixel_rect{}).half_side, 0.0);
}
