/*
 * Builds the two VTK XML files in two stages: values first stream into spilled_array temporary
 * files, then the XML is composed and the arrays' bytes are copied in behind it. For a frame, the
 * caller feeds points and cell ends to vtp_file, calls finish(), then hands it to write_vtp_file;
 * write_vti_file does both stages for a grid by itself. appended_block ties the stages together:
 * asking it for an array's element fixes that array's offset and its turn in the copy, so the
 * arrays have to be finished before the XML is made. Both writers end in write_vtk_file, which
 * turns errno into the reason for a failure.
 */
#include "export/vtk_file.h"

#include "export/output_file.h"
#include "geometry/glyph_kinds.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

// Contents: the field data; the PolyData file; the ImageData file; writing
// through output_file.

namespace {

// ---------------------------------------------------------------------------
// Field data: inline ASCII arrays, a few bytes each.

// A string array as VTK writes one in ASCII: each string's bytes as numbers,
// each string ended by a 0.
std::string string_array(const char* name, const std::vector<std::string>& values)
{
    std::string e = "      <Array type=\"String\" Name=\"" + std::string(name) + "\" NumberOfTuples=\"" +
                    std::to_string(values.size()) + "\" format=\"ascii\">\n        ";
    for (const std::string& v : values) {
        // The cast prints bytes above 127 as 128 to 255, where a signed char would give a negative
        // number. "T" becomes "84 0", and an empty string is just its "0".
        for (const char c : v) e += std::to_string(static_cast<unsigned char>(c)) + " ";
        e += "0 ";
    }
    e += "\n      </Array>\n";
    return e;
}

// The units of each array, by name.
struct array_units {
    const char* name;
    const char* units;
};
constexpr array_units polydata_units[] = {
    {"Points", "0.3 m (the model's length unit)"},
    {"B", "T (the model's B, read as tesla)"},
    {"J", "A/m^2 (curl B / mu0 for B in tesla)"},
    {"B_magnitude", "T"},
    {"J_magnitude", "A/m^2"},
    {"kind", "none: a glyph kind (kind_names)"},
};
constexpr array_units image_units[] = {
    {"Points", "0.3 m (the model's length unit)"},
    {"B", "T (the model's B, read as tesla)"},
    {"J", "A/m^2 (curl B / mu0 for B in tesla)"},
    {"JxB", "N/m^3 (J x B for B in tesla)"},
};

// The frame's file records every setting; the grid's only `n`, the one
// setting its field depends on.
template <size_t count>
std::string field_data(const vtk_provenance& p, const array_units (&units)[count], bool frame)
{
    std::string e = "    <FieldData>\n";
    e += "      <Array type=\"Int32\" Name=\"n\" NumberOfTuples=\"1\" format=\"ascii\">" + std::to_string(p.n) +
         "</Array>\n";
    if (frame) e += string_array("settings", p.settings);
    for (const array_units& u : units) e += string_array((std::string(u.name) + "_units").c_str(), {u.units});
    if (frame) {
        std::vector<std::string> names;
        // Each entry pairs the number stored in the `kind` array with its printed word, glyphs
        // first and lines after, so the cell data can be decoded from the file alone.
        for (const glyph_kind_info& k : glyph_kinds::glyphs)
            names.push_back(std::to_string(glyph_kinds::value(k.kind)) + " " + k.printed);
        for (const glyph_kind_info& k : glyph_kinds::lines)
            names.push_back(std::to_string(glyph_kinds::value(k.kind)) + " " + k.printed);
        e += string_array("kind_names", names);
    }
    return e + "    </FieldData>\n";
}

std::string file_head(const char* type, vtk_encoding encoding)
{
    // UInt64 has to agree with the uint64_t words that spilled_array::write_appended puts ahead of
    // each array. The compressor attribute likewise has to agree with the encoding, since a reader
    // expects a block table before the data when it is present and a single byte count when it is
    // not.
    std::string e = "<?xml version=\"1.0\"?>\n<VTKFile type=\"" + std::string(type) +
                    "\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\"";
    if (encoding == vtk_encoding::zlib) e += " compressor=\"vtkZLibDataCompressor\"";
    return e + ">\n";
}

// Readers count offsets from the byte after the underscore, so it must stay the last character
// here; anything added behind it would shift every array.
const char* const appended_head = "  <AppendedData encoding=\"raw\">\n   _";
const char* const appended_tail = "\n  </AppendedData>\n</VTKFile>\n";

// The arrays in the order of the appended block, each element naming its
// offset, and their runs written after the XML.
class appended_block {
public:
    // The element of `a` at the next offset.
    std::string element(const spilled_array& a, int indent)
    {
        // The first array sits at offset 0 and each next one where the last ends. With two points
        // in raw encoding, B takes 8 bytes of header and 2 * 3 * 8 of values, so an array
        // following it starts at 56.
        std::string e = a.element(offset_, indent);
        offset_ += a.appended_bytes();
        // Only the address is kept: the array has to outlive this block and stay unchanged until
        // write() has copied it.
        order_.push_back(&a);
        return e;
    }
    uint64_t bytes() const { return offset_; }
    // `head` must be XML made from this same block's element() calls, or its offsets would not
    // describe the runs written here. Returns false at the first failed write, or when `stop` cuts
    // a copy short.
    bool write(FILE* out, const std::string& head, const vtk_progress& progress, const std::atomic<bool>* stop) const
    {
        if (std::fputs(head.c_str(), out) < 0 || std::fputs(appended_head, out) < 0) return false;
        // Progress counts from the start of the file, so the XML and the opening tag are already
        // behind when the first array begins.
        uint64_t done = head.size() + std::strlen(appended_head);
        const copy_progress told = [&](uint64_t bytes) {
            if (progress) progress(static_cast<int64_t>(bytes));
        };
        for (const spilled_array* a : order_) {
            if (!a->write_appended(out, stop, told, done)) return false;
            done += a->appended_bytes();
        }
        return std::fputs(appended_tail, out) >= 0;
    }

private:
    uint64_t offset_ = 0;
    std::vector<const spilled_array*> order_;
};

double component(const vec3d& v, int c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; }

// The size arrives in 128 bits, so the comparison happens before narrowing and an oversized
// product becomes INT64_MAX and not a wrapped number. Only the upper end is clamped; the callers
// pass sizes made from counts.
int64_t saturated(__int128 bytes) { return bytes > INT64_MAX ? INT64_MAX : static_cast<int64_t>(bytes); }

}  // namespace

