#include "render/frame/basis_lanes.h"

// Contents: the lane types and the settling of floats; sincos and atan2 in
// lanes; the tips at one point and at two; the entry points, which run the
// lanes only where the processor has AVX2.
//
// Every operation is a plain double operation (the build contracts nothing
// into fused multiply-adds), so the results are the same on every build.

#include <cmath>
#include <cstdint>

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

// ---------------------------------------------------------------------------
// Lane types, and settle: the float that every double within lane_slack of a
// lane rounds to, when there is one for every lane. A NaN, an infinity or a
// zero lane fails the check.

typedef double lanes4 __attribute__((vector_size(32)));
typedef double lanes2 __attribute__((vector_size(16)));
typedef float floats4 __attribute__((vector_size(16)));
typedef float floats2 __attribute__((vector_size(8)));

// 256 ulp of a double, relative: the functions below stay within 4 ulp of the
// true value, libm within 1, and each product in a caller adds half an ulp.
constexpr double lane_slack = 0x1p-44;

template <class doubles, class floats>
[[gnu::always_inline]] inline bool settle(doubles v, floats& out)
{
    const doubles a = v < 0.0 ? -v : v;
    const doubles m = a * lane_slack;
    const floats lo = __builtin_convertvector(v - m, floats);
    const floats hi = __builtin_convertvector(v + m, floats);
    out = lo;
    // a < inf is false for NaN and infinity; a > 0 excludes both zeros.
    const auto ok =
        (a > 0.0) & (a < HUGE_VAL) & (__builtin_convertvector(lo, doubles) == __builtin_convertvector(hi, doubles));
    bool all = true;
    for (int i = 0; i < static_cast<int>(sizeof(doubles) / sizeof(double)); ++i) all &= ok[i] != 0;
    return all;
}

// ---------------------------------------------------------------------------
// sincos_lanes: sine and cosine of four angles, each of magnitude below
// sincos_limit (so that the reduction below is exact but for its last step).
//
// x = k pi/2 + r with k the nearest integer to x 2/pi (|k| <= 2) and
// |r| <= pi/4 (a hair more where x 2/pi rounds up): x - k P1 is exact (the two
// are within a factor two of each other, or k = 0), P2 carries the rest of
// pi/2. sin r and cos r are their Taylor series to r^15 and r^16, whose
// remainders stay below half an ulp on that range; the quadrant k mod 4 then
// picks and signs them.

constexpr double sincos_limit = 3.9;

template <class doubles>
[[gnu::always_inline]] inline void sincos_lanes(doubles x, doubles& s, doubles& c)
{
    constexpr double two_over_pi = 0.6366197723675814;
    constexpr double p1 = 1.5707963267948966;           // pi/2 rounded to double
    constexpr double p2 = 6.123233995736766e-17;        // pi/2 - p1
    constexpr double round_shift = 6755399441055744.0;  // 1.5 * 2^52: adds and subtracts to the nearest integer
    const doubles k = (x * two_over_pi + round_shift) - round_shift;
    const doubles r = (x - k * p1) - k * p2;
    const doubles z = r * r;

    // sin r = r + r z P(z), cos r = 1 + z Q(z), z = r^2: the series to r^15
    // and r^16, evaluated in Estrin's scheme (pairs of terms, then pairs of
    // pairs) for a short chain of dependent operations.
    const doubles z2 = z * z;
    const doubles z4 = z2 * z2;
    const doubles sin_p = ((-1.0 / 6.0) + z * (1.0 / 120.0)) + z2 * ((-1.0 / 5040.0) + z * (1.0 / 362880.0)) +
                          z4 * (((-1.0 / 39916800.0) + z * (1.0 / 6227020800.0)) + z2 * (-1.0 / 1307674368000.0));
    const doubles sin_r = r + r * (z * sin_p);
    const doubles cos_q = ((-0.5) + z * (1.0 / 24.0)) + z2 * ((-1.0 / 720.0) + z * (1.0 / 40320.0)) +
                          z4 * (((-1.0 / 3628800.0) + z * (1.0 / 479001600.0)) +
                                z2 * ((-1.0 / 87178291200.0) + z * (1.0 / 20922789888000.0)));
    const doubles cos_r = 1.0 + z * cos_q;

    // k = -2, -1, 0, 1, 2: sin x = -sin r, -cos r, sin r, cos r, -sin r and
    // cos x = -cos r, sin r, cos r, -sin r, -cos r.
    const auto odd = (k == 1.0) | (k == -1.0);
    const doubles sin_picked = odd ? cos_r : sin_r;
    const doubles cos_picked = odd ? sin_r : cos_r;
    s = (k < 0.0) | (k > 1.5) ? -sin_picked : sin_picked;
    c = (k > 0.5) | (k < -1.5) ? -cos_picked : cos_picked;
}

