#pragma once

// The Gauss linking number of two closed polygons,
//
//   Lk(A, B) = 1/(4 pi) sum over edge pairs of the integral of
//              (a - b) . (da x db) / |a - b|^3,
//
// each edge pair's integral taken in closed form: it is the signed solid
// angle of the spherical quadrilateral that the directions b - a sweep, the
// sum of two triangles' solid angles (Van Oosterom and Strackee's formula).
// For closed polygons the sum is an integer up to rounding.
//
// Most edge pairs lie far apart and add nothing in the end, so the polygons
// are not summed pair by pair. Each polygon is cut in halves, and halves again,
// into a tree of pieces; a piece closed by its chord is a cycle, and a cycle
// is the sum of its two halves' cycles and the triangle of their chords. Two
// cycles that lie in disjoint balls do not link, exactly, so the recursion
// stops there; the cycles left near each other at the bottom are summed edge
// pair by edge pair. Every chord enters twice, once each way, so the total is
// still the Gauss sum of the two polygons, and near enough lines cost about
// their length times the depth instead of the product of their lengths.
//
// The sign: Lk(A, B) = +1 when B passes once through a disc bounded by A in
// the direction that A's orientation gives by the right-hand rule.
//
// A prepared polygon is read only: linking numbers of many pairs may be taken
// on many threads at once.

#include "render/field/physical_field.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class linking_polygon {
public:
    linking_polygon() = default;
    // The closed polygon through points[0 .. count) (the last joined to the first).
    linking_polygon(const vec3d* points, size_t count);

    size_t edges() const { return vertices_.empty() ? 0 : vertices_.size() - 1; }

    struct ball {
        vec3d centre;
        double radius;
    };
    struct node {
        int32_t first;  // the piece runs over vertices first .. last
        int32_t last;
        int32_t low;  // the halves, or -1 for a piece summed edge by edge
        int32_t high;
        ball piece;     // holds the vertices first .. last
        ball triangle;  // holds first, the halves' shared vertex, last
    };

    const std::vector<vec3d>& vertices() const { return vertices_; }  // the first repeated at the end
    const std::vector<node>& nodes() const { return nodes_; }         // the root first
    double sagitta() const { return sagitta_; }                       // see chord_sagitta

private:
    int32_t build(int32_t first, int32_t last);
    std::vector<vec3d> vertices_;
    std::vector<node> nodes_;
    double sagitta_ = 0.0;
};

double linking_number(const linking_polygon& a, const linking_polygon& b);

// Whether two closed polygons come within `distance` of each other anywhere
// (edge to edge).
bool polygons_come_within(const linking_polygon& a, const linking_polygon& b, double distance);

// How far a polygon's edges may stray from the smooth curve through its
// points: the largest sagitta h^2 k / 8 over its edges, h an edge's length and
// k the curvature of the circle through it and the next point (or the one
// before). Made once, with the polygon.
inline double chord_sagitta(const linking_polygon& p) { return p.sagitta(); }
