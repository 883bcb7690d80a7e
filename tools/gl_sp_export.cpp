// gl_sp_export: writes what one frame draws as VTK PolyData (.vtp), or the
// field sampled on a Cartesian grid as VTK ImageData (.vti).
//
//   gl_sp_export [--grid N] [--compress zlib|none] [--axes] [--seed X,Y,Z ...] --out FILE.vtp|FILE.vti
//                [--state FILE] [--paraview] [NAME=VALUE ...]
//
// --state FILE takes the settings of a view state (render/scene/view_state.h;
// the words change them); --paraview also writes FILE.py beside FILE.vtp, a
// pvpython script that opens it in ParaView with the state's camera and the
// frame's colours (export/paraview_script.h). --seed (repeatable, .vtp only)
// adds the B and J lines through a point (as follow_b and follow_j say) after
// the frame's items, as cells of the kinds seeded_b_line and seeded_j_line,
// each starting at its seed.
//
// A FIFO, a device or standard output by name (/dev/stdout) takes either
// file whatever its name: the grid with --grid, else the frame.
//
// The frame's items are taken from the walk that draws it (no GL is involved),
// so the file holds exactly the vertices the frame hands to GL. --grid (2 to
// 1000 points per axis, 21 when not given) samples the cube of half-size 10
// around the origin, which holds every drawn shell; it applies to .vti only.
// The arrays are appended raw binary, or zlib blocks with --compress zlib
// (export/vtk_file.h). The axes carry no field and are left out of the .vtp
// unless --axes keeps them (their points with no field values).
//
// The file is made as the frame is walked, each array into a temporary file
// beside FILE, and then written whole: memory stays at a few megabytes, and
// the disk holds the file twice for a moment.
//
// A bad argument prints one line naming it and exits 2; a file that cannot be
// written, or a frame too large for the memory there is, prints one line and
// exits 1. What cannot fit is refused before the work starts, its size named:
// a file larger than its disk's free space, a frame whose glyphs need more
// memory than there is, a frame of more glyphs than can be counted. Either
// way no file is left behind: the output is made complete before it replaces
// FILE, and SIGINT, SIGTERM or SIGHUP removes what was begun (see
// export/output_file.h, also for what --out does with links, FIFOs and
// devices). On success one line tells what was written. When standard error
// is a terminal, a step that will take more than about two seconds (computing
// the frame, writing the file) shows a progress bar there.

#include "export/output_file.h"
#include "export/paraview_script.h"
#include "render/colour/frame_ranges.h"
#include "render/scene/view_state.h"
#include "export/polydata_sink.h"
#include "export/vtk_file.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/frame/frame_layout.h"
#include "render/frame/drawn_ranges.h"
#include "render/frame/seeded_lines.h"
#include "render/settings/bad_argument.h"
#include "render/settings/settings_args.h"
#include "tools/frame_progress.h"
#include "tools/progress.h"
#include "tools/output_room.h"
#include "tools/number_words.h"
#include "tools/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int largest_grid = 1000;

void usage(FILE* out)
{
    std::fprintf(out,
                 "usage: gl_sp_export [--grid N] [--compress zlib|none] [--axes] [--seed X,Y,Z ...] --out FILE.vtp|FILE.vti\n"
                 "                    [--state FILE] [--paraview] [NAME=VALUE ...]\n"
                 "--state FILE takes the settings of a view state (View > Save View State...); --paraview also "
                 "writes\nFILE.py beside FILE.vtp, a pvpython script opening it in ParaView with that view's camera "
                 "and colours\n(it keeps the axes, as --axes does, so that ParaView shows what the view showed).\n"
                 "--seed adds the B and J lines through a point (as follow_b and follow_j say) after the frame.\n%s",
                 setting_words_help().c_str());
}

// Whether the disk that would hold `path` has room for `bytes`; if not, says
// so in one line ("cannot write 'P': WHAT N, and its disk has M free").
// Names written straight into (FIFOs, devices) are not looked at.
bool room_on_disk(const std::string& path, int64_t bytes, const std::string& what)
{
    const int64_t free = free_bytes_for(path);
    if (free < 0 || bytes <= free) return true;
    std::fprintf(stderr, "gl_sp_export: cannot write '%s': %s %s, and its disk has %s free\n", path.c_str(),
                 what.c_str(), size_text(bytes).c_str(), size_text(free).c_str());
    return false;
}

