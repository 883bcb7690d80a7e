/*
 * Carries out the window's commands that need the user's input first. Each works in two steps: one
 * message opens a panel, and the message that panel was built with comes back with the answers and
 * does the work. The view's state is taken when the answer arrives, not when the panel opens, so
 * changes made in between are included. Recordings run in the recorder owned here, while exports
 * go to an object that is only referred to.
 */
#include "viewer/view_dialogs.h"

#include "viewer/colour_range.h"
#include "viewer/commands.h"
#include "viewer/frame_exports.h"
#include "viewer/spView.h"
#include "viewer/view_states.h"

#include "platform/Alert.h"
#include "platform/FilePanel.h"
#include "platform/Message.h"
#include "platform/EntryPanel.h"
#include "platform/Window.h"

#include <string>
#include <unistd.h>

namespace {

// The number of frames offered at first: one every 10 degrees.
constexpr const char* default_frames = "36";

void show_box(const char* title, const std::string& text)
{
    (new BAlert(title, text.c_str(), "Close", nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT))->Go(nullptr);
}

std::string field(const BMessage& message, const char* name)
{
    std::string text;
    message.FindString(name, &text);
    return text;
}

std::string current_folder()
{
    char buffer[4096];
    // getcwd fails when the path does not fit the buffer or the folder is gone; "." then stands
    // for it.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

}  // namespace

// The second string of each field ("low", "high", "frames", "folder") is the key handle reads the
// answer by, so the two must change together.
view_dialogs::view_dialogs(BWindow& window, spView& view, frame_exports& exports)
    : window_(window),
      view_(view),
      exports_(exports),
      colour_panel_(std::make_unique<BEntryPanel>(
          &window, BMessage(command_code::colour_range_to), "Colour Range",
          std::vector<BEntryPanel::field>{{"Low end (empty: from what is drawn)", "low"},
                                         {"High end (empty: from what is drawn)", "high"}})),
      turntable_panel_(std::make_unique<BEntryPanel>(
          &window, BMessage(command_code::record_turntable_to), "Record Turntable",
          std::vector<BEntryPanel::field>{{"Frames (1 to 360)", "frames"}, {"Folder", "folder"}})),
      paraview_panel_(std::make_unique<BFilePanel>(B_SAVE_PANEL, &window, BMessage(command_code::export_paraview_to),
                                                   "Export for ParaView",
                                                   "VTK PolyData and a ParaView script beside it (*.vtp)", "vtp"))
{
}

// Waits until the programs have reacted to SIGTERM and their threads have ended, so destruction
// can take a moment.
view_dialogs::~view_dialogs() { stop_all(); }

bool view_dialogs::handle(BMessage* message)
{
    switch (message->what) {
    case command_code::colour_range: colour_panel_->Show(colour_range_texts()); return true;
    case command_code::colour_range_to: {
        std::string error;
        // A refused range is shown to the user, but the message still counts as handled.
        if (!apply_colour_range(field(*message, "low"), field(*message, "high"), error))
            show_box("Colour Range", error);
        return true;
    }
    case command_code::record_turntable:
        // The texts follow the order of the panel's fields: frames, then folder.
        turntable_panel_->Show({default_frames, current_folder() + "/turntable"});
        return true;
    case command_code::record_turntable_to: {
        std::string frames = field(*message, "frames");
        // Trims blanks at both ends: " 36 " has first 1 and last 2, so two characters from 1 give
        // "36". A text of blanks alone must be caught, as substr would throw for npos.
        const size_t first = frames.find_first_not_of(' ');
        frames =
            first == std::string::npos ? std::string() : frames.substr(first, frames.find_last_not_of(' ') + 1 - first);
        // Returns at once; success or failure arrives later as a turntable_done message, also for
        // an empty folder.
        recorder_.start(current_view_state(view_, window_), frames, field(*message, "folder"),
                        command_code::turntable_done);
        return true;
    }
    case command_code::export_paraview: paraview_panel_->Show("gl_sp.vtp"); return true;
    case command_code::export_paraview_to: {
        std::string path;
        // Without a path nothing is exported, yet the message is still reported as handled.
        if (message->FindString("path", &path) == B_OK)
            exports_.start(path, command_code::export_done, view_.loop().marks().seeds(),
                           current_view_state(view_, window_));
        return true;
    }
    // False tells the caller that the message is not one of these and is still unhandled.
    default: return false;
    }
}

// Ends the recordings only; exports in progress are not touched here.
void view_dialogs::stop_all() { recorder_.stop_all(); }
