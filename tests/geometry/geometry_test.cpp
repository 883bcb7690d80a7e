// Points, glyphs, vector algebra and tick marks, bit-exact where the rounding
// rules fix the value.

#include "geometry/GL_tickmark.h"
#include "geometry/GL_vector.h"
#include "geometry/vector_algebra.h"
#include "glrecord/glrecord.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <cmath>
#include <string>
#include <limits>

namespace {

// Shared reference values: pi as a double for the expected results, and the float closest to pi/2,
// which lies about 4.37e-8 above the true value. That small excess puts an "equator" point just
// under the plane z = 0.
const double pi = 3.141592653589793;
const float half_pi_f = 1.5707964f;

// The constructor takes phi, theta and r in that order, so Cartesian input has to go through
// cart2sp. The zeros are only placeholders that cart2sp replaces.
spherical_polar cart(float x, float y, float z)
{
    spherical_polar p(0.0f, 0.0f, 0.0f);
    p.cart2sp(x, y, z);
    return p;
}

GL_vector glyph(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return GL_vector(cart(x0, y0, z0), cart(x1, y1, z1));
}

// Takes a copy: reading it never marks the caller's point as computed.
void expect_point(spherical_polar p, float x, float y, float z)
{
    // Compares exactly, with no tolerance, so it suits values that a single rounding fixes. A -0
    // still passes for 0, while a coordinate that is not a number fails.
    EXPECT_EQ(p.get_x(), x);
    EXPECT_EQ(p.get_y(), y);
    EXPECT_EQ(p.get_z(), z);
}

// The tolerance is absolute and applies to each coordinate separately. The default of 1e-6 is a
// few float steps for values near 1, so larger coordinates may need a wider one.
void expect_near_point(spherical_polar p, double x, double y, double z, double tol = 1e-6)
{
    EXPECT_NEAR(p.get_x(), x, tol);
    EXPECT_NEAR(p.get_y(), y, tol);
    EXPECT_NEAR(p.get_z(), z, tol);
}

// Takes the glyph by value, because reading a coordinate fills the cache and would mark the
// caller's points as computed.
double length(GL_vector v)
{
    const double dx = v.tip.get_x() - v.origin.get_x();
    const double dy = v.tip.get_y() - v.origin.get_y();
    const double dz = v.tip.get_z() - v.origin.get_z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Records what a piece of code draws.
struct recording {
    // The sink is global and points into this object. The constructor body runs after rec has been
    // built and the destructor body before rec is destroyed, so the sink never points at a dead
    // recorder. Recordings must not be nested: the end of the inner one sets the sink to null for
    // the outer one too.
    recording() { glrecord::set_sink(&rec); }
    ~recording() { glrecord::set_sink(nullptr); }
    glrecord::recorder rec;
};

}  // namespace

// --- spherical_polar -------------------------------------------------------

TEST(SphericalPolar, ReadsCartesianFormAndKeepsIt)
{
    // With theta = 0 the point lies on the z axis at height r, so (phi, theta, r) = (0, 0, 2)
    // reads as (0, 0, 2). cart_valid stays false until the first read.
    spherical_polar p(0.0f, 0.0f, 2.0f);
    EXPECT_FALSE(p.cart_valid);
    EXPECT_EQ(p.get_x(), 0.0f);
    EXPECT_TRUE(p.cart_valid);
    EXPECT_EQ(p.get_y(), 0.0f);
    EXPECT_EQ(p.get_z(), 2.0f);
}

TEST(SphericalPolar, EquatorIsJustBelowZero)
{
    spherical_polar p(0.0f, half_pi_f, 3.0f);
    // The expected value is worked out in double and rounded to float once, at the end.
    // Multiplying in float would round twice and could miss the last bit that EXPECT_EQ checks.
    const float expected = static_cast<float>(std::cos(static_cast<double>(half_pi_f)) * 3.0);
    EXPECT_EQ(p.get_z(), expected);
    EXPECT_LT(p.get_z(), 0.0f);
    EXPECT_NEAR(p.get_z(), -4.37e-8 * 3.0, 1e-10);
}

TEST(SphericalPolar, FirstReadFillsAllThreeAndLaterReadsComputeNothing)
{
    spherical_polar p(0.5f, 1.0f, 2.0f);
    const float y = p.get_y();
    EXPECT_TRUE(p.cart_valid);
    // The grouping matters, because floating-point products are not associative: sin(theta) * r
    // comes first and then the factor cos(phi), all in double with one final rounding. The fields
    // x and z are read directly to show that get_y alone filled them.
    const float x = static_cast<float>(std::cos(0.5) * (std::sin(1.0) * 2.0));
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.z, static_cast<float>(std::cos(1.0) * 2.0));
    // Changing the angles behind the cache's back shows that nothing is recomputed.
    p.phi = 3.0f;
    p.theta = 0.1f;
    EXPECT_EQ(p.get_x(), x);
    EXPECT_EQ(p.get_y(), y);
    // An explicit sp2cart is the way to bring the coordinates up to date after the angles were
    // changed by hand.
    p.sp2cart();  // recomputes whatever the flag says
    // 0.1f is widened rather than written as 0.1, since the two differ as doubles. 3.0 and 2.0 are
    // exact in both types and need no such care.
    EXPECT_EQ(p.get_x(), static_cast<float>(std::cos(3.0) * (std::sin(static_cast<double>(0.1f)) * 2.0)));
}

