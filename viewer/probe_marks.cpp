/*
 * Keeps the marks and the last shown view behind one mutex, handing out copies so that no caller
 * holds a reference into the shared lists. Every change to a list raises its version under the
 * same lock, and the *_if_changed readers compare that number with their own before copying. The
 * panel's text is built from one such copy, outside the lock.
 */
#include "viewer/probe_marks.h"

#include "render/field/probe.h"
#include "render/field/probe_text.h"

#include <cstdio>

namespace {

// Nine significant digits take at most 16 characters a coordinate, as in -1.23456789e-308, so the
// line needs at most 54 and fits the buffer.
std::string point_text(const vec3d& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", p.x, p.y, p.z);
    return text;
}

}  // namespace

void probe_marks::set_probe(const vec3d& p)
{
    std::lock_guard<std::mutex> lock(mutex_);
    probe_ = p;
}

void probe_marks::add_pin(const vec3d& p)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pins_.push_back(p);
    ++pins_version_;
}

void probe_marks::clear_pins()
{
    std::lock_guard<std::mutex> lock(mutex_);
    pins_.clear();
    // Raised even when the list was empty already; a reader then copies an empty list once more.
    ++pins_version_;
}

void probe_marks::add_seed(const vec3d& p)
{
    std::lock_guard<std::mutex> lock(mutex_);
    seeds_.push_back(p);
    ++seeds_version_;
}

void probe_marks::clear_seeds()
{
    std::lock_guard<std::mutex> lock(mutex_);
    seeds_.clear();
    ++seeds_version_;
}

std::optional<vec3d> probe_marks::probe() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return probe_;
}

std::vector<vec3d> probe_marks::pins() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pins_;
}

std::vector<vec3d> probe_marks::seeds() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return seeds_;
}

bool probe_marks::pins_if_changed(uint64_t& version, std::vector<vec3d>& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Versions start at 1, so a reader that starts at 0 gets its first copy even of an empty list.
    if (version == pins_version_) return false;
    out = pins_;
    version = pins_version_;
    return true;
}

bool probe_marks::seeds_if_changed(uint64_t& version, std::vector<vec3d>& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (version == seeds_version_) return false;
    // List and version are copied under one lock, so the number a reader keeps always belongs to
    // the list it holds.
    out = seeds_;
    version = seeds_version_;
    return true;
}

void probe_marks::set_shown_view(const scene_view& view)
{
    std::lock_guard<std::mutex> lock(mutex_);
    view_ = view;
    view_shown_ = true;
}

bool probe_marks::shown_view(scene_view& view) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Written even when the result is false; the caller then has the default view.
    view = view_;
    return view_shown_;
}

std::string probe_marks::panel_text(int32_t n) const
{
    std::optional<vec3d> probe;
    std::vector<vec3d> pins, seeds;
    {
        // The fields are copied directly because the mutex is not recursive: calling pins() or
        // seeds() here would lock it twice. One lock also makes the three agree with each other.
        std::lock_guard<std::mutex> lock(mutex_);
        probe = probe_;
        pins = pins_;
        seeds = seeds_;
    }
    std::string text = probe_units_line(n) + "\n";
    if (probe) {
        text += "probe ";
        // The table's text must begin with the nine characters "point 0: ", which are cut off so
        // that the label takes their place.
        text += probe_table(probe_field(n, *probe), 0).substr(std::string("point 0: ").size());
    } else {
        text += "probe: none (click the picture)\n";
    }
    for (size_t i = 0; i < pins.size(); ++i) {
        text += "pin " + std::to_string(i + 1) + " ";
        text += probe_table(probe_field(n, pins[i]), 0).substr(std::string("point 0: ").size());
    }
    // No seeds give "seeded lines: 0"; two give "seeded lines: 2 seeds", followed by one line for
    // each, numbered from 1.
    text += "seeded lines: " + std::to_string(seeds.size()) + (seeds.empty() ? "\n" : " seeds\n");
    for (size_t i = 0; i < seeds.size(); ++i) {
        text += "  seed " + std::to_string(i + 1) + " " + point_text(seeds[i]) + "\n";
    }
    return text;
}
