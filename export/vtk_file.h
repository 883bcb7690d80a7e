#pragma once

// VTK XML files (the format ParaView, VisIt and PyVista read): PolyData
// (.vtp) of drawn segments and polylines with their field values, and
// ImageData (.vti) of the field sampled on a Cartesian grid.
//
// Both are version 1.0 files, little-endian, with 64-bit headers
// (header_type UInt64). Every data array is appended binary: raw by default,
// or zlib-compressed (vtkZLibDataCompressor's blocks) when asked, so every
// float and double is kept bit for bit, not-a-number and infinite values
// included. The arrays are made as the data comes, each in a temporary file
// of its own (vtk_spill.h), and written after the XML that names their
// offsets, so a frame of any size takes a few megabytes of memory.
//
// The file's field data says what it holds: `n`, the model parameter; for
// each array its units (`B_units`, ...: string arrays of one value); and in
// the PolyData file the settings words of the frame (`settings`, one
// NAME=VALUE a string) and what each value of `kind` means (`kind_names`).
//
// Units: lengths (the points, the grid) in the model's unit, 0.3 m; B on the
// model's own scale, read as tesla; J = curl B / mu0 in A/m^2 and J x B in
// N/m^3 for B in tesla (render/field/physical_field.h).

#include "export/vtk_spill.h"
#include "render/field/physical_field.h"
#include "render/settings/display_settings.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// How the file is written: its arrays' encoding, and whether cells that
// carry no field (the axes) are kept.
struct vtk_options {
    vtk_encoding encoding = vtk_encoding::raw;
    bool axes = false;
};

// What the field data records: the model parameter and the settings words.
struct vtk_provenance {
    int32_t n = 9;
    std::vector<std::string> settings;
};
vtk_provenance provenance_of(const display_values& values);

// Told, as a file is made, how many units of its work are done out of the
// total its writer names.
using vtk_progress = std::function<void(int64_t units_done)>;

// Where a frame's cells go as they are made: points, then the cell's end.
class polydata_out {
public:
    virtual ~polydata_out() = default;
    // A glyph's point, as drawn (float); with `field` clear, a point of a
    // cell that carries no field (the axes, the basis), whose field values
    // are written as not-a-number.
    virtual void glyph_point(const float p[3], bool field) = 0;
    // A traced line's point in double, as the tracer made it.
    virtual void line_point(const vec3d& p) = 0;
    // Ends the cell of the points since the last end, of kind `kind`.
    virtual void end_cell(int32_t kind) = 0;
};

// The PolyData file: points, cells as lines (two-point cells are glyphs,
// longer ones polylines), cell data `kind` (the value of its glyph_kind,
// geometry/glyph_kinds.h), point data `B`, `J` (the physical field at each
// point, Cartesian, Float64), `B_magnitude` and `J_magnitude`. Points are
// Float64 when `double_points` is set (frames with traced lines: their points
// as traced, glyph points widened exactly), else Float32 as drawn. The field
// is evaluated at each point as given (a glyph's float point, a line's double
// point).
class vtp_file : public polydata_out {
public:
    vtp_file(const std::string& spill_folder, const vtk_provenance& provenance, const vtk_options& options,
             bool double_points);
    ~vtp_file() override;

    void glyph_point(const float p[3], bool field) override;
    void line_point(const vec3d& p) override;
    void end_cell(int32_t kind) override;

    // After the last cell: false (and `error` set to the reason) when a
    // temporary file could not take its array.
    bool finish(std::string& error);

    uint64_t points() const { return points_; }
    uint64_t cells() const { return cells_; }
    // The file's size, once finished.
    uint64_t file_bytes() const;
    // Writes the file; `progress` counts bytes out of file_bytes().
    bool write(FILE* out, const vtk_progress& progress, const std::atomic<bool>* stop) const;

private:
    void point_values(const vec3d& p, bool field);
    std::string head() const;

    vtk_provenance provenance_;
    vtk_options options_;
    bool double_points_;
    int32_t n_;
    std::unique_ptr<spilled_array> points_array_, b_, j_, b_magnitude_, j_magnitude_, kind_, connectivity_, offsets_;
    uint64_t points_ = 0;
    uint64_t cells_ = 0;
};

// The size of a raw PolyData file of `points` points in `cells` cells
// (without its XML), and as much again for its temporary copies; saturated.
int64_t vtp_raw_bytes(int64_t points, int64_t cells, bool double_points);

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

// The ImageData file: point data `B`, `J` and `JxB` (Float64, Cartesian),
// written through write_output_file. The field is computed once per point
// into the arrays' temporary files (beside `path`), then written. `progress`
// counts the grid's points twice, once computed and once written, out of
// vti_work. On failure returns false and sets `error` to one line naming the
// file; a write given up for the stop flag leaves no file either.
bool write_vti_file(const std::string& path, const sample_grid& grid, const vtk_provenance& provenance,
                    const vtk_options& options, std::string& error, const vtk_progress& progress = {},
                    const std::atomic<bool>* stop = nullptr);
int64_t vti_work(const sample_grid& grid);
// The raw ImageData file's size without its XML (saturated).
int64_t vti_raw_bytes(const sample_grid& grid);

// Which file a name asks for: PolyData for ".vtp", ImageData for ".vti".
enum class vtk_file_type { polydata, image, unknown };
vtk_file_type vtk_file_type_of(const std::string& path);

// The finished PolyData written to `path` through write_output_file (see
// output_file.h: links followed, FIFOs and devices written into, a replaced
// file kept whole until the new one is complete). On failure returns false
// and sets `error` to one line naming the file.
bool write_vtp_file(const std::string& path, const vtp_file& file, std::string& error,
                    const vtk_progress& progress = {}, const std::atomic<bool>* stop = nullptr);
