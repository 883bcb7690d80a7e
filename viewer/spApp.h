#pragma once

// spApp: the application object. It makes and shows the main window, answers
// the about request with a small box, and leaves quitting to the standard
// quit handling that the window's QuitRequested feeds.

#include "platform/Application.h"

class spWin;

class spApp : public BApplication {
public:
    spApp();
    ~spApp() override;

    // Runs in the application's thread; the box holds it (the next
    // application message waits) until dismissed, while the window, its
    // menus, keys and close control and the drawing go on.
    void AboutRequested() override;
    // The end of Data > Export... and of View > Save Picture...: a box with
    // the write's one line when it failed (the window may be gone by then;
    // the application is not).
    void MessageReceived(BMessage* message) override;

    spWin* mainWindow;  // goes away by itself when it quits; never deleted here
};

extern const char* const sp_app_signature;
extern const char* const sp_about_text;
