#pragma once

// The real GL's table: every call of gl/gl_calls.h straight to the entry
// point of that name in libOpenGL, the driver of the context current on the
// calling thread. Linking this library links libOpenGL.

#include "gl/gl_table.h"

const gl_table& system_gl();
