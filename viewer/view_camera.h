#pragma once

// The viewer's camera: the zoom and pan of the view's box, the trackball's
// turn, the pivot a fit chose, "Centre the Model", the triad and the kind of
// drag, shared by the window's thread (the commands, the mouse) and the
// drawing thread (which draws under them, tells the camera the drawable's
// size and the part of it the window shows, and carries out a fit, which
// needs the frame's vertices). One mutex guards all of it; every call is
// short and any thread may make it.
//
// At start-up nothing is set: zoom 1, no pan, no turn, no pivot, so the
// picture and the Parts' frame are those of the original program.

#include "render/scene/camera.h"
#include "render/scene/scene.h"

#include <cstdint>
#include <mutex>

class view_camera {
public:
    // What the camera starts with (the viewer's start-up options).
    struct start_options {
        bool centre_model = false;
        bool fit = false;  // a fit of the first frame
        bool triad = false;
        bool fixed_axis_drag = false;
    };
    static void set_start_options(const start_options& options);

    view_camera();

    struct state {
        zoom_pan view;
        rotation turn;
        bool centre_model = false;
        bool pivot_set = false;
        vec3 pivot;
        bool triad = false;
    };
    state snapshot() const;
    // The frame's placement: the pivot or the centring, and the turn.
    scene_placement placement() const;

    // The drawable's size and its part the window shows (drawable pixels).
    // Drawing thread, for each frame.
    void set_geometry(int32_t width, int32_t height, const pixel_rect& visible);
    pixel_rect visible() const;

    // Zooms by `factor` about the visible area's centre (the menus, the
    // keys), or about the drawable pixel (x, y) (the wheel): the point there
    // stays there. Before the first frame, about the view's centre.
    void zoom_by(double factor);
    void zoom_at(double factor, double x, double y);
    // A trackball drag of (dx, dy) pixels, y down.
    void trackball(double dx, double dy);
    // The view along an axis: the turn of that view, and a fit asked for
    // (a view from another side frames the model anew). The caller sets
    // the scene's angles to 0.
    void look_along(look_axis axis);
    // Zoom 1, no pan, no turn, no pivot; the centring is kept.
    void reset();
    // The whole state at once (a saved view).
    void restore(const state& saved);
    void set_centre_model(bool on);
    bool centre_model() const;
    void set_triad(bool on);
    bool triad() const;
    void set_fixed_axis_drag(bool on);
    bool fixed_axis_drag() const;

    // Asks for a fit; the drawing thread takes the request and answers it
    // with apply_fit (a pivot, and the zoom and pan of fit_extent).
    void request_fit();
    bool take_fit_request();
    void apply_fit(const vec3& pivot, const zoom_pan& view);

    // Degrees a trackball or fixed-axis drag turns per pixel.
    static constexpr double degrees_per_pixel = 0.5;

private:
    mutable std::mutex mutex_;
    state state_;
    bool fixed_axis_drag_ = false;
    bool fit_requested_ = false;
    int32_t width_ = 0, height_ = 0;
    pixel_rect visible_;
};
