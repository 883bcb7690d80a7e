/*
 * Holds the viewer's keys with their effects and lays them out as two texts, a tabbed one for the
 * box and a padded one for the terminal. Both loop over key_table, so a new row reaches both. Each
 * text is built on its first call and kept for the rest of the run.
 */
#include "viewer/key_table.h"

#include <algorithm>
#include <cstring>

const key_entry key_table[] = {
    {"Esc", "stop drawing (the picture stays; menus and quitting still work)"},
    {"space, b", "chain boost on/off (+200 links; . and , step by 100)"},
    {"0", "basis glyphs on/off"},
    {"1", "B glyphs on/off"},
    {"2", "J glyphs on/off"},
    {"4", "axes on/off"},
    {"5", "J x B glyphs on/off"},
    {"f", "J chains on/off"},
    {"g", "B chains on/off"},
    {"h", "upper half only on/off"},
    {"n", "unit-length glyphs on/off"},
    {"r", "reversed chains in the lower hemisphere on/off"},
    {"s", "one shell / all shells"},
    {"x", "follow_jxb on/off (draws nothing)"},
    {"t", "true field lines instead of the chains on/off"},
    {"c", "colour by magnitude on/off"},
    {"+ / -", "finer / coarser grid (rez)"},
    {"/ / *", "move the drawn shell out / in"},
    {"[ / ]", "model parameter n up / down"},
    {". / ,", "longer / shorter chains"},
};
// Taken from the array itself, as the header's extern declaration carries no length.
const int key_table_size = static_cast<int>(sizeof key_table / sizeof key_table[0]);

const std::string& keys_box_text()
{
    static const std::string text = [] {
        std::string t = "Keys (the view must have the keyboard focus)\n";
        for (const key_entry& k : key_table) t += std::string(k.keys) + "\t" + k.effect + "\n";
        // These lines are plain text outside the table, so a changed shortcut has to be edited
        // here by hand.
        t += "\n"
             "Menus: Alt+F, Alt+R, Alt+M, Alt+V, Alt+H or F10; spin Alt+X/Y/Z positive, Ctrl+X/Y/Z negative\n"
             "View: Ctrl+0 reset view, Ctrl++ / Ctrl+- zoom\n"
             "Mouse: left-drag turns the scene, the wheel zooms";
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
            // Pads to 15 characters but leaves at least one space: the indented Esc is 5 long and
            // grows to 15, while a line already 15 long would grow to 16.
            line.resize(std::max(line.size() + 1, column), ' ');
            t += line + k.effect + "\n";
        }
        return t;
    }();
    return text;
}
