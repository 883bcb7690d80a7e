#pragma once

// spWin: the viewer's one window, the GL view below a menu bar with the File,
// Rotation and Model menus. Closing it stops the view's threads and asks the
// application to quit.

#include "platform/Window.h"

class spView;

class spWin : public BWindow {
public:
    // Makes the view (whose threads start as it is added) and then the menus.
    // Does not show the window.
    spWin();
    ~spWin() override;

    // Called with the window locked by the calling thread: the window's own
    // for the close control, the application's for File > Quit.
    bool QuitRequested() override;

    spView* glView;
};

// The window's title.
extern const char* const sp_window_title;
