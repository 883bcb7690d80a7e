#pragma once

// Data > Export...: the frame of the settings of that moment written by the
// viewer itself, each export on a thread of its own, so the window and its
// menus never wait for one. The settings are read once, when the export
// starts; the frame's items are walked into VTK PolyData
// (export/polydata_sink.h) and written through export/output_file.h, the
// same file `gl_sp_export --out FILE.vtp` writes for those settings; a name
// ending in ".vti" gets the field sampled on the tool's default grid, as
// `gl_sp_export --out FILE.vti` writes it.
//
// Every member is for the window's thread.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/field/physical_field.h"

#include "render/scene/view_state.h"
#include "render/settings/frame_control.h"

class frame_exports {
public:
    frame_exports() = default;
    // Stops the exports still running and waits for them (stop_all).
    ~frame_exports();
    frame_exports(const frame_exports&) = delete;
    frame_exports& operator=(const frame_exports&) = delete;

    // Starts the export to `path` and returns at once. When it has ended it
    // posts `reply` (a message code) to the application (be_app, which
    // outlives the window) with the string field "error": empty when the
    // file was written, else one line that says why not. An export ended by
    // stop_all posts nothing.
    // `seeds`: the points whose seeded lines the file holds after the
    // frame's items (render/frame/seeded_lines.h). With `script` (Data >
    // Export for ParaView...) it writes what `gl_sp_export --paraview`
    // writes: the axes kept and a pvpython script FILE.py beside FILE.vtp
    // with that state's camera (its settings are those read at the start).
    void start(const std::string& path, uint32_t reply, std::vector<vec3d> seeds = {},
               std::optional<view_state> script = std::nullopt);

    // Asks every export in progress to stop (the frame at its next grid
    // point, the file at its next few thousand values) and waits until they
    // have: each temporary file is removed, no file is written or replaced.
    void stop_all();

    // Exports started and not yet ended.
    int running() const;

private:
    struct job {
        frame_control control;
        std::atomic<bool> ended{false};
        std::thread thread;
    };
    // Joins the jobs that have ended.
    void forget_ended();

    std::list<std::unique_ptr<job>> jobs_;
};
