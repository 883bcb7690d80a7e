#pragma once

// View > Colour Range...: the two ends of the colour range (color_min,
// color_max) as the dialog shows and takes them. An empty field is 0, the
// end taken from what is drawn; anything else goes through the settings
// words' own parser (render/settings/settings_args.h), so the dialog accepts
// and refuses exactly what `color_min=X` accepts and refuses on a command line.

#include <string>
#include <vector>

// The two ends now, as text: empty for an end not set (0), else the number
// in the fewest digits that read back to it.
std::vector<std::string> colour_range_texts();

// Sets both ends from the dialog's texts (surrounding blanks ignored). Both
// or nothing: on a bad text, or a low end not below the high end, nothing
// changes and `error` is the parser's one line naming the word.
bool apply_colour_range(const std::string& low, const std::string& high, std::string& error);
