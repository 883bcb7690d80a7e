/*
 * Builds the text of a Python script that reopens an exported frame in ParaView, and writes it out
 * through write_text_file. paraview_script_text first turns the saved camera into a rotation
 * matrix, a focal point, an eye position and an up vector, then appends the script in the order
 * Python has to run it: reader, view, helper functions, colour bars, one part per glyph kind,
 * camera. Computed floating-point values enter the text through number() and triple(), the file
 * name and the kinds' printed names through python_bytes_literal.
 */
#include "export/paraview_script.h"

#include "export/output_file.h"
#include "geometry/glyph_kinds.h"
#include "render/scene/camera.h"
#include "render/scene/scene.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// A finite double as the shortest text that reads back the same (Python's
// float() reads it); anything else as 0.
std::string number(double v)
{
    // std::to_chars would write "inf" or "nan" here, and a bare nan in the script is an undefined
    // name that stops Python.
    if (!std::isfinite(v)) return "0.0";
    char text[64];
    // std::to_chars ignores the locale, so the decimal sign is a point everywhere. It writes no
    // terminating zero, hence the string built from the range; the shortest form of a double needs
    // at most 24 characters, well inside the 64.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("0.0");
}

std::string triple(const double v[3])
{
    return std::string("[").append(number(v[0])).append(", ").append(number(v[1])).append(", ").append(number(v[2])).append("]");
}

// The rotation the scene applies, Rx(x) Ry(y) Rz(z) in whole degrees, as
// glRotatef makes it; row-major.
void scene_rotation(int32_t x, int32_t y, int32_t z, double m[3][3])
{
    constexpr double pi = std::numbers::pi;
    // With x = 90, a is pi / 2 and rx takes (0, 1, 0) to (0, 0, 1), apart from rounding.
    const double a = x * pi / 180.0, b = y * pi / 180.0, c = z * pi / 180.0;
    const double rx[3][3] = {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}};
    const double ry[3][3] = {{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}};
    const double rz[3][3] = {{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}};
    double xy[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) xy[i][j] += rx[i][k] * ry[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            m[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) m[i][j] += xy[i][k] * rz[k][j];
        }
}

// `m` turned first by the unit quaternion `q`: M(q) m, row-major.
void turned_by(const rotation& q, double m[3][3])
{
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // This is a pure rotation only for a quaternion of length 1; any other length would also
    // distort the picture. For w = z = sqrt(0.5), x = y = 0, the first column is (0, 1, 0): a
    // quarter turn taking x to y.
    const double t[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    // The product is gathered apart from m, since each row of the result needs all the old rows of
    // m; writing in place would mix new entries into the later sums.
    double out[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) out[i][j] += t[i][k] * m[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = out[i][j];
}

}  // namespace

std::string python_bytes_literal(const std::string& text)
{
    std::string out = "b'";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // A raw quote would end the Python literal and a backslash would start an escape, so both
        // take the \xNN form: a'b.vtp becomes b'a\x27b.vtp'. The unsigned cast matters for bytes
        // from 0x80 up, which as a negative char would widen to something like ffffffe9.
        if (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\') {
            out += ch;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        }
    }
    return out + "'";
}

std::string paraview_script_path(const std::string& polydata_path)
{
    const size_t slash = polydata_path.rfind('/');
    const size_t dot = polydata_path.rfind('.');
    // A dot counts as the start of an extension only after the last slash: out/frame.vtp gives
    // out/frame.py, while run.1/frame gives run.1/frame.py and keeps its folder.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return polydata_path.substr(0, dot) + ".py";
    return polydata_path + ".py";
}

