#include "export/vtk_file.h"

#include "export/output_file.h"

#include <cerrno>

#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstring>

// Contents: base64 output; data arrays; the PolyData file; the ImageData file.

namespace {

// ---------------------------------------------------------------------------
// base64 of a byte stream, written as it comes, wrapped in no lines.

class base64_writer {
public:
    explicit base64_writer(FILE* out) : out_(out) {}

    void bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            held_[held_count_++] = p[i];
            if (held_count_ == 3) flush_group();
        }
    }

    // Pads the last group; true when every write succeeded.
    bool finish()
    {
        if (held_count_ > 0) {
            const int count = held_count_;
            for (int i = count; i < 3; ++i) held_[i] = 0;
            char text[4];
            encode(text);
            for (int i = count + 1; i < 4; ++i) text[i] = '=';
            put(text, 4);
            held_count_ = 0;
        }
        if (used_ > 0 && std::fwrite(buffer_, 1, used_, out_) != used_) ok_ = false;
        used_ = 0;
        return ok_;
    }

private:
    void encode(char text[4]) const
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const uint32_t v = (uint32_t{held_[0]} << 16) | (uint32_t{held_[1]} << 8) | held_[2];
        text[0] = alphabet[(v >> 18) & 63];
        text[1] = alphabet[(v >> 12) & 63];
        text[2] = alphabet[(v >> 6) & 63];
        text[3] = alphabet[v & 63];
    }
    void flush_group()
    {
        char text[4];
        encode(text);
        put(text, 4);
        held_count_ = 0;
    }
    void put(const char* text, size_t size)
    {
        if (used_ + size > sizeof buffer_) {
            if (std::fwrite(buffer_, 1, used_, out_) != used_) ok_ = false;
            used_ = 0;
        }
        std::memcpy(buffer_ + used_, text, size);
        used_ += size;
    }

    FILE* out_;
    unsigned char held_[3] = {0, 0, 0};
    int held_count_ = 0;
    char buffer_[4096];
    size_t used_ = 0;
    bool ok_ = true;
};

// ---------------------------------------------------------------------------
// Data arrays. A binary array is one base64 stream of its byte count (64-bit)
// followed by its values.

bool printf_ok(FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool printf_ok(FILE* out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = std::vfprintf(out, format, args);
    va_end(args);
    return written >= 0;
}

// The work done so far, told on every `every` units and at the end of
// each pass.
class work_count {
public:
    explicit work_count(const vtk_progress& tell, const std::atomic<bool>* stop = nullptr) : tell_(tell), stop_(stop) {}
    // The flag whose setting gives the writing up, or null.
    const std::atomic<bool>* stop() const { return stop_; }

    // One more unit of the pass.
    void step()
    {
        if (++pass_ == every) flush();
    }
    // The pass is over.
    void flush()
    {
        done_ += pass_;
        pass_ = 0;
        if (tell_) tell_(done_);
    }

private:
    static constexpr int64_t every = 4096;
    const vtk_progress& tell_;
    const std::atomic<bool>* stop_;
    int64_t done_ = 0;
    int64_t pass_ = 0;
};

// Whether the stop flag is set, looked at once every 4096 calls with `i`.
bool stopped_at(const std::atomic<bool>* stop, uint64_t i)
{
    return stop && (i & 4095) == 0 && stop->load(std::memory_order_relaxed);
}

// Writes `count` tuples of `components` values that `value(i, c)` gives.
template <typename T, typename Get>
bool binary_array(FILE* out, const char* type, const char* name, int components, uint64_t count, work_count& work,
                  Get value)
{
    bool ok = printf_ok(out, "        <DataArray type=\"%s\"%s%s%s NumberOfComponents=\"%d\" format=\"binary\">", type,
                        name ? " Name=\"" : "", name ? name : "", name ? "\"" : "", components);
    base64_writer b(out);
    const uint64_t size = count * static_cast<uint64_t>(components) * sizeof(T);
    b.bytes(&size, sizeof size);
    for (uint64_t i = 0; i < count; ++i) {
        if (stopped_at(work.stop(), i)) return false;
        for (int c = 0; c < components; ++c) {
            const T v = value(i, c);
            b.bytes(&v, sizeof v);
        }
        work.step();
    }
    work.flush();
    ok = b.finish() && ok;
    return printf_ok(out, "</DataArray>\n") && ok;
}

template <typename T>
bool ascii_array(FILE* out, const char* type, const char* name, const std::vector<T>& values, work_count& work)
{
    bool ok = printf_ok(out, "        <DataArray type=\"%s\" Name=\"%s\" format=\"ascii\">", type, name);
    for (size_t i = 0; i < values.size(); ++i) {
        if (stopped_at(work.stop(), i)) return false;
        ok = printf_ok(out, i % 16 == 0 ? "\n          %lld" : " %lld", static_cast<long long>(values[i])) && ok;
        work.step();
    }
    work.flush();
    return printf_ok(out, "\n        </DataArray>\n") && ok;
}

double component(const vec3d& v, int c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; }

const char* file_head =
    "<?xml version=\"1.0\"?>\n"
    "<VTKFile type=\"%s\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n";

}  // namespace

