// Makes a BApplication: with no usable X display it must not come back.
#include "platform/Application.h"

int main()
{
    BApplication app("application/x-vnd.gl_sp-probe");
    return 0;
}
