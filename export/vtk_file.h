#pragma once

// VTK XML files (the format ParaView, VisIt and PyVista read): PolyData
// (.vtp) of drawn segments and polylines with their field values, and
// ImageData (.vti) of the field sampled on a Cartesian grid.
//
// Both are version 1.0 files, little-endian, with 64-bit headers. Floating
// arrays are inline base64 binary ("format=binary"), so every float and
// double is kept exactly and not-a-number values (the field at the origin)
// survive; integer arrays are ASCII. The writers stream to an open FILE and
// report only whether every write succeeded. With a stop flag they look at it
// every few thousand values and give up, reporting failure, once it is set.

#include "render/field/physical_field.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Points, and cells as runs of points: cell i is points offsets[i-1] ..
// offsets[i] - 1 (from 0 for the first), of kind kinds[i] (the value of its
// glyph_kind, geometry/glyph_kinds.h). Two-point cells are glyphs, longer
// ones polylines.
struct polyline_set {
    std::vector<float> points;  // x, y, z per point
    std::vector<int64_t> offsets;
    std::vector<int32_t> kinds;

    size_t point_count() const { return points.size() / 3; }
    size_t cell_count() const { return kinds.size(); }
};

// Told, as a file is made, how many units of its work are done: one per
// point or cell of each pass over them (the fields, each array), out of
// vtp_work or vti_work. Called every few thousand units and at the end of each
// pass.
using vtk_progress = std::function<void(int64_t units_done)>;

// The PolyData file: the points and cells, cell data `kind`, point data `B`,
// `J` (the physical field at each point, Cartesian, Float64) and
// `B_magnitude`, `J_magnitude`, for the model parameter n.
// With a stop flag, the writing is given up (false) once it is set.
bool write_vtp(FILE* out, const polyline_set& set, int32_t n, const vtk_progress& progress = {},
               const std::atomic<bool>* stop = nullptr);
int64_t vtp_work(const polyline_set& set);

// A cube grid of `points_per_axis` points along x, y and z, from -half_size to
// +half_size; point (i, j, k) is at origin + (i, j, k) * spacing, x fastest.
struct sample_grid {
    int points_per_axis;
    double half_size;
    double origin() const { return -half_size; }
    double spacing() const;
};

// The grid written when none is asked for: 21 points along each axis of the
// cube of half-size 10, which holds every drawn shell.
constexpr sample_grid default_sample_grid{21, 10.0};

// The ImageData file: point data `B`, `J` and `JxB` (Float64, Cartesian).
bool write_vti(FILE* out, const sample_grid& grid, int32_t n, const vtk_progress& progress = {},
               const std::atomic<bool>* stop = nullptr);
int64_t vti_work(const sample_grid& grid);

// Sizes known before writing, each at least what the file or the writing
// takes (the XML around the arrays left out), so that what cannot fit can be
// refused before it is begun:
// - the ImageData file of `grid`, in bytes;
// - the PolyData file of `points` points in `cells` cells (each ASCII value
//   counted at one digit and its separator);
// - the memory writing that file takes besides its polyline_set (the field
//   at every point and the connectivity), and the set itself.
int64_t vti_file_bytes(const sample_grid& grid);
int64_t vtp_file_bytes_at_least(int64_t points, int64_t cells);
int64_t vtp_memory_bytes_at_least(int64_t points, int64_t cells);

// Which file a name asks for: PolyData for ".vtp", ImageData for ".vti".
enum class vtk_file_type { polydata, image, unknown };
vtk_file_type vtk_file_type_of(const std::string& path);

// The same files written to `path` through write_output_file (see
// output_file.h: links followed, FIFOs and devices written into, a replaced
// file kept whole until the new one is complete). On failure returns false
// and sets `error` to one line naming the file.
// A write given up for the stop flag leaves no file either.
bool write_vtp_file(const std::string& path, const polyline_set& set, int32_t n, std::string& error,
                    const vtk_progress& progress = {}, const std::atomic<bool>* stop = nullptr);
bool write_vti_file(const std::string& path, const sample_grid& grid, int32_t n, std::string& error,
                    const vtk_progress& progress = {}, const std::atomic<bool>* stop = nullptr);
