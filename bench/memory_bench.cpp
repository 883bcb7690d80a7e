// gl_sp_bench_memory: what the viewer's kept frame holds per segment. The
// scene is drawn through Mesa's software renderer offscreen (800x800) as the
// viewer draws it: first the frame of program start, then the frame of the
// given settings (default: the whole volume, rez=30 render_shell=0), each
// drawn a few times under turning angles. Printed: the peak resident memory
// (VmHWM) after each, the segments each frame draws (the glyphs of its
// record, counted by the frame's layout), the kept arrays' vertices and bytes, and
// (peak after - peak at start) / (segments after - segments at start).
//
//   build-release/bench/gl_sp_bench_memory [--block_vertices=N] [NAME=VALUE ...]
//
// --block_vertices=N draws the kept frame in blocks of N vertices instead of
// the viewer's: the renderer holds what it has been handed and not yet drawn,
// up to two blocks, so the peak depends on it.

#include "bench/block_flag.h"
#include "gl/system_gl.h"
#include "platform/egl/offscreen_gl.h"
#include "render/frame/frame_layout.h"
#include "render/scene/kept_scene.h"
#include "render/scene/scene.h"
#include "render/settings/display_settings.h"
#include "render/settings/settings_args.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

long long peak_kb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) std::sscanf(line + 6, "%lld", &kb);
    }
    std::fclose(f);
    return kb;
}

void* lookup(const char* name, void* context) { return static_cast<offscreen_gl*>(context)->proc(name); }

struct measure {
    long long peak_kb;
    int64_t segments;
    int64_t vertices;
    int64_t bytes;
};

measure draw_and_measure(kept_scene& scene)
{
    for (int32_t a = 0; a < 6; a += 2) {
        scene.draw(a, a, 0);
        glFinish();
    }
    return {peak_kb(), lay_out_frame(read_display_values()).glyphs, scene.frame().arrays().vertex_count(),
            scene.frame().bytes()};
}

}  // namespace

int main(int argc, char** argv)
{
    const int64_t block_vertices = take_block_flag(argc, argv);
    if (block_vertices < 0) return 2;
    std::string error;
    std::unique_ptr<offscreen_gl> gl = offscreen_gl::create(800, 800, error);
    if (!gl) {
        std::fprintf(stderr, "gl_sp_bench_memory: %s\n", error.c_str());
        return 1;
    }
    use_gl(&system_gl());
    set_scene_gl_state();
    std::unique_ptr<kept_scene> scene = kept_scene::create(lookup, gl.get(), error);
    if (!scene) {
        std::fprintf(stderr, "gl_sp_bench_memory: %s\n", error.c_str());
        return 1;
    }
    if (block_vertices > 0) scene->drawer().set_block_vertices(block_vertices);
    reset_display_settings();
    const measure start = draw_and_measure(*scene);

    static char rez[] = "rez=30", shells[] = "render_shell=0";
    static char* whole_volume[] = {rez, shells};
    char** words = argc > 1 ? argv + 1 : whole_volume;
    const int count = argc > 1 ? argc - 1 : 2;
    if (!apply_setting_words(count, words, error)) {
        std::fprintf(stderr, "gl_sp_bench_memory: %s\n", error.c_str());
        return 2;
    }
    const measure after = draw_and_measure(*scene);

    std::printf("%-16s %12s %12s %12s %14s\n", "frame", "peak kB", "segments", "vertices", "array bytes");
    std::printf("%-16s %12lld %12lld %12lld %14lld\n", "program start", start.peak_kb,
                static_cast<long long>(start.segments), static_cast<long long>(start.vertices),
                static_cast<long long>(start.bytes));
    std::printf("%-16s %12lld %12lld %12lld %14lld\n", "these settings", after.peak_kb,
                static_cast<long long>(after.segments), static_cast<long long>(after.vertices),
                static_cast<long long>(after.bytes));
    const int64_t added = after.segments - start.segments;
    if (added > 0) {
        std::printf("bytes per added segment: %.1f (peak), %.1f (kept arrays)\n",
                    static_cast<double>(after.peak_kb - start.peak_kb) * 1024.0 / static_cast<double>(added),
                    static_cast<double>(after.bytes - start.bytes) / static_cast<double>(added));
    }
    return 0;
}