TEST(SphericalPolar, CopyBeforeFirstReadComputesItsOwn)
{
    // The cache and its flag belong to each object. Reading the copy leaves the original
    // uncomputed, while a copy taken after a read starts out with the coordinates already filled.
    spherical_polar p(0.3f, 0.7f, 5.0f);
    spherical_polar copy = p;
    copy.get_x();
    EXPECT_TRUE(copy.cart_valid);
    EXPECT_FALSE(p.cart_valid);

    p.get_z();
    spherical_polar later = p;
    later.phi = 1.0f;  // the copy carries the cache: no recomputation from its angles
    EXPECT_EQ(later.get_x(), p.get_x());
}

// A Cartesian input with the spherical form expected for it. The expected values are doubles: r is
// rounded to float and compared exactly, the angles only to within 1e-6.
struct cart2sp_case {
    float x, y, z;
    double r, theta, phi;
};

class Cart2Sp : public ::testing::TestWithParam<cart2sp_case> {};

// The input coordinates must come back bit for bit, so they have to be stored and not rebuilt from
// the rounded angles. Only the reverse trip through the angles is allowed an error, here 2e-6.
TEST_P(Cart2Sp, KeepsCoordinatesAndDerivesAngles)
{
    const cart2sp_case c = GetParam();
    spherical_polar p = cart(c.x, c.y, c.z);
    expect_point(p, c.x, c.y, c.z);
    EXPECT_EQ(p.r, static_cast<float>(c.r));
    EXPECT_NEAR(p.theta, c.theta, 1e-6);
    EXPECT_NEAR(p.phi, c.phi, 1e-6);
    // The stored angles describe the same point.
    spherical_polar back(p.phi, p.theta, p.r);
    expect_near_point(back, c.x, c.y, c.z, 2e-6);
}

// The points cover the quadrants where a plain arctangent goes wrong. For (1, 2, -3) the distance
// from the axis is sqrt(5) and z is negative, so theta is pi - atan(sqrt(5)/3), beyond the
// equator. For (-1, 2, 3) x is negative, so phi is pi - atan(2). At the origin, where the ratios
// would be 0/0, all three values must be 0.
INSTANTIATE_TEST_SUITE_P(
    Points, Cart2Sp,
    ::testing::Values(cart2sp_case{1, 2, -3, std::sqrt(14.0), pi - std::atan(std::sqrt(5.0) / 3.0), std::atan(2.0)},
                      cart2sp_case{1, 0, 1, std::sqrt(2.0), pi / 4, 0.0},
                      cart2sp_case{-1, 2, 3, std::sqrt(14.0), std::atan(std::sqrt(5.0) / 3.0), pi - std::atan(2.0)},
                      cart2sp_case{0, 0, 0, 0.0, 0.0, 0.0}));

// One bad coordinate spoils the derived radius but not its neighbours: y and z are still returned
// as given.
TEST(SphericalPolar, NotANumberPassesThrough)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    spherical_polar p = cart(nan, 1.0f, 2.0f);
    EXPECT_TRUE(std::isnan(p.r));
    EXPECT_TRUE(std::isnan(p.get_x()));
    EXPECT_EQ(p.get_y(), 1.0f);
    EXPECT_EQ(p.get_z(), 2.0f);
}

// --- GL_vector ---------------------------------------------------------------

