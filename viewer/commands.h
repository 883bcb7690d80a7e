#pragma once

// The message codes of the viewer's commands: 32-bit values written as
// four-character constants, the first character in the most significant byte.
// The menus send them (spWin) and the view acts on them (spView's
// MessageReceived); any other sender may post them to the view too. The
// about and quit requests of the File menu are the platform's own codes,
// B_ABOUT_REQUESTED and B_QUIT_REQUESTED (platform/Message.h), and go to the
// application.

#include <cstdint>

namespace command_code {

// Spin rates: xSpin, ySpin, zSpin set to +1, -1 or 0.
constexpr uint32_t x_positive = 'XPOS';
constexpr uint32_t x_negative = 'XNEG';
constexpr uint32_t x_stop = 'XSTP';
constexpr uint32_t y_positive = 'YPOS';
constexpr uint32_t y_negative = 'YNEG';
constexpr uint32_t y_stop = 'YSTP';
constexpr uint32_t z_positive = 'ZPOS';
constexpr uint32_t z_negative = 'ZNEG';
constexpr uint32_t z_stop = 'ZSTP';

// The Model menu's switches: render_b (Magnetic Field) and render_j (Current).
constexpr uint32_t magnetic_field_on = 'BLMN';
constexpr uint32_t magnetic_field_off = 'BLMF';
constexpr uint32_t current_on = 'BLCN';
constexpr uint32_t current_off = 'BLCF';

// The viewer's own additions, off the paths above: the Lines menu's
// "Field Lines" and the View menu's "Colour by Magnitude" flip field_lines
// and color_by_magnitude, as the keys 't' and 'c' do.
constexpr uint32_t field_lines = 'FLDL';
constexpr uint32_t colour_by_magnitude = 'CMAG';

// The View menu, to the view: the angles and zoom back to the start, the zoom
// by one step in or out, and "Centre the Model" (flips the loop's centring
// and marks the sending menu item).
constexpr uint32_t reset_view = 'VRST';
constexpr uint32_t zoom_in = 'VZIN';
constexpr uint32_t zoom_out = 'VZOT';
constexpr uint32_t centre_model = 'VCTR';
// View > "Resume Drawing": the drawing thread again after Escape, with the
// settings as they are now.
constexpr uint32_t resume_drawing = 'VRSM';

// The View menu's camera, to the view: fit what is drawn into the window,
// the six views along the axes, the orientation triad on or off and the
// fixed-axis drag instead of the trackball (each flips and marks the sending
// menu item).
constexpr uint32_t fit_to_window = 'VFIT';
constexpr uint32_t look_plus_x = 'VLPX';
constexpr uint32_t look_minus_x = 'VLNX';
constexpr uint32_t look_plus_y = 'VLPY';
constexpr uint32_t look_minus_y = 'VLNY';
constexpr uint32_t look_plus_z = 'VLPZ';
constexpr uint32_t look_minus_z = 'VLNZ';
constexpr uint32_t show_triad = 'VTRD';
constexpr uint32_t fixed_axis_drag = 'VFXD';

// To the window (spWin): "Show Settings" (the status line's text),
// "Save Picture..." and Data > "Export..." (each opens a file dialog, whose
// answer comes back with "_saved" codes and the field "path"), and Help >
// "Keys..." (the key table in a box that blocks nothing).
constexpr uint32_t show_settings = 'VSET';
constexpr uint32_t save_picture = 'VSAV';
constexpr uint32_t save_picture_to = 'VSVT';
constexpr uint32_t export_frame = 'FEXP';
constexpr uint32_t export_frame_to = 'FEXT';
constexpr uint32_t export_done = 'FEXD';        // "error": "" when written
constexpr uint32_t save_picture_done = 'VSVD';  // "error": "" when written
constexpr uint32_t show_keys = 'HKEY';
// To the window: View > "Save View State..." and "Open View State..." (file
// dialogs, answered with the "_to" and "_from" codes and the field "path").
constexpr uint32_t save_view_state = 'VSTS';
constexpr uint32_t save_view_state_to = 'VSTT';
constexpr uint32_t open_view_state = 'VSTO';
constexpr uint32_t open_view_state_from = 'VSTF';
// To the window: View > "Colour Range..." and "Record Turntable..." (text
// dialogs, answered with the "_to" codes and their fields) and Data >
// "Export for ParaView..." (a file dialog, answered with "_to" and "path");
// a recording's end goes to the application ("error": "" when written).
constexpr uint32_t colour_range = 'VCRG';
constexpr uint32_t colour_range_to = 'VCRT';  // "low", "high"
constexpr uint32_t record_turntable = 'VTRN';
constexpr uint32_t record_turntable_to = 'VTRT';  // "frames", "folder"
constexpr uint32_t turntable_done = 'VTRD';
constexpr uint32_t export_paraview = 'FPVW';
constexpr uint32_t export_paraview_to = 'FPVT';

// The probe and the seeded lines. To the view: Lines > "Seed Line at Next
// Click" (the next click seeds a line, as a Ctrl-click does) and "Clear
// Seeded Lines", Edit > "Clear Pins". To the window: Edit > "Copy" (the probe
// panel's text to the clipboard), and from the view, "probes_changed" after a
// click picked a point or a list changed (the panel shows it).
constexpr uint32_t seed_next_click = 'LSNC';
constexpr uint32_t clear_seeds = 'LCLS';
constexpr uint32_t clear_pins = 'ECLP';
constexpr uint32_t copy_probes = 'ECPY';
constexpr uint32_t probes_changed = 'PRCH';
// To the view, from its picker's thread: the drawn item a click picked
// (viewer/probe_click.h).
constexpr uint32_t probe_picked = 'PRPK';

// The render loop's handshake: ask for one (stepFlag), or flip continuous
// mode (continuousFlag) and mark the menu item that sent the message.
constexpr uint32_t step = 'STEP';
constexpr uint32_t continuous_run = 'CRUN';

// The codes the view acts on for the Rotation and Model menus and the render
// loop's handshake, in this order; the viewer's additions above (field lines,
// colour, the View menu's codes) are not among them.
constexpr uint32_t view_codes[] = {
    x_positive,  x_negative, x_stop,        y_positive,        y_negative,         y_stop,
    z_positive,  z_negative, z_stop,        magnetic_field_on, magnetic_field_off, current_on,
    current_off, step,       continuous_run};

}  // namespace command_code
