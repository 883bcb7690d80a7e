/*
 * Maps typed bytes to actions on the settings or the render loop, and builds two help texts from
 * the same rows. action_for_key finds the row that lists a byte and picks one of its actions for
 * the caller to run. The box text and the command-line text each walk the table once, on first
 * use, so a new row appears in both.
 */
#include "viewer/key_table.h"

#include "render/settings/display_settings.h"
#include "viewer/render_loop.h"

#include <algorithm>
#include <cstring>

namespace {

// The exit flag is a lone signal that publishes no other data, so relaxed order is enough.
constexpr auto relaxed = std::memory_order_relaxed;

void flip(std::atomic<bool>& s) { flip_setting(s); }

// The step of the chain-length keys: 100 while the chain boost is on.
int32_t follow_step() { return read_setting(setting::follow_boost) ? 100 : 1; }

}  // namespace

// One flag's key: flips it.
#define GL_SP_FLIP(name) [](render_loop&) { flip(setting::name); }

// Lambdas without captures convert to the plain function pointers a row holds. A row with one
// action leaves the second null, which action_for_key relies on. Limits and steps that depend on
// other settings are read at each key press: the lower bound of shell_distance follows the present
// rez, and the chain step follows the boost.
const key_entry key_table[] = {
    {"Esc",
     "stop drawing once the frame in progress is shown (the picture stays; menus and quitting still work; "
     "View > Resume Drawing, Ctrl+R, draws again)",
     "\x1b",
     {[](render_loop& loop) { loop.exitFlag.store(true, relaxed); }}},
    {"space, b", "chain boost on/off (+200 links; . and , step by 100)", " b", {GL_SP_FLIP(follow_boost)}},
    {"0", "basis glyphs on/off", "0", {GL_SP_FLIP(render_basis)}},
    {"1", "B glyphs on/off", "1", {GL_SP_FLIP(render_b)}},
    {"2", "J glyphs on/off", "2", {GL_SP_FLIP(render_j)}},
    {"4", "axes on/off", "4", {GL_SP_FLIP(render_axes)}},
    {"5", "J x B glyphs on/off", "5", {GL_SP_FLIP(render_jxb)}},
    {"f", "J chains on/off", "f", {GL_SP_FLIP(follow_j)}},
    {"g", "B chains on/off", "g", {GL_SP_FLIP(follow_b)}},
    {"h", "upper half only on/off", "h", {GL_SP_FLIP(render_half)}},
    {"n", "unit-length glyphs on/off", "n", {GL_SP_FLIP(normalize)}},
    {"r", "reversed chains in the lower hemisphere on/off", "r", {GL_SP_FLIP(reverse)}},
    {"s", "one shell / all shells", "s", {GL_SP_FLIP(render_shell)}},
    {"x", "follow_jxb on/off (draws nothing)", "x", {GL_SP_FLIP(follow_jxb)}},
    {"t", "true field lines instead of the chains on/off (Lines > Field Lines)", "t", {GL_SP_FLIP(field_lines)}},
    {"c", "colour by magnitude on/off", "c", {GL_SP_FLIP(color_by_magnitude)}},
    {"+ / -",
     "finer / coarser grid (rez)",
     "+-",
     {[](render_loop&) { raise_count(setting::rez, 1); }, [](render_loop&) { lower_count(setting::rez, 1, 0); }}},
    {"/ / *",
     "move the drawn shell out / in",
     "/*",
     {[](render_loop&) { raise_count(setting::shell_distance, 1); },
      [](render_loop&) { lower_count(setting::shell_distance, 1, shell_distance_bound(read_setting(setting::rez))); }}},
    {"[ / ]",
     "model parameter n up / down",
     "[]",
     {[](render_loop&) { raise_count(setting::n, 1); }, [](render_loop&) { lower_count(setting::n, 1, 0); }}},
    {". / ,",
     "longer / shorter chains",
     ".,",
     {[](render_loop&) { raise_count(setting::follow, follow_step()); },
      [](render_loop&) { lower_count(setting::follow, follow_step(), 0); }}},
};
#undef GL_SP_FLIP
// Counted here because the header declares the array without a size, so sizeof works only where
// the rows are visible.
const int key_table_size = static_cast<int>(sizeof key_table / sizeof key_table[0]);

// Matching is by exact byte, so 'b' finds a row but 'B' gives null.
key_action action_for_key(char key)
{
    // strchr also finds the terminating null of a string, so without this test a zero byte would
    // match the first row and stop the drawing.
    if (key == '\0') return nullptr;
    // The first row that lists the byte wins, so a byte repeated in a later row would never reach
    // that row's action.
    for (const key_entry& k : key_table) {
        const char* at = std::strchr(k.typed, key);
        if (!at) continue;
        // The second key of a pair runs the second action; a row with one
        // action runs it for every key it lists.
        const bool second = at - k.typed == 1 && k.actions[1];
        // '-' sits at index 1 of "+-" and runs the second action. 'b' also sits at index 1 of "
        // b", but that row has no second action, so it does the same as the space.
        return second ? k.actions[1] : k.actions[0];
    }
    return nullptr;
}

const std::string& keys_box_text()
{
    // Built on the first call and kept, so the returned reference stays valid until the program's
    // static objects are destroyed.
    static const std::string text = [] {
        std::string t = "Keys (the view must have the keyboard focus)\n";
        for (const key_entry& k : key_table) t += std::string(k.keys) + "\t" + k.effect + "\n";
        // These lines do not come from the table, so a changed menu shortcut or mouse action has
        // to be edited here by hand.
        t += "\n"
             "Menus: Alt+F (File), Alt+R (Rotation), Alt+M (Model), Alt+L (Lines), Alt+D (Data: Export...), "
             "Alt+V (View), Alt+E (Edit), Alt+H (Help) or F10; spin Alt+X/Y/Z positive, Ctrl+X/Y/Z negative\n"
             "View: Ctrl+0 reset view, Ctrl++ (or Ctrl+=) / Ctrl+- zoom, Ctrl+F fit to window, Ctrl+R resume "
             "drawing after Esc\n"
             "Mouse: left-drag turns the scene as a trackball, the wheel zooms about the pointer; a click probes "
             "the point,\nShift-click pins it, Ctrl-click seeds the B and J lines through it";
        return t;
    }();
    return text;
}

const std::string& keys_help_text()
{
    static const std::string text = [] {
        constexpr size_t column = 15;
        std::string t;
        for (const key_entry& k : key_table) {
            std::string line = std::string("  ") + k.keys;
            // Pads to 15 characters but leaves at least one space: "  space, b" has 10 and gets 5
            // more, while a line of 15 would grow to 16.
            line.resize(std::max(line.size() + 1, column), ' ');
            t += line + k.effect + "\n";
        }
        return t;
    }();
    return text;
}