// Whether `path` is the file standard output is open on (/dev/stdout, say).
bool same_as_standard_output(const std::string& path)
{
    struct stat named {
    }, out{};
    return stat(path.c_str(), &named) == 0 && fstat(1, &out) == 0 && named.st_dev == out.st_dev &&
           named.st_ino == out.st_ino;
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
    vtk_options options;
    std::vector<char*> words;
    view_state state;
    bool has_state = false, paraview = false;
    std::vector<vec3d> seeds;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            usage(stdout);
            return output.finish(0);
        } else if (std::strcmp(a, "--paraview") == 0) {
            paraview = true;
        } else if (std::strcmp(a, "--state") == 0) {
            std::string error;
            const bool read = i + 1 < argc ? read_view_state_file(argv[++i], state, error)
                                           : (error = bad_argument(a, "needs a value: a view-state file"), false);
            if (!read) {
                std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
                return 2;
            }
            has_state = true;
        } else if (std::strcmp(a, "--out") == 0 || std::strcmp(a, "--grid") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gl_sp_export: %s\n", bad_argument(a, "needs a value").c_str());
                return 2;
            }
            const char* value = argv[++i];
            if (a[2] == 'o') {
                out_path = value;
            } else if (!parse_grid(value, grid)) {
                std::fprintf(
                    stderr, "gl_sp_export: %s\n",
                    bad_argument(value, "--grid takes 2 to " + std::to_string(largest_grid) + " points per axis")
                        .c_str());
                return 2;
            }
        } else if (std::strcmp(a, "--axes") == 0) {
            options.axes = true;
        } else if (std::strcmp(a, "--compress") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gl_sp_export: %s\n", bad_argument(a, "needs a value").c_str());
                return 2;
            }
            const char* value = argv[++i];
            if (std::strcmp(value, "zlib") == 0) {
                options.encoding = vtk_encoding::zlib;
            } else if (std::strcmp(value, "none") == 0) {
                options.encoding = vtk_encoding::raw;
            } else {
                std::fprintf(stderr, "gl_sp_export: %s\n",
                             bad_argument(value, "--compress takes zlib or none").c_str());
                return 2;
            }
        } else if (std::strcmp(a, "--seed") == 0) {
            vec3d seed{};
            std::string error;
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gl_sp_export: %s\n", bad_argument(a, "needs a value: X,Y,Z").c_str());
                return 2;
            }
            if (!parse_seed(argv[++i], seed, error)) {
                std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
                return 2;
            }
            seeds.push_back(seed);
        } else if (a[0] == '-' && a[1] == '-') {
            std::fprintf(stderr, "gl_sp_export: %s\n", bad_argument(a, "unknown option (see --help)").c_str());
            return 2;
        } else {
            words.push_back(argv[i]);
        }
    }
    if (out_path.empty()) {
        std::fprintf(stderr, "gl_sp_export: --out FILE.vtp or FILE.vti is required\n");
        return 2;
    }
    vtk_file_type type = vtk_file_type_of(out_path);
    if (type == vtk_file_type::unknown && written_straight_into(out_path)) {
        // A FIFO, a device or standard output has no name to tell: the grid
        // when one is asked for, else the frame.
        type = grid != 0 ? vtk_file_type::image : vtk_file_type::polydata;
    }
    if (type == vtk_file_type::unknown) {
        std::fprintf(stderr, "gl_sp_export: %s\n",
                     bad_argument(out_path,
                                  "--out takes a name ending in .vtp or .vti (a FIFO, a device or "
                                  "standard output takes the frame, or the grid with --grid)")
                         .c_str());
        return 2;
    }
    // The line that tells what was written goes to standard error when the
    // file itself goes to standard output.
    FILE* const report = same_as_standard_output(out_path) ? stderr : stdout;
    if (type == vtk_file_type::image && !seeds.empty()) {
        std::fprintf(stderr, "gl_sp_export: %s\n", bad_argument("--seed", "applies to .vtp files only").c_str());
        return 2;
    }
    if (type == vtk_file_type::polydata && grid != 0) {
        std::fprintf(stderr, "gl_sp_export: %s\n", bad_argument("--grid", "applies to .vti files only").c_str());
        return 2;
    }
    if (type == vtk_file_type::image && options.axes) {
        std::fprintf(stderr, "gl_sp_export: %s\n", bad_argument("--axes", "applies to .vtp files only").c_str());
        return 2;
    }
    // The script shows what the view showed, the axes with the rest.
    if (paraview) options.axes = true;
    if (paraview && type != vtk_file_type::polydata) {
        std::fprintf(stderr, "gl_sp_export: %s\n", bad_argument("--paraview", "applies to .vtp files only").c_str());
        return 2;
    }
    if (paraview && written_straight_into(out_path)) {
        std::fprintf(stderr, "gl_sp_export: %s\n",
                     bad_argument("--paraview", "needs a file name to write the script beside").c_str());
        return 2;
    }
    std::string error;
    if (has_state) apply_view_state_settings(state);
    if (!apply_setting_words(static_cast<int>(words.size()), words.data(), error)) {
        std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
        return 2;
    }

    const vtk_provenance provenance = provenance_of(read_display_values());
    // The arrays' temporary files go beside the file, on the disk that will
    // hold it; a FIFO's or a device's go to the temporary folder.
    const std::string spill_folder = written_straight_into(out_path) ? std::string() : spill_folder_of(out_path);

    if (type == vtk_file_type::polydata) {
        // What the frame draws for sure, before it is drawn: its glyphs, two
        // points each (traced lines, which replace the chains, add theirs).
        const display_values values = read_display_values();
        if (!lay_out_frame(values).counted) {
            std::fprintf(stderr,
                         "gl_sp_export: the frame has too many glyphs to count (more than %lld): no file can "
                         "hold them\n",
                         static_cast<long long>(std::numeric_limits<int64_t>::max()));
            return 1;
        }
        display_values sure = values;
        if (values.field_lines) sure.follow_b = sure.follow_j = false;
        const int64_t glyphs = lay_out_frame(sure).glyphs;
        const int64_t points =
            glyphs > std::numeric_limits<int64_t>::max() / 2 ? std::numeric_limits<int64_t>::max() : 2 * glyphs;
        // Raw, the file and its temporary copies take this much at least;
        // compressed, nothing sure is known before the data is made.
        if (options.encoding == vtk_encoding::raw &&
            !room_on_disk(
                out_path, vtp_raw_bytes(points, glyphs, values.field_lines),
                "the frame's " + std::to_string(glyphs) + " glyphs take at least (the file and its temporary copy)")) {
            return 1;
        }
        // Traced lines, the frame's or the seeds', keep their double points.
        vtp_file file(spill_folder, provenance, options, values.field_lines || !seeds.empty());
        polydata_sink capture(file, options.axes);
        try {
            frame_control control;
            const frame_progress computing("writing", control);
            walk_frame(values, capture, &control);
            emit_seeded_lines(trace_seeded_lines(seeded_settings_of(values), seeds, &control), capture);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "gl_sp_export: not enough memory for the frame's %lld glyphs%s\n",
                         static_cast<long long>(glyphs), values.field_lines ? " and traced lines" : "");
            return 1;
        }
        if (!file.finish(error)) {
            std::fprintf(stderr, "gl_sp_export: cannot write '%s': %s\n", out_path.c_str(), error.c_str());
            return 1;
        }
        const auto bytes = static_cast<int64_t>(std::min<uint64_t>(file.file_bytes(), INT64_MAX));
        if (!room_on_disk(out_path, bytes, "the frame's " + std::to_string(file.points()) + " points take")) {
            return 1;
        }
        progress_reporter writing("writing", bytes);
        const bool written =
            write_vtp_file(out_path, file, error, [&writing](int64_t done) { writing.advance_to(done); });
        writing.finish();
        if (!written) {
            std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(report, "gl_sp_export: wrote %s: %llu points, %llu cells, %lld non-finite segments left out\n",
                     out_path.c_str(), static_cast<unsigned long long>(file.points()),
                     static_cast<unsigned long long>(file.cells()), static_cast<long long>(capture.left_out()));
        if (paraview) {
            const std::string script = paraview_script_path(out_path);
            const size_t slash = out_path.rfind('/');
            state.settings = values;
            if (!write_paraview_script(script, slash == std::string::npos ? out_path : out_path.substr(slash + 1),
                                       state, frame_ranges_of(values), error)) {
                std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
                return 1;
            }
            std::fprintf(report, "gl_sp_export: wrote %s: pvbatch %s --screenshot OUT.png, or run it in ParaView\n",
                         script.c_str(), script.c_str());
        }
        return output.finish(0);
    }

    const sample_grid g{grid != 0 ? grid : default_sample_grid.points_per_axis, default_sample_grid.half_size};
    const std::string grid_text = std::to_string(g.points_per_axis);
    if (options.encoding == vtk_encoding::raw &&
        !room_on_disk(out_path, vti_raw_bytes(g) > INT64_MAX / 2 ? INT64_MAX : 2 * vti_raw_bytes(g),
                      "the " + grid_text + " x " + grid_text + " x " + grid_text +
                          " grid takes about (the file and its temporary copy)")) {
        return 1;
    }
    progress_reporter writing("writing", vti_work(g));
    const bool written =
        write_vti_file(out_path, g, provenance, options, error, [&writing](int64_t done) { writing.advance_to(done); });
    writing.finish();
    if (!written) {
        std::fprintf(stderr, "gl_sp_export: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(report, "gl_sp_export: wrote %s: %d x %d x %d points, spacing %.9g\n", out_path.c_str(),
                 g.points_per_axis, g.points_per_axis, g.points_per_axis, g.spacing());
    return output.finish(0);
}