std::string paraview_script_text(const std::string& polydata_name, const view_state& state, const frame_ranges& ranges)
{
    const saved_camera& cam = state.camera;
    double r[3][3];
    scene_rotation(cam.x_angle, cam.y_angle, cam.z_angle, r);
    // The trackball's turn goes before the angles' rotations, as drawn.
    const scene_placement placed = saved_placement(cam);
    if (placed.turned) turned_by(cam.turn, r);
    // The eye sees R (v - t), t the pivot as drawn (floats), the start-up
    // (6, 6, 6) or the origin, and the box is moved by the pan: the view's
    // centre is t + R^T (pan_x, pan_y, 0), the eye looks along
    // R^T (0, 0, -1) with R^T (0, 1, 0) up.
    const double shift = cam.centre_model ? 0.0 : 6.0;
    double focal[3] = {shift, shift, shift};
    if (placed.pivot_set) {
        for (int i = 0; i < 3; ++i) focal[i] = placed.pivot[i];
    }
    // The rows of r serve as the columns of its transpose, so r[0] is the screen's right and r[1]
    // its up, in model coordinates. With no rotation, the pivot at the origin and a pan of (2, 1),
    // the focal point is (2, 1, 0).
    for (int i = 0; i < 3; ++i) focal[i] += r[0][i] * cam.pan_x + r[1][i] * cam.pan_y;
    const double back[3] = {r[2][0], r[2][1], r[2][2]};
    const double up[3] = {r[1][0], r[1][1], r[1][2]};
    // The script sets a parallel projection, so this distance decides where the eye stands but not
    // how large anything looks.
    const double distance = 100.0;
    const double position[3] = {focal[0] + distance * back[0], focal[1] + distance * back[1],
                                focal[2] + distance * back[2]};
    const scene_box box = panned_box(state.view_width, state.view_height, saved_zoom_pan(cam));
    const bool by_magnitude = state.settings.color_by_magnitude;

    std::string t;
    t += "# Opens a gl_sp frame in ParaView as the viewer showed it. Run it in ParaView's\n"
         "# Python shell, or: pvbatch THIS.py --screenshot OUT.png\n"
         "import os\nimport sys\nfrom paraview.simple import *\n\n";
    // __file__ is undefined when the text is pasted into a Python shell; the frame is then looked
    // for in the current folder.
    t += "try:\n    here = os.path.dirname(os.path.abspath(__file__))\nexcept NameError:\n    here = os.getcwd()\n";
    // os.fsdecode turns the bytes into a name that maps back to the same bytes on POSIX, so a file
    // name that is not valid UTF-8 still opens.
    t += "frame = XMLPolyDataReader(registrationName='frame', FileName=[os.path.join(here, os.fsdecode(" +
         python_bytes_literal(polydata_name) + "))])\n";
    t += "frame.CellArrayStatus = ['kind']\nframe.PointArrayStatus = ['B', 'J', 'B_magnitude', 'J_magnitude']\n";
    t += "view = GetActiveViewOrCreate('RenderView')\n";
    t += "view.ViewSize = [" + std::to_string(state.view_width) + ", " + std::to_string(state.view_height) + "]\n";
    t += "view.Background = [0.0, 0.0, 0.0]\nview.OrientationAxesVisibility = 0\n";
    // A ParaView whose view lacks this property raises AttributeError, which the script passes
    // over instead of stopping.
    t += "try:\n    view.UseColorPaletteForBackground = 0\nexcept AttributeError:\n    pass\n\n";
    // The 'Never' mode holds the range given here; otherwise ParaView could fit it again to the
    // data of a part being shown.
    t += "def log_bar(array, low, high, title):\n"
         "    lut = GetColorTransferFunction(array)\n"
         "    lut.ApplyPreset('Viridis (matplotlib)', True)\n"
         "    lut.UseLogScale = 1\n"
         "    lut.RescaleTransferFunction(low, high)\n"
         "    lut.AutomaticRescaleRangeMode = 'Never'\n"
         "    bar = GetScalarBar(lut, view)\n"
         "    bar.Title = title\n"
         "    bar.ComponentTitle = '(log10 scale)'\n"
         "    return lut\n\n";
    // Equal lower and upper thresholds keep the cells of exactly one kind. Full ambient with no
    // diffuse or specular light switches shading off, so the colour appears as given whichever way
    // the camera faces.
    t += "def kind_part(value, name, rgb, opacity, array=None, lut=None):\n"
         "    part = Threshold(registrationName=name, Input=frame)\n"
         "    part.Scalars = ['CELLS', 'kind']\n"
         "    part.LowerThreshold = value\n"
         "    part.UpperThreshold = value\n"
         "    shown = Show(part, view)\n"
         "    shown.Opacity = opacity\n"
         "    shown.Ambient = 1.0\n"
         "    shown.Diffuse = 0.0\n"
         "    shown.Specular = 0.0\n"
         "    shown.AmbientColor = rgb\n"
         "    shown.DiffuseColor = rgb\n"
         "    if array is None:\n"
         "        shown.ColorArrayName = ['POINTS', '']\n"
         "    else:\n"
         "        ColorBy(shown, ('POINTS', array))\n"
         "        shown.LookupTable = lut\n"
         "        shown.SetScalarBarVisibility(view, True)\n"
         "    return part\n\n";
    // Index 0 is B and 1 is J in all the arrays here, and q below picks from them by the same
    // numbering.
    const magnitude_range* quantity_range[2] = {&ranges.b, &ranges.j};
    const char* quantity_array[2] = {"B_magnitude", "J_magnitude"};
    if (by_magnitude) {
        t += "luts = {}\n";
        const char* titles[2] = {"|B| (model scale)", "|J| (A/m^2)"};
        for (int q = 0; q < 2; ++q) {
            // No entry is made in luts for an invalid range. The loop over the kinds makes the
            // same test before it names an entry, or the script would end in a KeyError.
            if (!quantity_range[q]->valid()) continue;
            t += std::string("luts['") + quantity_array[q] + "'] = log_bar('" + quantity_array[q] + "', " +
                 number(quantity_range[q]->min) + ", " + number(quantity_range[q]->max) + ", '" + titles[q] + "')\n";
        }
    }
    // The unsplit frame is hidden so that it does not draw over its own coloured parts.
    t += "Hide(frame, view)\n";
    for (int slot = 0; slot < glyph_kinds::count; ++slot) {
        const glyph_kind_info& info = glyph_kinds::at(slot);
        const int value = glyph_kinds::value(info.kind);
        std::string array = "None", lut = "None";
        // Kinds with neither quantity get -1 and keep their plain colour even when colouring by
        // magnitude.
        const int q = info.quantity == field_quantity::b ? 0 : info.quantity == field_quantity::j ? 1 : -1;
        if (by_magnitude && q >= 0 && quantity_range[q]->valid()) {
            array = std::string("'") + quantity_array[q] + "'";
            lut = std::string("luts['") + quantity_array[q] + "']";
        }
        const double rgb[3] = {info.rgba[0], info.rgba[1], info.rgba[2]};
        t += "kind_part(" + std::to_string(value) + ", " + python_bytes_literal(info.printed) + ".decode(), " +
             triple(rgb) + ", " + number(info.rgba[3]) + ", " + array + ", " + lut + ")\n";
    }
    // These limits are literal text, so they have to follow glyph_kinds::value if the field lines'
    // numbers change. The part is not given to Show, so the lines are not drawn twice.
    t += "\n# The traced field lines alone (kinds 8 and 9), to show or keep on their own.\n"
         "lines = Threshold(registrationName='field lines', Input=frame)\n"
         "lines.Scalars = ['CELLS', 'kind']\nlines.LowerThreshold = 8\nlines.UpperThreshold = 9\n\n";
    // The first render resets the camera to fit: the view's camera is set
    // after it.
    t += "Render(view)\nview.CameraParallelProjection = 1\n";
    t += "view.CameraFocalPoint = " + triple(focal) + "\n";
    t += "view.CameraPosition = " + triple(position) + "\n";
    t += "view.CameraViewUp = " + triple(up) + "\n";
    // ParaView's parallel scale is half the view's height in model units, which is why half_height
    // goes in undoubled.
    t += "view.CameraParallelScale = " + number(box.half_height) + "\n";
    t += "Render(view)\n";
    // The slice leaves out the last argument, so a --screenshot with no name after it is ignored
    // instead of indexing past the end of sys.argv.
    t += "if '--screenshot' in sys.argv[1:-1]:\n"
         "    SaveScreenshot(sys.argv[sys.argv.index('--screenshot') + 1], view, ImageResolution=view.ViewSize)\n";
    return t;
}

bool write_paraview_script(const std::string& path, const std::string& polydata_name, const view_state& state,
                           const frame_ranges& ranges, std::string& error)
{
    const std::string text = paraview_script_text(polydata_name, state, ranges);
    return write_text_file(path, text, error);
}
