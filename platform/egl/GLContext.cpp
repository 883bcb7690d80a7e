// EGL for BGLView: a legacy compatibility-profile desktop GL context (2.1),
// RGB 8 bit, depth, on an X11 window surface or, headless, on a pbuffer of
// Mesa's surfaceless platform. GL calls go through eglGetProcAddress so the
// library never links a GL of its own.

#include "platform/egl/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <vector>

#include "platform/InterfaceDefs.h"

namespace gl_sp_egl {

namespace {

using ViewportFn = void (*)(int x, int y, int width, int height);

// eglGetError() reports the calling thread's latest EGL call and resets the code, so this has to
// run before any other EGL call.
std::string eglErrorText(const char* what)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, unsigned(eglGetError()));
    return buf;
}

// The config whose colour sizes match exactly (an 8-8-8 config without alpha
// fits a 24-bit X visual; one with alpha may not).
EGLConfig chooseConfig(EGLDisplay display, EGLint surfaceType, uint32_t options)
{
    // EGL treats the colour, alpha, depth and stencil sizes as minimums. Asking for 0 alpha bits
    // therefore still lets configs with alpha through, and the loop below has to sort them out.
    const EGLint attribs[] = {
        EGL_SURFACE_TYPE, surfaceType,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
        EGL_ALPHA_SIZE, (options & BGL_ALPHA) ? 8 : 0,
        EGL_DEPTH_SIZE, (options & BGL_DEPTH) ? 24 : 0,
        EGL_STENCIL_SIZE, (options & BGL_STENCIL) ? 8 : 0,
        EGL_NONE,
    };
    EGLint count = 0;
    // With a null array this only counts the matches; the second call fills an array of that size.
    if (!eglChooseConfig(display, attribs, nullptr, 0, &count) || count == 0)
        return nullptr;
    std::vector<EGLConfig> configs(size_t(count), nullptr);
    eglChooseConfig(display, attribs, configs.data(), count, &count);
    // EGL lists deeper colour first, so a 10-10-10 config can precede an 8-8-8 one. The loop
    // passes over it, and also over 8-8-8 with 8 alpha bits unless BGL_ALPHA is set.
    for (EGLConfig c : configs) {
        EGLint r, g, b, a;
        eglGetConfigAttrib(display, c, EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, c, EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, c, EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, c, EGL_ALPHA_SIZE, &a);
        if (r == 8 && g == 8 && b == 8 && (a == 0 || (options & BGL_ALPHA)))
            return c;
    }
    // With no exact match, EGL's own first choice is still usable for rendering.
    return configs[0];
}

}  // namespace

struct GLContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    bool pbuffer = false;
    int pbufferWidth = 0, pbufferHeight = 0;
    // -1 equals no real surface size, so the first makeCurrent() sets the viewport.
    int viewportWidth = -1, viewportHeight = -1;
    bool intervalSet = false;
    ViewportFn viewport = nullptr;

    // The surface is at least 1 x 1, but the size remembered is the one asked for. A request for 0
    // x 0 makes a 1 x 1 pbuffer and records 0 x 0, so a later makeCurrent(640, 480) sees a
    // difference and replaces it.
    bool makePbuffer(int width, int height)
    {
        const EGLint attribs[] = {EGL_WIDTH, width < 1 ? 1 : width, EGL_HEIGHT,
                                  height < 1 ? 1 : height, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, attribs);
        pbufferWidth = width;
        pbufferHeight = height;
        return surface != EGL_NO_SURFACE;
    }
};

GLContext::GLContext() : fImpl(new Impl) {}

GLContext::~GLContext()
{
    Impl& d = *fImpl;
    // create() leaves the display unset when it fails before initialisation, and then there is
    // nothing to undo. After later failures the checks below free just the parts that were made.
    if (d.display == EGL_NO_DISPLAY)
        return;
    // EGL puts off destroying a context or surface that is still current, so it is unbound first
    // if this thread has it.
    if (eglGetCurrentContext() == d.context)
        eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (d.surface != EGL_NO_SURFACE)
        eglDestroySurface(d.display, d.surface);
    if (d.context != EGL_NO_CONTEXT)
        eglDestroyContext(d.display, d.context);
    // The display stays initialised: other views share it.
}

