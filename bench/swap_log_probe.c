/* A preload library that logs every frame a GL program shows, for measuring
 * how long a key takes to reach the screen without changing the program. It
 * wraps eglSwapBuffers and, after each swap returns, appends a line
 *
 *     SWAP_NS DIGEST VERTICES ARRAYS_NS
 *
 * to the file named by GL_SP_SWAP_LOG: the CLOCK_MONOTONIC time of the swap's
 * return in nanoseconds, a digest of the vertex data the frame drew, the
 * number of vertices it drew, and the time of the last glVertexPointer call
 * before the swap (where the frame's arrays began to be drawn; 0 if none). It wraps eglGetProcAddress so that the
 * program's glVertexPointer and glDrawArrays go through it: each draw call adds its mode, first, count and the first
 * and last few vertices it reads from the client array to the frame's digest. Turning the scene changes only the
 * matrices, not the arrays, so two frames of the same settings have the same digest and a frame of changed settings
 * (almost surely) another. The first line of the log is "viewport W H", the drawable's size at the first swap. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*vertex_pointer_fn)(int, unsigned, int, const void*);
typedef void (*draw_arrays_fn)(unsigned, int, int);
typedef void (*bind_buffer_fn)(unsigned, unsigned);
typedef void (*get_integerv_fn)(unsigned, int*);
typedef void (*(*get_proc_fn)(const char*))(void);

static vertex_pointer_fn real_vertex_pointer;
static draw_arrays_fn real_draw_arrays;
static bind_buffer_fn real_bind_buffer;

/* The buffer object bound to GL_ARRAY_BUFFER: while one is, array pointers
 * are offsets into it, not memory, and are not read. */
static unsigned array_buffer;

/* The client vertex array as the program last set it. */
static int array_size;
static unsigned array_type;
static int array_stride;
static const unsigned char* array_data;

/* The frame being drawn. */
static uint64_t digest = 1469598103934665603ull;
static long long vertices;
static long long arrays_ns;

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000ll + t.tv_nsec;
}

static void mix(const void* bytes, size_t n)
{
    const unsigned char* p = bytes;
    for (size_t i = 0; i < n; ++i) {
        digest ^= p[i];
        digest *= 1099511628211ull;
    }
}

static void mix_vertex(int index)
{
    /* Only float arrays are read: GL_FLOAT is what the viewer draws. */
    if (!array_data || array_type != 0x1406 /* GL_FLOAT */ || array_size <= 0) return;
    const size_t bytes = (size_t)array_size * sizeof(float);
    const size_t stride = array_stride ? (size_t)array_stride : bytes;
    mix(array_data + (size_t)index * stride, bytes);
}

static void wrapped_bind_buffer(unsigned target, unsigned buffer)
{
    if (target == 0x8892 /* GL_ARRAY_BUFFER */) array_buffer = buffer;
    real_bind_buffer(target, buffer);
}

static void wrapped_vertex_pointer(int size, unsigned type, int stride, const void* pointer)
{
    array_size = size;
    array_type = type;
    array_stride = stride;
    array_data = array_buffer ? NULL : pointer;
    arrays_ns = now_ns();
    real_vertex_pointer(size, type, stride, pointer);
}

static void wrapped_draw_arrays(unsigned mode, int first, int count)
{
    mix(&mode, sizeof mode);
    mix(&first, sizeof first);
    mix(&count, sizeof count);
    if (count > 0) {
        const int ends = count < 8 ? count : 8;
        for (int i = 0; i < ends; ++i) mix_vertex(first + i);
        for (int i = count - ends; i < count; ++i) mix_vertex(first + i);
    }
    vertices += count;
    real_draw_arrays(mode, first, count);
}

__eglMustCastToProperFunctionPointerType eglGetProcAddress(const char* name)
{
    static get_proc_fn real;
    if (!real) real = (get_proc_fn)dlsym(RTLD_NEXT, "eglGetProcAddress");
    __eglMustCastToProperFunctionPointerType found = real(name);
    if (!found || !name) return found;
    if (strcmp(name, "glVertexPointer") == 0) {
        real_vertex_pointer = (vertex_pointer_fn)found;
        return (__eglMustCastToProperFunctionPointerType)wrapped_vertex_pointer;
    }
    if (strcmp(name, "glBindBuffer") == 0) {
        real_bind_buffer = (bind_buffer_fn)found;
        return (__eglMustCastToProperFunctionPointerType)wrapped_bind_buffer;
    }
    if (strcmp(name, "glDrawArrays") == 0) {
        real_draw_arrays = (draw_arrays_fn)found;
        return (__eglMustCastToProperFunctionPointerType)wrapped_draw_arrays;
    }
    return found;
}

static int open_log(void)
{
    static int fd = -2;
    if (fd == -2) {
        const char* path = getenv("GL_SP_SWAP_LOG");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    return fd;
}

static void write_line(const char* line)
{
    const int fd = open_log();
    if (fd < 0) return;
    /* One write per line: with O_APPEND a reader sees whole lines or none. */
    const ssize_t ignored = write(fd, line, strlen(line));
    (void)ignored;
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static EGLBoolean (*real)(EGLDisplay, EGLSurface);
    static long long frames;
    if (!real) real = (EGLBoolean(*)(EGLDisplay, EGLSurface))dlsym(RTLD_NEXT, "eglSwapBuffers");
    char line[128];
    if (frames++ == 0) {
        int viewport[4] = {0, 0, 0, 0};
        get_integerv_fn get_integerv = (get_integerv_fn)eglGetProcAddress("glGetIntegerv");
        if (get_integerv) get_integerv(0x0BA2 /* GL_VIEWPORT */, viewport);
        snprintf(line, sizeof line, "viewport %d %d\n", viewport[2], viewport[3]);
        write_line(line);
    }
    const EGLBoolean result = real(display, surface);
    snprintf(line, sizeof line, "%lld %016llx %lld %lld\n", now_ns(), (unsigned long long)digest, vertices, arrays_ns);
    write_line(line);
    digest = 1469598103934665603ull;
    vertices = 0;
    arrays_ns = 0;
    return result;
}
