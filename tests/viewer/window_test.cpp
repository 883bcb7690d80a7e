// The main window: its layout, the menu tree with labels, messages, shortcuts,
// marks, radio mode and targets, and menus and keys through the real UI path.

#include "tests/support/frame_sink.h"
#include "tests/support/wait.h"
#include "tests/support/watchdog.h"

#include "render/settings/display_settings.h"
#include "viewer/commands.h"
#include "viewer/spView.h"
#include "viewer/spWin.h"

#include "platform/Application.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "tests/support/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using test_support::pause;
using test_support::wait_until;

namespace {

// Gives each test its own application and window, with the display settings put back to their
// defaults before and after. Commands are handled asynchronously, so the tests poll with
// wait_until() for an effect and use a fixed pause() where they must show that nothing happened.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are global and outlive a test; a leftover rez of 12, say, would break a
        // test that expects 11 at the start.
        reset_display_settings();
        app = new BApplication("application/x-vnd.gl-sp-test");
        window = new spWin();
        view = window->glView;
        // The bar is found by type among the window's children, so its position there does not
        // matter. It stays null if there is none, and menu() and item() need it set.
        for (int32_t i = 0; i < window->CountChildren(); ++i) {
            if (auto* b = dynamic_cast<BMenuBar*>(window->ChildAt(i))) bar = b;
        }
        window->Show();
    }
    void TearDown() override
    {
        // The window is locked because Quit() must be called with the lock held; Quit() also
        // destroys the window, which is why there is no delete for it. The application goes last,
        // the reverse of the order in SetUp().
        window->Lock();
        window->QuitRequested();
        window->Quit();
        pause(50);
        delete app;
        reset_display_settings();
    }
    // Searches the bar's own menus by name first, then one level deeper, so a top menu wins over a
    // submenu of the same name. Entries without a submenu are skipped, and an unknown name gives
    // null.
    BMenu* menu(const char* name)
    {
        for (int32_t i = 0; i < bar->CountItems(); ++i) {
            BMenu* m = bar->ItemAt(i)->Submenu();
            if (m && std::string(m->Name()) == name) return m;
        }
        // A submenu of a menu of the bar (View > Look Along).
        for (int32_t i = 0; i < bar->CountItems(); ++i) {
            BMenu* m = bar->ItemAt(i)->Submenu();
            for (int32_t j = 0; m && j < m->CountItems(); ++j) {
                BMenu* sub = m->ItemAt(j)->Submenu();
                if (sub && std::string(sub->Name()) == name) return sub;
            }
        }
        return nullptr;
    }
    // Finds an item by the label of its menu and its own label, since labels such as "On" and "No
    // Spin" occur in several menus. bar->FindItem() searches nested menus too, which is how "X
    // Rotation" under Rotation is reached; then just the direct items of that menu are compared.
    // Null if either is missing.
    BMenuItem* item(const char* submenu, const char* label)
    {
        BMenuItem* holder = bar->FindItem(submenu);
        if (!holder || !holder->Submenu()) return nullptr;
        BMenu* m = holder->Submenu();
        for (int32_t i = 0; i < m->CountItems(); ++i) {
            if (std::string(m->ItemAt(i)->Label()) == label) return m->ItemAt(i);
        }
        return nullptr;
    }

    // Built with the fixture and destroyed after TearDown(), so a hang while the window opens or
    // closes is caught as well as one in a test body.
    test_support::watchdog dog{"a window test hung", 30};
    BApplication* app = nullptr;
    spWin* window = nullptr;
    spView* view = nullptr;
    BMenuBar* bar = nullptr;
};

}  // namespace

// The view starts 20 below the top, under the bar, and reaches 100 past the right edge and 120
// past the bottom of the 700 by 700 window. Those margins must survive a resize.
TEST_F(MainWindow, LayoutTitleAndTheViewThatReachesPastTheWindow)
{
    EXPECT_EQ(test_window_title(window), sp_window_title);
    EXPECT_NE(std::string(sp_window_title).find("gl_sp"), std::string::npos);
    EXPECT_EQ(std::string(sp_window_title).substr(std::strlen(sp_window_title) - 6), " [+/-]");
    EXPECT_EQ(window->Bounds().Width(), 700);
    EXPECT_EQ(window->Bounds().Height(), 700);
    EXPECT_EQ(view->Frame(), BRect(0, 20, 800, 820));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Frame(), BRect(0, 0, 410, 20));
    EXPECT_EQ(window->KeyView(), view);

    test_resize_window(window, 900, 800);
    // Growing by 200 and 100 moves the view's far corner from (800, 820) to (1000, 920). The bar
    // gains the same 200, from 410 to 610, but keeps its height.
    ASSERT_TRUE(wait_until([&] { return view->Frame() == BRect(0, 20, 1000, 920); }, 2000))
        << "the view keeps its margins past the window";
    EXPECT_EQ(bar->Frame().right, 610);
    EXPECT_EQ(bar->Frame().bottom, 20);
}

