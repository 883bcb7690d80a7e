#pragma once

// spWin: the viewer's one window, the GL view below a menu bar with the File,
// Rotation and Model menus of the original program and the viewer's own
// Lines, Data, View and Help menus. Its title is one fixed line. Closing it
// stops the view's threads and asks the application to quit.
//
// The window also keeps the status line (viewer/status_line.h) as text while
// "Show Settings" is on (off at start): it is brought up to date after every
// message the window handles (each key and menu command) and on a pulse four
// times a second (the frame rate, a long frame's progress). It answers "Save
// Picture..." and "Export..." with file dialogs that block nothing, and
// "Keys..." with the key table in a box that blocks nothing. It writes
// pictures off its own thread (viewer/picture_writer.h) and runs its exports
// on threads of their own (viewer/frame_exports.h); closing the window or
// quitting stops them.

#include "viewer/picture_writer.h"

#include "platform/Window.h"

#include <memory>
#include <string>

class BFilePanel;
class BMenu;
class BMenuItem;
class BTextPanel;
class frame_exports;
class view_dialogs;
class spView;

class spWin : public BWindow {
public:
    // Makes the view (whose threads start as it is added) and then the menus.
    // Does not show the window.
    spWin();
    ~spWin() override;

    // Called with the window locked by the calling thread: the window's own
    // for the close control, the application's for File > Quit. Gives up a
    // Save Picture that still waits (for a FIFO's reader, say).
    bool QuitRequested() override;
    // The window's own commands (Show Settings, Save Picture, Export, Keys).
    void MessageReceived(BMessage* message) override;
    // Every message, then the status line and the check marks that follow
    // settings (Field Lines, Colour by Magnitude).
    void DispatchMessage(BMessage* message, BHandler* target) override;

    spView* glView;

    // The status line while "Show Settings" is on, else empty. With the
    // window locked.
    const std::string& StatusText() const { return status_text_; }

private:
    void UpdateStatus();
    // The probe panel's text, made again when `changed` or n changed.
    void UpdateProbePanel(bool changed);
    void SavePicture(const std::string& path);
    // Open View State: the file's settings and camera, and the marks that
    // show them (the spins, Centre the Model).
    void OpenViewState(const std::string& path);
    void MarkCamera();

    bool show_settings_ = false;
    std::string status_text_;
    BMenuItem* field_lines_item_ = nullptr;
    BMenuItem* colour_item_ = nullptr;
    BMenuItem* centre_item_ = nullptr;
    BMenu* spin_menus_[3] = {nullptr, nullptr, nullptr};  // X, Y, Z Rotation
    std::unique_ptr<BFilePanel> picture_panel_;
    std::unique_ptr<BFilePanel> export_panel_;
    std::unique_ptr<BFilePanel> state_save_panel_;
    std::unique_ptr<BFilePanel> state_open_panel_;
    picture_writer pictures_;
    std::unique_ptr<frame_exports> exports_;   // Data > Export..., each on a thread of its own
    std::unique_ptr<BTextPanel> probe_panel_;  // the probe, the pins and the seeds
    int32_t probe_panel_n_ = -1;               // the n of its text
    std::unique_ptr<view_dialogs> dialogs_;    // Colour Range, Record Turntable, Export for ParaView
};

// The window's title: the program, its author and their address, ending in
// " [+/-]". It never changes.
extern const char* const sp_window_title;
