/*
 * Loads the array entry points once, then passes every draw and redraw the same kept frame and
 * drawer, so a redraw works on what the last draw left there.
 */
#include "render/scene/kept_scene.h"

#include "render/scene/scene.h"

std::unique_ptr<kept_scene> kept_scene::create(gl_proc_lookup lookup, void* context, std::string& error,
                                               unsigned threads)
{
    array_gl gl;
    if (!load_array_gl(lookup, context, gl)) {
        error = "the GL context lacks an entry point for vertex arrays";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<kept_scene>(new kept_scene(gl, threads));
}

bool kept_scene::draw(int32_t x_angle, int32_t y_angle, int32_t z_angle, frame_control* control,
                      const scene_placement& placement)
{
    return draw_kept_scene(x_angle, y_angle, z_angle, frame_, drawer_, control, placement);
}

bool kept_scene::redraw(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement)
{
    return redraw_kept_scene(x_angle, y_angle, z_angle, frame_, drawer_, placement);
}