// Checks the tree against two tables: items holds the radio choices, own the plain commands. The
// counts asserted in between catch an entry added to a menu but not to a table.
TEST_F(MainWindow, MenuTree)
{
    const struct {
        const char* menu;
        const char* label;
        uint32_t code;
        char shortcut;
        // Compared with what Shortcut() reports: 2 is the command key, shown as Alt, and 4 the
        // control key, shown as Ctrl.
        uint32_t modifiers;
        bool marked;
        const char* shown;
    } items[] = {
        {"X Rotation", "No Spin", command_code::x_stop, 0, 0, false, ""},
        {"X Rotation", "Positive Spin", command_code::x_positive, 'x', 2, true, "Alt+X"},
        {"X Rotation", "Negative Spin", command_code::x_negative, 'x', 4, false, "Ctrl+X"},
        {"Y Rotation", "No Spin", command_code::y_stop, 0, 0, false, ""},
        {"Y Rotation", "Positive Spin", command_code::y_positive, 'y', 2, true, "Alt+Y"},
        {"Y Rotation", "Negative Spin", command_code::y_negative, 'y', 4, false, "Ctrl+Y"},
        {"Z Rotation", "No Spin", command_code::z_stop, 0, 0, true, ""},
        {"Z Rotation", "Positive Spin", command_code::z_positive, 'z', 2, false, "Alt+Z"},
        {"Z Rotation", "Negative Spin", command_code::z_negative, 'z', 4, false, "Ctrl+Z"},
        {"Magnetic Field", "On", command_code::magnetic_field_on, 0, 0, true, ""},
        {"Magnetic Field", "Off", command_code::magnetic_field_off, 0, 0, false, ""},
        {"Current", "On", command_code::current_on, 0, 0, true, ""},
        {"Current", "Off", command_code::current_off, 0, 0, false, ""},
    };
    // The original three menus, then the viewer's Lines, Data, View, Edit and
    // Help; each title with its mnemonic, none on X, Y or Z (the spin
    // shortcuts' Alt letters).
    const char* titles[] = {"File", "Rotation", "Model", "Lines", "Data", "View", "Edit", "Help"};
    ASSERT_EQ(bar->CountItems(), 8);
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(bar->ItemAt(i)->Label(), titles[i]);
        EXPECT_EQ(test_item_text_in_ui(bar->ItemAt(i)), std::string("&") + titles[i]);
    }

    BMenu* file = menu("File");
    ASSERT_EQ(file->CountItems(), 2);
    EXPECT_STREQ(file->ItemAt(0)->Label(), "About");
    EXPECT_EQ(file->ItemAt(0)->Message()->what, static_cast<uint32_t>(B_ABOUT_REQUESTED));
    EXPECT_STREQ(file->ItemAt(1)->Label(), "Quit");
    EXPECT_EQ(file->ItemAt(1)->Message()->what, static_cast<uint32_t>(B_QUIT_REQUESTED));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(file->ItemAt(i)->Target(), be_app);

    BMenu* rotation = menu("Rotation");
    ASSERT_EQ(rotation->CountItems(), 3);
    BMenu* model = menu("Model");
    ASSERT_EQ(model->CountItems(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(model->ItemAt(i)->Target(), view);
    EXPECT_STREQ(model->ItemAt(0)->Label(), "Magnetic Field");
    EXPECT_STREQ(model->ItemAt(1)->Label(), "Current");

    // The viewer's own items: label, code, target, shortcut as shown, mark.
    const struct {
        const char* menu;
        const char* label;
        uint32_t code;
        BHandler* target;
        const char* shown;
        bool marked;
    } own[] = {
        {"View", "Reset View", command_code::reset_view, view, "Ctrl+0", false},
        {"View", "Zoom In", command_code::zoom_in, view, "Ctrl++", false},
        {"View", "Zoom Out", command_code::zoom_out, view, "Ctrl+-", false},
        {"View", "Centre the Model", command_code::centre_model, view, "", false},
        {"View", "Colour by Magnitude", command_code::colour_by_magnitude, view, "", false},
        {"Lines", "Field Lines", command_code::field_lines, view, "", false},
        {"Data", "Export...", command_code::export_frame, window, "", false},
        {"Data", "Export for ParaView...", command_code::export_paraview, window, "", false},
        {"View", "Show Settings", command_code::show_settings, window, "Ctrl+I", false},
        {"View", "Save Picture...", command_code::save_picture, window, "", false},
        {"View", "Save View State...", command_code::save_view_state, window, "", false},
        {"View", "Open View State...", command_code::open_view_state, window, "", false},
        {"View", "Resume Drawing", command_code::resume_drawing, view, "Ctrl+R", false},
        {"Edit", "Copy", command_code::copy_probes, window, "Ctrl+C", false},
        {"Edit", "Clear Pins", command_code::clear_pins, view, "", false},
        {"Lines", "Seed Line at Next Click", command_code::seed_next_click, view, "", false},
        {"Lines", "Clear Seeded Lines", command_code::clear_seeds, view, "", false},
        {"View", "Fit to Window", command_code::fit_to_window, view, "Ctrl+F", false},
        {"View", "Orientation Triad", command_code::show_triad, view, "", false},
        {"View", "Fixed-Axis Drag", command_code::fixed_axis_drag, view, "", false},
        {"Look Along", "+X", command_code::look_plus_x, view, "", false},
        {"Look Along", "-X", command_code::look_minus_x, view, "", false},
        {"Look Along", "+Y", command_code::look_plus_y, view, "", false},
        {"Look Along", "-Y", command_code::look_minus_y, view, "", false},
        {"Look Along", "+Z", command_code::look_plus_z, view, "", false},
        {"Look Along", "-Z", command_code::look_minus_z, view, "", false},
        {"View", "Colour Range...", command_code::colour_range, window, "", false},
        {"View", "Record Turntable...", command_code::record_turntable, window, "", false},
        {"Help", "Keys...", command_code::show_keys, window, "", false},
        {"Help", "About", B_ABOUT_REQUESTED, be_app, "", false},
    };
    ASSERT_EQ(menu("Lines")->CountItems(), 3);
    ASSERT_EQ(menu("Data")->CountItems(), 2);
    // Fifteen View rows in the table plus the holder of Look Along make 16; the holder itself is
    // checked by its place, index 13.
    ASSERT_EQ(menu("View")->CountItems(), 16);
    ASSERT_EQ(menu("Look Along")->CountItems(), 6);
    EXPECT_STREQ(menu("View")->ItemAt(13)->Label(), "Look Along");
    // Zoom In answers Ctrl+= too, and shows its first key.
    uint32_t second_modifiers = 0;
    EXPECT_EQ(menu("View")->FindItem("Zoom In")->SecondShortcut(&second_modifiers), '=');
    EXPECT_EQ(second_modifiers, static_cast<uint32_t>(B_CONTROL_KEY));
    ASSERT_EQ(menu("Help")->CountItems(), 2);
    ASSERT_EQ(menu("Edit")->CountItems(), 2);
    for (const auto& c : own) {
        SCOPED_TRACE(std::string(c.menu) + " / " + c.label);
        BMenuItem* it = menu(c.menu)->FindItem(c.label);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->Message()->what, c.code);
        EXPECT_EQ(it->Target(), c.target);
        EXPECT_EQ(test_item_shortcut_text(it), c.shown);
        EXPECT_EQ(it->IsMarked(), c.marked);
        // The mark is kept in the item and again in the widget that shows it, and the two could
        // drift apart, so both are read.
        EXPECT_EQ(test_is_marked_in_ui(it), c.marked);
        EXPECT_FALSE(test_item_is_radio_in_ui(it));
    }

    for (const auto& c : items) {
        SCOPED_TRACE(std::string(c.menu) + " / " + c.label);
        BMenuItem* it = item(c.menu, c.label);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->Message()->what, c.code);
        uint32_t modifiers = 0;
        EXPECT_EQ(it->Shortcut(&modifiers), c.shortcut);
        // The modifiers mean nothing for an item without a shortcut, so the rows with a 0 there
        // are not compared.
        if (c.shortcut) {
            EXPECT_EQ(modifiers, c.modifiers);
        }
        EXPECT_EQ(it->IsMarked(), c.marked);
        EXPECT_EQ(test_is_marked_in_ui(it), c.marked);
        EXPECT_EQ(test_item_shortcut_text(it), c.shown);
        const bool rotation_item = std::string(c.menu).find("Rotation") != std::string::npos;
        // Rotation items go straight to the view. Magnetic Field and Current items have no target
        // of their own; UntargetedModelItemsReachTheView shows that their commands still arrive.
        EXPECT_EQ(it->Target(), rotation_item ? static_cast<BHandler*>(view) : nullptr);
        EXPECT_TRUE(it->Menu()->IsRadioMode());
        EXPECT_TRUE(test_item_is_radio_in_ui(it));
    }
}