std::unique_ptr<GLContext> GLContext::create(void* x11Display, unsigned long window, int width,
                                             int height, uint32_t options, std::string* error)
{
    // Owned from the start, so each early return cleans up through the destructor.
    std::unique_ptr<GLContext> gl(new GLContext);
    Impl& d = *gl->fImpl;
    // The error text is read before the destructor of gl runs, whose EGL calls would replace the
    // error code.
    auto fail = [&](const char* what) {
        if (error)
            *error = eglErrorText(what);
        return nullptr;
    };
    d.pbuffer = x11Display == nullptr;
    if (d.pbuffer) {
        d.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                          nullptr);
    } else {
        d.display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x11Display, nullptr);
    }
    if (d.display == EGL_NO_DISPLAY)
        return fail("eglGetPlatformDisplay");
    if (!eglInitialize(d.display, nullptr, nullptr)) {
        // Makes the destructor skip its EGL calls on a display that was not initialised.
        d.display = EGL_NO_DISPLAY;
        return fail("eglInitialize");
    }
    // EGL's default API is OpenGL ES, so without this eglCreateContext would not make a desktop GL
    // context.
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail("eglBindAPI(EGL_OPENGL_API)");
    d.config = chooseConfig(d.display, d.pbuffer ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT, options);
    if (!d.config)
        return fail("eglChooseConfig");
    const EGLint contextAttribs[] = {
        EGL_CONTEXT_MAJOR_VERSION, 2,
        EGL_CONTEXT_MINOR_VERSION, 1,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE,
    };
    d.context = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, contextAttribs);
    if (d.context == EGL_NO_CONTEXT)
        return fail("eglCreateContext");
    if (d.pbuffer) {
        if (!d.makePbuffer(width, height))
            return fail("eglCreatePbufferSurface");
    } else {
        const EGLint surfaceAttribs[] = {EGL_RENDER_BUFFER, EGL_BACK_BUFFER, EGL_NONE};
        d.surface = eglCreateWindowSurface(d.display, d.config, EGLNativeWindowType(window),
                                           surfaceAttribs);
        if (d.surface == EGL_NO_SURFACE)
            return fail("eglCreateWindowSurface");
    }
    // Looked up once and checked here, because makeCurrent() calls the pointer without a test.
    d.viewport = reinterpret_cast<ViewportFn>(eglGetProcAddress("glViewport"));
    if (!d.viewport)
        return fail("eglGetProcAddress(glViewport)");
    return gl;
}

bool GLContext::makeCurrent(int width, int height)
{
    Impl& d = *fImpl;
    eglBindAPI(EGL_OPENGL_API);  // the bound API is per thread
    // Only the headless case follows the arguments. With a 640 x 480 pbuffer, 800 x 600 rebuilds
    // it, while 0 x 600 keeps it. An old pbuffer that is still current stays alive in EGL until
    // eglMakeCurrent below replaces it.
    if (d.pbuffer && (width != d.pbufferWidth || height != d.pbufferHeight) && width > 0 &&
        height > 0) {
        eglDestroySurface(d.display, d.surface);
        if (!d.makePbuffer(width, height))
            return false;
    }
    if (!eglMakeCurrent(d.display, d.surface, d.surface, d.context))
        return false;
    // eglSwapInterval acts on the current context's surface, so it has to wait until one is bound.
    // Interval 0 means swaps do not wait for the display's refresh.
    if (!d.intervalSet) {
        eglSwapInterval(d.display, 0);
        d.intervalSet = true;
    }
    // The size is asked of the surface itself, since an X11 window's surface follows the window
    // and not the arguments. While the size stays the same, a viewport set by the drawing code is
    // left alone.
    EGLint w = 0, h = 0;
    eglQuerySurface(d.display, d.surface, EGL_WIDTH, &w);
    eglQuerySurface(d.display, d.surface, EGL_HEIGHT, &h);
    if (w != d.viewportWidth || h != d.viewportHeight) {
        d.viewport(0, 0, w, h);
        d.viewportWidth = w;
        d.viewportHeight = h;
    }
    return true;
}

void GLContext::release()
{
    // Needed on the thread that holds the context before another thread can make it current.
    eglMakeCurrent(fImpl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void GLContext::swapBuffers()
{
    // Expects the context to be current on the calling thread. On a pbuffer EGL defines the swap
    // as having no effect.
    eglSwapBuffers(fImpl->display, fImpl->surface);
}

}  // namespace gl_sp_egl