vtk_provenance provenance_of(const display_values& values)
{
    vtk_provenance p;
    p.n = values.n;
// GL_SP_DISPLAY_SETTINGS applies one of these two macros to each setting, so the words follow that
// list's order and a setting added there is recorded without a change here. Flags are written as 1
// or 0.
#define GL_SP_WORD_COUNT(name, ...) p.settings.push_back(#name "=" + std::to_string(values.name));
#define GL_SP_WORD_FLAG(name, ...) p.settings.push_back(#name "=" + std::string(values.name ? "1" : "0"));
    GL_SP_DISPLAY_SETTINGS(GL_SP_WORD_COUNT, GL_SP_WORD_FLAG)
#undef GL_SP_WORD_COUNT
#undef GL_SP_WORD_FLAG
    return p;
}

// ---------------------------------------------------------------------------
// The PolyData file

vtp_file::vtp_file(const std::string& folder, const vtk_provenance& provenance, const vtk_options& options,
                   bool double_points)
    : provenance_(provenance), options_(options), double_points_(double_points), n_(provenance.n)
{
    const vtk_encoding e = options.encoding;
    // The type name and byte size given here must match what glyph_point and line_point later put:
    // double for Float64, float for Float32. The empty name makes element() leave out the Name
    // attribute.
    points_array_ = double_points ? std::make_unique<spilled_array>("Float64", 8, "", 3, e, folder)
                                  : std::make_unique<spilled_array>("Float32", 4, "", 3, e, folder);
    b_ = std::make_unique<spilled_array>("Float64", 8, "B", 3, e, folder);
    j_ = std::make_unique<spilled_array>("Float64", 8, "J", 3, e, folder);
    b_magnitude_ = std::make_unique<spilled_array>("Float64", 8, "B_magnitude", 1, e, folder);
    j_magnitude_ = std::make_unique<spilled_array>("Float64", 8, "J_magnitude", 1, e, folder);
    kind_ = std::make_unique<spilled_array>("Int32", 4, "kind", 1, e, folder);
    // VTK looks up a cell's arrays by the names "connectivity" and "offsets", so these two strings
    // are part of the format.
    connectivity_ = std::make_unique<spilled_array>("Int64", 8, "connectivity", 1, e, folder);
    offsets_ = std::make_unique<spilled_array>("Int64", 8, "offsets", 1, e, folder);
}

