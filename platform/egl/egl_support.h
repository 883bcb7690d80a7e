#pragma once

// Helpers the EGL module's sources share. This header includes EGL's own
// headers (and with them Xlib's macros), so only platform/egl/*.cpp include it;
// the module's public headers carry EGL handles as void*.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace gl_sp_egl {

// "EGL error 0x3003" for the calling thread's last EGL error.
std::string egl_error_text();

// Whether a space-separated extension list holds `name` as a whole word.
bool has_extension(const char* list, const char* name);

// A GL entry point of the current context by name. The module never calls GL
// by name, so it serves executables that link the real GL and ones that link
// the recording GL alike.
template <typename F>
F gl_entry(const char* name)
{
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

}  // namespace gl_sp_egl
