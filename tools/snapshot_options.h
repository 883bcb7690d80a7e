#pragma once

// The command line of gl_sp_snapshot:
//
//   gl_sp_snapshot [--out FILE.png] [--size WxH] [--angles X,Y,Z] [--frames N] [--state FILE] [--seed X,Y,Z ...]
//                  [NAME=VALUE ...]
//   gl_sp_snapshot --puncture [--closing N] [--out FILE.png] [--size WxH] [--seed X,Y,Z ...] [NAME=VALUE ...]
//
// --angles are the starting angles in whole degrees. Without --frames one frame
// is drawn at exactly these angles. With --frames N the viewer's spin (+2
// degrees about x and y per frame, see spin_step) advances N times from them
// and a frame is drawn after each advance; the last one is kept. So
// `--frames 1` from 0,0,0 is the viewer's first frame, drawn at 2,2,0.
// Every word that does not start with "--" is a NAME=VALUE setting word.
//
// --state FILE (render/scene/view_state.h) draws the view a state file keeps:
// its settings (the words change them), its angles, zoom and centring, on a
// drawable of its view's size, and writes the part of it the window showed,
// so that the picture is the viewer's Save Picture of that view. --angles
// and --size given as well replace the state's (with --size the whole
// drawable is written).
//
// --puncture draws instead the puncture plot (export/puncture_plot.h) of the
// lines that gl_sp_topology reads for the same settings: the frame's traced
// lines (field_lines=1) and, with --closing N (1 to 10), the J lines of the
// tori where they close after at most N turns. --angles and --frames do not
// apply to it.
//
// --seed (repeatable) adds a seed of lines: the B and J lines through it (as
// follow_b and follow_j say) are drawn over the frame, as the viewer draws a
// Ctrl-click's (render/frame/seeded_lines.h), and a puncture plot has their
// crossings too. Seeds are read as gl_sp_topology reads them.

#include "render/field/physical_field.h"

#include "render/scene/view_state.h"

#include <cstdint>
#include <string>
#include <vector>

struct snapshot_options {
    std::string out = "snapshot.png";
    int width = 800;  // the viewer's view size
    int height = 800;
    int32_t x_angle = 0;
    int32_t y_angle = 0;
    int32_t z_angle = 0;
    int32_t frames = 0;  // 0: no --frames, one frame at the angles as given
    bool puncture = false;
    int closing_turns = 0;  // with --puncture: --closing N, else 0
    bool help = false;
    bool has_state = false;  // --state FILE, read into `state`
    view_state state{};
    bool size_given = false;
    bool angles_given = false;
    std::vector<vec3d> seeds;          // --seed
    std::vector<char*> setting_words;  // not checked here: see apply_setting_words
    bool out_given = false;
    // --turntable N: N frames of a full turn about the vertical (y) axis, frame
    // k at the y angle plus round(360 k / N) whole degrees (wrapped into
    // -359..359), written as OUT/frame_0000.png ...; 0: none.
    int32_t turntable = 0;
    // --sweep NAME=FROM:TO:STEP: a frame per value FROM, FROM + STEP, ... up to
    // TO of the settings word NAME (applied after the other words), each value
    // checked by the settings words' own parser; written as the turntable's.
    std::string sweep_name;
    int64_t sweep_from = 0;
    int64_t sweep_step = 0;
    int32_t sweep_count = 0;  // 0: no --sweep
    // --mp4 FILE: the frames of --turntable or --sweep encoded by ffmpeg.
    std::string mp4;
};

// The most frames of --turntable (one per whole degree) and of --sweep.
constexpr int32_t turntable_max_frames = 360;
constexpr int32_t sweep_max_frames = 1000;

// The y angle of turntable frame `k` of `frames`, from `y_angle`.
int32_t turntable_angle(int32_t y_angle, int32_t k, int32_t frames);

// The settings word of sweep frame `k`, "NAME=VALUE".
std::string sweep_word(const snapshot_options& options, int32_t k);

// Largest width and height accepted on the command line; the EGL display may
// still refuse a picture this large, which is a runtime failure.
constexpr int snapshot_max_side = 16384;

// Reads the options into `options`. On a bad option returns false and sets
// `error` to one line that names it (render/settings/bad_argument.h).
bool parse_snapshot_args(int argc, char** argv, snapshot_options& options, std::string& error);

// The usage text: the command line, then what a size costs in memory.
const char* snapshot_usage();

// The memory a picture takes while it is made, per pixel: Mesa's colour and
// depth buffers (4 bytes each) and the two RGB copies of the read-back (3
// bytes each: GL's bottom-up rows and the top-down picture that is written).
constexpr int64_t snapshot_bytes_per_pixel = 4 + 4 + 3 + 3;

// "not enough memory for a WxH picture: about N MB needed".
std::string not_enough_memory_message(int width, int height);

// The same for the arrays of a frame of `glyphs` glyphs (56 bytes each):
// "not enough memory for the frame's G glyphs: about N MB needed".
std::string frame_memory_message(int64_t glyphs);

// The same for a frame with traced lines or magnitude colours, which may take
// up to `bytes`: "not enough memory for the frame's lines and colours: up to
// about N MB needed".
std::string traced_frame_memory_message(int64_t bytes);
