#pragma once

// The viewer's keys in one list: each row is the keys as shown, what they do
// to the view's loop or the display settings, and the help text. The view's
// KeyDown runs the row's action, and the Help > Keys... box and
// `gl_sp --help` show its text, so a key is one row here.

#include <string>

class render_loop;

// What one key does. Runs in the window's thread.
using key_action = void (*)(render_loop& loop);

struct key_entry {
    const char* keys;    // as shown, e.g. "+ / -"
    const char* effect;  // what they do
    // The bytes that run an action: with two actions, the first key of
    // `typed` runs the first and the second the second ("+-": raise, lower);
    // with one, every key of `typed` runs it ("space, b").
    const char* typed;
    key_action actions[2];
};

// The keys in the order they are shown.
extern const key_entry key_table[];
extern const int key_table_size;

// The action of the one-byte key `key`, or null when no row has it.
key_action action_for_key(char key);

// The table as the Keys box shows it: a heading, one "keys<TAB>effect" line
// a key, and the menu, shortcut and mouse lines after it.
const std::string& keys_box_text();
// The table as `--help` prints it: an indented line a key, the effects in
// one column, ending with a newline.
const std::string& keys_help_text();
