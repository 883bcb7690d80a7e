#pragma once

// The window's dialogs for View > Colour Range..., View > Record
// Turntable... and Data > Export for ParaView...: the panels, what their
// answers do, and the recordings in progress (viewer/colour_range.h,
// viewer/turntable_recorder.h, viewer/frame_exports.h).
//
// Every member is for the window's thread, with the window locked.

#include <cstdint>
#include <memory>

#include "viewer/turntable_recorder.h"

class BFilePanel;
class BMessage;
class BEntryPanel;
class BWindow;
class frame_exports;
class spView;

class view_dialogs {
public:
    // The panels answer `window`; exports go through `exports`, which must
    // outlive this.
    view_dialogs(BWindow& window, spView& view, frame_exports& exports);
    ~view_dialogs();
    view_dialogs(const view_dialogs&) = delete;
    view_dialogs& operator=(const view_dialogs&) = delete;

    // Handles the commands above and their answers; false for any other.
    bool handle(BMessage* message);
    // Ends the recordings in progress (quitting): no partial file is left.
    void stop_all();

private:
    BWindow& window_;
    spView& view_;
    frame_exports& exports_;
    std::unique_ptr<BEntryPanel> colour_panel_;
    std::unique_ptr<BEntryPanel> turntable_panel_;
    std::unique_ptr<BFilePanel> paraview_panel_;
    turntable_recorder recorder_;
};
