/*
 * Reads the snapshot tool's command line into a snapshot_options and supplies the texts and small
 * calculations that go with it. A loop over the words sends most options that take a value through
 * a table of parsers, which store a value once the whole of it has been accepted. Rules between
 * options are checked after the loop, so the order of the words does not matter to them. Other
 * functions estimate memory for messages and work out the angle or settings word of frame k in a
 * series.
 */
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
    // Reached with nothing left when the text is empty or a lone sign, both of which are refused.
    // This is also how the callers reject an empty part, as in '800x' or '1,,2'.
    if (i == text.size()) return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        // The digits are gathered without their sign, so the stop below has to allow for the
        // larger of the two bounds. For -359 to 359 it gives up once the magnitude passes 360; the
        // exact range is tested at the end.
        magnitude = magnitude * 10 + (text[i] - '0');
        // Past the bound already: stop before the accumulator can overflow.
        if (magnitude > high + 1 && magnitude > -low + 1) return false;
    }
    value = negative ? -magnitude : magnitude;
    return value >= low && value <= high;
}

bool parse_size(const char* text, snapshot_options& options)
{
    // Splits at the first 'x'. A second one, as in '8x8x8', lands in the height and fails there as
    // a non-digit.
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
    // Gathered here first, so that a bad third angle does not leave the first two already changed
    // in the options.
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
    // Zero is refused, which fits frame_series_options_fit: it takes a frame count above 0 as a
    // sign that the option is in use.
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
    // An empty word, as a shell passes for an unset quoted variable, is refused here as a bad
    // value.
    if (*text == '\0') return false;
    options.out = text;
    return true;
}

bool parse_closing(const char* text, snapshot_options& options)
{
    long long turns = 0;
    // The range is repeated in words in the rules table, so the two must change together.
    // parse_snapshot_args takes a count above 0 to mean that --closing was given.
    if (!parse_bounded(text, false, 1, 10, turns)) return false;
    options.closing_turns = static_cast<int>(turns);
    return true;
}

bool parse_turntable(const char* text, snapshot_options& options)
{
    long long frames = 0;
    if (!parse_bounded(text, false, 1, turntable_max_frames, frames)) return false;
    options.turntable = static_cast<int32_t>(frames);
    return true;
}

// NAME=FROM:TO:STEP, whole numbers, STEP not 0 and going from FROM towards TO,
// at most sweep_max_frames values. The values themselves are checked against
// the setting once all options are read.
bool parse_sweep(const char* text, snapshot_options& options)
{
    const char* equals = std::strchr(text, '=');
    // Refuses a missing '=' and an empty name such as '=0:9:1'. Whether the name is a real setting
    // is found out in frame_series_options_fit.
    if (!equals || equals == text) return false;
    const std::string range(equals + 1);
    const size_t first = range.find(':');
    const size_t second = first == std::string::npos ? first : range.find(':', first + 1);
    // Exactly two colons are needed: a missing first or second one leaves npos in second, and a
    // third one is searched for after it.
    if (second == std::string::npos || range.find(':', second + 1) != std::string::npos) return false;
    constexpr long long low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
    long long from = 0, to = 0, step = 0;
    if (!parse_bounded(range.substr(0, first), true, low, high, from)) return false;
    if (!parse_bounded(range.substr(first + 1, second - first - 1), true, low, high, to)) return false;
    if (!parse_bounded(range.substr(second + 1), true, low, high, step)) return false;
    // The zero test must stay first, since it guards the division. The quotient alone cannot show
    // every wrong direction: 0:5:-10 divides to 0, so the signs are compared as well. With FROM
    // equal to TO, either direction is accepted and gives one frame.
    if (step == 0 || (to - from) / step < 0 || (to != from && (to - from > 0) != (step > 0))) return false;
    // The division drops the remainder, so TO is reached only when STEP divides the distance:
    // 0:9:2 gives 9 / 2 + 1 = 5 values, 0 to 8. The count is held in 64 bits until the limit has
    // been checked, as a full int32 range has about 2^32 values.
    const long long count = (to - from) / step + 1;
    if (count > sweep_max_frames) return false;
    options.sweep_name.assign(text, equals - text);
    options.sweep_from = from;
    options.sweep_step = step;
    options.sweep_count = static_cast<int32_t>(count);
    return true;
}

bool parse_mp4(const char* text, snapshot_options& options)
{
    if (*text == '\0') return false;
    options.mp4 = text;
    return true;
}

