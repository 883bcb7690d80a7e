/* A preload library that saves frames a GL program shows: it wraps
 * eglSwapBuffers and, for each swap whose number (from 1) is listed in
 * GL_SP_GRAB_FRAMES ("1,361,541"), reads the back buffer's viewport before
 * the swap and writes it as a binary PPM to GL_SP_GRAB_PREFIX.NUMBER.ppm
 * (bottom row first, as GL reads it). Lets a test compare the viewer's own
 * frames byte for byte without changing the viewer. With GL_SP_COUNT_FILE
 * set, it also writes the number of swaps so far to that file after every
 * swap (written to a temporary name and renamed, so a reader never sees a
 * part), so a test can count the frames the viewer shows. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void (*get_integerv_fn)(unsigned, int*);
typedef void (*read_pixels_fn)(int, int, int, int, unsigned, unsigned, void*);
typedef void (*pixel_storei_fn)(unsigned, int);

static int listed(long long frame)
{
    const char* list = getenv("GL_SP_GRAB_FRAMES");
    if (!list) return 0;
    char* end;
    for (const char* p = list; *p;) {
        const long long n = strtoll(p, &end, 10);
        if (end == p) return 0;
        if (n == frame) return 1;
        p = *end == ',' ? end + 1 : end;
    }
    return 0;
}

static void grab(long long frame)
{
    const char* prefix = getenv("GL_SP_GRAB_PREFIX");
    if (!prefix) return;
    get_integerv_fn get_integerv = (get_integerv_fn)eglGetProcAddress("glGetIntegerv");
    read_pixels_fn read_pixels = (read_pixels_fn)eglGetProcAddress("glReadPixels");
    pixel_storei_fn pixel_storei = (pixel_storei_fn)eglGetProcAddress("glPixelStorei");
    if (!get_integerv || !read_pixels || !pixel_storei) return;
    int viewport[4] = {0, 0, 0, 0};
    get_integerv(0x0BA2 /* GL_VIEWPORT */, viewport);
    const int w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0) return;
    unsigned char* pixels = malloc((size_t)w * h * 3);
    if (!pixels) return;
    pixel_storei(0x0D05 /* GL_PACK_ALIGNMENT */, 1);
    read_pixels(0, 0, w, h, 0x1907 /* GL_RGB */, 0x1401 /* GL_UNSIGNED_BYTE */, pixels);
    char path[4096];
    snprintf(path, sizeof path, "%s.%lld.ppm", prefix, frame);
    FILE* f = fopen(path, "wb");
    if (f) {
        fprintf(f, "P6\n%d %d\n255\n", w, h);
        fwrite(pixels, 1, (size_t)w * h * 3, f);
        fclose(f);
    }
    free(pixels);
}

static void count(long long frames)
{
    const char* path = getenv("GL_SP_COUNT_FILE");
    if (!path) return;
    char part[4096];
    snprintf(part, sizeof part, "%s.part", path);
    FILE* f = fopen(part, "w");
    if (!f) return;
    fprintf(f, "%lld\n", frames);
    fclose(f);
    rename(part, path);
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static EGLBoolean (*real)(EGLDisplay, EGLSurface);
    static long long frames;
    if (!real) real = (EGLBoolean(*)(EGLDisplay, EGLSurface))dlsym(RTLD_NEXT, "eglSwapBuffers");
    ++frames;
    if (listed(frames)) grab(frames);
    const EGLBoolean result = real(display, surface);
    count(frames);
    return result;
}
