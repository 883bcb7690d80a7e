#pragma once

// The walk over the grid that makes a frame, written once for every reader
// of it: the frame drawn into the GL (frame.cpp, reading every setting at its
// point of use), the frame computed into vertex and colour arrays
// (frame_compute.cpp, frame_field_lines.cpp, from settings read once), the
// export and the counts (walk_frame). Each instantiates the templates below
// with a settings source and a sink of the frame's items (frame_items.h):
//
//   settings source: rez(), shell_distance(), n(), follow(), and one bool
//                    function per switch, each read at the point where the
//                    frame uses it;
//   sink:            glyph(frame_glyph) and axes(frame_axes), in drawing
//                    order; optionally strip(frame_strip), which takes the
//                    traced lines while `field_lines` is set (a sink without
//                    it gets the chains); with fixed settings optionally
//                    ahead(g), a sink g glyphs further on, and skip(g), which
//                    moves this one on by g; optionally stop_requested(),
//                    looked at inside long chains (a chain cut by it is
//                    never shown).
//
// With a frame_coloring the walk makes the magnitude colours of each grid
// point (frame_colors.h) while `color_by_magnitude` is set, and traces the
// lines after their ranges are known; without one, every item has its table
// colour.
//
// The arithmetic is that of the glyph operations (geometry/), done on plain
// floats without building the intermediate points: every product, sum and
// rounding is the one scalarmultiply, vectorsum, Normalize, crossproduct and
// cart2sp make, in the same order, so the glyphs are the same bits. What a
// glyph's own operations would compute but nothing reads is left out: the
// angles of a tip that starts no further link (the last link of a chain, the
// J x B glyph, a field glyph whose chain does not start at its tip), and the
// field coefficients of a chain link when `n` has not changed since the last.
// A chain link's basis tips come from the vector lanes of basis_lanes.h where
// each float is proven to be libm's, and from libm otherwise. From fixed
// settings, a grid point's B and J chains are traced side by side, each link
// written at its place in the order above, so that the two overlap.
//
// Internal to the renderer; include only from render/*.cpp.

#include "geometry/glyph_arithmetic.h"
#include "geometry/sp.h"
#include "render/settings/display_settings.h"
#include "render/frame/basis_lanes.h"
#include "render/field/field_coefficients.h"
#include "render/field/field_model.h"
#include "render/settings/frame_control.h"
#include "render/colour/frame_colors.h"
#include "render/settings/frame_control.h"
#include "render/frame/frame_items.h"
#include "render/frame/frame_layout.h"
#include "render/frame/line_tracer.h"
#include "render/settings/sampling_grid.h"

#include <cmath>
#include <cstdint>

