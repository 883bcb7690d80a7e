// gl_sp_snapshot: draws the viewer's scene offscreen with Mesa (surfaceless
// EGL, no display needed) and writes it as a PNG.
//
//   gl_sp_snapshot [--out FILE.png] [--size WxH] [--angles X,Y,Z] [--frames N] [NAME=VALUE ...]
//
// The frames are drawn exactly as the viewer draws them: the scene's GL state
// once on the fresh context, then the kept scene per frame (see snapshot_options.h
// for what --angles and --frames mean). Defaults: snapshot.png, 800x800, angles
// 0,0,0, the settings of program start.
//
// A bad argument prints one line naming it and exits 2, before anything is
// drawn or written. A runtime failure (no EGL display, no context, the file
// cannot be written) prints one line and exits 1, leaving no file behind.

#include "platform/egl/offscreen_gl.h"
#include "render/settings_args.h"
#include "tools/snapshot_options.h"
#include "export/png_file.h"
#include "render/kept_scene.h"
#include "render/scene.h"

#include <cstdio>
#include <string>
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

}  // namespace

int main(int argc, char** argv)
{
    snapshot_options options;
    std::string error;
    if (!parse_snapshot_args(argc, argv, options, error)) return fail(2, error);
    if (options.help) {
        std::printf("%s\n", snapshot_usage());
        return 0;
    }
    if (!apply_setting_words(static_cast<int>(options.setting_words.size()), options.setting_words.data(),
                             error)) {
        return fail(2, error);
    }

    const std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(options.width, options.height, error);
    if (!gl) return fail(1, error);

    set_scene_gl_state();
    // The viewer's path: the frame computed once into arrays, drawn per frame.
    const std::unique_ptr<kept_scene> scene = kept_scene::create(
        [](const char* name, void* c) { return static_cast<offscreen_gl*>(c)->proc(name); }, gl.get(), error);
    if (!scene) return fail(1, error);
    int32_t x = options.x_angle;
    int32_t y = options.y_angle;
    int32_t z = options.z_angle;
    if (options.frames == 0) {
        scene->draw(x, y, z);
    }
    for (int32_t frame = 0; frame < options.frames; ++frame) {
        x = spin_step(x, x_rate);
        y = spin_step(y, y_rate);
        z = spin_step(z, z_rate);
        scene->draw(x, y, z);
    }

    std::vector<uint8_t> pixels;
    if (!gl->read_rgb_top_down(pixels, error)) return fail(1, error);
    scene->release_gl();
    if (!write_png_file(options.out, options.width, options.height, pixels, error)) return fail(1, error);
    return 0;
}
