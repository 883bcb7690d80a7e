// gl_sp_topology: the topology of a frame's field lines and of lines seeded
// by hand: which close within their length, how they wind about the z axis
// and about their shell's core circle, how every two closed lines link (the
// Gauss linking number), and each shell's magnetic helicity; or where they
// cross the half-plane phi = 0 (--puncture).
//
//   gl_sp_topology [NAME=VALUE ...] [--seed X,Y,Z ...] [--closing N] [--tolerance T]
//                  [--threads N] [--puncture] [--json]
//
// See tools/topology_options.h for the options, render/topology/frame_lines.h
// for which lines are read and tools/topology_text.h for what is printed.
//
// A bad argument prints one line naming it and exits 2, printing nothing
// else. When standard output cannot take the text it prints one line saying
// so and exits 1.

#include "render/kept/worker_pool.h"
#include "render/settings/display_settings.h"
#include "render/settings/settings_args.h"
#include "render/topology/frame_lines.h"
#include "render/topology/line_topology.h"
#include "tools/standard_output.h"
#include "tools/topology_options.h"
#include "tools/topology_text.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

int bad(const std::string& message)
{
    std::fprintf(stderr, "gl_sp_topology: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    standard_output output("gl_sp_topology");
    topology_options options;
    std::string error;
    if (!parse_topology_args(argc, argv, options, error)) return bad(error);
    if (options.help) {
        if (std::printf("%s\n", topology_usage()) < 0) output.note_failure();
        return output.finish(0);
    }
    if (!apply_setting_words(static_cast<int>(options.setting_words.size()), options.setting_words.data(), error)) {
        return bad(error);
    }
    const display_values v = read_display_values();
    const std::vector<line_request> requests = frame_line_requests(v, options.closing_turns, options.seeds);
    trace_options tracing;
    tracing.tolerance = options.tolerance;
    const std::unique_ptr<worker_pool> pool = std::make_unique<worker_pool>(options.threads);
    const topology_report report = read_topology(v.n, requests, tracing, pool.get(), frame_grid_shells(v));

    const text_sink out = [&output](const std::string& text) {
        if (output.failed()) return;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) output.note_failure();
    };
    if (options.puncture) {
        (options.json ? write_punctures_json : write_punctures_text)(report, v.n, out);
    } else {
        (options.json ? write_topology_json : write_topology_text)(report, v.n, options.tolerance, out);
    }
    return output.finish(0);
}