// ---------------------------------------------------------------------------
// atan2_lanes: atan2(y, x) of two pairs, every y and x finite and not zero.
//
// With a = min(|y|, |x|) and b = max, atan(a / b) lies in [0, pi/4]. The
// quotient is moved next to the nearest of 0, 1/4, 1/2, 3/4, 1:
// atan(a / b) = atan(t_i) + atan(u), u = (a - t_i b) / (b + t_i a), |u| below
// 0.124, so the series of atan u to u^17 leaves less than 2^-58. atan(t_i) is
// held as two doubles. Then the octant: pi/2 minus it when |y| > |x|, pi
// minus that when x < 0, negated when y < 0.

template <class doubles>
[[gnu::always_inline]] inline doubles atan2_lanes(doubles y, doubles x)
{
    constexpr double pi_hi = 3.141592653589793, pi_lo = 1.2246467991473532e-16;
    constexpr double half_pi_hi = 1.5707963267948966, half_pi_lo = 6.123233995736766e-17;

    const doubles ay = y < 0.0 ? -y : y;
    const doubles ax = x < 0.0 ? -x : x;
    const auto steep = ay > ax;
    const doubles a = steep ? ax : ay;
    const doubles b = steep ? ay : ax;
    // The nearest centre: thresholds at the tangents of the angles halfway
    // between; each holds where the one after it does.
    const auto past_1 = a > 0.12310562561766054 * b;
    const auto past_2 = a > 0.36992407621548123 * b;
    const auto past_3 = a > 0.6180339887498948 * b;
    const auto past_4 = a > 0.8672954016950678 * b;
    const doubles zero = x - x;
    const doubles t = past_4 ? zero + 1.0 : past_3 ? zero + 0.75 : past_2 ? zero + 0.5 : past_1 ? zero + 0.25 : zero;
    // atan(t) in two parts.
    const doubles hi = past_4   ? zero + 0.7853981633974483
                       : past_3 ? zero + 0.6435011087932844
                       : past_2 ? zero + 0.4636476090008061
                       : past_1 ? zero + 0.24497866312686414
                                : zero;
    const doubles lo = past_4   ? zero + 3.061616997868383e-17
                       : past_3 ? zero + 1.5834785051444286e-17
                       : past_2 ? zero + 2.2698777452961687e-17
                       : past_1 ? zero + 1.0698755618734451e-17
                                : zero;
    const doubles u = (a - t * b) / (b + t * a);
    const doubles z = u * u;
    const doubles z2 = z * z;
    const doubles z4 = z2 * z2;
    const doubles p = ((-1.0 / 3.0) + z * (1.0 / 5.0)) + z2 * ((-1.0 / 7.0) + z * (1.0 / 9.0)) +
                      z4 * (((-1.0 / 11.0) + z * (1.0 / 13.0)) + z2 * ((-1.0 / 15.0) + z * (1.0 / 17.0)));
    const doubles atan_u = u + u * (z * p);
    doubles angle = hi + (atan_u + lo);
    angle = steep ? half_pi_hi + (half_pi_lo - angle) : angle;
    angle = x < 0.0 ? pi_hi + (pi_lo - angle) : angle;
    return y < 0.0 ? -angle : angle;
}

// ---------------------------------------------------------------------------
// The tips at one point. First what the angles are made from, as cart2sp
// makes it: false when a coordinate is zero or not finite.

[[gnu::always_inline]] inline bool lane_inputs(const float c[3], double& rho, float& r)
{
    const double dx = c[0], dy = c[1], dz = c[2];
    const double ax = std::fabs(dx), ay = std::fabs(dy), az = std::fabs(dz);
    if (!(ax > 0.0 && ay > 0.0 && az > 0.0 && ax < HUGE_VAL && ay < HUGE_VAL && az < HUGE_VAL)) return false;
    const double rho_squared = dx * dx + dy * dy;
    r = static_cast<float>(std::sqrt(rho_squared + dz * dz));
    rho = std::sqrt(rho_squared);
    return true;
}

