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

    // Runs in the application's thread; the box holds it until dismissed,
    // while the window and the drawing go on.
    void AboutRequested() override;

    spWin* mainWindow;  // goes away by itself when it quits; never deleted here
};

extern const char* const sp_app_signature;
extern const char* const sp_about_text;