vtp_file::~vtp_file() = default;

void vtp_file::point_values(const vec3d& p, bool field)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A point without field still puts a value in every point array, because all of them must have
    // one tuple per point. Not-a-number marks it as "no field", which a zero would not.
    field_pair f{{nan, nan, nan}, {nan, nan, nan}};
    if (field) f = fields_at_point(n_, p);
    for (int c = 0; c < 3; ++c) b_->put_value(component(f.b, c));
    for (int c = 0; c < 3; ++c) j_->put_value(component(f.j, c));
    b_magnitude_->put_value(field ? norm(f.b) : nan);
    j_magnitude_->put_value(field ? norm(f.j) : nan);
    // Cells share no points, so connectivity is just the running point number 0, 1, 2, ... and has
    // to be put before the counter moves on.
    connectivity_->put_value(static_cast<int64_t>(points_));
    ++points_;
}

void vtp_file::glyph_point(const float p[3], bool field)
{
    for (int c = 0; c < 3; ++c) {
        if (double_points_) {
            // The casts choose the width that the points array was built with; every float is
            // exact as a double.
            points_array_->put_value(static_cast<double>(p[c]));
        } else {
            points_array_->put_value(p[c]);
        }
    }
    // The field is taken at the float position, the same place the file records, so points and
    // values agree.
    point_values(vec3d{p[0], p[1], p[2]}, field);
}

void vtp_file::line_point(const vec3d& p)
{
    for (int c = 0; c < 3; ++c) {
        if (double_points_) {
            points_array_->put_value(component(p, c));
        } else {
            // Only the stored position is narrowed here; point_values below still evaluates the
            // field at the double position.
            points_array_->put_value(static_cast<float>(component(p, c)));
        }
    }
    point_values(p, true);
}

void vtp_file::end_cell(int32_t kind)
{
    kind_->put_value(kind);
    // An offset is the index just past the cell's last point. A two-point glyph followed by a
    // three-point line gives offsets 2 and 5, over connectivity 0 to 4.
    offsets_->put_value(static_cast<int64_t>(points_));
    ++cells_;
}

bool vtp_file::finish(std::string& error)
{
    // Flushes what each array still holds in memory. It stops at the first array that failed,
    // whose message becomes `error`; the file's size and offsets hold only once all eight have
    // succeeded.
    for (spilled_array* a : {points_array_.get(), b_.get(), j_.get(), b_magnitude_.get(), j_magnitude_.get(),
                             kind_.get(), connectivity_.get(), offsets_.get()}) {
        if (!a->finish()) {
            error = a->error();
            return false;
        }
    }
    return true;
}

std::string vtp_file::head() const
{
    // Every cell is declared as a line, two-point glyphs included, so the other cell counts are
    // zero and `kind` has one value per line.
    return file_head("PolyData", options_.encoding) + "  <PolyData>\n" + field_data(provenance_, polydata_units, true) +
           "    <Piece NumberOfPoints=\"" + std::to_string(points_) + "\" NumberOfVerts=\"0\" NumberOfLines=\"" +
           std::to_string(cells_) + "\" NumberOfStrips=\"0\" NumberOfPolys=\"0\">\n";
}

