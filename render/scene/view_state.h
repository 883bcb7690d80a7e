#pragma once

// A view state: what a picture is made of beyond the program, kept in a small
// text file so that the viewer (View > Save View State..., gl_sp --state),
// gl_sp_snapshot --state and gl_sp_export --state make the same picture and
// the same data again.
//
// The file, one key per line, its version line first:
//
//   gl_sp view state 1
//   rez=11                      every display setting, by its NAME=VALUE word
//   ...
//   camera.x_angle=30           the scene's angles in whole degrees
//   camera.x_spin=0             spin rates, -1, 0 or 1
//   camera.zoom=1.21000003      the zoom, shortest text that reads back exactly
//   camera.centre_model=0       the field's origin at the view's centre
//   camera.pan_x=0              the box's pan in eye units, shortest text
//   camera.pan_y=0
//   camera.half_depth=0         the least half depth of the box (0: its own)
//   camera.turn=1,0,0,0         the trackball's turn, a unit quaternion
//                               w,x,y,z, shortest text of each
//   camera.pivot_set=0          a fit's pivot, translated to the centre
//   camera.pivot=0,0,0          instead of (6, 6, 6) or the origin
//   camera.triad=0              the orientation triad drawn
//   view.width=800              the drawable's size (it sets the projection)
//   picture.width=700           the part of the drawable the window shows,
//                               from its top left corner
//
// Reading is strict: the version line must come first; each other line is
// KEY=VALUE with a known key given once; blank lines and lines starting with
// '#' are skipped; a key not given keeps its start value. A file larger than
// view_state_max_bytes or a line longer than view_state_max_line is refused,
// as are control characters, numbers that are not finite or out of range and
// whatever else does not parse; the error is one line in the programs' one
// wording (render/settings/bad_argument.h), naming the line and its number.
//
// A new key is one row of the key table in view_state.cpp (its name, how it
// is read, how it is written) and a member here.

#include "render/scene/camera.h"
#include "render/settings/display_settings.h"

#include <cstdint>
#include <string>
#include <string_view>

// How the scene is looked at: the render loop's angles and spin rates and
// the viewer's camera (zoom, pan, turn, pivot, centring, triad), as the
// viewer holds them. A file without the pan, turn, pivot and triad keys
// gives none of them: the view of the angles, zoom and centring alone.
struct saved_camera {
    int32_t x_angle = 0;  // whole degrees, -359 .. 359
    int32_t y_angle = 0;
    int32_t z_angle = 0;
    float x_spin = 1.0f;  // the viewer's start: about x and y
    float y_spin = 1.0f;
    float z_spin = 0.0f;
    double zoom = 1.0;  // min_scene_zoom .. max_scene_zoom (scene.h)
    bool centre_model = false;
    double pan_x = 0.0;  // eye units, within -+view_state_max_pan
    double pan_y = 0.0;
    double half_depth = 0.0;  // 0 .. view_state_max_pan; 0: the box's own
    rotation turn{};          // unit within view_state_turn_tolerance
    bool pivot_set = false;
    vec3 pivot{};  // each within -+view_state_max_pan
    bool triad = false;
    bool operator==(const saved_camera&) const = default;
};

struct view_state {
    display_values settings{};
    saved_camera camera{};
    // The drawable the frame is drawn into (the viewer's view, 800 x 800 at
    // start) and the part of it the window shows, from its top left corner
    // (700 x 680 at start); the picture is that part.
    int32_t view_width = 800;
    int32_t view_height = 800;
    int32_t picture_width = 700;
    int32_t picture_height = 680;
    bool operator==(const view_state&) const = default;
};

inline constexpr const char* view_state_version_line = "gl_sp view state 1";
inline constexpr size_t view_state_max_bytes = 65536;
inline constexpr size_t view_state_max_line = 256;
// The largest drawable side a state may name (the tools' largest picture).
inline constexpr int32_t view_state_max_side = 16384;
// The largest pan, half depth or pivot coordinate a state may give, in eye
// units (the model spans a few tens of them).
inline constexpr double view_state_max_pan = 1.0e6;
// How far from 1 a turn's length may be: the turn is kept as written, so
// that its bits read back the same, and drawn as the viewer draws it.
inline constexpr double view_state_turn_tolerance = 1.0e-6;

// The file's text for `state`: the version line, every setting in the
// settings list's order, then the camera and the sizes.
std::string view_state_text(const view_state& state);

// Reads `text` into `state` (which starts from the defaults above). False,
// with one line in `error`, on anything the format does not allow; `where`
// names the source in that line ("'view.state' line 3").
bool parse_view_state(std::string_view text, const std::string& where, view_state& state, std::string& error);

// Reads the regular file at `path` (at most view_state_max_bytes) and parses
// it. A file that cannot be opened or read, or is not a regular file, is
// refused in one line naming it.
bool read_view_state_file(const std::string& path, view_state& state, std::string& error);

// The zoom and pan of the saved camera's box (panned_box's argument), and
// the frame's placement under it (the pivot or the centring, and the turn),
// as the viewer's camera makes them from the same values.
zoom_pan saved_zoom_pan(const saved_camera& camera);
scene_placement saved_placement(const saved_camera& camera);

// Stores every setting of `state` in the display settings.
void apply_view_state_settings(const view_state& state);
