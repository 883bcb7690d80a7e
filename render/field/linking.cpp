#include "render/field/linking.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Contents: the solid angles; the tree of pieces; the recursion; distances
// and the chords' sagitta.

namespace {

// ---------------------------------------------------------------------------
// The solid angles

inline vec3d minus(const vec3d& a, const vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dot(const vec3d& a, const vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// tan of half the signed solid angle of the spherical triangle a, b, c seen
// from the origin, as numerator and denominator (Van Oosterom and Strackee),
// given the three lengths: positive when a, b, c run anticlockwise seen from
// outside.
struct half_angle {
    double numerator;
    double denominator;
};

// A triangle whose three directions are coplanar to rounding is flat: its
// solid angle is taken as 0. Its triple product's sign is then rounding
// alone, and where the flat triangle holds the origin (D < 0) the formula
// would give +-2 pi at random. That happens for two edges that cross each
// other in a common plane, which distinct lines never do but the chords
// that close the pieces do, in pairs whose terms cancel: a chord of one
// planar loop crossing the other loop of the same plane (two J loops of
// one meridian half-plane with n = 0). The Gauss integrand of coplanar edges
// vanishes, so 0 is their value.
constexpr double flat_below = 64.0 * 2.220446049250313e-16;

inline half_angle triangle_half_angle(const vec3d& a, double la, const vec3d& b, double lb, const vec3d& c, double lc)
{
    const double scale = la * lb * lc;
    const double numerator = dot(a, cross(b, c));
    if (!(std::fabs(numerator) > flat_below * scale)) return {0.0, 1.0};
    return {numerator, scale + dot(a, b) * lc + dot(a, c) * lb + dot(b, c) * la};
}

// The Gauss integral of an edge of A against an edge of B, times 4 pi: the
// solid angle that the directions from A's edge to B's sweep. With p1 -> p2
// on A and p3 -> p4 on B, its corners are r13 = p3 - p1, r23, r24 and r14, in
// the order the parameters (s along A, t along B) go round anticlockwise; it
// is two triangles' solid angles. Where both half angles lie within a quarter
// turn their sum is the argument of one product, so one arctangent serves.
inline double edge_pair(const vec3d& r13, double l13, const vec3d& r23, double l23, const vec3d& r24, double l24,
                        const vec3d& r14, double l14)
{
    const half_angle t1 = triangle_half_angle(r13, l13, r23, l23, r24, l24);
    const half_angle t2 = triangle_half_angle(r13, l13, r24, l24, r14, l14);
    if (t1.denominator > 0.0 && t2.denominator > 0.0) {
        return 2.0 * std::atan2(t1.numerator * t2.denominator + t2.numerator * t1.denominator,
                                t1.denominator * t2.denominator - t1.numerator * t2.numerator);
    }
    return 2.0 * (std::atan2(t1.numerator, t1.denominator) + std::atan2(t2.numerator, t2.denominator));
}

// ---------------------------------------------------------------------------
// The tree of pieces

constexpr int32_t leaf_edges = 8;

linking_polygon::ball ball_around(const vec3d* points, int count)
{
    vec3d c{0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        c.x += points[i].x;
        c.y += points[i].y;
        c.z += points[i].z;
    }
    c = {c.x / count, c.y / count, c.z / count};
    double radius = 0.0;
    for (int i = 0; i < count; ++i) radius = std::max(radius, norm(minus(points[i], c)));
    return {c, radius};
}

linking_polygon::ball merged(const linking_polygon::ball& a, const linking_polygon::ball& b)
{
    const vec3d d = minus(b.centre, a.centre);
    const double distance = norm(d);
    if (distance + b.radius <= a.radius) return a;
    if (distance + a.radius <= b.radius) return b;
    const double radius = 0.5 * (distance + a.radius + b.radius);
    const double shift = (radius - a.radius) / distance;
    return {{a.centre.x + shift * d.x, a.centre.y + shift * d.y, a.centre.z + shift * d.z}, radius};
}

double largest_sagitta(const std::vector<vec3d>& v);

}  // namespace

linking_polygon::linking_polygon(const vec3d* points, size_t count)
{
    if (count < 2) return;
    vertices_.assign(points, points + count);
    vertices_.push_back(points[0]);
    nodes_.reserve(2 * (count / leaf_edges + 1));
    build(0, static_cast<int32_t>(count));
    sagitta_ = largest_sagitta(vertices_);
}

int32_t linking_polygon::build(int32_t first, int32_t last)
{
    const auto index = static_cast<int32_t>(nodes_.size());
    nodes_.push_back({first, last, -1, -1, {}, {}});
    if (last - first <= leaf_edges) {
        nodes_[index].piece = ball_around(vertices_.data() + first, last - first + 1);
        return index;
    }
    const int32_t middle = first + (last - first) / 2;
    const int32_t low = build(first, middle);
    const int32_t high = build(middle, last);
    node& n = nodes_[index];
    n.low = low;
    n.high = high;
    n.piece = merged(nodes_[low].piece, nodes_[high].piece);
    const vec3d corners[3] = {vertices_[first], vertices_[middle], vertices_[last]};
    n.triangle = ball_around(corners, 3);
    return index;
}

namespace {

// ---------------------------------------------------------------------------
// The recursion. A cycle is a node's piece closed by its chord, or the
// triangle of a node's chords.

struct cycle {
    int32_t node;
    bool triangle;
};

struct side {
    const linking_polygon& polygon;
    const linking_polygon::ball& ball_of(const cycle& c) const
    {
        const linking_polygon::node& n = polygon.nodes()[c.node];
        return c.triangle ? n.triangle : n.piece;
    }
    void corners(const cycle& triangle, vec3d* out) const
    {
        const linking_polygon::node& n = polygon.nodes()[triangle.node];
        const std::vector<vec3d>& v = polygon.vertices();
        out[0] = v[n.first];
        out[1] = v[polygon.nodes()[n.low].last];
        out[2] = v[n.last];
    }
    bool splits(const cycle& c) const { return !c.triangle && polygon.nodes()[c.node].low >= 0; }
    // The cycle's vertices in order, at most leaf_edges + 1, each joined to
    // the next and the last to the first; their count. A vertex equal to the
    // one before it is left out (an edge of no length adds nothing).
    int loop_of(const cycle& c, vec3d* out) const
    {
        const linking_polygon::node& n = polygon.nodes()[c.node];
        const std::vector<vec3d>& v = polygon.vertices();
        int count = 0;
        auto add = [&](const vec3d& p) {
            const bool repeated =
                count > 0 && out[count - 1].x == p.x && out[count - 1].y == p.y && out[count - 1].z == p.z;
            if (!repeated) out[count++] = p;
        };
        if (c.triangle) {
            add(v[n.first]);
            add(v[polygon.nodes()[n.low].last]);
            add(v[n.last]);
        } else {
            for (int32_t i = n.first; i <= n.last; ++i) add(v[i]);
        }
        while (count > 1 && out[count - 1].x == out[0].x && out[count - 1].y == out[0].y &&
               out[count - 1].z == out[0].z) {
            --count;
        }
        return count;
    }
};

bool balls_apart(const linking_polygon::ball& a, const linking_polygon::ball& b)
{
    const double gap = norm(minus(a.centre, b.centre)) - a.radius - b.radius;
    // Rounding in the balls' sizes is far below this margin.
    return gap > 1e-9 * (1.0 + a.radius + b.radius);
}

// The point of the triangle a, b, c nearest to p (Ericson, Real-Time Collision
// Detection, 5.1.5).
vec3d nearest_on_triangle(const vec3d& p, const vec3d& a, const vec3d& b, const vec3d& c)
{
    const vec3d ab = minus(b, a), ac = minus(c, a), ap = minus(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    const vec3d bp = minus(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        const double v = d1 / (d1 - d3);
        return {a.x + v * ab.x, a.y + v * ab.y, a.z + v * ab.z};
    }
    const vec3d cp = minus(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double w = d2 / (d2 - d6);
        return {a.x + w * ac.x, a.y + w * ac.y, a.z + w * ac.z};
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return {b.x + w * (c.x - b.x), b.y + w * (c.y - b.y), b.z + w * (c.z - b.z)};
    }
    const double denominator = 1.0 / (va + vb + vc);
    const double v = vb * denominator, w = vc * denominator;
    return {a.x + ab.x * v + ac.x * w, a.y + ab.y * v + ac.y * w, a.z + ab.z * v + ac.z * w};
}

// A triangle cycle lies in its flat triangle, far tighter than its ball.
bool ball_apart_from_triangle(const linking_polygon::ball& ball, const side& s, const cycle& triangle)
{
    vec3d corner[3];
    s.corners(triangle, corner);
    const vec3d q = nearest_on_triangle(ball.centre, corner[0], corner[1], corner[2]);
    const double gap = norm(minus(q, ball.centre)) - ball.radius;
    return gap > 1e-9 * (1.0 + ball.radius + s.ball_of(triangle).radius);
}

// Whether the two cycles lie in disjoint convex sets, which they then do not
// link.
bool apart(const side& a, const cycle& ca, const side& b, const cycle& cb)
{
    if (balls_apart(a.ball_of(ca), b.ball_of(cb))) return true;
    if (cb.triangle && ball_apart_from_triangle(a.ball_of(ca), b, cb)) return true;
    if (ca.triangle && ball_apart_from_triangle(b.ball_of(cb), a, ca)) return true;
    return false;
}

double direct(const side& a, const cycle& ca, const side& b, const cycle& cb)
{
    constexpr int most = leaf_edges + 1;
    vec3d va[most], vb[most];
    const int na = a.loop_of(ca, va), nb = b.loop_of(cb, vb);
    if (na < 2 || nb < 2) return 0.0;
    // The vectors from A's vertices to B's, and their lengths, each shared by
    // the four edge pairs that meet at them.
    vec3d d[most][most];
    double l[most][most];
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j) {
            d[i][j] = minus(vb[j], va[i]);
            l[i][j] = norm(d[i][j]);
        }
    }
    // A loop of two vertices is one edge there and back: nothing.
    const int ea = na == 2 ? 0 : na, eb = nb == 2 ? 0 : nb;
    // Each edge is taken from its lesser end (x, then y, then z) and the
    // integral's sign turned when that reverses it. A chord enters the sum
    // twice, once each way, in two different cycles: so it does with the
    // same numbers and cancels, even where it passes through the other
    // polygon and its integral has no value.
    auto lesser = [](const vec3d& p, const vec3d& q) {
        return p.x != q.x ? p.x < q.x : (p.y != q.y ? p.y < q.y : p.z < q.z);
    };
    double sum = 0.0;
    for (int i = 0; i < ea; ++i) {
        int i0 = i, i1 = i + 1 == na ? 0 : i + 1;
        double sign = 1.0;
        if (lesser(va[i1], va[i0])) {
            std::swap(i0, i1);
            sign = -sign;
        }
        for (int j = 0; j < eb; ++j) {
            int j0 = j, j1 = j + 1 == nb ? 0 : j + 1;
            double s = sign;
            if (lesser(vb[j1], vb[j0])) {
                std::swap(j0, j1);
                s = -s;
            }
            sum +=
                s * edge_pair(d[i0][j0], l[i0][j0], d[i1][j0], l[i1][j0], d[i1][j1], l[i1][j1], d[i0][j1], l[i0][j1]);
        }
    }
    return sum;
}

// 4 pi times the linking number of the two cycles.
double link(const side& a, const cycle& ca, const side& b, const cycle& cb)
{
    if (apart(a, ca, b, cb)) return 0.0;
    const linking_polygon::ball& ba = a.ball_of(ca);
    const linking_polygon::ball& bb = b.ball_of(cb);
    const bool split_a = a.splits(ca), split_b = b.splits(cb);
    if (!split_a && !split_b) return direct(a, ca, b, cb);
    if (split_a && (!split_b || ba.radius >= bb.radius)) {
        const linking_polygon::node& n = a.polygon.nodes()[ca.node];
        return link(a, {n.low, false}, b, cb) + link(a, {n.high, false}, b, cb) + link(a, {ca.node, true}, b, cb);
    }
    const linking_polygon::node& n = b.polygon.nodes()[cb.node];
    return link(a, ca, b, {n.low, false}) + link(a, ca, b, {n.high, false}) + link(a, ca, b, {cb.node, true});
}

}  // namespace

double linking_number(const linking_polygon& a, const linking_polygon& b)
{
    if (a.nodes().empty() || b.nodes().empty()) return 0.0;
    const side sa{a}, sb{b};
    return link(sa, {0, false}, sb, {0, false}) / (4.0 * std::numbers::pi);
}

// ---------------------------------------------------------------------------
// Distances

namespace {

// The distance between the segments p1 q1 and p2 q2 (Ericson, Real-Time
// Collision Detection, 5.1.9).
double segment_distance(const vec3d& p1, const vec3d& q1, const vec3d& p2, const vec3d& q2)
{
    const vec3d d1 = minus(q1, p1), d2 = minus(q2, p2), r = minus(p1, p2);
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    double s = 0.0, t = 0.0;
    if (a <= 0.0 && e <= 0.0) return norm(r);
    if (a <= 0.0) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = dot(d1, r);
        if (e <= 0.0) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = dot(d1, d2), denominator = a * e - b * b;
            s = denominator > 0.0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1.0) {
                t = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    const vec3d c1{p1.x + d1.x * s, p1.y + d1.y * s, p1.z + d1.z * s};
    const vec3d c2{p2.x + d2.x * t, p2.y + d2.y * t, p2.z + d2.z * t};
    return norm(minus(c1, c2));
}

// Down both trees to their pieces, skipping pairs of pieces whose balls lie
// farther apart; each piece's own edges (first .. last) are the polygon's
// edges, each in one piece.
bool within(const linking_polygon& a, int32_t na, const linking_polygon& b, int32_t nb, double d)
{
    const linking_polygon::node& x = a.nodes()[na];
    const linking_polygon::node& y = b.nodes()[nb];
    if (norm(minus(x.piece.centre, y.piece.centre)) - x.piece.radius - y.piece.radius > d) return false;
    const bool split_x = x.low >= 0, split_y = y.low >= 0;
    if (split_x && (!split_y || x.piece.radius >= y.piece.radius)) {
        return within(a, x.low, b, nb, d) || within(a, x.high, b, nb, d);
    }
    if (split_y) return within(a, na, b, y.low, d) || within(a, na, b, y.high, d);
    const std::vector<vec3d>& va = a.vertices();
    const std::vector<vec3d>& vb = b.vertices();
    for (int32_t i = x.first; i < x.last; ++i) {
        for (int32_t j = y.first; j < y.last; ++j) {
            if (segment_distance(va[i], va[i + 1], vb[j], vb[j + 1]) <= d) return true;
        }
    }
    return false;
}

}  // namespace

bool polygons_come_within(const linking_polygon& a, const linking_polygon& b, double distance)
{
    if (a.nodes().empty() || b.nodes().empty()) return false;
    return within(a, 0, b, 0, distance);
}

namespace {

double largest_sagitta(const std::vector<vec3d>& v)
{
    // v holds the first vertex again at the end.
    const size_t edges = v.empty() ? 0 : v.size() - 1;
    if (edges < 3) return 0.0;
    auto at = [&](size_t i) -> const vec3d& { return v[i % edges]; };
    // The curvature of the circle through a, b, c; 0 where one of the two
    // edges is far shorter than the other (the short edge that closes a
    // traced loop), whose direction says nothing of the curve.
    auto curvature = [](const vec3d& a, const vec3d& b, const vec3d& c) {
        const vec3d ab = minus(b, a), bc = minus(c, b), ac = minus(c, a);
        const double l1 = norm(ab), l2 = norm(bc), l3 = norm(ac);
        if (!(l1 > 1e-3 * l2 && l2 > 1e-3 * l1 && l3 > 0.0)) return 0.0;
        return 2.0 * norm(cross(ab, bc)) / (l1 * l2 * l3);
    };
    double largest = 0.0;
    for (size_t i = 0; i < edges; ++i) {
        const vec3d& a = at(i);
        const vec3d& b = at(i + 1);
        const double h = norm(minus(b, a));
        const double k = std::max(curvature(at(i + edges - 1), a, b), curvature(a, b, at(i + 2)));
        largest = std::max(largest, h * h * k / 8.0);
    }
    return largest;
}

}  // namespace
