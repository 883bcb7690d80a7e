/* A preload library that counts the frames a GL program shows: it wraps
 * eglSwapBuffers and, about once a second, appends "milliseconds frames" to
 * the file named by GL_SP_FPS_LOG. Used by viewer_fps.sh to measure the
 * viewer's frame rate without changing the viewer. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static EGLBoolean (*real)(EGLDisplay, EGLSurface);
    static long long frames, start, last;
    if (!real) real = (EGLBoolean(*)(EGLDisplay, EGLSurface))dlsym(RTLD_NEXT, "eglSwapBuffers");
    const EGLBoolean result = real(display, surface);
    const long long now = now_ms();
    if (frames++ == 0) start = last = now;
    if (now - last >= 1000) {
        last = now;
        const char* path = getenv("GL_SP_FPS_LOG");
        FILE* log = path ? fopen(path, "a") : NULL;
        if (log) {
            fprintf(log, "%lld %lld\n", now - start, frames);
            fclose(log);
        }
    }
    return result;
}
