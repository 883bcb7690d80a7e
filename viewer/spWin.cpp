// spWin: the menus, quitting, and the window's own commands: the status line
// in the title, Save Picture, Export and the key table.
//
// Contents: texts, menu building, construction and quitting, the window's
// commands.

#include "viewer/spWin.h"

#include "viewer/key_table.h"

#include "viewer/commands.h"
#include "viewer/frame_exports.h"
#include "viewer/spView.h"
#include "viewer/status_line.h"
#include "viewer/view_dialogs.h"
#include "viewer/view_states.h"

#include "export/png_file.h"
#include "render/settings/display_settings.h"

#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/FilePanel.h"
#include "platform/InterfaceDefs.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/OS.h"
#include "platform/TextPanel.h"

#include <string>
#include <utility>
#include <vector>

// --- Texts ---

// One fixed line: the program, its author and where to write to them.
const char* const sp_window_title =
    "gl_sp: the electromagnetic-knot ball lightning model, by the gl_sp maintainers "
    "<maintainers@users.noreply.c-seed-6cfd2399.example> [+/-]";

namespace {

constexpr bigtime_t status_pulse = 250000;
// How long Save Picture waits for the view to be drawn again after its
// dialog went away.
constexpr bigtime_t repaint_wait = 2000000;

// --- Menu building ---

// Fills a spin submenu: No, Positive and Negative Spin, the mark on `marked`
// (0, 1 or 2) set right after that item is added, then radio mode.
void fill_spin_menu(BMenu* menu, uint32_t stop, uint32_t positive, uint32_t negative, char key, int marked)
{
    BMenuItem* items[3] = {
        new BMenuItem("No Spin", new BMessage(stop)),
        new BMenuItem("Positive Spin", new BMessage(positive), key, B_COMMAND_KEY),
        new BMenuItem("Negative Spin", new BMessage(negative), key, B_CONTROL_KEY),
    };
    for (int i = 0; i < 3; ++i) {
        menu->AddItem(items[i]);
        if (i == marked) items[i]->SetMarked(true);
    }
    menu->SetRadioMode(true);
}

// Fills an On / Off submenu with "On" marked, then radio mode.
void fill_switch_menu(BMenu* menu, uint32_t on, uint32_t off)
{
    BMenuItem* on_item = new BMenuItem("On", new BMessage(on));
    menu->AddItem(on_item);
    on_item->SetMarked(true);
    menu->AddItem(new BMenuItem("Off", new BMessage(off)));
    menu->SetRadioMode(true);
}

BMenuItem* item_to(BHandler* target, const char* label, uint32_t code, char shortcut = 0, uint32_t modifiers = 0)
{
    auto* item = new BMenuItem(label, new BMessage(code), shortcut, modifiers);
    item->SetTarget(target);
    return item;
}

// The camera's items at the end of the View menu: Fit to Window, the views
// along the axes, the triad and the fixed-axis drag (marked as the camera
// starts).
void add_camera_items(BMenu* view, spView* target)
{
    view->AddItem(item_to(target, "Fit to Window", command_code::fit_to_window, 'f', B_CONTROL_KEY));
    BMenu* look = new BMenu("Look Along", B_ITEMS_IN_COLUMN);
    const std::pair<const char*, uint32_t> looks[] = {
        {"+X", command_code::look_plus_x},  {"-X", command_code::look_minus_x}, {"+Y", command_code::look_plus_y},
        {"-Y", command_code::look_minus_y}, {"+Z", command_code::look_plus_z},  {"-Z", command_code::look_minus_z},
    };
    for (const auto& [label, code] : looks) look->AddItem(item_to(target, label, code));
    view->AddItem(new BMenuItem(look));
    BMenuItem* triad = item_to(target, "Orientation Triad", command_code::show_triad);
    view->AddItem(triad);
    triad->SetMarked(target->loop().camera().triad());
    BMenuItem* fixed = item_to(target, "Fixed-Axis Drag", command_code::fixed_axis_drag);
    view->AddItem(fixed);
    fixed->SetMarked(target->loop().camera().fixed_axis_drag());
}

// A box that blocks nothing: information, or a warning for a failure.
void show_box(const std::string& title, const std::string& text, int32_t type = B_WARNING_ALERT)
{
    (new BAlert(title.c_str(), text.c_str(), "Close", nullptr, nullptr, B_WIDTH_AS_USUAL, type))->Go(nullptr);
}

}  // namespace

// --- Construction and quitting ---