// The dialogs of Save Picture and Export say what each kind of file holds:
// an Export name ending in .vti writes the field sampled on a grid, not the
// frame, and its filter says so.
TEST_F(MainWindow, TheFileDialogsSayWhatEachKindOfFileHolds)
{
    struct dialog_case {
        const char* menu;
        const char* label;
        std::vector<std::string> filters;
    };
    const dialog_case cases[] = {
        {"Data",
         "Export...",
         {"VTK PolyData: the frame (*.vtp)", "VTK ImageData: not the frame, the field on a 21 x 21 x 21 grid (*.vti)"}},
        {"View", "Save Picture...", {"PNG pictures (*.png)"}},
    };
    for (const dialog_case& c : cases) {
        SCOPED_TRACE(c.label);
        test_choose_item(menu(c.menu)->FindItem(c.label));
        std::vector<std::string> shown;
        // The predicate stores what it read, so the comparison below uses the very list that ended
        // the wait. A failure here does not end the test, which lets the dialog still be
        // cancelled.
        EXPECT_TRUE(wait_until([&] { return !(shown = test_file_dialog_filters()).empty(); }, 5000)) << "no dialog";
        EXPECT_EQ(shown, c.filters);
        test_cancel_file_dialogs();
        // The next case polls for a non-empty list, so a dialog still open would hand it the
        // filters of this one.
        EXPECT_TRUE(wait_until([&] { return test_file_dialog_filters().empty(); }, 5000)) << "the dialog stayed";
    }
}

