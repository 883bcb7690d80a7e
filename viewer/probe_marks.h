#pragma once

// The viewer's probes and seeds, shared by the window's thread (clicks and
// menu commands change them) and the drawing thread (which draws the seeded
// lines and the pins' markers over each frame):
//
// - the probe: the last point picked by a click;
// - the pins: points kept by Shift-clicks, each marked in the picture;
// - the seeds: points where Ctrl-clicks (or a click after Lines > Seed Line
//   at Next Click) started seeded lines.
//
// Seeds and pins are points in the model's space: they stay through every
// setting change (the lines through the seeds are traced again for the
// settings they depend on), until cleared. Each list has a version that
// changes with it, so that a reader copies it only when it changed. The view
// of the frame shown last is kept here too, for the pick of the next click.
// Every member may be called from any thread.

#include "render/field/physical_field.h"
#include "render/scene/pick.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class probe_marks {
public:
    void set_probe(const vec3d& p);
    void add_pin(const vec3d& p);
    void clear_pins();
    void add_seed(const vec3d& p);
    void clear_seeds();

    std::optional<vec3d> probe() const;
    std::vector<vec3d> pins() const;
    std::vector<vec3d> seeds() const;
    // Copies the list into `out` and sets `version` when the list's version
    // differs from `version`; true when it did.
    bool pins_if_changed(uint64_t& version, std::vector<vec3d>& out) const;
    bool seeds_if_changed(uint64_t& version, std::vector<vec3d>& out) const;

    void set_shown_view(const scene_view& view);
    // False until a frame has been shown.
    bool shown_view(scene_view& view) const;

    // The probe panel's text for the model parameter `n`: the units, the
    // probe, each pin and the seeds (what Edit > Copy copies).
    std::string panel_text(int32_t n) const;

private:
    mutable std::mutex mutex_;
    std::optional<vec3d> probe_;
    std::vector<vec3d> pins_;
    std::vector<vec3d> seeds_;
    uint64_t pins_version_ = 1;
    uint64_t seeds_version_ = 1;
    scene_view view_{};
    bool view_shown_ = false;
};