spWin::spWin()
    : BWindow(BRect(100, 100, 800, 800), sp_window_title, B_TITLED_WINDOW, 0, 0),
      exports_(std::make_unique<frame_exports>())
{
    // The view reaches past the window's right and bottom edges on purpose:
    // its centre, where the scene is centred, is at (400, 420).
    glView = new spView(BRect(0, 20, 800, 820));
    AddChild(glView);

    BMenuBar* bar = new BMenuBar(BRect(0, 0, 410, 20), "menubar", B_FOLLOW_LEFT_RIGHT_TOP, B_ITEMS_IN_ROW, true);

    BMenu* file = new BMenu("File", B_ITEMS_IN_COLUMN);
    file->AddItem(new BMenuItem("About", new BMessage(B_ABOUT_REQUESTED)));
    file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED)));
    file->SetTargetForItems(be_app);
    bar->AddItem(file);

    BMenu* rotation = new BMenu("Rotation", B_ITEMS_IN_COLUMN);
    BMenu* x_menu = new BMenu("X Rotation", B_ITEMS_IN_COLUMN);
    BMenu* y_menu = new BMenu("Y Rotation", B_ITEMS_IN_COLUMN);
    BMenu* z_menu = new BMenu("Z Rotation", B_ITEMS_IN_COLUMN);
    rotation->AddItem(new BMenuItem(x_menu));
    rotation->AddItem(new BMenuItem(y_menu));
    rotation->AddItem(new BMenuItem(z_menu));
    fill_spin_menu(x_menu, command_code::x_stop, command_code::x_positive, command_code::x_negative, 'x', 1);
    fill_spin_menu(y_menu, command_code::y_stop, command_code::y_positive, command_code::y_negative, 'y', 1);
    fill_spin_menu(z_menu, command_code::z_stop, command_code::z_positive, command_code::z_negative, 'z', 0);
    x_menu->SetTargetForItems(glView);
    y_menu->SetTargetForItems(glView);
    z_menu->SetTargetForItems(glView);
    spin_menus_[0] = x_menu;
    spin_menus_[1] = y_menu;
    spin_menus_[2] = z_menu;
    bar->AddItem(rotation);

    BMenu* model = new BMenu("Model", B_ITEMS_IN_COLUMN);
    BMenu* field = new BMenu("Magnetic Field", B_ITEMS_IN_COLUMN);
    BMenu* current = new BMenu("Current", B_ITEMS_IN_COLUMN);
    model->AddItem(new BMenuItem(field));
    model->AddItem(new BMenuItem(current));
    fill_switch_menu(field, command_code::magnetic_field_on, command_code::magnetic_field_off);
    fill_switch_menu(current, command_code::current_on, command_code::current_off);
    // This targets the two submenu entries only; their On and Off items keep
    // no target, so their messages go to the window, which hands them to the view.
    model->SetTargetForItems(glView);
    bar->AddItem(model);

    // The viewer's own menus, after the original three. Ctrl shortcuts: the
    // Alt letters belong to the menu titles and the spin items.
    BMenu* lines = new BMenu("Lines", B_ITEMS_IN_COLUMN);
    field_lines_item_ = item_to(glView, "Field Lines", command_code::field_lines);
    lines->AddItem(field_lines_item_);
    // The lines seeded by a click.
    lines->AddItem(item_to(glView, "Seed Line at Next Click", command_code::seed_next_click));
    lines->AddItem(item_to(glView, "Clear Seeded Lines", command_code::clear_seeds));
    bar->AddItem(lines);

    BMenu* data = new BMenu("Data", B_ITEMS_IN_COLUMN);
    data->AddItem(item_to(this, "Export...", command_code::export_frame));
    data->AddItem(item_to(this, "Export for ParaView...", command_code::export_paraview));
    bar->AddItem(data);

    BMenu* view = new BMenu("View", B_ITEMS_IN_COLUMN);
    view->AddItem(item_to(glView, "Reset View", command_code::reset_view, '0', B_CONTROL_KEY));
    BMenuItem* zoom_in_item = item_to(glView, "Zoom In", command_code::zoom_in, '+', B_CONTROL_KEY);
    zoom_in_item->SetSecondShortcut('=', B_CONTROL_KEY);
    view->AddItem(zoom_in_item);
    view->AddItem(item_to(glView, "Zoom Out", command_code::zoom_out, '-', B_CONTROL_KEY));
    centre_item_ = item_to(glView, "Centre the Model", command_code::centre_model);
    view->AddItem(centre_item_);
    colour_item_ = item_to(glView, "Colour by Magnitude", command_code::colour_by_magnitude);
    view->AddItem(colour_item_);
    // Off at start, unmarked, unless started with --show-settings.
    BMenuItem* settings_item = item_to(this, "Show Settings", command_code::show_settings, 'I', B_CONTROL_KEY);
    view->AddItem(settings_item);
    show_settings_ = render_loop::start_show_status();
    settings_item->SetMarked(show_settings_);
    view->AddItem(item_to(this, "Save Picture...", command_code::save_picture));
    view->AddItem(item_to(this, "Save View State...", command_code::save_view_state));
    view->AddItem(item_to(this, "Open View State...", command_code::open_view_state));
    // After Escape: the drawing thread again.
    view->AddItem(item_to(glView, "Resume Drawing", command_code::resume_drawing, 'r', B_CONTROL_KEY));
    view->AddItem(item_to(this, "Colour Range...", command_code::colour_range));
    view->AddItem(item_to(this, "Record Turntable...", command_code::record_turntable));
    add_camera_items(view, glView);
    bar->AddItem(view);

    // The probe's menu: the probes as text, the pins.
    BMenu* edit = new BMenu("Edit", B_ITEMS_IN_COLUMN);
    edit->AddItem(item_to(this, "Copy", command_code::copy_probes, 'c', B_CONTROL_KEY));
    edit->AddItem(item_to(glView, "Clear Pins", command_code::clear_pins));
    bar->AddItem(edit);

    BMenu* help = new BMenu("Help", B_ITEMS_IN_COLUMN);
    help->AddItem(item_to(this, "Keys...", command_code::show_keys));
    help->AddItem(item_to(be_app, "About", B_ABOUT_REQUESTED));
    bar->AddItem(help);

    AddChild(bar);

    picture_panel_ = std::make_unique<BFilePanel>(B_SAVE_PANEL, this, BMessage(command_code::save_picture_to),
                                                  "Save Picture", "PNG pictures (*.png)", "png");
    // A name ending in .vti gets the field sampled on the export tool's grid
    // of 21 points each way, not the frame: the filters say so.
    export_panel_ = std::make_unique<BFilePanel>(
        B_SAVE_PANEL, this, BMessage(command_code::export_frame_to), "Export the Frame",
        "VTK PolyData: the frame (*.vtp);;VTK ImageData: not the frame, the field on a 21 x 21 x 21 grid (*.vti)",
        "vtp");
    state_save_panel_ = std::make_unique<BFilePanel>(B_SAVE_PANEL, this, BMessage(command_code::save_view_state_to),
                                                     "Save View State", "View states (*.state)", "state");
    state_open_panel_ = std::make_unique<BFilePanel>(B_OPEN_PANEL, this, BMessage(command_code::open_view_state_from),
                                                     "Open View State", "View states (*.state);;All files (*)", "");
    dialogs_ = std::make_unique<view_dialogs>(*this, *glView, *exports_);
    // gl_sp --state FILE: its camera (its settings are in place already).
    if (const view_state* state = start_view_state()) {
        glView->loop().set_saved_camera(state->camera);
        MarkCamera();
    }
    probe_panel_ = std::make_unique<BTextPanel>("gl_sp: probe");
    SetPulseRate(status_pulse);
}