// The title never changes. While View > Show Settings is on (off at start)
// the window keeps the status line, brought up to date by every command.
TEST_F(MainWindow, TheStatusLineFollowsEveryCommandWhileShowSettingsIsOnAndTheTitleStays)
{
    // StatusText() is read and copied under the window's lock, because the window may be updating
    // it meanwhile.
    const auto status = [&] {
        window->Lock();
        const std::string text = window->StatusText();
        window->Unlock();
        return text;
    };
    const auto status_has = [&](const char* part) {
        return wait_until([&] { return status().find(part) != std::string::npos; }, 2000);
    };
    BMenuItem* settings = item("View", "Show Settings");
    EXPECT_FALSE(settings->IsMarked());
    // An absence cannot be polled for, so the line is read after a pulse has had time to fill it.
    pause(300);  // a pulse of the window
    EXPECT_EQ(status(), "");
    test_choose_item(settings);
    EXPECT_TRUE(wait_until([&] { return settings->IsMarked(); }, 2000));
    EXPECT_TRUE(status_has("rez 11 |")) << status();
    test_press_key(window, "+");
    EXPECT_TRUE(status_has("rez 12 |")) << status();
    test_choose_item(item("Z Rotation", "Negative Spin"));
    EXPECT_TRUE(status_has("spin x+ y+ z-")) << status();
    test_choose_item(item("Magnetic Field", "Off"));
    // The bar right before J proves that B is gone from the front of the list, not just that J is
    // there.
    EXPECT_TRUE(status_has("| J axes")) << status();

    // 't' and the Lines menu's item flip the same switch; the mark follows both.
    BMenuItem* lines = item("Lines", "Field Lines");
    test_press_key(window, "t");
    EXPECT_TRUE(status_has("J-lines B-lines")) << status();
    EXPECT_TRUE(wait_until([&] { return lines->IsMarked() && test_is_marked_in_ui(lines); }, 2000));
    test_choose_item(lines);
    EXPECT_TRUE(status_has("J-chains B-chains")) << status();
    EXPECT_TRUE(wait_until([&] { return !lines->IsMarked() && !test_is_marked_in_ui(lines); }, 2000));
    BMenuItem* colour = item("View", "Colour by Magnitude");
    test_press_key(window, "c");
    EXPECT_TRUE(wait_until([&] { return colour->IsMarked() && test_is_marked_in_ui(colour); }, 2000));
    EXPECT_EQ(test_window_title(window), sp_window_title);

    // Show Settings off: no status line; on again: the status line.
    test_choose_item(settings);
    EXPECT_TRUE(wait_until([&] { return status().empty(); }, 2000));
    EXPECT_FALSE(settings->IsMarked());
    // The key must work while the line is hidden but not bring it back. Its effect is seen later,
    // when the line returns with n raised from 9 to 10.
    test_press_key(window, "[");
    pause(300);
    EXPECT_EQ(status(), "");
    test_choose_item(settings);
    EXPECT_TRUE(status_has("| n 10 |")) << status();
    EXPECT_TRUE(settings->IsMarked());
    EXPECT_EQ(test_window_title(window), sp_window_title);
}

