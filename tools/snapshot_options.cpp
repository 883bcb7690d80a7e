#include "tools/snapshot_options.h"

#include "render/settings/bad_argument.h"
#include "render/settings/settings_args.h"
#include "tools/number_words.h"

#include <cstring>
#include <string>
#include <limits>

namespace {

// Decimal digits with an optional leading sign when `signed_ok`, and nothing
// else; the value must lie in [low, high].
bool parse_bounded(const std::string& text, bool signed_ok, long long low, long long high, long long& value)
{
    size_t i = 0;
    bool negative = false;
    if (signed_ok && i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Past the bound already: stop before the accumulator can overflow.
        if (magnitude > high + 1 && magnitude > -low + 1) return false;
    }
    value = negative ? -magnitude : magnitude;
    return value >= low && value <= high;
}

bool parse_size(const char* text, snapshot_options& options)
{
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    long long width = 0, height = 0;
    if (!parse_bounded(std::string(text, x - text), false, 1, snapshot_max_side, width)) return false;
    if (!parse_bounded(std::string(x + 1), false, 1, snapshot_max_side, height)) return false;
    options.width = static_cast<int>(width);
    options.height = static_cast<int>(height);
    return true;
}

bool parse_angles(const char* text, snapshot_options& options)
{
    long long angles[3] = {0, 0, 0};
    const char* start = text;
    for (int i = 0; i < 3; ++i) {
        const char* comma = std::strchr(start, ',');
        if ((i < 2) != (comma != nullptr)) return false;  // exactly two commas
        const std::string part = comma ? std::string(start, comma - start) : std::string(start);
        if (!parse_bounded(part, true, -359, 359, angles[i])) return false;
        if (comma) start = comma + 1;
    }
    options.x_angle = static_cast<int32_t>(angles[0]);
    options.y_angle = static_cast<int32_t>(angles[1]);
    options.z_angle = static_cast<int32_t>(angles[2]);
    return true;
}

bool parse_frames(const char* text, snapshot_options& options)
{
    long long frames = 0;
    if (!parse_bounded(text, false, 1, std::numeric_limits<int32_t>::max(), frames)) return false;
    options.frames = static_cast<int32_t>(frames);
    return true;
}

struct option_rule {
    const char* name;
    bool (*parse)(const char* value, snapshot_options& options);
    const char* expected;
};

bool parse_out(const char* text, snapshot_options& options)
{
    if (*text == '\0') return false;
    options.out = text;
    return true;
}

bool parse_closing(const char* text, snapshot_options& options)
{
    long long turns = 0;
    if (!parse_bounded(text, false, 1, 10, turns)) return false;
    options.closing_turns = static_cast<int>(turns);
    return true;
}

const option_rule rules[] = {
    {"--out", parse_out, "a file name"},
    {"--closing", parse_closing, "a whole number of turns from 1 to 10"},
    {"--size", parse_size, "WxH with W and H from 1 to 16384, e.g. 800x800"},
    {"--angles", parse_angles, "X,Y,Z in whole degrees from -359 to 359, e.g. 0,0,0"},
    {"--frames", parse_frames, "a whole number of frames from 1 to 2147483647"},
};

}  // namespace

const char* snapshot_usage()
{
    static const std::string usage =
        std::string(
            "usage: gl_sp_snapshot [--out FILE.png] [--size WxH] [--angles X,Y,Z] [--frames N] "
            "[--seed X,Y,Z ...] [NAME=VALUE ...]\n"
            "       gl_sp_snapshot --puncture [--closing N] [--out FILE.png] [--size WxH] [--seed X,Y,Z ...] "
            "[NAME=VALUE ...]\n"
            "--seed draws the B and J lines through a point (as follow_b and follow_j say) over the frame.\n"
            "--puncture draws where the frame's traced lines (field_lines=1) and the J lines of the tori where "
            "they\n"
            "close after at most N turns (--closing N) cross the half-plane phi = 0, as (rho, z).\n"
            "A picture needs about 14 bytes of memory per pixel: 800x800 about 9 MB, 4000x4000 about "
            "214 MB, 16384x16384 about 3584 MB.\n"
            "The frame is kept as arrays of 56 bytes per glyph (count them with gl_sp_frame --summary) "
            "when it has at most 16777216 glyphs; a larger one is drawn glyph by glyph.\n") +
        setting_words_help();
    return usage.c_str();
}

namespace {

// Whole megabytes (2^20 bytes), rounded up.
int64_t megabytes(int64_t bytes) { return (bytes + (int64_t{1} << 20) - 1) >> 20; }

}  // namespace

std::string not_enough_memory_message(int width, int height)
{
    const int64_t bytes = static_cast<int64_t>(width) * height * snapshot_bytes_per_pixel;
    return "not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture: about " +
           std::to_string(megabytes(bytes)) + " MB needed";
}

std::string frame_memory_message(int64_t glyphs)
{
    constexpr int64_t bytes_per_glyph = 56;  // two vertices of 3 floats, two colours of 4
    return "not enough memory for the frame's " + std::to_string(glyphs) + " glyphs: about " +
           std::to_string(megabytes(glyphs * bytes_per_glyph)) + " MB needed";
}

std::string traced_frame_memory_message(int64_t bytes)
{
    return "not enough memory for the frame's lines and colours: up to about " + std::to_string(megabytes(bytes)) +
           " MB needed";
}

bool parse_snapshot_args(int argc, char** argv, snapshot_options& options, std::string& error)
{
    const char* view_option = nullptr;  // --angles or --frames, which a puncture plot has no use for
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            options.help = true;
            continue;
        }
        if (std::strcmp(word, "--puncture") == 0) {
            options.puncture = true;
            continue;
        }
        if (std::strncmp(word, "--", 2) != 0) {
            options.setting_words.push_back(argv[i]);
            continue;
        }
        if (std::strcmp(word, "--seed") == 0) {
            vec3d seed{};
            if (i + 1 >= argc) {
                error = bad_argument(word, "needs a value: X,Y,Z");
                return false;
            }
            if (!parse_seed(argv[++i], seed, error)) return false;
            options.seeds.push_back(seed);
            continue;
        }
        const option_rule* rule = nullptr;
        for (const option_rule& r : rules) {
            if (std::strcmp(word, r.name) == 0) rule = &r;
        }
        if (!rule) {
            error = bad_argument(word, "unknown option (see --help)");
            return false;
        }
        if (i + 1 >= argc) {
            error = bad_argument(word, std::string("needs a value: ") + rule->expected);
            return false;
        }
        const char* value = argv[++i];
        if (!rule->parse(value, options)) {
            error = bad_argument(value, std::string(word) + " takes " + rule->expected);
            return false;
        }
        if (std::strcmp(word, "--angles") == 0 || std::strcmp(word, "--frames") == 0) view_option = rule->name;
    }
    if (options.closing_turns > 0 && !options.puncture) {
        error = bad_argument("--closing", "applies to --puncture only");
        return false;
    }
    if (options.puncture && view_option) {
        error = bad_argument(view_option, "does not apply to --puncture");
        return false;
    }
    return true;
}