spWin::~spWin() = default;

bool spWin::QuitRequested()
{
    pictures_.cancel_all();
    // An export in progress stops and leaves no file behind.
    exports_->stop_all();
    dialogs_->stop_all();
    glView->ExitThreads();
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}

// --- The window's commands ---

void spWin::DispatchMessage(BMessage* message, BHandler* target)
{
    // A quit request may end and delete the window: nothing after it.
    if (message->what == B_QUIT_REQUESTED) {
        BWindow::DispatchMessage(message, target);
        return;
    }
    BWindow::DispatchMessage(message, target);
    UpdateStatus();
}

void spWin::MessageReceived(BMessage* message)
{
    if (dialogs_->handle(message)) return;
    switch (message->what) {
    case command_code::show_settings: {
        show_settings_ = !show_settings_;
        glView->loop().set_show_status(show_settings_);
        void* source = nullptr;
        if (message->FindPointer("source", &source) == B_OK && source)
            static_cast<BMenuItem*>(source)->SetMarked(show_settings_);
        return;
    }
    case command_code::save_picture: picture_panel_->Show("gl_sp.png"); return;
    case command_code::export_frame: export_panel_->Show("gl_sp.vtp"); return;
    case command_code::save_picture_to: {
        std::string path;
        if (message->FindString("path", &path) == B_OK) SavePicture(path);
        return;
    }
    case command_code::export_frame_to: {
        std::string path;
        if (message->FindString("path", &path) == B_OK)
            exports_->start(path, command_code::export_done, glView->loop().marks().seeds());
        return;
    }
    case command_code::save_view_state: state_save_panel_->Show("gl_sp.state"); return;
    case command_code::open_view_state: state_open_panel_->Show(); return;
    case command_code::save_view_state_to: {
        std::string path, error;
        if (message->FindString("path", &path) == B_OK &&
            !save_view_state(path, current_view_state(*glView, *this), error))
            show_box("Save View State", error);
        return;
    }
    case command_code::open_view_state_from: {
        std::string path;
        if (message->FindString("path", &path) == B_OK) OpenViewState(path);
        return;
    }
    case command_code::show_keys: show_box("Keys", keys_box_text().c_str(), B_INFO_ALERT); return;
    case command_code::probes_changed:
        UpdateProbePanel(true);
        probe_panel_->Show();
        return;
    case command_code::copy_probes:
        UpdateProbePanel(true);
        set_clipboard_text(probe_panel_->Text());
        return;
    default: BWindow::MessageReceived(message); return;
    }
}

