#pragma once

// Everything a drawing surface needs to draw the scene from a kept frame: the
// worker pool that recomputes it, the kept frame, and the array drawer with
// the context's entry points. One per GL context, used by the thread that
// holds the context.

#include "render/kept/array_draw.h"
#include "render/kept/frame_cache.h"
#include "render/settings/frame_control.h"
#include "render/scene/scene.h"
#include "render/kept/worker_pool.h"

#include <memory>
#include <string>

class kept_scene {
public:
    // With the context current. Null, with `error` set, when the context lacks
    // an entry point the arrays need. `threads` as for worker_pool.
    static std::unique_ptr<kept_scene> create(gl_proc_lookup lookup, void* context, std::string& error,
                                              unsigned threads = 0);
    ~kept_scene() = default;

    // draw_kept_scene with this scene's frame and drawer.
    bool draw(int32_t x_angle, int32_t y_angle, int32_t z_angle, frame_control* control = nullptr,
              const scene_placement& placement = {});
    // redraw_kept_scene with this scene's frame and drawer: the last frame again.
    bool redraw(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement = {});

    kept_frame& frame() { return frame_; }
    const array_drawer& drawer() const { return drawer_; }
    array_drawer& drawer() { return drawer_; }
    unsigned threads() const { return pool_.threads(); }

private:
    kept_scene(const array_gl& gl, unsigned threads) : pool_(threads), frame_(&pool_), drawer_(gl) {}

    worker_pool pool_;
    kept_frame frame_;
    array_drawer drawer_;
};
