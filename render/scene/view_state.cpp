/*
 * Saves a view (display settings, camera, view and picture sizes) as KEY=VALUE text and reads it
 * back strictly. Reading goes from read_view_state_file through parse_view_state, which hands each
 * line either to the settings parser or to a row of key_rules; view_state_text writes the same
 * keys from the same table and settings list. The small readers share one contract: on failure
 * they return false with a reason, and the caller's state stays as it was. Parsing changes no live
 * setting: apply_view_state_settings does that, and saved_zoom_pan and saved_placement turn the
 * camera part into what the scene takes.
 */
#include "render/scene/view_state.h"

#include "render/scene/scene.h"
#include "render/settings/bad_argument.h"
#include "render/settings/settings_args.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text of a line as a message may show it: control characters as \xNN,
// so that the message stays one line.
std::string shown(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass
        // for a control character. A tab becomes \x09, while UTF-8 bytes go through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out;
}

// A whole decimal number, an optional '-' and digits only, within [low, high].
bool read_whole(std::string_view text, long long low, long long high, long long& value, std::string& why)
{
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that does not fit, so the end must be the text's own
    // end: "12x" is refused here. A number too long for long long is still consumed whole, so it
    // passes on to the range message below instead of being called no integer.
    if (text.empty() || end != text.data() + text.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        why = "value is not an integer";
        return false;
    }
    if (ec == std::errc::result_out_of_range || v < low || v > high) {
        why = "value is outside " + std::to_string(low) + " .. " + std::to_string(high);
        return false;
    }
    value = v;
    return true;
}

// A finite decimal number as from_chars reads it (no sign '+', no spaces).
bool read_finite(std::string_view text, double& value, std::string& why)
{
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || end != text.data() + text.size() || ec == std::errc::invalid_argument) {
        why = "not a number";
        return false;
    }
    // from_chars accepts "inf" and "nan" as numbers and reports 1e999 as out of range; all three
    // end here.
    if (ec == std::errc::result_out_of_range || !std::isfinite(v)) {
        why = "not a finite number";
        return false;
    }
    value = v;
    return true;
}

