#include "viewer/start_args.h"

#include "render/settings_args.h"

#include <cstring>
#include <vector>

#ifndef GL_SP_VERSION
#define GL_SP_VERSION "1.0"
#endif

bool parse_start_args(int argc, char* const* argv, start_args& out, std::string& error)
{
    out = start_args{};
    std::vector<char*> words;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            out.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            out.version = true;
        } else if (std::strcmp(arg, "--no-vsync") == 0) {
            out.vsync = false;
        } else if (arg[0] == '-') {
            error = std::string("unknown option '") + arg + "' (see --help)";
            return false;
        } else {
            words.push_back(argv[i]);
        }
    }
    if (out.help || out.version) return true;
    return apply_setting_words(static_cast<int>(words.size()), words.data(), error);
}

const char* start_usage()
{
    return "usage: gl_sp [--no-vsync] [NAME=VALUE ...]\n"
           "       gl_sp --help | --version\n"
           "\n"
           "Draws B, J and J x B of the electromagnetic-knot model of ball lightning.\n"
           "NAME=VALUE sets a starting display setting, as for gl_sp_frame and\n"
           "gl_sp_snapshot (counts take a 32-bit integer, switches 0 or 1), e.g.\n"
           "  gl_sp rez=5 follow_boost=1\n"
           "A bad word is named on one line and the viewer exits with status 2.\n"
           "  --no-vsync  swap frames without waiting for the display (for measuring)\n"
           "\n"
           "keys:\n"
           "  Esc            stop drawing (the picture freezes; menus and quitting still work)\n"
           "  space, b       chain boost: +200 links per chain, and . , step by 100\n"
           "  0 1 2 4 5      basis glyphs / B / J / axes / J x B on or off\n"
           "  f / g          J chains / B chains on or off\n"
           "  x              J x B chains on or off (they draw nothing)\n"
           "  h              upper half only\n"
           "  n              unit-length glyphs on or off\n"
           "  r              reversed chains in the lower hemisphere\n"
           "  s              one shell or all shells\n"
           "  + / -          finer / coarser grid (rez)\n"
           "  / / *          move the drawn shell out / in\n"
           "  [ / ]          model parameter n up / down\n"
           "  . / ,          longer / shorter chains\n";
}

const char* start_version()
{
    return "gl_sp " GL_SP_VERSION;
}
