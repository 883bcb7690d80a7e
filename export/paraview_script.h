#pragma once

// A pvpython script that opens an exported frame (.vtp) in ParaView as the
// viewer showed it: the camera of a view state (angles, trackball turn, zoom,
// pan, pivot or centring, on a
// render view of the state's drawable size), each kind of the file's `kind`
// cells in its colour and opacity or, with colours by magnitude, B's kinds
// by B_magnitude and J's by J_magnitude on a log10 colour bar over the
// frame's range, and the traced field lines (kinds 8 and 9) as a Threshold
// of their own. Run as `pvbatch SCRIPT --screenshot OUT.png` it writes the
// render view's picture and ends.
//
// The script runs nothing taken from outside: the file name is written as a
// Python bytes literal (every byte outside printable ASCII, and the quote and
// backslash, as \xNN), the numbers as numbers made here; nothing else of the
// input reaches the text.

#include "render/colour/frame_ranges.h"
#include "render/scene/view_state.h"

#include <string>

// `polydata_name` is the .vtp file's name, opened beside the script.
std::string paraview_script_text(const std::string& polydata_name, const view_state& state, const frame_ranges& ranges);

// `text` as a Python bytes literal: b'...' with \xNN escapes.
std::string python_bytes_literal(const std::string& text);

// Writes the script to `path` (export/output_file.h). False with one line.
bool write_paraview_script(const std::string& path, const std::string& polydata_name, const view_state& state,
                           const frame_ranges& ranges, std::string& error);

// The script's name for an exported file: FILE.vtp gives FILE.py.
std::string paraview_script_path(const std::string& polydata_path);
