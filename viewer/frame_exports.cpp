/*
 * Writes the current frame to a file in the background, by walking it into a polydata file or
 * sampling the field on a grid, as the path's type decides. Each export is a job holding its
 * thread, a stop control and an ended flag. The settings are copied when the job starts, and the
 * worker posts its result unless it was asked to stop. Ended jobs are joined and dropped at the
 * next start, the others by stop_all.
 */
#include "viewer/frame_exports.h"

#include "export/output_file.h"
#include "export/paraview_script.h"
#include "export/polydata_sink.h"
#include "export/vtk_file.h"
#include "render/frame/drawn_ranges.h"
#include "render/frame/frame.h"
#include "render/frame/frame_layout.h"
#include "render/frame/seeded_lines.h"
#include "render/settings/display_settings.h"

#include "platform/Application.h"
#include "platform/Message.h"

#include <new>
#include <optional>

namespace {

// Writes the file; empty when written, else why not. A stop makes the walk
// or the write give up; the caller then drops what this returns.
// With `script`, as gl_sp_export --paraview: the axes kept and FILE.py
// written beside FILE.vtp with the state's camera.
std::string write_export(const std::string& path, const display_values& values, const std::vector<vec3d>& seeds,
                         frame_control& control, const std::optional<view_state>& script)
{
    std::string error;
    const vtk_provenance provenance = provenance_of(values);
    vtk_options options;  // what gl_sp_export writes by default
    options.axes = script.has_value();
    switch (vtk_file_type_of(path)) {
    case vtk_file_type::image:
        if (script) return "cannot export to '" + path + "' for ParaView: the name must end in .vtp";
        write_vti_file(path, default_sample_grid, provenance, options, error, {}, &control.stop);
        return error;
    case vtk_file_type::polydata: break;
    case vtk_file_type::unknown:
        return "cannot export to '" + path + "': the name must end in .vtp (or .vti for the sampled field)";
    }
    if (script && written_straight_into(path))
        return "cannot export to '" + path + "' for ParaView: the script needs a file to go beside";
    try {
        // The folder stays empty when the path is written straight into, and is otherwise worked
        // out from the path.
        const std::string folder = written_straight_into(path) ? std::string() : spill_folder_of(path);
        // The last argument is settled before the walk: true when field lines are on or there are
        // seeds to trace.
        vtp_file file(folder, provenance, options, values.field_lines || !seeds.empty());
        polydata_sink frame(file, options.axes);
        if (!walk_frame(values, frame, &control)) return "the export was stopped";
        bool stopped = false;
        // Seeded lines go into the same sink after the walk, which puts them behind the frame's
        // own items. A trace cut short may still emit some, but the check below returns before the
        // output path is written.
        emit_seeded_lines(trace_seeded_lines(seeded_settings_of(values), seeds, &control, &stopped), frame);
        if (stopped) return "the export was stopped";
        if (!file.finish(error)) return "cannot write '" + path + "': " + error;
        // The script's colour ranges before any file is written, so that a
        // stop while they are found leaves none.
        const frame_ranges ranges = script ? frame_ranges_of(values, &control) : frame_ranges{};
        if (control.stop_requested()) return "the export was stopped";
        // The script is written only once the data file has succeeded. Without a script, a
        // successful write returns the still empty error.
        if (!write_vtp_file(path, file, error, {}, &control.stop) || !script) return error;
        const size_t slash = path.rfind('/');
        view_state state = *script;
        // The caller's state supplies the camera, while its settings are replaced by those the
        // frame was drawn with.
        state.settings = values;
        // The script gets the data file's bare name: "/data/a.vtp" is passed as "a.vtp".
        write_paraview_script(paraview_script_path(path), slash == std::string::npos ? path : path.substr(slash + 1),
                              state, ranges, error);
    } catch (const std::bad_alloc&) {
        // Caught here because an exception that leaves a thread's function ends the whole program.
        error = "not enough memory for the frame's " + std::to_string(lay_out_frame(values).glyphs) + " glyphs";
    }
    return error;
}

}  // namespace

frame_exports::~frame_exports() { stop_all(); }

void frame_exports::start(const std::string& path, uint32_t reply, std::vector<vec3d> seeds,
                          std::optional<view_state> script)
{
    forget_ended();
    auto j = std::make_unique<job>();
    // The job lives on the heap and is destroyed only after its thread is joined, so this pointer
    // stays valid when the unique_ptr moves into the list.
    job* running = j.get();
    const display_values values = read_display_values();
    j->thread = std::thread([running, path, values, reply, seeds = std::move(seeds), script = std::move(script)] {
        const std::string error = write_export(path, values, seeds, running->control, script);
        // A stop that comes after the file was written still suppresses the reply.
        if (!running->control.stop_requested()) {
            BMessage done(reply);
            done.AddString("error", error);
            if (be_app) be_app->PostMessage(&done);
        }
        // This must be the worker's last use of the job. The release store pairs with the acquire
        // loads in running and forget_ended.
        running->ended.store(true, std::memory_order_release);
    });
    jobs_.push_back(std::move(j));
}

void frame_exports::stop_all()
{
    // All jobs are asked before any is joined, so they wind down together instead of one after
    // another.
    for (const auto& j : jobs_) j->control.request_stop();
    for (const auto& j : jobs_) {
        if (j->thread.joinable()) j->thread.join();
    }
    jobs_.clear();
}

int frame_exports::running() const
{
    int n = 0;
    for (const auto& j : jobs_) n += !j->ended.load(std::memory_order_acquire);
    return n;
}

void frame_exports::forget_ended()
{
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if ((*it)->ended.load(std::memory_order_acquire)) {
            (*it)->thread.join();
            // The join has to come first, since destroying a joinable std::thread terminates the
            // program. erase returns the next element, so the loop does not advance here.
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}