struct normalize_case {
    const char* what;
    float from[3];
    float to[3];
    float expected_tip[3];
};
// GoogleTest finds this overload through the namespace of the type, so it must stay beside
// normalize_case. Without it a failing case would be printed as raw bytes.
void PrintTo(const normalize_case& c, std::ostream* os) { *os << c.what; }

using test_support::case_name;

class Normalize : public ::testing::TestWithParam<normalize_case> {};

TEST_P(Normalize, UnitLengthWithTinyComponentsDropped)
{
    const normalize_case c = GetParam();
    GL_vector v = glyph(c.from[0], c.from[1], c.from[2], c.to[0], c.to[1], c.to[2]);
    // Any index other than 0 will do here, as 0 is what the constructor gives and would not show
    // whether Normalize keeps the colour.
    v.color = 4;
    v.Normalize();
    SCOPED_TRACE(c.what);
    expect_point(v.origin, c.from[0], c.from[1], c.from[2]);
    expect_point(v.tip, c.expected_tip[0], c.expected_tip[1], c.expected_tip[2]);
    EXPECT_EQ(v.color, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Threshold, Normalize,
    ::testing::Values(normalize_case{"3-4-5", {0, 0, 0}, {3, 4, 0}, {0.6f, 0.8f, 0}},
                      normalize_case{"below the threshold collapses", {1, 1, 1}, {1.00005f, 1, 1}, {1, 1, 1}},
                      normalize_case{"a small component is dropped", {0, 0, 0}, {1, 0.5e-4f, 0}, {1, 0, 0}},
                      normalize_case{
                          "at the threshold the length is divided out", {0, 0, 0}, {0.0001f, 0, 0}, {1, 0, 0}},
                      normalize_case{"just above the threshold", {0, 0, 0}, {0.00011f, 0, 0}, {1, 0, 0}},
                      normalize_case{"negative direction", {2, 2, 2}, {2, 2, -5}, {2, 2, 1}}),
    case_name<normalize_case>);

TEST(GLVector, NormalizeTwiceIsNormalizeOnce)
{
    // The vector is (2.5, 5.5, -9.25), about 11.05 long, so every unit component stays far above
    // the drop threshold. The second pass can therefore change only the last bits, which is why
    // the check is a near one.
    GL_vector v = glyph(0.5f, -1.0f, 2.0f, 3.0f, 4.5f, -7.25f);
    v.Normalize();
    GL_vector twice = v;
    twice.Normalize();
    expect_near_point(twice.tip, v.tip.get_x(), v.tip.get_y(), v.tip.get_z(), 1e-6);
    EXPECT_NEAR(length(v), 1.0, 1e-6);
}

TEST(GLVector, ScaleKeepsOriginAndScalesTheVector)
{
    // The vector is (1, 0, 0) attached at x = 1, so the tip lands at 1 + k: 3 for k = 2, 0 for k =
    // -1, and on the origin itself for k = 0.
    const struct {
        float k;
        float tip_x;
    } cases[] = {{2.0f, 3.0f}, {-1.0f, 0.0f}, {1.0f, 2.0f}, {0.0f, 1.0f}};
    for (const auto& c : cases) {
        GL_vector v = glyph(1, 0, 0, 2, 0, 0);
        v.Scale(c.k);
        expect_point(v.origin, 1, 0, 0);
        expect_point(v.tip, c.tip_x, 0, 0);
    }
}

TEST(GLVector, RendSetsTheColourOfItsIndexAndDrawsOriginThenTip)
{
    // Rows with color3fv carry a fourth value only to fill the array; it is not compared. Indices
    // 8 and -1 both expect the same opaque magenta.
    const struct {
        int32_t color;
        glrecord::gl_call call;
        float rgba[4];
    } cases[] = {
        {0, glrecord::gl_call::color3fv, {1, 0, 0, 0}},
        {1, glrecord::gl_call::color4fv, {1, 1, 1, 0.5f}},
        {2, glrecord::gl_call::color4fv, {0.5f, 0.5f, 1, 0.5f}},
        {3, glrecord::gl_call::color4fv, {0, 1, 0, 0.5f}},
        {4, glrecord::gl_call::color4fv, {1, 1, 0, 0.5f}},
        {5, glrecord::gl_call::color4fv, {0, 0.8f, 0, 0.3f}},
        {6, glrecord::gl_call::color4fv, {0, 0, 0.8f, 0.3f}},
        {7, glrecord::gl_call::color4fv, {0.8f, 0.8f, 0, 0.3f}},
        {8, glrecord::gl_call::color3fv, {1, 0, 1, 0}},
        {-1, glrecord::gl_call::color3fv, {1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        // A new recording for each case, so that the call count and the indices below refer to one
        // glyph.
        recording r;
        GL_vector v = glyph(1, 2, 3, 4, 5, 6);
        v.color = c.color;
        v.rend();
        const auto& calls = r.rec.calls;
        // One colour, begin, two vertices and end. This must be an ASSERT, because the lines below
        // index into the list.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[0].call, c.call);
        const int components = c.call == glrecord::gl_call::color4fv ? 4 : 3;
        for (int i = 0; i < components; ++i) EXPECT_EQ(calls[0].f[i], c.rgba[i]);
        EXPECT_EQ(calls[1].call, glrecord::gl_call::begin);
        EXPECT_EQ(calls[1].e[0], static_cast<uint32_t>(GL_LINES));
        EXPECT_EQ(calls[2].call, glrecord::gl_call::vertex3f);
        EXPECT_EQ(calls[2].f[0], 1.0f);
        EXPECT_EQ(calls[2].f[2], 3.0f);
        EXPECT_EQ(calls[3].f[0], 4.0f);
        EXPECT_EQ(calls[3].f[2], 6.0f);
        EXPECT_EQ(calls[4].call, glrecord::gl_call::end);
    }
}

TEST(GLVector, TwoPointConstructorGivesColourZero) { EXPECT_EQ(glyph(0, 0, 0, 1, 1, 1).color, 0); }

// --- vector algebra --------------------------------------------------------

TEST(Basis, RadialGlyphIsOneUnitOutwards)
{
    GL_vector e = get_e_r(spherical_polar(0.0f, 0.0f, 2.0f));
    expect_point(e.origin, 0, 0, 2);
    expect_point(e.tip, 0, 0, 3);
    EXPECT_EQ(e.color, 0);

    // With r = 0 the position no longer holds a direction, but the stored angles still do, so the
    // glyph has unit length and points along phi = 0.4, theta = 1.1.
    GL_vector at_origin = get_e_r(spherical_polar(0.4f, 1.1f, 0.0f));
    EXPECT_NEAR(length(at_origin), 1.0, 1e-7);
    expect_near_point(at_origin.tip, std::cos(0.4) * std::sin(1.1), std::sin(0.4) * std::sin(1.1), std::cos(1.1), 1e-7);
}

TEST(Basis, BasisFunctionsLeaveTheTipUncomputed)
{
    spherical_polar p(0.2f, 0.9f, 4.0f);
    // The loop variable is a copy, and a copy takes the flags over unchanged, so this sees the
    // state in which the functions returned their glyphs.
    for (GL_vector e : {get_e_r(p), get_e_theta(p), get_e_phi(p)}) {
        EXPECT_FALSE(e.tip.cart_valid);
        EXPECT_FALSE(e.origin.cart_valid);
    }
}

TEST(Basis, PolarGlyphOnTheEquatorIsAFiveDegreeChord)
{
    // The tip is the same point with theta five degrees larger, so the glyph is a chord of length
    // 2 r sin(2.5 degrees), about 0.0872 for r = 1, and not a unit vector. Growing theta leads
    // away from the pole, hence the negative z.
    GL_vector e = get_e_theta(spherical_polar(0.0f, half_pi_f, 1.0f));
    const double five = 5.0 * pi / 180.0;
    EXPECT_EQ(e.origin.get_x(), 1.0f);
    EXPECT_LT(e.origin.get_z(), 0.0f);
    expect_near_point(e.tip, std::cos(five), 0.0, -std::sin(five), 1e-6);
    EXPECT_NEAR(length(e), 2.0 * std::sin(five / 2), 1e-6);
    // The step is a float, but the sum is formed in double and then rounded once, which makes an
    // exact comparison possible.
    EXPECT_EQ(e.tip.theta,
              static_cast<float>(static_cast<double>(half_pi_f) + static_cast<double>(0.0872664600610733f)));
}

TEST(Basis, ChordsGrowWithRadiusAndSinTheta)
{
    // A step in theta moves along a circle of radius r, a step in phi along one of radius r
    // sin(theta). For r = 7 and theta = 0.8 the chords are about 0.611 and 0.438.
    const double half_step = 2.5 * pi / 180.0;
    spherical_polar p(0.3f, 0.8f, 7.0f);
    EXPECT_NEAR(length(get_e_theta(p)), 2 * 7.0 * std::sin(half_step), 1e-5);
    EXPECT_NEAR(length(get_e_phi(p)), 2 * 7.0 * std::sin(0.8) * std::sin(half_step), 1e-5);
}

TEST(Basis, AzimuthalGlyphOnTheAxisHasZeroLength)
{
    // On the axis sin(theta) is exactly 0, so turning phi moves nothing and tip and origin agree
    // exactly. A step in theta leaves the axis and keeps its full chord.
    spherical_polar pole(0.0f, 0.0f, 3.0f);
    GL_vector e_phi = get_e_phi(pole);
    expect_point(e_phi.tip, e_phi.origin.get_x(), e_phi.origin.get_y(), e_phi.origin.get_z());
    EXPECT_NEAR(length(get_e_theta(pole)), 2 * 3.0 * std::sin(2.5 * pi / 180.0), 1e-6);
}

TEST(Algebra, ScalarMultiply)
{
    // The result is origin + k * (tip - origin), with the vector (1, 0, 0) at (1, 1, 1). The
    // operand has colour 5 and the result 0, so colour is not passed on.
    const struct {
        float k;
        float tip[3];
    } cases[] = {{2.0f, {3, 1, 1}}, {0.0f, {1, 1, 1}}, {-1.0f, {0, 1, 1}}};
    for (const auto& c : cases) {
        GL_vector v = glyph(1, 1, 1, 2, 1, 1);
        v.color = 5;
        GL_vector s = scalarmultiply(c.k, v);
        expect_point(s.origin, 1, 1, 1);
        expect_point(s.tip, c.tip[0], c.tip[1], c.tip[2]);
        EXPECT_EQ(s.color, 0);
        expect_point(v.tip, 2, 1, 1);  // the operand is untouched
    }
}

TEST(Algebra, VectorSumIsAttachedAtTheFirstOrigin)
{
    // The three vectors are the unit axes, whatever their origins, so their sum is (1, 1, 1).
    // Swapping the last two operands changes nothing, while a different first operand moves the
    // whole result to its origin, here (5, 5, 5).
    GL_vector a = glyph(0, 0, 0, 1, 0, 0);
    GL_vector b = glyph(5, 5, 5, 5, 6, 5);
    GL_vector c = glyph(7, 7, 7, 7, 7, 8);
    a.color = 2;
    GL_vector sum = vectorsum(a, b, c);
    expect_point(sum.origin, 0, 0, 0);
    expect_point(sum.tip, 1, 1, 1);
    EXPECT_EQ(sum.color, 0);
    GL_vector swapped = vectorsum(a, c, b);
    expect_point(swapped.tip, 1, 1, 1);
    GL_vector moved = vectorsum(b, a, c);
    expect_point(moved.origin, 5, 5, 5);
    expect_point(moved.tip, 6, 6, 6);
}

TEST(Algebra, CrossProductOrderMatters)
{
    // x cross y is +z, attached at the first operand's origin: (1, 1, 1) gives a tip of (1, 1, 2).
    // Swapped, it is -z at (5, 5, 5), with the tip at (5, 5, 4).
    GL_vector a = glyph(1, 1, 1, 2, 1, 1);
    GL_vector b = glyph(5, 5, 5, 5, 6, 5);
    GL_vector ab = crossproduct(a, b);
    expect_point(ab.origin, 1, 1, 1);
    expect_point(ab.tip, 1, 1, 2);
    GL_vector ba = crossproduct(b, a);
    expect_point(ba.origin, 5, 5, 5);
    expect_point(ba.tip, 5, 5, 4);
}

TEST(Algebra, CrossProductOfParallelOrZeroGlyphsIsZero)
{
    // (2, 2, 2) and (-1, -1, -1) are exact in float, so the products cancel to exactly 0 and the
    // tip coincides with the first operand's origin.
    GL_vector a = glyph(1, 2, 3, 3, 4, 5);
    GL_vector parallel = glyph(0, 0, 0, -1, -1, -1);
    GL_vector zero = glyph(9, 9, 9, 9, 9, 9);
    expect_point(crossproduct(a, parallel).tip, 1, 2, 3);
    expect_point(crossproduct(a, zero).tip, 1, 2, 3);
    GL_vector z = crossproduct(zero, a);
    expect_point(z.tip, 9, 9, 9);
    // A zero glyph stays zero through Normalize: the collapse of tiny glyphs.
    z.Normalize();
    expect_point(z.tip, 9, 9, 9);
}

TEST(Algebra, OperandsAreCopiesAndStayUncomputed)
{
    // The results are dropped on purpose; only the flags of v matter. Both points are built from
    // angles, so a read of v itself inside one of the functions would show as a set flag.
    GL_vector v(spherical_polar(0.1f, 0.2f, 3.0f), spherical_polar(0.4f, 0.5f, 6.0f));
    scalarmultiply(2.0f, v);
    vectorsum(v, v, v);
    crossproduct(v, v);
    EXPECT_FALSE(v.origin.cart_valid);
    EXPECT_FALSE(v.tip.cart_valid);
}

TEST(Algebra, ReverseSwapsWholePointsAndKeepsColour)
{
    // The points must be swapped with their cached coordinates and flags, not just their angles.
    // Reversing twice restores the starting glyph.
    GL_vector v = glyph(1, 2, 3, 4, 5, 6);
    v.color = 6;
    v.tip.phi = 0.0f;  // angles behind the cache: a recomputation would show
    v.reverse();
    EXPECT_EQ(v.color, 6);
    expect_point(v.origin, 4, 5, 6);
    expect_point(v.tip, 1, 2, 3);
    v.reverse();
    expect_point(v.origin, 1, 2, 3);
}

// --- tick marks --------------------------------------------------------------

TEST(TickMark, DrawsAnOpaqueRedSegmentThroughTheBase)
{
    recording r;
    GL_sp_tickmark concrete(spherical_polar(0.0f, 0.0f, 1.0f), cart(2, 3, 4));
    // Drawing through a reference to the base class checks that rend dispatches to the concrete
    // mark.
    GL_tickmark& mark = concrete;
    mark.rend();
    GL_sp_tickmark at_origin;
    at_origin.rend();
    const auto& calls = r.rec.calls;
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0].call, glrecord::gl_call::color3fv);
    EXPECT_EQ(calls[0].f[0], 1.0f);
    EXPECT_EQ(calls[0].f[1], 0.0f);
    EXPECT_EQ(calls[0].f[2], 0.0f);
    EXPECT_EQ(calls[2].f[2], 1.0f);
    EXPECT_EQ(calls[3].f[0], 2.0f);
    EXPECT_EQ(calls[3].f[2], 4.0f);
    // Each mark makes five calls, so the second one starts at index 5 and its two vertices are
    // calls 7 and 8. A default mark has both ends at the coordinate origin.
    for (int i : {7, 8}) {
        EXPECT_EQ(calls[i].f[0], 0.0f);
        EXPECT_EQ(calls[i].f[1], 0.0f);
        EXPECT_EQ(calls[i].f[2], 0.0f);
    }
}

TEST(Basis, AllThreeAtOnceEqualTheSingleGlyphsWithTheirCopiesComputed)
{
    // The mix covers a point on the axis, a general one, a negative radius, and two points from
    // cart whose coordinates are already computed, among them the origin.
    const spherical_polar points[] = {spherical_polar(0.0f, 0.0f, 2.0f), spherical_polar(0.3f, 1.2f, 9.090909f),
                                      spherical_polar(-2.8f, 2.9f, -0.9f), cart(1, 2, -3), cart(0, 0, 0)};
    for (const spherical_polar& p : points) {
        GL_vector e_r, e_theta, e_phi;
        get_basis(p, e_r, e_theta, e_phi);
        // Both arrays must list the glyphs in the same order, since they are compared index by
        // index.
        const GL_vector single[3] = {get_e_r(p), get_e_theta(p), get_e_phi(p)};
        const GL_vector* together[3] = {&e_r, &e_theta, &e_phi};
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(together[i]->origin.cart_valid);
            EXPECT_TRUE(together[i]->tip.cart_valid);
            EXPECT_EQ(together[i]->color, 0);
            // Reading fills the cache, so the work is done on a copy of the const element. All
            // comparisons are exact: get_basis may not differ from the single functions even in
            // the last bit.
            GL_vector s = single[i];
            expect_point(together[i]->tip, s.tip.get_x(), s.tip.get_y(), s.tip.get_z());
            expect_point(together[i]->origin, s.origin.get_x(), s.origin.get_y(), s.origin.get_z());
            EXPECT_EQ(together[i]->tip.phi, s.tip.phi);
            EXPECT_EQ(together[i]->tip.theta, s.tip.theta);
            EXPECT_EQ(together[i]->tip.r, s.tip.r);
        }
    }
}
