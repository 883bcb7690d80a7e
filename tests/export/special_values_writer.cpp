// Writes a PolyData file through the exporter's writer whose points hold the
// values a float or a double can take beyond the ordinary: infinities,
// not-a-number, negative zero, subnormals, the largest finite values. The
// frame never hands such points to the file (the sink leaves non-finite
// segments out), so check_special_values.py drives the writer with them to
// read them back through VTK.
//
//   special_values_writer OUT.vtp none|zlib

#include "export/vtk_file.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    vtk_options options;
    options.encoding = std::strcmp(argv[2], "zlib") == 0 ? vtk_encoding::zlib : vtk_encoding::raw;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const float finf = std::numeric_limits<float>::infinity();
    vtp_file file(".", vtk_provenance{3, {"n=3"}}, options, true);
    // Glyphs: float points, the field at each (not a number at the origin and
    // at any point with a coordinate that is not finite).
    const float glyphs[][3] = {{0, 0, 0},           {finf, 0, 0},        {-finf, 1, 2},          {std::nanf(""), 0, 1},
                               {-0.0f, 2.5f, 0.1f}, {FLT_MIN / 4, 3, 0}, {FLT_MAX, -FLT_MAX, 0}, {1.5f, -2.25f, 0.5f}};
    for (size_t i = 0; i + 1 < std::size(glyphs); i += 2) {
        file.glyph_point(glyphs[i], true);
        file.glyph_point(glyphs[i + 1], i != 6);
        file.end_cell(2);
    }
    // A line: double points.
    const vec3d line[] = {{inf, -inf, nan}, {DBL_MIN / 8, -0.0, DBL_MAX}, {2.5, 1e-300, -3.75}, {0.1, 0.2, 0.3}};
    for (const vec3d& p : line) file.line_point(p);
    file.end_cell(8);
    std::string error;
    if (!file.finish(error) || !write_vtp_file(argv[1], file, error)) {
        std::fprintf(stderr, "special_values_writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