namespace frame_walk {

using sampling_grid::half_pi;
// The 5 degree step of the polar and azimuthal basis chords, as a float.
constexpr float basis_step = basis_lanes::basis_step;

// ---------------------------------------------------------------------------
// Settings sources.

// Every setting read anew at each call: the drawing that sees a command from
// its next read on. One function per setting of the list, named after it.
struct live_settings {
    static constexpr bool fixed = false;
#define GL_SP_LIVE_COUNT(name, initial, ...) \
    int32_t name() const { return read_setting(setting::name); }
#define GL_SP_LIVE_FLAG(name, initial, ...) \
    bool name() const { return read_setting(setting::name); }
    GL_SP_DISPLAY_SETTINGS(GL_SP_LIVE_COUNT, GL_SP_LIVE_FLAG)
#undef GL_SP_LIVE_COUNT
#undef GL_SP_LIVE_FLAG
};

// The settings as read once, at the start of a recompute.
struct fixed_settings {
    static constexpr bool fixed = true;
    const display_values& v;
#define GL_SP_FIXED_SETTING(name, initial, ...) \
    auto name() const { return v.name; }
    GL_SP_DISPLAY_SETTINGS(GL_SP_FIXED_SETTING, GL_SP_FIXED_SETTING)
#undef GL_SP_FIXED_SETTING
};

// ---------------------------------------------------------------------------
// The local basis at a point: its origin and the tips of e_r, e_theta, e_phi,
// all Cartesian, as get_basis makes them.

struct local_basis {
    float o[3];
    float e_r[3];
    float e_theta[3];
    float e_phi[3];
};

inline float add_rounded(float a, float b)
{
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

inline void to_cartesian(double sin_t, double cos_t, double sin_f, double cos_f, float r, float out[3])
{
    polar_to_cartesian(sin_t, cos_t, sin_f, cos_f, r, out[0], out[1], out[2]);
}

// The three tips at the point (phi, theta, r), given the sine and cosine of
// its own two angles.
inline void basis_tips(float phi, float theta, float r, double sin_t, double cos_t, double sin_f, double cos_f,
                       local_basis& b)
{
    const float r_out = add_rounded(r, 1.0f);
    const double t_on = add_rounded(theta, basis_step);
    const double f_on = add_rounded(phi, basis_step);
    const double sin_t_on = std::sin(t_on), cos_t_on = std::cos(t_on);
    const double sin_f_on = std::sin(f_on), cos_f_on = std::cos(f_on);
    to_cartesian(sin_t, cos_t, sin_f, cos_f, r_out, b.e_r);
    to_cartesian(sin_t_on, cos_t_on, sin_f, cos_f, r, b.e_theta);
    to_cartesian(sin_t, cos_t, sin_f_on, cos_f_on, r, b.e_phi);
}

// The basis at a grid point, whose Cartesian copy is made from its angles.
// sin_t and cos_t are those of the field point (the same values).
inline void basis_at_grid_point(float phi, float theta, float r, double sin_t, double cos_t, local_basis& b)
{
    const double f = phi;
    const double sin_f = std::sin(f), cos_f = std::cos(f);
    to_cartesian(sin_t, cos_t, sin_f, cos_f, r, b.o);
    basis_tips(phi, theta, r, sin_t, cos_t, sin_f, cos_f, b);
}

// The basis at a point made by cart2sp from `c`, through libm: its angles and
// radius derived as cart2sp derives them, its Cartesian copy exactly `c`.
inline void basis_at_tip_libm(const float c[3], local_basis& b)
{
    const double dx = c[0], dy = c[1], dz = c[2];
    const float r = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    const float theta = static_cast<float>(std::atan2(std::sqrt(dx * dx + dy * dy), dz));
    const float phi = static_cast<float>(std::atan2(dy, dx));
    b.o[0] = c[0];
    b.o[1] = c[1];
    b.o[2] = c[2];
    const double t = theta, f = phi;
    basis_tips(phi, theta, r, std::sin(t), std::cos(t), std::sin(f), std::cos(f), b);
}

// The basis at `c` with the tips the lanes made.
inline void set_basis(const float c[3], const basis_lanes::tips& t, local_basis& b)
{
    for (int i = 0; i < 3; ++i) {
        b.o[i] = c[i];
        b.e_r[i] = t.e_r[i];
        b.e_theta[i] = t.e_theta[i];
        b.e_phi[i] = t.e_phi[i];
    }
}

// The basis at a point made by cart2sp from `c`: from the vector lanes where
// they prove their floats (basis_lanes.h), else through libm; the same floats
// either way.
inline void basis_at_tip(const float c[3], local_basis& b)
{
    basis_lanes::tips t;
    if (basis_lanes::tips_at(c, t)) {
        set_basis(c, t, b);
    } else {
        basis_at_tip_libm(c, b);
    }
}

// The bases at two points at once, so that the two computations overlap.
inline void basis_at_tips(const float* const c[2], local_basis* const b[2])
{
    basis_lanes::tips t[2];
    const int proven = basis_lanes::tips_at_pair(c, t);
    for (int i = 0; i < 2; ++i) {
        if (proven & (1 << i)) {
            set_basis(c[i], t[i], *b[i]);
        } else {
            basis_at_tip_libm(c[i], *b[i]);
        }
    }
}

// ---------------------------------------------------------------------------
// One field's three coefficients at one grid point, kept for as long as the
// `n` they were made with is what the source reads at the next use.

struct field_terms {
    field_kind kind;
    const field_point& f;
    float k[3] = {0.0f, 0.0f, 0.0f};
    int32_t made_with_n[3] = {0, 0, 0};
    bool made[3] = {false, false, false};

    field_terms(field_kind which, const field_point& at) : kind(which), f(at) {}

    // Brings the coefficients up to date, in the order e_r, e_theta, e_phi,
    // reading `n` once for each coefficient that has it as a factor.
    template <class settings>
    void refresh(const settings& s)
    {
        for (int a = 0; a < 3; ++a) {
            const auto axis = static_cast<basis_axis>(a);
            if (!coefficient_uses_n(kind, axis)) {
                if (!made[a]) k[a] = field_coefficient_with_n(kind, axis, f, 0);
            } else {
                const int32_t now = s.n();
                if (!made[a] || now != made_with_n[a]) {
                    k[a] = field_coefficient_with_n(kind, axis, f, now);
                    made_with_n[a] = now;
                }
            }
            made[a] = true;
        }
    }
};

// The tip of one field glyph or chain link: each basis glyph scaled by its
// coefficient, summed, and made unit length when `unit` is set.
inline void field_tip(const local_basis& b, const float k[3], bool unit, float out[3])
{
    using glyph_arithmetic::scaled_tip;
    float sum[3];
    for (int i = 0; i < 3; ++i) {
        const float along_r = scaled_tip(k[0], b.e_r[i], b.o[i]);
        const float along_theta = scaled_tip(k[1], b.e_theta[i], b.o[i]);
        const float along_phi = scaled_tip(k[2], b.e_phi[i], b.o[i]);
        sum[i] = glyph_arithmetic::summed_tip(along_r, along_theta, b.o[i], along_phi, b.o[i]);
    }
    if (unit) {
        glyph_arithmetic::unit_tip(b.o, sum, out);
    } else {
        out[0] = sum[0];
        out[1] = sum[1];
        out[2] = sum[2];
    }
}

// ---------------------------------------------------------------------------
// The axes: three constant glyphs from the origin, x, y, z.

struct axes_glyphs {
    float origin[3];
    float tips[3][3];
};

inline const axes_glyphs& axes()
{
    static const axes_glyphs a = [] {
        constexpr float half_pi_f = 1.5707964f;
        constexpr float length = 11.0f;
        spherical_polar o(0.0f, 0.0f, 0.0f);
        spherical_polar x(0.0f, half_pi_f, length);
        spherical_polar y(half_pi_f, half_pi_f, length);
        spherical_polar z(0.0f, 0.0f, length);
        axes_glyphs g{};
        g.origin[0] = o.get_x();
        g.origin[1] = o.get_y();
        g.origin[2] = o.get_z();
        spherical_polar* tips[3] = {&x, &y, &z};
        for (int i = 0; i < 3; ++i) {
            g.tips[i][0] = tips[i]->get_x();
            g.tips[i][1] = tips[i]->get_y();
            g.tips[i][2] = tips[i]->get_z();
        }
        return g;
    }();
    return a;
}

template <class sink>
void emit_axes(sink& out)
{
    const axes_glyphs& a = axes();
    out.axes(frame_axes{a.origin, {a.tips[0], a.tips[1], a.tips[2]}, glyph_kinds::info(glyph_kind::axes).rgba});
}

// ---------------------------------------------------------------------------
// The grid point whose items are being made: where they belong, and the
// frame's colouring (null: every item in its table colour).

struct point_site {
    float r;
    float theta;
    frame_coloring* coloring;
};

// A glyph of the point at `at`, in its table colour or, while the point's
// colours are on and its kind has a quantity, its magnitude colour (or that
// colour deferred).
inline frame_glyph glyph_at(const point_site& at, glyph_kind kind, const float* o, const float* t)
{
    frame_glyph g{kind, o, t, glyph_kinds::info(kind).rgba, item_coloring::table, at.r, at.theta, nullptr};
    if (at.coloring && at.coloring->on()) {
        g.magnitudes = &at.coloring->magnitudes();
        if (colored_kind(kind)) {
            if (const float* m = at.coloring->glyph_color(kind)) {
                g.rgba = m;
                g.coloring = item_coloring::magnitude;
            } else {
                g.coloring = item_coloring::deferred;
            }
        }
    }
    return g;
}

// The traced line of `field` through the grid point p (its Cartesian copy),
// for the arc length of a chain of `length` unit links, as one strip; a line
// of fewer than two points, which the GL would not draw, is no item.
template <class sink>
void emit_line(sink& out, const point_site& at, field_kind field, const float p[3], int32_t n, int64_t length)
{
    // The range first: making it may trace lines with this thread's tracer.
    const magnitude_range* range = at.coloring ? at.coloring->line_range(field == field_kind::b) : nullptr;
    line_tracer& tracer = thread_line_tracer();
    // A sink with a control has its stop request end a long line early.
    const frame_control* control = nullptr;
    if constexpr (requires { out.control(); }) control = out.control();
    const field_line& line = tracer.trace(field, p, n, length, control);
    if (line.size() < 2) return;
    const glyph_kind kind = field == field_kind::b ? glyph_kind::b_field_line : glyph_kind::j_field_line;
    item_coloring coloring = item_coloring::table;
    if (range) {
        coloring = item_coloring::magnitude;
    } else if (at.coloring && at.coloring->on()) {
        coloring = item_coloring::deferred;
    }
    out.strip(frame_strip{kind, static_cast<int64_t>(line.size()), line.points.data(), line.magnitude.data(),
                          tracer.point_colors(line, kind, range), coloring, n, line.exact.data()});
}

// A chain link from `o` to `t` while colours are on: coloured by the field at
// its own start, whose radius and polar angle are those cart2sp gives `o`
// (the ones its basis was made from), or deferred with those magnitudes.
template <class settings, class sink>
void link_glyph(const settings& s, sink& out, const point_site& at, glyph_kind kind, const float* o, const float* t)
{
    const double dx = o[0], dy = o[1], dz = o[2];
    const float r = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    const float theta = static_cast<float>(std::atan2(std::sqrt(dx * dx + dy * dy), dz));
    const point_magnitudes m = magnitudes_at(s.n(), r, theta);
    float rgba[4];
    frame_glyph g{kind, o, t, glyph_kinds::info(kind).rgba, item_coloring::deferred, at.r, at.theta, &m};
    if (at.coloring->link_color(kind, m, rgba)) {
        g.rgba = rgba;
        g.coloring = item_coloring::magnitude;
    }
    out.glyph(g);
}

// ---------------------------------------------------------------------------
// The stop request inside a grid point: a chain looks at its sink's every
// few thousand links and ends early once it is set; the caller then abandons
// the frame.

constexpr int64_t links_per_stop_check = 4096;

template <class sink>
bool stop_seen(const sink& out)
{
    if constexpr (requires { out.stop_requested(); }) {
        return out.stop_requested();
    } else {
        return false;
    }
}

// ---------------------------------------------------------------------------
// A field-line chain of `length` links from the grid point whose basis is
// `at_p`. Its first link starts at the seed's tip, or at the grid point when
// the seed is the zero-length glyph there (`seed_drawn` clear) or is reversed.

template <class settings, class sink>
void trace_chain(const settings& s, sink& out, const point_site& at, const local_basis& at_p, bool seed_drawn,
                 const float seed_tip[3], float theta, field_terms& terms, glyph_kind kind, int64_t length)
{
    const bool reversed = s.reverse() && static_cast<double>(theta) > half_pi;
    if (length <= 0) return;
    local_basis b;
    if (reversed || !seed_drawn) {
        b = at_p;
    } else {
        basis_at_tip(seed_tip, b);
    }
    const bool colored = at.coloring && at.coloring->on();
    for (int64_t step = 0;;) {
        terms.refresh(s);
        float tip[3];
        field_tip(b, terms.k, s.normalize(), tip);
        if (colored) {
            link_glyph(s, out, at, kind, b.o, tip);
        } else {
            out.glyph(glyph_at(at, kind, b.o, tip));
        }
        if (++step >= length) break;
        if (step % links_per_stop_check == 0 && stop_seen(out)) break;
        basis_at_tip(tip, b);
    }
}

// The chain of a grid point, or, while `field_lines` is set and the sink takes
// traced lines, the traced line of the same field from the grid point instead.
template <class settings, class sink>
void follow_field(const settings& s, sink& out, const point_site& at, field_kind field, const local_basis& at_p,
                  bool seed_drawn, const float seed_tip[3], float theta, field_terms& terms, glyph_kind chain,
                  int64_t length)
{
    if constexpr (requires(const frame_strip& line) { out.strip(line); }) {
        if (s.field_lines()) {
            emit_line(out, at, field, at_p.o, s.n(), length);
            return;
        }
    }
    trace_chain(s, out, at, at_p, seed_drawn, seed_tip, theta, terms, chain, length);
}

// The start of a chain: the grid point's basis, or the seed tip's.
template <class settings>
void chain_start(const settings& s, const local_basis& at_p, bool seed_drawn, const float seed_tip[3], float theta,
                 local_basis& b)
{
    const bool reversed = s.reverse() && static_cast<double>(theta) > half_pi;
    if (reversed || !seed_drawn) {
        b = at_p;
    } else {
        basis_at_tip(seed_tip, b);
    }
}

// The cross product J x B at P, both attached at P.
template <class settings, class sink>
void force_glyph(const settings& s, sink& out, const point_site& at, const float p[3], const float j_tip[3],
                 const float b_tip[3])
{
    double u[3], w[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = static_cast<float>(static_cast<double>(j_tip[i]) - p[i]);
        w[i] = static_cast<float>(static_cast<double>(b_tip[i]) - p[i]);
    }
    const float c[3] = {static_cast<float>(u[1] * w[2] - u[2] * w[1]), static_cast<float>(u[2] * w[0] - u[0] * w[2]),
                        static_cast<float>(u[0] * w[1] - u[1] * w[0])};
    float tip[3];
    for (int i = 0; i < 3; ++i) tip[i] = static_cast<float>(static_cast<double>(p[i]) + c[i]);
    if (s.normalize()) {
        float unit[3];
        glyph_arithmetic::unit_tip(p, tip, unit);
        out.glyph(glyph_at(at, glyph_kind::jxb, p, unit));
    } else {
        out.glyph(glyph_at(at, glyph_kind::jxb, p, tip));
    }
}

// ---------------------------------------------------------------------------
// A grid point with both chains on, from fixed settings. Its B and J glyphs
// come first, as nothing between them changes what they are; then the two
// chains together, link by link, so that their computations overlap; then the
// rest of the point. Every glyph is written at its place in the order of
// grid_point: the sink writes at a place in an array, ahead(g) is a sink g
// glyphs further on, and skip(g) moves this one on by g.

template <class sink>
struct paired_point {
    point_site at;  // no colouring: chains are paired only without magnitude colours
    field_point f;
    local_basis at_p;
    field_terms b_terms;
    field_terms j_terms;
    float b_tip[3];
    float j_tip[3];
    bool j_drawn;
    int64_t links;
    sink out;              // the point's own glyphs, then the B chain
    sink j_chain;          // the J chain
    local_basis chain[2];  // the current link of the B and the J chain

    // Up to the chains: the B glyph written, the J glyph made.
    paired_point(const fixed_settings& s, sink start, float phi, float theta, float r, int64_t length)
        : at{r, theta, nullptr},
          f(field_at(r, theta)),
          b_terms(field_kind::b, f),
          j_terms(field_kind::j, f),
          out(start),
          j_chain(start)
    {
        basis_at_grid_point(phi, theta, r, f.sin_theta, f.cos_theta, at_p);
        const float* const p = at_p.o;
        for (int i = 0; i < 3; ++i) b_tip[i] = j_tip[i] = p[i];
        const bool b_drawn = s.render_b();
        j_drawn = s.render_j();
        if (b_drawn) {
            b_terms.refresh(s);
            field_tip(at_p, b_terms.k, s.normalize(), b_tip);
            out.glyph(glyph_at(at, glyph_kind::b, p, b_tip));
        }
        if (j_drawn) {
            j_terms.refresh(s);
            field_tip(at_p, j_terms.k, s.normalize(), j_tip);
        }
        links = length > 0 ? length : 0;
        j_chain = out.ahead(links + (s.render_basis() ? 3 : 0) + (j_drawn ? 1 : 0));
        if (links > 0) {
            chain_start(s, at_p, b_drawn, b_tip, theta, chain[0]);
            chain_start(s, at_p, j_drawn, j_tip, theta, chain[1]);
            b_terms.refresh(s);
            j_terms.refresh(s);
        }
    }
    paired_point(const paired_point&) = delete;
    paired_point& operator=(const paired_point&) = delete;

    // After the chains.
    void finish(const fixed_settings& s)
    {
        const float* const p = at_p.o;
        if (s.render_basis()) {
            out.glyph(glyph_at(at, glyph_kind::basis, p, at_p.e_r));
            out.glyph(glyph_at(at, glyph_kind::basis, p, at_p.e_theta));
            out.glyph(glyph_at(at, glyph_kind::basis, p, at_p.e_phi));
        }
        if (j_drawn) out.glyph(glyph_at(at, glyph_kind::j, p, j_tip));
        out.skip(links);
        if (s.render_jxb()) force_glyph(s, out, at, p, j_tip, b_tip);
    }
};

template <class sink>
void trace_paired_chains(const fixed_settings& s, paired_point<sink>& point)
{
    const int64_t length = point.links;
    if (length <= 0) return;
    local_basis* const b[2] = {&point.chain[0], &point.chain[1]};
    const float* const k[2] = {point.b_terms.k, point.j_terms.k};
    sink* const out[2] = {&point.out, &point.j_chain};
    const glyph_kind kind[2] = {glyph_kind::b_chain, glyph_kind::j_chain};
    const float* const rgba[2] = {glyph_kinds::info(kind[0]).rgba, glyph_kinds::info(kind[1]).rgba};
    const point_site& at = point.at;
    const bool unit = s.normalize();
    for (int64_t step = 0;;) {
        float tip[2][3];
        for (int i = 0; i < 2; ++i) field_tip(*b[i], k[i], unit, tip[i]);
        for (int i = 0; i < 2; ++i) {
            out[i]->glyph(
                frame_glyph{kind[i], b[i]->o, tip[i], rgba[i], item_coloring::table, at.r, at.theta, nullptr});
        }
        if (++step >= length) break;
        if (step % links_per_stop_check == 0 && stop_seen(point.out)) break;
        const float* const c[2] = {tip[0], tip[1]};
        basis_at_tips(c, b);
    }
}

template <class sink>
void grid_point_paired(const fixed_settings& s, sink& out, float phi, float theta, float r)
{
    paired_point<sink> point(s, out, phi, theta, r, chain_length(s.follow(), s.follow_boost()));
    trace_paired_chains(s, point);
    point.finish(s);
    out = point.out;
}

// Whether grid_point_paired applies.
inline bool chains_paired(const fixed_settings& s)
{
    return s.follow_b() && s.follow_j() && !s.field_lines() && !s.color_by_magnitude();
}

// ---------------------------------------------------------------------------
// The work at one grid point, in its fixed order: B, B chain, basis, J,
// J chain, J x B. A glyph whose pass is off is the zero-length glyph at P.

template <class settings, class sink>
void grid_point(const settings& s, frame_coloring* coloring, sink& out, float phi, float theta, float r)
{
    if constexpr (settings::fixed && requires { out.ahead(int64_t{0}); }) {
        if (chains_paired(s)) return grid_point_paired(s, out, phi, theta, r);
    }
    const int64_t length = chain_length(s.follow(), s.follow_boost());
    const field_point f = field_at(r, theta);
    local_basis at_p;
    basis_at_grid_point(phi, theta, r, f.sin_theta, f.cos_theta, at_p);
    const float* const p = at_p.o;
    if (coloring) {
        const bool on = s.color_by_magnitude();
        coloring->begin_point(on, on ? s.n() : 0, r, theta);
    }
    const point_site at{r, theta, coloring};

    field_terms b_terms(field_kind::b, f);
    float b_tip[3] = {p[0], p[1], p[2]};
    const bool b_drawn = s.render_b();
    if (b_drawn) {
        b_terms.refresh(s);
        field_tip(at_p, b_terms.k, s.normalize(), b_tip);
        out.glyph(glyph_at(at, glyph_kind::b, p, b_tip));
    }
    if (s.follow_b()) {
        follow_field(s, out, at, field_kind::b, at_p, b_drawn, b_tip, theta, b_terms, glyph_kind::b_chain, length);
    }

    if (s.render_basis()) {
        out.glyph(glyph_at(at, glyph_kind::basis, p, at_p.e_r));
        out.glyph(glyph_at(at, glyph_kind::basis, p, at_p.e_theta));
        out.glyph(glyph_at(at, glyph_kind::basis, p, at_p.e_phi));
    }

    field_terms j_terms(field_kind::j, f);
    float j_tip[3] = {p[0], p[1], p[2]};
    const bool j_drawn = s.render_j();
    if (j_drawn) {
        j_terms.refresh(s);
        field_tip(at_p, j_terms.k, s.normalize(), j_tip);
        out.glyph(glyph_at(at, glyph_kind::j, p, j_tip));
    }
    if (s.follow_j()) {
        follow_field(s, out, at, field_kind::j, at_p, j_drawn, j_tip, theta, j_terms, glyph_kind::j_chain, length);
    }

    if (s.render_jxb()) force_glyph(s, out, at, p, j_tip, b_tip);
}

// ---------------------------------------------------------------------------
// Grid point p of a frame laid out as `l`, counted in walk order (the slices
// of the parallel recompute are ranges of p): its shell (0 .. shells - 1), its
// place q in the shell, and its radius and angles rounded as the walk below
// rounds them.

struct grid_position {
    int64_t shell;
    int64_t q;
    float r;
    float theta;
    float phi;
};

inline grid_position position_of(const frame_layout& l, int64_t p)
{
    const int32_t rez = l.rez;
    grid_position g;
    g.shell = p / l.points_per_shell;
    g.q = p % l.points_per_shell;
    const int32_t j = static_cast<int32_t>(g.q / rez);
    const int32_t k = static_cast<int32_t>(g.q % rez);
    const int64_t i = l.first_shell + g.shell;
    g.r = sampling_grid::shell_radius(rez, l.offset + i);
    g.theta = sampling_grid::row_theta(rez, j);
    g.phi = sampling_grid::step_phi(rez, k);
    return g;
}

// ---------------------------------------------------------------------------
// The grid walk, shell by shell, row by row, step by step. With live settings
// every setting is read at its use: rez at every loop test and every step, so
// a change during the frame moves the bounds and steps from its next read on.
// Shell indices and offsets are 64-bit so that rez - 1 and offset + index
// never overflow. With a control, the stop request is looked at before each
// grid point and after it (a point cut short inside is not counted done);
// returns false when the walk stopped.

template <class settings, class sink>
bool walk(const settings& s, sink& out, frame_coloring* coloring, frame_control* control)
{
    if (control) {
        control->points_done.store(0, std::memory_order_relaxed);
        if constexpr (settings::fixed) {
            control->points_total.store(lay_out_frame(s.v).points, std::memory_order_relaxed);
        } else {
            control->points_total.store(lay_out_frame(read_display_values()).points, std::memory_order_relaxed);
        }
    }
    int64_t first_shell = 0;
    int64_t offset = 0;
    if (s.render_shell()) {
        first_shell = static_cast<int64_t>(s.rez()) - 1;
        offset = s.shell_distance();
    }
    for (int64_t i = first_shell; i < s.rez(); ++i) {
        const float r = sampling_grid::shell_radius(s.rez(), offset + i);
        for (int32_t j = 0; j < s.rez(); ++j) {
            const float theta = sampling_grid::row_theta(s.rez(), j);
            for (int32_t k = 0; k < s.rez(); ++k) {
                const float phi = sampling_grid::step_phi(s.rez(), k);
                if (s.render_axes()) emit_axes(out);
                if (s.render_half() && static_cast<double>(theta) > half_pi) break;
                if (control && control->stop_requested()) return false;
                grid_point(s, coloring, out, phi, theta, r);
                if (control) {
                    if (control->stop_requested()) return false;
                    control->points_done.fetch_add(1, std::memory_order_relaxed);
                }
            }
        }
    }
    return true;
}

template <class sink>
bool walk_live(sink& out, frame_coloring* coloring, frame_control* control)
{
    return walk(live_settings{}, out, coloring, control);
}

}  // namespace frame_walk