// ---------------------------------------------------------------------------
// The PolyData file

// The fields, then seven passes over the points (B, J, their magnitudes,
// the points, the connectivity) and two over the cells (kind, offsets).
int64_t vtp_work(const polyline_set& set)
{
    return 7 * static_cast<int64_t>(set.point_count()) + 2 * static_cast<int64_t>(set.cell_count());
}

bool write_vtp(FILE* out, const polyline_set& set, int32_t n, const vtk_progress& progress,
               const std::atomic<bool>* stop)
{
    work_count work(progress, stop);
    const size_t points = set.point_count();
    // Reserved, not filled: its pages are touched one by one below, where a
    // stop is looked at, not all at once before.
    std::vector<field_pair> fields;
    fields.reserve(points);
    for (size_t i = 0; i < points; ++i) {
        if (stopped_at(stop, i)) return false;
        const vec3d p{set.points[3 * i], set.points[3 * i + 1], set.points[3 * i + 2]};
        fields.push_back(fields_at_point(n, p));
        work.step();
    }
    work.flush();
    std::vector<int64_t> connectivity(points);
    for (size_t i = 0; i < points; ++i) connectivity[i] = static_cast<int64_t>(i);

    bool ok = printf_ok(out, file_head, "PolyData");
    ok = printf_ok(out,
                   "  <PolyData>\n    <Piece NumberOfPoints=\"%zu\" NumberOfVerts=\"0\" NumberOfLines=\"%zu\" "
                   "NumberOfStrips=\"0\" NumberOfPolys=\"0\">\n",
                   points, set.cell_count()) &&
         ok;
    ok = printf_ok(out, "      <PointData Vectors=\"B\" Scalars=\"B_magnitude\">\n") && ok;
    ok = binary_array<double>(out, "Float64", "B", 3, points, work,
                              [&](uint64_t i, int c) { return component(fields[i].b, c); }) &&
         ok;
    ok = binary_array<double>(out, "Float64", "J", 3, points, work,
                              [&](uint64_t i, int c) { return component(fields[i].j, c); }) &&
         ok;
    ok = binary_array<double>(out, "Float64", "B_magnitude", 1, points, work,
                              [&](uint64_t i, int) { return norm(fields[i].b); }) &&
         ok;
    ok = binary_array<double>(out, "Float64", "J_magnitude", 1, points, work,
                              [&](uint64_t i, int) { return norm(fields[i].j); }) &&
         ok;
    ok = printf_ok(out, "      </PointData>\n      <CellData Scalars=\"kind\">\n") && ok;
    ok = ascii_array(out, "Int32", "kind", set.kinds, work) && ok;
    ok = printf_ok(out, "      </CellData>\n      <Points>\n") && ok;
    ok = binary_array<float>(out, "Float32", nullptr, 3, points, work,
                             [&](uint64_t i, int c) { return set.points[3 * i + c]; }) &&
         ok;
    ok = printf_ok(out, "      </Points>\n      <Lines>\n") && ok;
    ok = ascii_array(out, "Int64", "connectivity", connectivity, work) && ok;
    ok = ascii_array(out, "Int64", "offsets", set.offsets, work) && ok;
    ok = printf_ok(out, "      </Lines>\n    </Piece>\n  </PolyData>\n</VTKFile>\n") && ok;
    return ok;
}

// ---------------------------------------------------------------------------
// Sizes before writing

namespace {

// The base64 text of a binary array of `count` values of `size` bytes.
__int128 base64_bytes(__int128 count, int64_t size)
{
    const __int128 raw = 8 + count * size;
    return 4 * ((raw + 2) / 3);
}

int64_t saturated(__int128 bytes) { return bytes > INT64_MAX ? INT64_MAX : static_cast<int64_t>(bytes); }

}  // namespace

int64_t vti_file_bytes(const sample_grid& grid)
{
    const __int128 per_axis = grid.points_per_axis;
    return saturated(3 * base64_bytes(per_axis * per_axis * per_axis * 3, sizeof(double)));
}

int64_t vtp_file_bytes_at_least(int64_t points, int64_t cells)
{
    const __int128 binary = 2 * base64_bytes(static_cast<__int128>(points) * 3, sizeof(double)) +
                            2 * base64_bytes(points, sizeof(double)) +
                            base64_bytes(static_cast<__int128>(points) * 3, sizeof(float));
    // connectivity per point; kind and offset per cell.
    const __int128 ascii = 2 * static_cast<__int128>(points) + 4 * static_cast<__int128>(cells);
    return saturated(binary + ascii);
}