inline float add_rounded(float a, float b)
{
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

// Then the tips from the settled angles, which lie in [-pi, pi], so that they
// and their 5 degree steps are inside sincos_limit.
[[gnu::always_inline]] inline bool tips_from_angles(float r, float theta, float phi, basis_lanes::tips& out)
{
    const double t_on = add_rounded(theta, basis_lanes::basis_step);
    const double f_on = add_rounded(phi, basis_lanes::basis_step);
    lanes4 sin, cos;  // of theta, t_on, phi, f_on
    sincos_lanes(lanes4{static_cast<double>(theta), t_on, static_cast<double>(phi), f_on}, sin, cos);

    // Lanes: e_r (radius r + 1), e_theta (t_on), e_phi (f_on); the fourth
    // repeats e_phi. Each is the Cartesian form x = cos_f (sin_t r),
    // y = sin_f (sin_t r), z = cos_t r.
    const double r_out = add_rounded(r, 1.0f);
    const double rd = r;
    const lanes4 radius = {r_out, rd, rd, rd};
    const lanes4 sin_t_r = lanes4{sin[0], sin[1], sin[0], sin[0]} * radius;
    const lanes4 x = lanes4{cos[2], cos[2], cos[3], cos[3]} * sin_t_r;
    const lanes4 y = lanes4{sin[2], sin[2], sin[3], sin[3]} * sin_t_r;
    const lanes4 z = lanes4{cos[0], cos[1], cos[0], cos[0]} * radius;
    floats4 fx, fy, fz;
    if (!(settle(x, fx) & settle(y, fy) & settle(z, fz))) return false;
    float* const tips[3] = {out.e_r, out.e_theta, out.e_phi};
    for (int i = 0; i < 3; ++i) {
        tips[i][0] = fx[i];
        tips[i][1] = fy[i];
        tips[i][2] = fz[i];
    }
    return true;
}

bool tips_in_lanes(const float c[3], basis_lanes::tips& out)
{
    double rho;
    float r;
    if (!lane_inputs(c, rho, r)) return false;
    const lanes2 angles = atan2_lanes(lanes2{rho, static_cast<double>(c[1])},
                                      lanes2{static_cast<double>(c[2]), static_cast<double>(c[0])});
    floats2 theta_phi;
    return settle(angles, theta_phi) && tips_from_angles(r, theta_phi[0], theta_phi[1], out);
}

// ---------------------------------------------------------------------------
// The tips at two points, their arc tangents in one set of lanes and their
// sines and cosines side by side, so that the two computations overlap. Bit i
// of the result is set when out[i] holds the tips at c[i].

int pair_in_lanes(const float* const c[2], basis_lanes::tips out[2])
{
    double rho[2] = {0.0, 0.0};
    float r[2] = {0.0f, 0.0f};
    const bool in0 = lane_inputs(c[0], rho[0], r[0]);
    const bool in1 = lane_inputs(c[1], rho[1], r[1]);
    if (!(in0 && in1)) return (tips_in_lanes(c[0], out[0]) ? 1 : 0) | (tips_in_lanes(c[1], out[1]) ? 2 : 0);
    const lanes4 angles =
        atan2_lanes(lanes4{rho[0], static_cast<double>(c[0][1]), rho[1], static_cast<double>(c[1][1])},
                    lanes4{static_cast<double>(c[0][2]), static_cast<double>(c[0][0]), static_cast<double>(c[1][2]),
                           static_cast<double>(c[1][0])});
    int proven = 0;
    for (int i = 0; i < 2; ++i) {
        floats2 theta_phi;
        if (settle(lanes2{angles[2 * i], angles[2 * i + 1]}, theta_phi) &&
            tips_from_angles(r[i], theta_phi[0], theta_phi[1], out[i]))
            proven |= 1 << i;
    }
    return proven;
}

void sincos_in_lanes(const double x[4], double s[4], double c[4])
{
    lanes4 sin, cos;
    sincos_lanes(lanes4{x[0], x[1], x[2], x[3]}, sin, cos);
    for (int i = 0; i < 4; ++i) {
        s[i] = sin[i];
        c[i] = cos[i];
    }
}

void atan2_in_lanes(const double y[4], const double x[4], double out[4])
{
    const lanes4 a = atan2_lanes(lanes4{y[0], y[1], y[2], y[3]}, lanes4{x[0], x[1], x[2], x[3]});
    for (int i = 0; i < 4; ++i) out[i] = a[i];
}

}  // namespace

#pragma GCC pop_options

// ---------------------------------------------------------------------------
// The entry points.

namespace basis_lanes {

bool available()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

bool tips_at(const float c[3], tips& out) { return available() && tips_in_lanes(c, out); }

int tips_at_pair(const float* const c[2], tips out[2]) { return available() ? pair_in_lanes(c, out) : 0; }

bool sincos4(const double x[4], double sin[4], double cos[4])
{
    if (!available()) return false;
    sincos_in_lanes(x, sin, cos);
    return true;
}

bool atan2_4(const double y[4], const double x[4], double out[4])
{
    if (!available()) return false;
    atan2_in_lanes(y, x, out);
    return true;
}

}  // namespace basis_lanes