TEST_F(MainWindow, ChoosingASpinItemSendsItsCodeAndMovesTheMark)
{
    BMenuItem* negative = item("X Rotation", "Negative Spin");
    BMenuItem* positive = item("X Rotation", "Positive Spin");
    test_choose_item(negative);
    ASSERT_TRUE(wait_until([&] { return view->loop().xSpin.load() == -1.0f; }, 2000));
    // Read without a wait, so the items' marks must have moved by the time xSpin reads -1. The
    // marks in the UI may follow later and are waited for.
    EXPECT_TRUE(negative->IsMarked());
    EXPECT_FALSE(positive->IsMarked());
    ASSERT_TRUE(wait_until([&] { return test_is_marked_in_ui(negative) && !test_is_marked_in_ui(positive); }, 2000));
    EXPECT_EQ(view->loop().ySpin.load(), 1.0f);
}

TEST_F(MainWindow, UntargetedModelItemsReachTheView)
{
    // Each choice is waited for before the next. Both menus label their items On and Off, so the
    // two settings are switched separately to show that the commands are not mixed up.
    test_choose_item(item("Current", "Off"));
    ASSERT_TRUE(wait_until([&] { return !setting::render_j.load(); }, 2000));
    test_choose_item(item("Magnetic Field", "Off"));
    ASSERT_TRUE(wait_until([&] { return !setting::render_b.load(); }, 2000));
    test_choose_item(item("Current", "On"));
    ASSERT_TRUE(wait_until([&] { return setting::render_j.load(); }, 2000));
    EXPECT_TRUE(item("Current", "On")->IsMarked());
    EXPECT_FALSE(item("Current", "Off")->IsMarked());
}

TEST_F(MainWindow, ContinuousRunMarksTheMenuItemThatSentIt)
{
    BMenuItem* source = item("Z Rotation", "Positive Spin");
    BMessage run(command_code::continuous_run);
    // The view finds the item to mark through this pointer, the field a menu fills in when it
    // sends a message itself.
    run.AddPointer("source", source);
    window->PostMessage(&run, view);
    ASSERT_TRUE(wait_until([&] { return view->loop().continuousFlag.load(); }, 2000));
    ASSERT_TRUE(wait_until([&] { return source->IsMarked(); }, 2000));
    // The same message again switches the run off. The mark is then read at once, so it has to be
    // cleared before the flag; when switching on it may come after the flag.
    window->PostMessage(&run, view);
    ASSERT_TRUE(wait_until([&] { return !view->loop().continuousFlag.load(); }, 2000));
    EXPECT_FALSE(source->IsMarked());
}

TEST_F(MainWindow, KeysReachTheViewFromTheStart)
{
    ASSERT_TRUE(wait_until([&] { return test_view_has_focus(window, view); }, 2000));
    test_press_key(window, "2");
    ASSERT_TRUE(wait_until([&] { return !setting::render_j.load(); }, 2000));
    test_press_key(window, "+");
    ASSERT_TRUE(wait_until([&] { return setting::rez.load() == 12; }, 2000));
    test_press_key(window, "\xc3\xa9");  // two bytes: dropped
    // Also a fence: keys are handled in order, so once this one has switched the field off, the
    // two-byte key before it has been dealt with and the rez check below means something.
    test_press_key(window, "1");
    ASSERT_TRUE(wait_until([&] { return !setting::render_b.load(); }, 2000));
    EXPECT_EQ(setting::rez.load(), 12);
    // Alt+x is the menu's shortcut, not a key for the view.
    view->loop().xSpin.store(0.0f);
    // The x spin starts at 1, so it was set to 0 first; the return to 1 then comes from the
    // shortcut. follow_jxb staying false shows that the view did not act on x as a key too.
    test_press_key(window, "x", B_COMMAND_KEY);
    ASSERT_TRUE(wait_until([&] { return view->loop().xSpin.load() == 1.0f; }, 2000));
    EXPECT_FALSE(setting::follow_jxb.load());
}