// The third column completes two messages, 'needs a value: ...' and '--size takes ...', so it must
// read well after both. Its numbers are plain text and do not follow the bounds in the parsers. An
// option added here also needs its line in snapshot_usage.
const option_rule rules[] = {
    {"--out", parse_out, "a file name"},
    {"--closing", parse_closing, "a whole number of turns from 1 to 10"},
    {"--size", parse_size, "WxH with W and H from 1 to 16384, e.g. 800x800"},
    {"--angles", parse_angles, "X,Y,Z in whole degrees from -359 to 359, e.g. 0,0,0"},
    {"--frames", parse_frames, "a whole number of frames from 1 to 2147483647"},
    {"--turntable", parse_turntable, "a whole number of frames from 1 to 360"},
    {"--sweep", parse_sweep,
     "NAME=FROM:TO:STEP in whole numbers, STEP not 0 and towards TO, at most 1000 values, e.g. n=0:9:1"},
    {"--mp4", parse_mp4, "a file name"},
};

}  // namespace

const char* snapshot_usage()
{
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid after the function ends.
    static const std::string usage =
        std::string(
            "usage: gl_sp_snapshot [--out FILE.png] [--size WxH] [--angles X,Y,Z] [--frames N] [--state FILE] "
            "[--seed X,Y,Z ...] [NAME=VALUE ...]\n"
            "       gl_sp_snapshot --puncture [--closing N] [--out FILE.png] [--size WxH] [--seed X,Y,Z ...] "
            "[NAME=VALUE ...]\n"
            "       gl_sp_snapshot --turntable N | --sweep NAME=FROM:TO:STEP --out DIR [--mp4 FILE] [--size WxH] "
            "[--angles X,Y,Z] [NAME=VALUE ...]\n"
            "--turntable writes N frames (1 to 360) of a full turn about the vertical axis, --sweep a frame per "
            "value\nof a settings word, as DIR/frame_0000.png ...; --mp4 encodes them with ffmpeg when it is on "
            "PATH.\n"
            "--seed draws the B and J lines through a point (as follow_b and follow_j say) over the frame.\n"
            "--puncture draws where the frame's traced lines (field_lines=1) and the J lines of the tori where "
            "they\n"
            "close after at most N turns (--closing N) cross the half-plane phi = 0, as (rho, z).\n"
            "--state FILE draws the view a file of View > Save View State... keeps (settings, angles, zoom, "
            "centring,\n"
            "the view's size and the part the window showed): the viewer's Save Picture of that view.\n"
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
    // Widened before multiplying: 16384 x 16384 at the 14 bytes per pixel given in the usage text
    // is 3758096384 bytes, more than a 32-bit int holds.
    const int64_t bytes = static_cast<int64_t>(width) * height * snapshot_bytes_per_pixel;
    return "not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture: about " +
           std::to_string(megabytes(bytes)) + " MB needed";
}

std::string frame_memory_message(int64_t glyphs)
{
    constexpr int64_t bytes_per_glyph = 56;  // two vertices of 3 floats, two colours of 4
    // For 16777216 glyphs this comes to 16777216 * 56 bytes, or 896 MB.
    return "not enough memory for the frame's " + std::to_string(glyphs) + " glyphs: about " +
           std::to_string(megabytes(glyphs * bytes_per_glyph)) + " MB needed";
}

std::string traced_frame_memory_message(int64_t bytes)
{
    return "not enough memory for the frame's lines and colours: up to about " + std::to_string(megabytes(bytes)) +
           " MB needed";
}

int32_t turntable_angle(int32_t y_angle, int32_t k, int32_t frames)
{
    // Adding half of frames rounds to the nearest degree: frame 1 of 16 is 22.5 degrees and
    // becomes (360 + 8) / 16 = 23. Working from k instead of adding up steps keeps rounding errors
    // from building up over the turn.
    const int64_t turn = (int64_t{360} * k + frames / 2) / frames;
    const int64_t y = y_angle + turn;
    // One subtraction is enough while y_angle is at most 359 and k is below frames: 350 + 23 = 373
    // becomes 13. Negative sums are left alone, as angles down to -359 are accepted by --angles
    // too.
    return static_cast<int32_t>(y > 359 ? y - 360 : y);
}

std::string sweep_word(const snapshot_options& options, int32_t k)
{
    // k counts from 0, so with n=0:9:3 the word for k = 2 is 'n=6'.
    return options.sweep_name + "=" + std::to_string(options.sweep_from + options.sweep_step * k);
}

namespace {

// The options of a series of frames (--turntable, --sweep, --mp4) against
// each other and the rest; every value of a sweep through the settings words'
// own parser, whose line names the first it refuses.
bool frame_series_options_fit(const snapshot_options& options, std::string& error)
{
    // Both counts have a lower bound of 1 in their parsers, so a value above 0 marks the option as
    // used.
    const bool series = options.turntable > 0 || options.sweep_count > 0;
    if (options.turntable > 0 && options.sweep_count > 0) {
        error = bad_argument("--sweep", "does not apply to --turntable");
        return false;
    }
    if (series && options.puncture) {
        error = bad_argument(options.turntable > 0 ? "--turntable" : "--sweep", "does not apply to --puncture");
        return false;
    }
    if (series && options.frames > 0) {
        error = bad_argument("--frames",
                             options.turntable > 0 ? "does not apply to --turntable" : "does not apply to --sweep");
        return false;
    }
    // Looks at the flag that parse_snapshot_args sets on meeting --out, not at the name itself.
    if (series && !options.out_given) {
        error = bad_argument(options.turntable > 0 ? "--turntable" : "--sweep", "needs --out DIR for its frames");
        return false;
    }
    if (!options.mp4.empty() && !series) {
        error = bad_argument("--mp4", "applies to --turntable and --sweep only");
        return false;
    }
    // Does nothing without a sweep. With one, the values are tried in frame order, so a sweep that
    // leaves the setting's range part way is refused before parsing ends. The parsed name and
    // value are dropped; only the verdict and the error line matter.
    for (int32_t k = 0; k < options.sweep_count; ++k) {
        const std::string word = sweep_word(options, k);
        std::string name;
        long long value = 0;
        if (!parse_setting_word(word.c_str(), name, value, error)) return false;
    }
    return true;
}

}  // namespace

bool parse_snapshot_args(int argc, char** argv, snapshot_options& options, std::string& error)
{
    const char* view_option = nullptr;  // --angles or --frames, which a puncture plot has no use for
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            // Parsing goes on after --help, so a bad word later in the line is still reported as
            // an error.
            options.help = true;
            continue;
        }
        if (std::strcmp(word, "--puncture") == 0) {
            options.puncture = true;
            continue;
        }
        // Anything without two leading dashes is kept as a settings word, including one with a
        // single dash. These words are only collected here, not checked.
        if (std::strncmp(word, "--", 2) != 0) {
            options.setting_words.push_back(argv[i]);
            continue;
        }
        if (std::strcmp(word, "--state") == 0) {
            if (i + 1 >= argc) {
                error = bad_argument(word, "needs a value: a view-state file");
                return false;
            }
            // The file is read as soon as the option is met, so a file that cannot be read is
            // reported ahead of mistakes further along the line.
            if (!read_view_state_file(argv[++i], options.state, error)) return false;
            options.has_state = true;
            // A saved view is ruled out with --puncture in the same way as --angles and --frames.
            view_option = "--state";
            continue;
        }
        if (std::strcmp(word, "--seed") == 0) {
            vec3d seed{};
            if (i + 1 >= argc) {
                error = bad_argument(word, "needs a value: X,Y,Z");
                return false;
            }
            // The next word is taken as the value whatever it begins with, so a seed such as
            // -1,0,0 is not mistaken for an option. Seeds add up when the option is repeated,
            // whereas the options in the table overwrite their earlier value.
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
        // A refused value is named itself in the error, followed by the option and what it takes,
        // while a missing value names the option.
        if (!rule->parse(value, options)) {
            error = bad_argument(value, std::string(word) + " takes " + rule->expected);
            return false;
        }
        // Reached only once the value has been accepted. view_option points at the table's own
        // name, and a later view option replaces an earlier one, so the puncture error below names
        // the last one given.
        if (std::strcmp(word, "--angles") == 0 || std::strcmp(word, "--frames") == 0) view_option = rule->name;
        if (std::strcmp(word, "--out") == 0) options.out_given = true;
        if (std::strcmp(word, "--angles") == 0) options.angles_given = true;
        if (std::strcmp(word, "--size") == 0) options.size_given = true;
    }
    // Runs before the --puncture checks below, so --turntable with --puncture and --angles is
    // reported as a clash of --turntable.
    if (!frame_series_options_fit(options, error)) return false;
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
