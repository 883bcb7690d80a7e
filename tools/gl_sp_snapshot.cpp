// gl_sp_snapshot: draws the viewer's scene offscreen with Mesa (surfaceless
// EGL, no display needed) and writes it as a PNG.
//
//   gl_sp_snapshot [--out FILE.png] [--size WxH] [--angles X,Y,Z] [--frames N] [--state FILE] [--seed X,Y,Z ...]
//                  [NAME=VALUE ...]
//   gl_sp_snapshot --puncture [--closing N] [--out FILE.png] [--size WxH] [--seed X,Y,Z ...] [NAME=VALUE ...]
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
#include "platform/egl/renderer_room.h"
#include "render/settings/bad_argument.h"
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
#include "render/scene/view_state.h"
#include "render/scene/scene_overlay.h"
#include "render/scene/triad.h"
#include "render/frame/frame_field_lines.h"
#include "render/kept/traced_compute.h"
#include "render/kept/worker_pool.h"
#include "render/topology/frame_lines.h"
#include "render/topology/line_topology.h"
#include "tools/frame_movie.h"
#include "tools/frame_progress.h"
#include "tools/progress.h"
#include "tools/standard_output.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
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
    const std::vector<line_request> requests = frame_line_requests(v, options.closing_turns, options.seeds);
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

// The folder of a series of frames: made when missing (one level), else it
// must be a folder.
bool make_frame_folder(const std::string& folder, std::string& error)
{
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = folder + ": " + std::strerror(ENOTDIR);
        return false;
    }
    if (mkdir(folder.c_str(), 0777) == 0) return true;
    error = folder + ": " + std::strerror(errno);
    return false;
}