int64_t vtp_memory_bytes_at_least(int64_t points, int64_t cells)
{
    const __int128 per_point = 3 * sizeof(float) + sizeof(field_pair) + sizeof(int64_t);
    const __int128 per_cell = sizeof(int64_t) + sizeof(int32_t);
    return saturated(per_point * points + per_cell * cells);
}

// ---------------------------------------------------------------------------
// The ImageData file

double sample_grid::spacing() const { return points_per_axis > 1 ? 2.0 * half_size / (points_per_axis - 1) : 0.0; }

// One pass over the grid per array.
int64_t vti_work(const sample_grid& grid)
{
    const int64_t per_axis = grid.points_per_axis;
    return 3 * per_axis * per_axis * per_axis;
}

bool write_vti(FILE* out, const sample_grid& grid, int32_t n, const vtk_progress& progress,
               const std::atomic<bool>* stop)
{
    work_count work(progress, stop);
    const int last = grid.points_per_axis - 1;
    const double origin = grid.origin();
    const double spacing = grid.spacing();
    const uint64_t per_axis = static_cast<uint64_t>(grid.points_per_axis);
    const uint64_t count = per_axis * per_axis * per_axis;

    bool ok = printf_ok(out, file_head, "ImageData");
    ok = printf_ok(out,
                   "  <ImageData WholeExtent=\"0 %d 0 %d 0 %d\" Origin=\"%.17g %.17g %.17g\" "
                   "Spacing=\"%.17g %.17g %.17g\">\n",
                   last, last, last, origin, origin, origin, spacing, spacing, spacing) &&
         ok;
    ok = printf_ok(out, "    <Piece Extent=\"0 %d 0 %d 0 %d\">\n      <PointData Vectors=\"B\">\n", last, last, last) &&
         ok;

    // One pass per array, so that a huge grid needs no memory for its values.
    auto at = [&](uint64_t index) {
        const uint64_t i = index % per_axis, j = (index / per_axis) % per_axis, k = index / (per_axis * per_axis);
        const vec3d p{origin + static_cast<double>(i) * spacing, origin + static_cast<double>(j) * spacing,
                      origin + static_cast<double>(k) * spacing};
        return fields_at_point(n, p);
    };
    // Each array walks the grid once; the tuple's first component computes
    // the fields and the other two reuse them.
    field_pair current{};
    ok = binary_array<double>(out, "Float64", "B", 3, count, work,
                              [&](uint64_t i, int c) {
                                  if (c == 0) current = at(i);
                                  return component(current.b, c);
                              }) &&
         ok;
    ok = binary_array<double>(out, "Float64", "J", 3, count, work,
                              [&](uint64_t i, int c) {
                                  if (c == 0) current = at(i);
                                  return component(current.j, c);
                              }) &&
         ok;
    vec3d force{};
    ok = binary_array<double>(out, "Float64", "JxB", 3, count, work,
                              [&](uint64_t i, int c) {
                                  if (c == 0) {
                                      current = at(i);
                                      force = cross(current.j, current.b);
                                  }
                                  return component(force, c);
                              }) &&
         ok;
    ok = printf_ok(out,
                   "      </PointData>\n      <CellData>\n      </CellData>\n    </Piece>\n  </ImageData>\n"
                   "</VTKFile>\n") &&
         ok;
    return ok;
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
            errno = 0;
            if (write(f)) return true;
            reason = std::strerror(errno ? errno : EIO);
            return false;
        },
        error);
}

}  // namespace

bool write_vtp_file(const std::string& path, const polyline_set& set, int32_t n, std::string& error,
                    const vtk_progress& progress, const std::atomic<bool>* stop)
{
    return write_vtk_file(
        path, [&](FILE* f) { return write_vtp(f, set, n, progress, stop); }, error);
}

bool write_vti_file(const std::string& path, const sample_grid& grid, int32_t n, std::string& error,
                    const vtk_progress& progress, const std::atomic<bool>* stop)
{
    return write_vtk_file(
        path, [&](FILE* f) { return write_vti(f, grid, n, progress, stop); }, error);
}

vtk_file_type vtk_file_type_of(const std::string& path)
{
    auto ends_with = [&](const char* tail) {
        const size_t n = std::strlen(tail);
        return path.size() >= n && path.compare(path.size() - n, n, tail) == 0;
    };
    if (ends_with(".vtp")) return vtk_file_type::polydata;
    if (ends_with(".vti")) return vtk_file_type::image;
    return vtk_file_type::unknown;
}
