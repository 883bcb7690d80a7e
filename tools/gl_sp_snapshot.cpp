// gl_sp_snapshot: draws the viewer's scene offscreen with Mesa (surfaceless
// EGL, no display needed) and writes it as a PNG.
//
//   gl_sp_snapshot [--out FILE.png] [--size WxH] [--angles X,Y,Z] [--frames N] [NAME=VALUE ...]
//   gl_sp_snapshot --puncture [--closing N] [--out FILE.png] [--size WxH] [NAME=VALUE ...]
//
// With --puncture the picture is the puncture plot of the lines gl_sp_topology
// reads for the same settings (export/puncture_plot.h), traced on every core
// and rasterised without GL; no EGL is needed then. Otherwise the frames are drawn exactly as the viewer draws them:
// the scene's GL state once on the fresh context, then the kept scene per frame (see snapshot_options.h for what
// --angles and --frames mean). Defaults: snapshot.png, 800x800, angles 0,0,0, the settings of program start.
//
// A bad argument prints one line naming it and exits 2, before anything is
// drawn or written. A runtime failure (no EGL display, no context, not enough
// memory, the file cannot be written) prints one line and exits 1, leaving no
// file behind; so does SIGINT, SIGTERM or SIGHUP while the file is written,
// and then the process dies of that signal. See export/output_file.h for what
// --out does with existing files, links and devices. When standard error is a
// terminal, a step that will take more than about two seconds (computing the
// frame, Mesa drawing it, drawing further frames, writing the file) shows a progress bar there
// with the share done and the time left.

#include "gl/system_gl.h"
#include "platform/egl/offscreen_gl.h"
#include "render/settings/settings_args.h"
#include "tools/snapshot_options.h"
#include "export/output_file.h"
#include "export/png_file.h"
#include "export/puncture_plot.h"
#include "render/settings/display_settings.h"
#include "render/kept/frame_cache.h"
#include "render/settings/frame_control.h"
#include "render/frame/frame_layout.h"
#include "render/scene/kept_scene.h"
#include "render/scene/scene.h"
#include "render/frame/frame_field_lines.h"
#include "render/kept/traced_compute.h"
#include "render/kept/worker_pool.h"
#include "render/topology/frame_lines.h"
#include "render/topology/line_topology.h"
#include "tools/frame_progress.h"
#include "tools/progress.h"
#include "tools/standard_output.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <sys/mman.h>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The viewer's initial spin rates about x, y and z.
constexpr float x_rate = 1.0f;
constexpr float y_rate = 1.0f;
constexpr float z_rate = 0.0f;

int fail(int code, const std::string& message)
{
    std::fprintf(stderr, "gl_sp_snapshot: %s\n", message.c_str());
    return code;
}

