#pragma once

// Frames whose coordinates are not all finite, reached the way a user reaches
// them: by keys typed into the view. Shared by the recording-GL test and the
// Mesa test so that both draw exactly the same frames.

#include <cstdint>
#include <ostream>
#include <vector>

struct nonfinite_case {
    const char* name;
    const char* keys;      // typed one by one into a view that is in no window
    int64_t grid_points;   // points the frame visits
    int64_t chain_length;  // links of each B and J chain
    bool has_nonfinite;    // some vertex is NaN or infinite
};

const std::vector<nonfinite_case>& nonfinite_cases();

// Test names show the case's name rather than its bytes.
inline void PrintTo(const nonfinite_case& c, std::ostream* os) { *os << c.name; }

// Puts every setting back to its start value and types the case's keys.
void enter_nonfinite_case(const nonfinite_case& c);

// Every glyph of a frame at the start settings but these: the axes at each
// point, B, J and both chains.
int64_t glyphs_of_frame(const nonfinite_case& c);
