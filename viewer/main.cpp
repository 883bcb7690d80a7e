// gl_sp: the viewer. gl_sp [--no-vsync] [--show-settings] [--state FILE]
// [camera options] [NAME=VALUE ...] sets the starting camera and display
// settings; --help and --version print and exit. The picture is its only
// output.

#include "export/output_file.h"
#include "gl/system_gl.h"
#include "viewer/render_loop.h"
#include "viewer/spApp.h"
#include "viewer/start_args.h"
#include "viewer/view_states.h"
#include "viewer/view_camera.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Prints `text` to standard output and closes it: 0, or 1 with one line on
// standard error when it cannot take the text (a full disk, a closed
// descriptor), as the tools do.
int print_and_close(const char* text)
{
    errno = 0;
    bool ok = std::fputs(text, stdout) >= 0;
    int error = ok ? 0 : errno;
    if (std::fflush(stdout) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (std::fclose(stdout) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) return 0;
    std::fprintf(stderr, "gl_sp: cannot write standard output: %s\n", std::strerror(error ? error : EIO));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    start_args args;
    std::string error;
    if (!parse_start_args(argc, argv, args, error)) {
        std::fprintf(stderr, "gl_sp: %s\n", error.c_str());
        return 2;
    }
    if (args.help) return print_and_close(start_usage());
    if (args.version) return print_and_close((std::string(start_version()) + "\n").c_str());
    render_loop::set_swap_interval(args.vsync ? 1 : 0);
    if (args.has_state) set_start_view_state(args.state);
    render_loop::set_start_show_status(args.show_settings);
    view_camera::set_start_options({args.centre_model, args.fit, args.triad, args.fixed_axis_drag});
    // The viewer draws through the real GL.
    use_gl(&system_gl());
    // Ctrl-C or a hang-up during Save Picture or Export leaves no half-written file.
    remove_temporary_files_on_signals();
    // A FIFO whose reader goes away during Save Picture is a failed write
    // (EPIPE, a box), not the end of the viewer.
    std::signal(SIGPIPE, SIG_IGN);
    spApp app;
    app.Run();
    return 0;
}
