#pragma once

// NAME=VALUE words that set display settings from a command line, shared by the
// command-line tools. Counts take any 32-bit integer, switches 0 or 1, the
// colour range's ends a positive number or 0 (the low end below the high end
// when both are set).

#include <string>

// Checks every word first and applies them only if all are good, so a bad word
// changes nothing. On failure returns false and sets `error` to one line that
// names the offending word.
bool apply_setting_words(int count, char* const* words, std::string& error);

// The settings words as a usage text lists them, from the settings list: one
// indented line a setting with its name, kind, value at start and meaning,
// after a heading line; ends with a newline.
const std::string& setting_words_help();

// Checks one word; on success stores what it sets in `name_out` / `value_out`.
// Counts and switches only.
bool parse_setting_word(const char* word, std::string& name_out, long long& value_out, std::string& error);
// The same for a real-valued setting (color_min=, color_max=): a plain
// decimal number, 0 or positive and finite.
bool parse_real_setting_word(const char* word, std::string& name_out, double& value_out, std::string& error);
