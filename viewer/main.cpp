// gl_sp: the viewer. Takes no arguments; the picture is its only output.

#include "viewer/spApp.h"

int main()
{
    spApp app;
    app.Run();
    return 0;
}