// Whether the process may still map `bytes` more memory (ulimit -v). Mesa's
// software renderer crashes instead of reporting when it cannot have memory,
// and it allocates the colour and depth buffers only when it first draws, so
// the room for them and for the read-back is asked for and given back before
// the context is made and again once it is (Mesa's own share then counted).
bool room_for(int64_t bytes)
{
    void* block =
        mmap(nullptr, static_cast<size_t>(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return false;
    munmap(block, static_cast<size_t>(bytes));
    return true;
}

// What the memory being taken is for, so that running out of it names that:
// the kept frame's arrays of a frame of glyphs, or of one with traced lines or
// colours (which may take up to traced_bytes); else the picture.
struct memory_use {
    int64_t frame_glyphs = 0;
    int64_t traced_bytes = 0;
};

// The puncture plot of the settings' lines, as RGB rows top first.
std::vector<uint8_t> puncture_picture(const snapshot_options& options)
{
    const display_values v = read_display_values();
    const std::vector<line_request> requests = frame_line_requests(v, options.closing_turns, {});
    worker_pool pool;
    const std::vector<line_reading> lines = read_lines(v.n, requests, trace_options{}, &pool);
    puncture_plot plot;
    plot.n = v.n;
    plot.shells = frame_grid_shells(v);
    for (const line_reading& l : lines) {
        append_punctures(l.points.data(), l.points.size(), l.closed ? polygon_kind::closed : polygon_kind::open,
                         l.kind == field_kind::b ? plot.b : plot.j);
        if (std::find(plot.shells.begin(), plot.shells.end(), l.shell) == plot.shells.end()) {
            plot.shells.push_back(l.shell);
        }
    }
    return draw_puncture_plot(plot, options.width, options.height);
}

int run(int argc, char** argv, snapshot_options& options, memory_use& use)
{
    std::string error;
    if (!parse_snapshot_args(argc, argv, options, error)) return fail(2, error);
    if (options.help) {
        standard_output output("gl_sp_snapshot");
        if (std::printf("%s\n", snapshot_usage()) < 0) output.note_failure();
        return output.finish(0);
    }
    if (!apply_setting_words(static_cast<int>(options.setting_words.size()), options.setting_words.data(), error)) {
        return fail(2, error);
    }

    if (options.puncture) {
        const std::vector<uint8_t> pixels = puncture_picture(options);
        progress_reporter writing("writing", options.height);
        if (!write_png_file(options.out, options.width, options.height, pixels, error,
                            [&writing](int rows) { writing.advance_to(rows); })) {
            return fail(1, error);
        }
        return 0;
    }

    const int64_t picture_bytes = int64_t{options.width} * options.height * snapshot_bytes_per_pixel;
    if (!room_for(picture_bytes)) throw std::bad_alloc();
    const std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(options.width, options.height, error);
    if (!gl) return fail(1, error);
    if (!room_for(picture_bytes)) throw std::bad_alloc();

    use_gl(&system_gl());
    set_scene_gl_state();
    // A picture that is not square keeps the proportions, as the viewer's
    // window does: the box widens along the longer side.
    if (options.width != options.height) load_scene_box(scene_box_for(options.width, options.height, 1.0));
    // The viewer's path: the frame computed once into arrays, drawn per frame.
    const std::unique_ptr<kept_scene> scene = kept_scene::create(
        [](const char* name, void* c) { return static_cast<offscreen_gl*>(c)->proc(name); }, gl.get(), error);
    if (!scene) return fail(1, error);
    int32_t x = options.x_angle;
    int32_t y = options.y_angle;
    int32_t z = options.z_angle;
    // The first frame computes the kept arrays: its grid points drive the bar,
    // and then the vertices Mesa is handed while it draws them. The frames
    // after it draw those arrays again, and are counted themselves.
    frame_control control;
    {
        const display_values values = read_display_values();
        const frame_layout layout = lay_out_frame(values);
        if (values.field_lines || values.color_by_magnitude) {
            use.traced_bytes = traced_frame_bytes(kept_frame::default_glyph_budget, scene->threads());
        } else if (layout.counted && layout.glyphs <= kept_frame::default_glyph_budget) {
            use.frame_glyphs = layout.glyphs;
        }
        const frame_progress computing("computing", control, 2, "drawing");
        if (options.frames > 0) {
            x = spin_step(x, x_rate);
            y = spin_step(y, y_rate);
            z = spin_step(z, z_rate);
        }
        scene->draw(x, y, z, &control);
        use.frame_glyphs = 0;
        use.traced_bytes = 0;
    }
    progress_reporter drawing("drawing", options.frames - 1);
    for (int32_t frame = 1; frame < options.frames; ++frame) {
        x = spin_step(x, x_rate);
        y = spin_step(y, y_rate);
        z = spin_step(z, z_rate);
        scene->draw(x, y, z);
        drawing.advance_to(frame);
    }
    drawing.finish();

    std::vector<uint8_t> pixels;
    if (!gl->read_rgb_top_down(pixels, error)) return fail(1, error);
    progress_reporter writing("writing", options.height);
    if (!write_png_file(options.out, options.width, options.height, pixels, error,
                        [&writing](int rows) { writing.advance_to(rows); })) {
        return fail(1, error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    remove_temporary_files_on_signals();
    snapshot_options options;
    memory_use use;
    try {
        return run(argc, argv, options, use);
    } catch (const std::bad_alloc&) {
        if (use.traced_bytes > 0) return fail(1, traced_frame_memory_message(use.traced_bytes));
        return fail(1, use.frame_glyphs > 0 ? frame_memory_message(use.frame_glyphs)
                                            : not_enough_memory_message(options.width, options.height));
    } catch (const std::system_error& e) {
        // The worker threads' stacks are memory too: under a limit they may
        // be what is refused.
        return fail(1, std::string("cannot start a thread: ") + e.code().message());
    }
}