std::string frame_file(const std::string& folder, int32_t k)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%04d.png", static_cast<int>(k));
    return folder + name;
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
    // A state's settings first, so that the words change them.
    if (options.has_state) apply_view_state_settings(options.state);
    if (!apply_setting_words(static_cast<int>(options.setting_words.size()), options.setting_words.data(), error)) {
        return fail(2, error);
    }
    // A state's view: its drawable's size (the part the window showed is
    // written), its angles and its camera: the zoom and pan of the box, the
    // pivot or the centring, the turn and the triad, as the viewer has them.
    int picture_width = options.width;
    int picture_height = options.height;
    zoom_pan view;
    bool triad = false;
    rotation state_turn;
    scene_placement placement;
    if (options.has_state && !options.puncture) {
        const view_state& state = options.state;
        if (!options.size_given) {
            options.width = state.view_width;
            options.height = state.view_height;
            picture_width = state.picture_width;
            picture_height = state.picture_height;
        }
        if (!options.angles_given) {
            options.x_angle = state.camera.x_angle;
            options.y_angle = state.camera.y_angle;
            options.z_angle = state.camera.z_angle;
        }
        view = saved_zoom_pan(state.camera);
        placement = saved_placement(state.camera);
        triad = state.camera.triad;
        state_turn = state.camera.turn;
    }

    const int32_t series = options.turntable > 0 ? options.turntable : options.sweep_count;
    if (!options.mp4.empty() && !ffmpeg_on_path()) {
        return fail(2, bad_argument("--mp4", "needs ffmpeg, which is not on PATH"));
    }
    if (options.sweep_count > 0) {
        // The first value with the other words, checked as they were.
        const std::string word = sweep_word(options, 0);
        char* words[] = {const_cast<char*>(word.c_str())};
        if (!apply_setting_words(1, words, error)) return fail(2, error);
    }
    if (series > 0 && !make_frame_folder(options.out, error)) return fail(1, error);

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
    // Mesa's software renderer crashes instead of reporting when it cannot
    // have memory, and it allocates the colour and depth buffers only when it
    // first draws, so the room for them and for the read-back is asked for
    // before the context is made and again once it is (Mesa's own share then
    // counted).
    if (!gl_sp_egl::address_space_has_room(picture_bytes)) throw std::bad_alloc();
    const std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(options.width, options.height, error);
    if (!gl) return fail(1, error);
    if (!gl_sp_egl::address_space_has_room(picture_bytes)) throw std::bad_alloc();

    use_gl(&system_gl());
    set_scene_gl_state();
    // A picture that is not square keeps the proportions, as the viewer's
    // window does: the box widens along the longer side.
    // So does a zoomed or panned view, the box narrowed and moved as the
    // viewer's camera does it.
    if (options.width != options.height || !(view == zoom_pan{}))
        load_scene_box(panned_box(options.width, options.height, view));
    // The viewer's path: the frame computed once into arrays, drawn per frame.
    const std::unique_ptr<kept_scene> scene = kept_scene::create(
        [](const char* name, void* c) { return static_cast<offscreen_gl*>(c)->proc(name); }, gl.get(), error);
    if (!scene) return fail(1, error);
    int32_t x = options.x_angle;
    int32_t y = options.y_angle;
    int32_t z = options.z_angle;
    // The legends in the picture written: the whole drawable, or a state's
    // part of it that the window showed (its top left corner).
    placement.overlay = whole_drawable(options.width, options.height);
    if (picture_width != options.width || picture_height != options.height) {
        placement.overlay.left = 0;
        placement.overlay.bottom = options.height - picture_height;
        placement.overlay.width = picture_width;
        placement.overlay.height = picture_height;
    }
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
        scene->draw(x, y, z, &control, placement);
        use.frame_glyphs = 0;
        use.traced_bytes = 0;
    }
    progress_reporter drawing("drawing", options.frames - 1);
    for (int32_t frame = 1; frame < options.frames; ++frame) {
        x = spin_step(x, x_rate);
        y = spin_step(y, y_rate);
        z = spin_step(z, z_rate);
        scene->draw(x, y, z, nullptr, placement);
        drawing.advance_to(frame);
    }
    drawing.finish();
    if (!options.seeds.empty()) {
        // The seeded lines over the last frame, as the viewer draws them.
        scene_overlay overlay;
        overlay.update_lines(read_display_values(), options.seeds, 1);
        scene_view seen;
        seen.width = options.width;
        seen.height = options.height;
        seen.x_angle = x;
        seen.y_angle = y;
        seen.z_angle = z;
        seen.camera = view;
        seen.placement = placement;
        overlay.draw(seen);
    }
    if (triad) {
        // Over the frame in the part the window showed, as the viewer draws it.
        draw_triad(view_rotation(state_turn, x, y, z),
                   pixel_rect{0.0, 0.0, static_cast<double>(picture_width), static_cast<double>(picture_height)},
                   options.width, options.height);
    }

    std::vector<uint8_t> pixels;
    // The part the window showed: the drawable's top left corner.
    const auto crop = [&pixels, &options, picture_width, picture_height] {
        if (picture_width == options.width && picture_height == options.height) return;
        std::vector<uint8_t> part(static_cast<size_t>(picture_width) * picture_height * 3);
        for (int row = 0; row < picture_height; ++row) {
            std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(row) * options.width * 3, picture_width * 3,
                        part.begin() + static_cast<ptrdiff_t>(row) * picture_width * 3);
        }
        pixels = std::move(part);
    };
    if (series > 0) {
        // The first frame is the plain snapshot's; then each further angle or
        // value, the kept frame recomputed only when a setting changed.
        progress_reporter frames("frames", series);
        for (int32_t k = 0; k < series; ++k) {
            if (k > 0) {
                if (options.turntable > 0) {
                    y = turntable_angle(options.y_angle, k, options.turntable);
                } else {
                    const std::string word = sweep_word(options, k);
                    char* words[] = {const_cast<char*>(word.c_str())};
                    if (!apply_setting_words(1, words, error)) return fail(2, error);
                }
                scene->draw(x, y, z, &control, placement);
                if (triad) {
                    draw_triad(view_rotation(state_turn, x, y, z),
                               pixel_rect{0.0, 0.0, static_cast<double>(picture_width),
                                          static_cast<double>(picture_height)},
                               options.width, options.height);
                }
            }
            if (!gl->read_rgb_top_down(pixels, error)) return fail(1, error);
            crop();
            if (!write_png_file(frame_file(options.out, k), picture_width, picture_height, pixels, error)) {
                return fail(1, error);
            }
            frames.advance_to(k + 1);
        }
        frames.finish();
        if (!options.mp4.empty() && !encode_frames(options.out, series, 24, options.mp4, error)) {
            return fail(1, error);
        }
        return 0;
    }
    if (!gl->read_rgb_top_down(pixels, error)) return fail(1, error);
    crop();
    progress_reporter writing("writing", picture_height);
    if (!write_png_file(options.out, picture_width, picture_height, pixels, error,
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
