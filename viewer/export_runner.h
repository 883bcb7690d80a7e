#pragma once

// File > Export...: the frame with the current settings written as VTK
// PolyData by the gl_sp_export tool, the program that draws the frame into
// its capture of the GL calls (export/frame_capture.h) and writes it with
// export/vtk_file.h. The viewer draws through the real GL and so cannot
// capture its own calls; the tool next to the viewer's executable gets the
// settings of this moment as NAME=VALUE words.

#include <string>
#include <vector>

#include <cstdint>

// The settings of this moment as the tools' NAME=VALUE words.
std::vector<std::string> current_setting_words();

// The tool's path: gl_sp_export in the folder of the running executable.
std::string export_tool_path();

// Runs the tool for `path` on a thread of its own and, when it has ended,
// posts `reply` (a message code) to the application (be_app, which outlives
// the window) with the string field "error": empty when the file was
// written, else the tool's one line (or why it could not run). Returns at
// once.
void start_export(const std::string& path, uint32_t reply);