namespace {

// The piece's elements in order, with the arrays' runs in the same order.
std::string polydata_elements(appended_block& block, const spilled_array& points, const spilled_array& b,
                              const spilled_array& j, const spilled_array& bm, const spilled_array& jm,
                              const spilled_array& kind, const spilled_array& connectivity,
                              const spilled_array& offsets)
{
    std::string e = "      <PointData Vectors=\"B\" Scalars=\"B_magnitude\">\n";
    // The order of these calls is the order of the data in the file, whatever order the arrays
    // were filled in. Moving an element moves its run with it.
    for (const spilled_array* a : {&b, &j, &bm, &jm}) e += block.element(*a, 8);
    e += "      </PointData>\n      <CellData Scalars=\"kind\">\n";
    e += block.element(kind, 8);
    e += "      </CellData>\n      <Points>\n";
    e += block.element(points, 8);
    e += "      </Points>\n      <Lines>\n";
    e += block.element(connectivity, 8);
    e += block.element(offsets, 8);
    e += "      </Lines>\n    </Piece>\n  </PolyData>\n";
    return e;
}

}  // namespace

uint64_t vtp_file::file_bytes() const
{
    // The XML is really composed and measured, as its length depends on the digits of the counts
    // and offsets and on the settings' text.
    appended_block block;
    const std::string xml = head() + polydata_elements(block, *points_array_, *b_, *j_, *b_magnitude_, *j_magnitude_,
                                                       *kind_, *connectivity_, *offsets_);
    return xml.size() + std::strlen(appended_head) + block.bytes() + std::strlen(appended_tail);
}

bool vtp_file::write(FILE* out, const vtk_progress& progress, const std::atomic<bool>* stop) const
{
    // A fresh block starts the offsets at 0 again, so the file can be measured and written more
    // than once.
    appended_block block;
    const std::string xml = head() + polydata_elements(block, *points_array_, *b_, *j_, *b_magnitude_, *j_magnitude_,
                                                       *kind_, *connectivity_, *offsets_);
    return block.write(out, xml, progress, stop);
}

int64_t vtp_raw_bytes(int64_t points, int64_t cells, bool double_points)
{
    const __int128 p = points, c = cells;
    // Per point: the position, B and J, the two magnitudes and the connectivity entry, 96 bytes
    // with double points or 84 with float. Per cell: the kind and the offset, 12 bytes. One glyph
    // of two float points gives 2 * (168 + 12) = 360.
    const __int128 per_point = (double_points ? 24 : 12) + 6 * 8 + 2 * 8 + 8;
    const __int128 per_cell = 4 + 8;
    return saturated(2 * (per_point * p + per_cell * c));
}

// ---------------------------------------------------------------------------
// The ImageData file

double sample_grid::spacing() const { return points_per_axis > 1 ? 2.0 * half_size / (points_per_axis - 1) : 0.0; }

int64_t vti_work(const sample_grid& grid)
{
    // Widened before multiplying, so the cube is not computed in int. 21 points per axis give 2 *
    // 9261 = 18522 units.
    const int64_t per_axis = grid.points_per_axis;
    return 2 * per_axis * per_axis * per_axis;
}

int64_t vti_raw_bytes(const sample_grid& grid)
{
    const __int128 per_axis = grid.points_per_axis;
    // Three arrays, each an 8-byte header and three doubles per point: for 21 points per axis, 3 *
    // (8 + 9261 * 24) = 666816.
    return saturated(3 * (8 + per_axis * per_axis * per_axis * 3 * 8));
}

namespace {

// The writers report only whether every write succeeded; the reason is the
// errno of the failing one.
template <typename Write>
bool write_vtk_file(const std::string& path, Write write, std::string& error)
{
    return write_output_file(
        path,
        [&](FILE* f, std::string& reason) {
            // Cleared so that a value left by earlier work is not reported as the cause; a failure
            // that sets no errno reads as EIO.
            errno = 0;
            if (write(f)) return true;
            reason = std::strerror(errno ? errno : EIO);
            return false;
        },
        error);
}

}  // namespace