void spWin::UpdateStatus()
{
    // The check marks that follow settings a key can change too.
    const display_values values = read_display_values();
    if (field_lines_item_->IsMarked() != values.field_lines) field_lines_item_->SetMarked(values.field_lines);
    if (colour_item_->IsMarked() != values.color_by_magnitude) colour_item_->SetMarked(values.color_by_magnitude);
    UpdateProbePanel(false);

    // The title stays the one fixed line; the status text is kept for the
    // view to show.
    if (!show_settings_) {
        status_text_.clear();
        return;
    }
    const render_loop& loop = glView->loop();
    view_status status;
    status.settings = values;
    status.x_spin = loop.xSpin.load(std::memory_order_relaxed);
    status.y_spin = loop.ySpin.load(std::memory_order_relaxed);
    status.z_spin = loop.zSpin.load(std::memory_order_relaxed);
    status.stopped = loop.exitFlag.load(std::memory_order_relaxed);
    status.frames_per_second = loop.frames_per_second();
    status.frame_progress = loop.frame_progress();
    status_text_ = status_line(status);
}

void spWin::SavePicture(const std::string& path)
{
    // The dialog has just gone from the screen: let the view draw the part
    // it covered again before the picture is read.
    render_loop& loop = glView->loop();
    // Two frames: the first may have begun while the dialog was still on
    // the screen. The second is asked for as soon as the first is shown, so
    // that an idle loop does not sleep before it.
    const uint64_t shown = loop.frames_shown();
    loop.request_repaint();
    bool asked_again = false;
    const bigtime_t start = system_time();
    while (loop.frames_shown() < shown + 2 && !loop.exitFlag.load() && system_time() - start < repaint_wait) {
        if (!asked_again && loop.frames_shown() >= shown + 1) {
            loop.request_repaint();
            asked_again = true;
        }
        snooze(10000);
    }

    // What the view shows: its frame cut to the window's content area.
    BRect area = glView->Frame();
    const BRect bounds = Bounds();
    if (area.right > bounds.right) area.right = bounds.right;
    if (area.bottom > bounds.bottom) area.bottom = bounds.bottom;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (ReadContentPixels(area, &width, &height, &rgb) != B_OK) {
        show_box("Save Picture", "cannot save '" + path + "': the window system gives no picture of the view");
        return;
    }
    // Written off this thread: a FIFO may wait for its reader for as long as
    // it likes. A failure comes back to the application as a box.
    pictures_.start(path, width, height, std::move(rgb), command_code::save_picture_done);
}

void spWin::OpenViewState(const std::string& path)
{
    std::string error;
    if (!open_view_state(path, *glView, error)) {
        show_box("Open View State", error);
        return;
    }
    MarkCamera();
}

void spWin::MarkCamera()
{
    const render_loop& loop = glView->loop();
    const float rates[3] = {loop.xSpin.load(std::memory_order_relaxed), loop.ySpin.load(std::memory_order_relaxed),
                            loop.zSpin.load(std::memory_order_relaxed)};
    for (int axis = 0; axis < 3; ++axis) {
        // The items are No, Positive and Negative Spin, in that order.
        const int32_t index = rates[axis] > 0.0f ? 1 : rates[axis] < 0.0f ? 2 : 0;
        if (BMenuItem* item = spin_menus_[axis]->ItemAt(index)) item->SetMarked(true);
    }
    centre_item_->SetMarked(loop.centre_model());
}

void spWin::UpdateProbePanel(bool changed)
{
    // The probes' values follow the model parameter n.
    const int32_t n = read_setting(setting::n);
    if (!changed && n == probe_panel_n_) return;
    probe_panel_n_ = n;
    probe_panel_->SetText(glView->loop().marks().panel_text(n));
}
