#pragma once

// The viewer's keys in one list, with the two ways it is shown: the Help >
// Keys... box and `gl_sp --help`.

#include <string>

struct key_entry {
    const char* keys;    // as typed, e.g. "+ / -"
    const char* effect;  // what they switch
};

// The keys in the order they are shown.
extern const key_entry key_table[];
extern const int key_table_size;

// The table as the Keys box shows it: a heading, one "keys<TAB>effect" line
// a key, and the menu, shortcut and mouse lines after it.
const std::string& keys_box_text();
// The table as `--help` prints it: an indented line a key, the effects in
// one column, ending with a newline.
const std::string& keys_help_text();