// The shortest text that reads back as the same double.
std::string shortest(double v)
{
    // The shortest form of a double takes at most 24 characters, so 64 leave ample room.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

bool read_angle(std::string_view text, int32_t& angle, std::string& why)
{
    long long v = 0;
    // The same range spin_step keeps its angles in, so an angle saved in mid-spin reads back.
    if (!read_whole(text, -359, 359, v, why)) return false;
    angle = static_cast<int32_t>(v);
    return true;
}

bool read_spin(std::string_view text, float& rate, std::string& why)
{
    long long v = 0;
    if (!read_whole(text, -1, 1, v, why)) return false;
    rate = static_cast<float>(v);
    return true;
}

bool read_switch(std::string_view text, bool& on, std::string& why)
{
    if (text != "0" && text != "1") {
        why = "a switch takes 0 or 1";
        return false;
    }
    on = text == "1";
    return true;
}

bool read_side(std::string_view text, int32_t& side, std::string& why)
{
    long long v = 0;
    if (!read_whole(text, 1, view_state_max_side, v, why)) return false;
    side = static_cast<int32_t>(v);
    return true;
}

// A finite number within -+bound (0 .. bound with `non_negative`).
bool read_bounded(std::string_view text, double bound, bool non_negative, double& value, std::string& why)
{
    double v = 0.0;
    if (!read_finite(text, v, why)) return false;
    // read_finite has already refused NaN, which would slip through both of these comparisons.
    if (v > bound || v < (non_negative ? 0.0 : -bound)) {
        why = "value is outside " + shortest(non_negative ? 0.0 : -bound) + " .. " + shortest(bound);
        return false;
    }
    value = v;
    return true;
}

// `count` numbers split by commas, each within -+bound.
bool read_numbers(std::string_view text, int count, double bound, double* values, std::string& why)
{
    // Takes one number off the front per turn. For three numbers, "1,2" fails at the second for
    // want of a comma and "1,2,3,4" at the third for having one too many. Numbers read before a
    // failure are already in `values`, so the callers pass a local array and copy it only on
    // success.
    for (int i = 0; i < count; ++i) {
        const size_t comma = text.find(',');
        const bool last = i + 1 == count;
        if (last != (comma == std::string_view::npos)) {
            why = "expected " + std::to_string(count) + " numbers split by commas";
            return false;
        }
        if (!read_bounded(text.substr(0, comma), bound, false, values[i], why)) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    return true;
}

// A unit quaternion w,x,y,z: kept as written (so that it reads back to the
// same bits) when its length is 1 within view_state_turn_tolerance.
bool read_turn(std::string_view text, rotation& turn, std::string& why)
{
    double q[4];
    // No part of a unit quaternion exceeds 1 in size, so this bound refuses gross values before
    // the length is worked out.
    if (!read_numbers(text, 4, 1.0 + view_state_turn_tolerance, q, why)) return false;
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Written as a negated <= so that a NaN length would be refused too. The turn 0,0,0,0 has
    // length 0 and fails here.
    if (!(std::fabs(length - 1.0) <= view_state_turn_tolerance)) {
        why = "a turn is a unit quaternion w,x,y,z (its length is " + shortest(length) + ")";
        return false;
    }
    turn = rotation{q[0], q[1], q[2], q[3]};
    return true;
}

bool read_pivot(std::string_view text, vec3& pivot, std::string& why)
{
    double p[3];
    // Each pivot coordinate shares the bound of the pan.
    if (!read_numbers(text, 3, view_state_max_pan, p, why)) return false;
    pivot = vec3{p[0], p[1], p[2]};
    return true;
}

// Only the sign counts, so whatever rate is held, the text is one of the three values read_spin
// takes.
std::string spin_text(float rate) { return rate > 0.0f ? "1" : rate < 0.0f ? "-1" : "0"; }

// The keys beyond the settings words: name, reader, writer. A new key is a row.
struct key_rule {
    const char* name;
    // Stores into `s` only when the value is accepted; otherwise it fills `why`, to which the
    // parser adds the line's text and number.
    bool (*read)(std::string_view value, view_state& s, std::string& why);
    std::string (*write)(const view_state& s);
};

// The order of the rows is the order the keys are written in; reading takes them in any order.
// Names must be unique, and a name that is also a display setting's would not be reached, since
// the parser asks find_setting first.
const key_rule key_rules[] = {
    {"camera.x_angle",
     [](std::string_view t, view_state& s, std::string& w) { return read_angle(t, s.camera.x_angle, w); },
     [](const view_state& s) { return std::to_string(s.camera.x_angle); }},
    {"camera.y_angle",
     [](std::string_view t, view_state& s, std::string& w) { return read_angle(t, s.camera.y_angle, w); },
     [](const view_state& s) { return std::to_string(s.camera.y_angle); }},
    {"camera.z_angle",
     [](std::string_view t, view_state& s, std::string& w) { return read_angle(t, s.camera.z_angle, w); },
     [](const view_state& s) { return std::to_string(s.camera.z_angle); }},
    {"camera.x_spin",
     [](std::string_view t, view_state& s, std::string& w) { return read_spin(t, s.camera.x_spin, w); },
     [](const view_state& s) { return spin_text(s.camera.x_spin); }},
    {"camera.y_spin",
     [](std::string_view t, view_state& s, std::string& w) { return read_spin(t, s.camera.y_spin, w); },
     [](const view_state& s) { return spin_text(s.camera.y_spin); }},
    {"camera.z_spin",
     [](std::string_view t, view_state& s, std::string& w) { return read_spin(t, s.camera.z_spin, w); },
     [](const view_state& s) { return spin_text(s.camera.z_spin); }},
    {"camera.zoom",
     [](std::string_view t, view_state& s, std::string& w) {
         double z = 0.0;
         if (!read_finite(t, z, w)) return false;
         // A zoom out of bounds is refused, where scene_box_for would clamp it: the file either
         // gives the view it names or none. Both bounds themselves are allowed.
         if (z < min_scene_zoom || z > max_scene_zoom) {
             w = "the zoom is outside " + shortest(min_scene_zoom) + " .. " + shortest(max_scene_zoom);
             return false;
         }
         s.camera.zoom = z;
         return true;
     },
     [](const view_state& s) { return shortest(s.camera.zoom); }},
    {"camera.centre_model",
     [](std::string_view t, view_state& s, std::string& w) { return read_switch(t, s.camera.centre_model, w); },
     [](const view_state& s) { return std::string(s.camera.centre_model ? "1" : "0"); }},
    {"camera.pan_x",
     [](std::string_view t, view_state& s, std::string& w) {
         return read_bounded(t, view_state_max_pan, false, s.camera.pan_x, w);
     },
     [](const view_state& s) { return shortest(s.camera.pan_x); }},
    {"camera.pan_y",
     [](std::string_view t, view_state& s, std::string& w) {
         return read_bounded(t, view_state_max_pan, false, s.camera.pan_y, w);
     },
     [](const view_state& s) { return shortest(s.camera.pan_y); }},
    {"camera.half_depth",
     [](std::string_view t, view_state& s, std::string& w) {
         // Passing true makes the lower bound 0, and 0 itself is accepted.
         return read_bounded(t, view_state_max_pan, true, s.camera.half_depth, w);
     },
     [](const view_state& s) { return shortest(s.camera.half_depth); }},
    {"camera.turn", [](std::string_view t, view_state& s, std::string& w) { return read_turn(t, s.camera.turn, w); },
     [](const view_state& s) {
         // w comes first, the order in which read_turn fills its rotation.
         const rotation& q = s.camera.turn;
         return shortest(q.w) + "," + shortest(q.x) + "," + shortest(q.y) + "," + shortest(q.z);
     }},
    {"camera.pivot_set",
     [](std::string_view t, view_state& s, std::string& w) { return read_switch(t, s.camera.pivot_set, w); },
     [](const view_state& s) { return std::string(s.camera.pivot_set ? "1" : "0"); }},
    {"camera.pivot", [](std::string_view t, view_state& s, std::string& w) { return read_pivot(t, s.camera.pivot, w); },
     [](const view_state& s) {
         const vec3& p = s.camera.pivot;
         return shortest(p.x) + "," + shortest(p.y) + "," + shortest(p.z);
     }},
    {"camera.triad",
     [](std::string_view t, view_state& s, std::string& w) { return read_switch(t, s.camera.triad, w); },
     [](const view_state& s) { return std::string(s.camera.triad ? "1" : "0"); }},
    {"view.width", [](std::string_view t, view_state& s, std::string& w) { return read_side(t, s.view_width, w); },
     [](const view_state& s) { return std::to_string(s.view_width); }},
    {"view.height", [](std::string_view t, view_state& s, std::string& w) { return read_side(t, s.view_height, w); },
     [](const view_state& s) { return std::to_string(s.view_height); }},
    {"picture.width",
     [](std::string_view t, view_state& s, std::string& w) { return read_side(t, s.picture_width, w); },
     [](const view_state& s) { return std::to_string(s.picture_width); }},
    {"picture.height",
     [](std::string_view t, view_state& s, std::string& w) { return read_side(t, s.picture_height, w); },
     [](const view_state& s) { return std::to_string(s.picture_height); }},
};

// Stores a settings word's value in `values`, by the setting's name.
void store_setting(display_values& values, const std::string& name, long long value)
{
// Each setting in the list expands to one comparison of `name` with the field's own name, so a
// setting added to the list is stored with no change here. A name that matches none changes
// nothing.
#define GL_SP_STORE_COUNT(key_, ...) \
    if (name == #key_) values.key_ = static_cast<int32_t>(value);
#define GL_SP_STORE_FLAG(key_, ...) \
    if (name == #key_) values.key_ = value != 0;
    GL_SP_DISPLAY_SETTINGS(GL_SP_STORE_COUNT, GL_SP_STORE_FLAG)
#undef GL_SP_STORE_COUNT
#undef GL_SP_STORE_FLAG
}

}  // namespace

// The version line goes first because parse_view_state accepts nothing before it, not even a
// comment. Every setting and every row of key_rules is written, defaults included, so the text
// does not depend on what a later default may be.
std::string view_state_text(const view_state& state)
{
    std::string text = std::string(view_state_version_line) + "\n";
    const display_values& v = state.settings;
// The key is the field's name turned into text, the same spelling store_setting compares with.
#define GL_SP_WRITE_COUNT(key_, ...) text += #key_ "=" + std::to_string(v.key_) + "\n";
#define GL_SP_WRITE_FLAG(key_, ...) text += #key_ "=" + std::string(v.key_ ? "1" : "0") + "\n";
    GL_SP_DISPLAY_SETTINGS(GL_SP_WRITE_COUNT, GL_SP_WRITE_FLAG)
#undef GL_SP_WRITE_COUNT
#undef GL_SP_WRITE_FLAG
    for (const key_rule& rule : key_rules) text += std::string(rule.name) + "=" + rule.write(state) + "\n";
    return text;
}

// All or nothing: `state` is assigned only at the very end, and each failure before that leaves it
// alone and sets `error`. `where` names the source of the text in messages.
bool parse_view_state(std::string_view text, const std::string& where, view_state& state, std::string& error)
{
    // Starts from the defaults, so a key the text leaves out takes its default value, not the one
    // the caller's state held.
    view_state read{};
    if (text.size() > view_state_max_bytes) {
        error = bad_argument(where, "a view state is at most " + std::to_string(view_state_max_bytes) + " bytes");
        return false;
    }
    std::set<std::string> seen;
    size_t start = 0;
    int line_number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Steps over the newline. With "ab\n" the end is 2 and the next start 3, the size of the
        // text, so a final newline opens no extra empty line; without one, the start passes the
        // size and the loop ends as well.
        start = end + 1;
        ++line_number;
        const std::string at = " (" + where + " line " + std::to_string(line_number) + ")";
        // Checked before the line is quoted in full anywhere, so a message shows at most its first
        // 40 characters, escaped.
        if (line.size() > view_state_max_line) {
            error = bad_argument(shown(line.substr(0, 40)) + "...",
                                 "a line is at most " + std::to_string(view_state_max_line) + " characters" + at);
            return false;
        }
        for (const char ch : line) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == 0x7f) {
                error = bad_argument(shown(line), "holds a control character" + at);
                return false;
            }
        }
        if (line_number == 1) {
            if (line != view_state_version_line) {
                error = bad_argument(
                    shown(line), std::string("expected the version line '") + view_state_version_line + "' first" + at);
                return false;
            }
            continue;
        }
        // Skipped lines still count in line_number, so messages match what an editor shows. A '#'
        // marks a comment only as the first character; after a space the line is read as a key.
        if (line.empty() || line.front() == '#') continue;
        // The first '=' splits the line, so any later one belongs to the value.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = bad_argument(shown(line), "expected KEY=VALUE" + at);
            return false;
        }
        const std::string key(line.substr(0, eq));
        const std::string_view value = line.substr(eq + 1);
        // Runs before the key is looked up, so a repeated key is refused even when both values
        // agree, and no order of lines decides which one counts.
        if (!seen.insert(key).second) {
            error = bad_argument(shown(line), "key '" + key + "' given twice" + at);
            return false;
        }
        if (find_setting(key.c_str())) {
            // A view into the text has no terminating zero, which c_str() needs to supply; the
            // settings parser gets the whole KEY=VALUE line.
            const std::string word(line);
            std::string name, why;
            long long v = 0;
            if (!parse_setting_word(word.c_str(), name, v, why)) {
                error = why + at;
                return false;
            }
            store_setting(read.settings, name, v);
            continue;
        }
        const key_rule* rule = nullptr;
        for (const key_rule& r : key_rules) {
            if (key == r.name) rule = &r;
        }
        if (!rule) {
            error = bad_argument(shown(line), "unknown key '" + key + "'" + at);
            return false;
        }
        std::string why;
        // Fills the local `read`, so values taken from earlier lines are dropped if this one
        // fails.
        if (!rule->read(value, read, why)) {
            error = bad_argument(shown(line), why + at);
            return false;
        }
    }
    if (line_number == 0) {
        error = bad_argument(where, std::string("empty: expected the version line '") + view_state_version_line + "'");
        return false;
    }
    // Waits until all lines are read, since the four sizes may come in any order and a missing one
    // counts with its default. A picture as large as the view is allowed.
    if (read.picture_width > read.view_width || read.picture_height > read.view_height) {
        error = bad_argument(where, "the picture is larger than the view it is part of");
        return false;
    }
    state = read;
    return true;
}