bool write_vti_file(const std::string& path, const sample_grid& grid, const vtk_provenance& provenance,
                    const vtk_options& options, std::string& error, const vtk_progress& progress,
                    const std::atomic<bool>* stop)
{
    // With an empty folder the temporary files go to $TMPDIR or /tmp; otherwise they lie in the
    // destination's own folder.
    const std::string folder = written_straight_into(path) ? std::string() : spill_folder_of(path);
    const vtk_encoding e = options.encoding;
    spilled_array b("Float64", 8, "B", 3, e, folder), j("Float64", 8, "J", 3, e, folder),
        force("Float64", 8, "JxB", 3, e, folder);
    const int last = grid.points_per_axis - 1;
    const double origin = grid.origin();
    const double spacing = grid.spacing();
    const uint64_t per_axis = static_cast<uint64_t>(grid.points_per_axis);
    const uint64_t count = per_axis * per_axis * per_axis;
    for (uint64_t index = 0; index < count; ++index) {
        // The stop flag and the progress are looked at once per 4096 points, which keeps their
        // cost out of the inner work.
        if ((index & 4095) == 0) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                error = "cannot write '" + path + "': the write was stopped";
                return false;
            }
            if (progress) progress(static_cast<int64_t>(index));
        }
        // Splits the running index with x fastest, the order ImageData implies since it stores no
        // coordinates. For 21 per axis, index 463 is (1, 1, 1), which on the default grid is the
        // point (-9, -9, -9).
        const uint64_t i = index % per_axis, jj = (index / per_axis) % per_axis, k = index / (per_axis * per_axis);
        const vec3d p{origin + static_cast<double>(i) * spacing, origin + static_cast<double>(jj) * spacing,
                      origin + static_cast<double>(k) * spacing};
        const field_pair f = fields_at_point(provenance.n, p);
        // The order matters: swapping the operands would flip the sign of the force.
        const vec3d jxb = cross(f.j, f.b);
        for (int c = 0; c < 3; ++c) b.put_value(component(f.b, c));
        for (int c = 0; c < 3; ++c) j.put_value(component(f.j, c));
        for (int c = 0; c < 3; ++c) force.put_value(component(jxb, c));
    }
    for (spilled_array* a : {&b, &j, &force}) {
        if (!a->finish()) {
            error = "cannot write '" + path + "': " + a->error();
            return false;
        }
    }

    char extent[160];
    // Extents are inclusive point indices, so 21 points run from 0 to 20.
    std::snprintf(extent, sizeof extent, "0 %d 0 %d 0 %d", last, last, last);
    char place[200];
    // Seventeen significant digits bring a double back exactly when read.
    std::snprintf(place, sizeof place, "Origin=\"%.17g %.17g %.17g\" Spacing=\"%.17g %.17g %.17g\"", origin, origin,
                  origin, spacing, spacing, spacing);
    appended_block block;
    std::string xml = file_head("ImageData", e) + "  <ImageData WholeExtent=\"" + extent + "\" " + place + ">\n" +
                      field_data(provenance, image_units, false) + "    <Piece Extent=\"" + extent +
                      "\">\n      <PointData Vectors=\"B\">\n";
    for (const spilled_array* a : {&b, &j, &force}) xml += block.element(*a, 8);
    xml += "      </PointData>\n      <CellData>\n      </CellData>\n    </Piece>\n  </ImageData>\n";
    const double total = static_cast<double>(xml.size() + block.bytes());
    // Bytes are scaled to points so that writing advances the second half of vti_work: half the
    // bytes written reports one and a half times `count`.
    const vtk_progress written = [&](int64_t bytes) {
        if (progress)
            progress(static_cast<int64_t>(count) +
                     static_cast<int64_t>(static_cast<double>(count) * static_cast<double>(bytes) / total));
    };
    return write_vtk_file(
        path, [&](FILE* f) { return block.write(f, xml, written, stop); }, error);
}

bool write_vtp_file(const std::string& path, const vtp_file& file, std::string& error, const vtk_progress& progress,
                    const std::atomic<bool>* stop)
{
    return write_vtk_file(
        path, [&](FILE* f) { return file.write(f, progress, stop); }, error);
}

vtk_file_type vtk_file_type_of(const std::string& path)
{
    auto ends_with = [&](const char* tail) {
        const size_t n = std::strlen(tail);
        // The length is tested first, since the subtraction would wrap for a path shorter than the
        // ending. The match is case-sensitive, so ".VTP" is unknown.
        return path.size() >= n && path.compare(path.size() - n, n, tail) == 0;
    };
    if (ends_with(".vtp")) return vtk_file_type::polydata;
    if (ends_with(".vti")) return vtk_file_type::image;
    return vtk_file_type::unknown;
}
