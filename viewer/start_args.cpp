/*
 * Turns the viewer's command line into a start_args record and applies the starting display
 * settings, and also supplies the help and version texts. Arguments are sorted in one pass: flags
 * go into the record, a view-state file is read into it, and NAME=VALUE words are held back. After
 * that pass the state's settings are applied first and the words second, so a word wins wherever
 * it stood on the line. The camera flags are only recorded here.
 */
#include "viewer/start_args.h"

#include "render/settings/bad_argument.h"
#include "render/settings/settings_args.h"
#include "viewer/key_table.h"

#include <cstring>
#include <string>
#include <vector>

#ifndef GL_SP_VERSION
// Must be a string literal, since start_version joins it to "gl_sp " by literal concatenation;
// this default gives "gl_sp 1.0".
#define GL_SP_VERSION "1.0"
#endif

namespace {

// The camera's options; true when `arg` is one (and sets it).
bool camera_option(const char* arg, start_args& out)
{
    // Each row pairs an option with a pointer to the start_args member it sets, so another on/off
    // camera option needs only a row here and its line in camera_usage.
    const struct {
        const char* option;
        bool start_args::*flag;
    } options[] = {
        {"--centre-model", &start_args::centre_model},
        {"--fit", &start_args::fit},
        {"--triad", &start_args::triad},
        {"--fixed-axis-drag", &start_args::fixed_axis_drag},
    };
    for (const auto& o : options) {
        // The whole argument must match: "--fit=1" is not taken here and ends as an unknown
        // option.
        if (std::strcmp(arg, o.option) != 0) continue;
        out.*o.flag = true;
        return true;
    }
    return false;
}

// A NAME=VALUE word that names a camera option rather than a display
// setting (centre_model=1, fit=1): the option to use instead, else null.
const char* camera_word(const char* arg)
{
    const struct {
        const char* name;
        const char* option;
    } words[] = {
        {"centre_model", "--centre-model"},
        {"center_model", "--centre-model"},
        {"fit", "--fit"},
        {"triad", "--triad"},
        {"fixed_axis_drag", "--fixed-axis-drag"},
    };
    const char* equals = std::strchr(arg, '=');
    if (!equals) return nullptr;
    // The text before the first '='; the value is not looked at, so "fit=0" is turned away just
    // like "fit=1".
    const std::string name(arg, equals);
    for (const auto& w : words)
        if (name == w.name) return w.option;
    return nullptr;
}

// The camera's options in the usage.
const char* const camera_usage =
    "The camera (the View menu's items, at start):\n"
    "  --centre-model     the field's origin at the view's centre\n"
    "  --fit              fit the first frame to the window (View > Fit to Window)\n"
    "  --triad            the orientation triad in the top left corner\n"
    "  --fixed-axis-drag  a drag turns the x and y angles (no trackball)\n"
    "\n";

}  // namespace

// Returns false with `error` set at the first bad argument; `out` may then be partly filled.
// Display settings are not touched until the whole line has been sorted.
bool parse_start_args(int argc, char* const* argv, start_args& out, std::string& error)
{
    out = start_args{};
    std::vector<char*> words;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // The loop goes on after this, so an unknown option later in the line still fails even
            // when help was asked for.
            out.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            out.version = true;
        } else if (std::strcmp(arg, "--no-vsync") == 0) {
            out.vsync = false;
        } else if (std::strcmp(arg, "--state") == 0) {
            if (i + 1 >= argc) {
                error = bad_argument(arg, "needs a value: a view-state file");
                return false;
            }
            // The next argument is taken as the file name whatever it looks like: "--state --fit"
            // tries to read a file called "--fit".
            if (!read_view_state_file(argv[++i], out.state, error)) return false;
            out.has_state = true;
        } else if (std::strcmp(arg, "--show-settings") == 0) {
            out.show_settings = true;
        } else if (camera_option(arg, out)) {
        } else if (const char* option = camera_word(arg)) {
            // This test comes before the word list, so "fit=1" gets an error pointing to --fit
            // instead of being handled as a display setting.
            error = bad_argument(arg, std::string("not a display setting; the camera starts so with ") + option);
            return false;
        } else if (arg[0] == '-') {
            error = bad_argument(arg, "unknown option (see --help)");
            return false;
        } else {
            // Keeps the pointer into argv, not a copy. An argument without '=' or an empty one
            // also lands here and is judged by the settings parser.
            words.push_back(argv[i]);
        }
    }
    // Help and version leave before any setting changes, and the held-back words are not checked.
    if (out.help || out.version) return true;
    if (out.has_state) {
        // The words must be good before the state's settings are applied:
        // a bad word changes nothing.
        for (char* word : words) {
            std::string name;
            long long value = 0;
            if (!parse_setting_word(word, name, value, error)) return false;
        }
        apply_view_state_settings(out.state);
    }
    // With "rez=5 --state FILE", the file's settings are in place by now and rez=5 replaces its
    // value.
    return apply_setting_words(static_cast<int>(words.size()), words.data(), error);
}

const char* start_usage()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // and callers must not free it.
    static const std::string usage = std::string(
                                         "usage: gl_sp [--no-vsync] [--show-settings] [--state FILE] [camera options] [NAME=VALUE ...]\n"
                                         "       gl_sp --help | --version\n"
                                         "\n"
                                         "Draws B, J and J x B of the electromagnetic-knot model of ball lightning.\n"
                                         "NAME=VALUE sets a starting display setting, as for gl_sp_frame and\n"
                                         "gl_sp_snapshot (counts take a 32-bit integer, switches 0 or 1), e.g.\n"
                                         "  gl_sp rez=5 follow_boost=1\n"
                                         "A bad word is named on one line and the viewer exits with status 2.\n"
                                         "  --no-vsync  swap frames without waiting for the display (for measuring)\n"
                                         "  --show-settings  the settings line in the view from the start (View >\n"
                                         "              Show Settings, Ctrl+I)\n"
                                         "  --state FILE  start from a view state saved by View > Save View State...\n"
                                         "              (its settings, angles, spin, zoom and centring; NAME=VALUE words\n"
                                         "              change its settings)\n"
                                         "\n") +
                                     camera_usage + setting_words_help() + "\nkeys:\n" + keys_help_text();
    return usage.c_str();
}

const char* start_version() { return "gl_sp " GL_SP_VERSION; }