// Reads the whole file under the size limit, then leaves all judgement of its content to
// parse_view_state. Each way out after a successful open closes the descriptor first.
bool read_view_state_file(const std::string& path, view_state& state, std::string& error)
{
    const std::string named = std::string("'").append(shown(path)).append("'");
    const auto refuse = [&](const std::string& why) {
        error = bad_argument(shown(path), "view state: " + why);
        return false;
    };
    // Not blocking on a FIFO: it is refused below, as anything but a file.
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file read
    // below. A directory also opens for reading and is turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return refuse("not a regular file");
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal that arrives before any data ends the call with EINTR; the read is simply
            // tried again.
            if (errno == EINTR) continue;
            // Kept before close, which may set errno itself.
            const int e = errno;
            close(fd);
            return refuse(std::strerror(e));
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
        // Tested after each block, so a huge or growing file is dropped with no more than 4096
        // bytes held beyond the limit.
        if (text.size() > view_state_max_bytes) {
            close(fd);
            return refuse("larger than " + std::to_string(view_state_max_bytes) + " bytes");
        }
    }
    close(fd);
    return parse_view_state(text, named, state, error);
}

zoom_pan saved_zoom_pan(const saved_camera& camera)
{
    zoom_pan view;
    view.zoom = camera.zoom;
    view.pan_x = camera.pan_x;
    view.pan_y = camera.pan_y;
    view.half_depth = camera.half_depth;
    return view;
}

// Carries the centring, pivot and trackball turn; the three angles go to the scene's draw calls as
// separate arguments.
scene_placement saved_placement(const saved_camera& camera)
{
    return camera_placement(camera.centre_model, camera.pivot_set, camera.pivot, camera.turn);
}

// Makes the saved settings the live ones, one call per setting in list order. The camera and the
// sizes are not touched here.
void apply_view_state_settings(const view_state& state)
{
    const display_values& v = state.settings;
#define GL_SP_APPLY_COUNT(key_, ...) set_count(setting::key_, v.key_);
#define GL_SP_APPLY_FLAG(key_, ...) set_setting(setting::key_, v.key_);
    GL_SP_DISPLAY_SETTINGS(GL_SP_APPLY_COUNT, GL_SP_APPLY_FLAG)
#undef GL_SP_APPLY_COUNT
#undef GL_SP_APPLY_FLAG
}
