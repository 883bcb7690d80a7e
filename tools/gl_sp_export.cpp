// gl_sp_export: writes what one frame draws as VTK PolyData (.vtp), or the
// field sampled on a Cartesian grid as VTK ImageData (.vti).
//
//   gl_sp_export [--grid N] --out FILE.vtp|FILE.vti [NAME=VALUE ...]
//
// The frame's items are taken from the walk that draws it (no GL is involved),
// so the file holds exactly the vertices the frame hands to GL. --grid (2 to
// 1000 points per axis, 21 when not given) samples the cube of half-size 10
// around the origin, which holds every drawn shell; it applies to .vti only.
//
// A bad argument prints one line naming it and exits 2; a file that cannot be
// written, or a frame too large for the memory there is, prints one line and
// exits 1. Either way no file is left behind: the output is made complete
// before it replaces FILE, and SIGINT, SIGTERM or SIGHUP removes what was
// begun (see export/output_file.h, also for what --out does with links, FIFOs
// and devices). On success one line tells what
// was written.

#include "export/output_file.h"
#include "export/polydata_sink.h"
#include "export/vtk_file.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/frame/frame_layout.h"
#include "render/settings/settings_args.h"
#include "tools/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int largest_grid = 1000;

void usage(FILE* out)
{
    std::fprintf(out, "usage: gl_sp_export [--grid N] --out FILE.vtp|FILE.vti [NAME=VALUE ...]\n");
}

bool parse_grid(const char* text, int& grid)
{
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 2 || value > largest_grid) return false;
    grid = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    remove_temporary_files_on_signals();
    standard_output output("gl_sp_export");
    std::string out_path;
    int grid = 0;
    std::vector<char*> words;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            usage(stdout);
            return output.finish(0);
        } else if (std::strcmp(a, "--out") == 0 || std::strcmp(a, "--grid") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gl_sp_export: %s needs a value\n", a);
                return 2;
            }
            const char* value = argv[++i];
            if (a[2] == 'o') {
                out_path = value;
            } else if (!parse_grid(value, grid)) {
                std::fprintf(stderr, "gl_sp_export: bad grid '%s': expected 2 to %d points per axis\n", value,
                             largest_grid);
                return 2;
            }
        } else if (a[0] == '-' && a[1] == '-') {
            std::fprintf(stderr, "gl_sp_export: unknown option '%s'\n", a);
            return 2;
        } else {
            words.push_back(argv[i]);
        }
    }
    if (out_path.empty()) {
        std::fprintf(stderr, "gl_sp_export: --out FILE.vtp or FILE.vti is required\n");
        return 2;
    }
    const vtk_file_type type = vtk_file_type_of(out_path);
    if (type == vtk_file_type::unknown) {
        std::fprintf(stderr, "gl_sp_export: bad output '%s': the name must end in .vtp or .vti\n", out_path.c_str());
        return 2;
    }
    if (type == vtk_file_type::polydata && grid != 0) {
        std::fprintf(stderr, "gl_sp_export: --grid applies to .vti files only\n");
        return 2;
    }
    std::string error;
    if (!apply_setting_words(static_cast<int>(words.size()), words.data(), error)) {
        std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
        return 2;
    }
    const int32_t model_n = read_setting(setting::n);

    if (type == vtk_file_type::polydata) {
        const display_values values = read_display_values();
        polydata_sink capture;
        try {
            walk_frame(values, capture);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "gl_sp_export: not enough memory for the frame's %lld glyphs\n",
                         static_cast<long long>(lay_out_frame(values).glyphs));
            return 1;
        }
        const polyline_set& drawn = capture.drawn();
        if (!write_vtp_file(out_path, drawn, model_n, error)) {
            std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
            return 1;
        }
        std::printf("gl_sp_export: wrote %s: %zu points, %zu cells, %lld non-finite segments left out\n",
                    out_path.c_str(), drawn.point_count(), drawn.cell_count(),
                    static_cast<long long>(capture.left_out()));
        return output.finish(0);
    }

    const sample_grid g{grid != 0 ? grid : default_sample_grid.points_per_axis, default_sample_grid.half_size};
    if (!write_vti_file(out_path, g, model_n, error)) {
        std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
        return 1;
    }
    std::printf("gl_sp_export: wrote %s: %d x %d x %d points, spacing %.9g\n", out_path.c_str(), g.points_per_axis,
                g.points_per_axis, g.points_per_axis, g.spacing());
    return output.finish(0);
}
