#include "viewer/spWin.h"

#include "viewer/commands.h"
#include "viewer/spView.h"

#include "platform/Application.h"
#include "platform/InterfaceDefs.h"
#include "platform/Menu.h"
#include "platform/Message.h"

const char* const sp_window_title =
    "gl_sp: B, J and J x B of the electromagnetic-knot ball lightning model (the gl_sp project) [+/-]";

namespace {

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

}  // namespace

spWin::spWin() : BWindow(BRect(100, 100, 800, 800), sp_window_title, B_TITLED_WINDOW, 0, 0)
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

    AddChild(bar);
}

spWin::~spWin() = default;

bool spWin::QuitRequested()
{
    glView->ExitThreads();
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}
