// gl_sp: the viewer. gl_sp [--no-vsync] [NAME=VALUE ...] sets the starting
// display settings; --help and --version print and exit. The picture is its
// only output.

#include "export/output_file.h"
#include "gl/system_gl.h"
#include "viewer/render_loop.h"
#include "viewer/spApp.h"
#include "viewer/start_args.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    start_args args;
    std::string error;
    if (!parse_start_args(argc, argv, args, error)) {
        std::fprintf(stderr, "gl_sp: %s\n", error.c_str());
        return 2;
    }
    if (args.help) {
        std::fputs(start_usage(), stdout);
        return 0;
    }
    if (args.version) {
        std::printf("%s\n", start_version());
        return 0;
    }
    render_loop::set_swap_interval(args.vsync ? 1 : 0);
    // The viewer draws through the real GL.
    use_gl(&system_gl());
    // Ctrl-C or a hang-up during Save Picture or Export leaves no half-written file.
    remove_temporary_files_on_signals();
    spApp app;
    app.Run();
    return 0;
}
