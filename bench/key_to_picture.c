/* Measures how long a key takes to reach the screen in a running GL program
 * that is logged by the swap-log preload (swap_log_probe.c): it presses keys
 * through the XTest extension, as a user's keyboard would reach the X server,
 * and reads from the log the first swap after the press whose frame drew other
 * arrays than the frame before the press (the frame that shows the change).
 *
 *   gl_sp_key_to_picture [--still] LOG RUNS KEYSYM [KEYSYM ...]
 *
 * The keys are pressed in turn, one a run (say "bracketleft bracketright":
 * the model parameter up, then down again, so that every run draws a frame of
 * the same size). Before each press it waits for two unchanged frames, then a
 * random part of a frame, so that the presses land anywhere in the frame in
 * flight. With --still the program draws only for a change (nothing spins):
 * before each press it waits until no frame has come for 400 ms, so that
 * nothing is in flight. Prints one line a run (milliseconds from the press to the changed
 * frame's swap; of that, from the press to where the new arrays began to be
 * drawn, which holds ending the frame in flight and the recompute; the time
 * from the last swap before the press; the frames with the old arrays still
 * shown after it) and the median, the least and the most, with the median
 * swap-to-swap time of the unchanged frames between the runs, and the median
 * time from the arrays' draw to the swap of the changed frames and of the
 * unchanged ones (the frame's draw in this window, without its recompute).
 * Exits 1 if the program logs nothing or a change does not show in 60 s. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

struct swap {
    long long ns;
    unsigned long long digest;
    long long arrays_ns; /* where its arrays began to be drawn */
};

static struct swap* swaps;
static size_t swap_count, swap_capacity;
static char pending[4096];
static size_t pending_used;
static long log_offset;

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000ll + t.tv_nsec;
}

static void sleep_ns(long long ns)
{
    struct timespec t = {ns / 1000000000ll, ns % 1000000000ll};
    nanosleep(&t, NULL);
}

static void add_line(const char* line)
{
    struct swap s;
    long long vertices;
    if (sscanf(line, "%lld %llx %lld %lld", &s.ns, &s.digest, &vertices, &s.arrays_ns) != 4) return; /* the viewport */
    if (swap_count == swap_capacity) {
        swap_capacity = swap_capacity ? swap_capacity * 2 : 1024;
        swaps = realloc(swaps, swap_capacity * sizeof *swaps);
        if (!swaps) {
            fprintf(stderr, "key_to_picture: out of memory\n");
            exit(1);
        }
    }
    swaps[swap_count++] = s;
}

/* Reads the lines the log gained since the last call; a line without its
 * newline yet waits for the next. */
static void read_log(const char* path)
{
    FILE* f = fopen(path, "r");
    if (!f) return;
    if (fseek(f, log_offset, SEEK_SET) == 0) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) {
            log_offset += (long)got;
            for (size_t i = 0; i < got; ++i) {
                if (buffer[i] != '\n') {
                    if (pending_used + 1 < sizeof pending) pending[pending_used++] = buffer[i];
                    continue;
                }
                pending[pending_used] = '\0';
                add_line(pending);
                pending_used = 0;
            }
        }
    }
    fclose(f);
}

/* Waits until the log holds `count` swaps; false after `limit_ns`. */
static int wait_for_swaps(const char* path, size_t count, long long limit_ns)
{
    const long long end = now_ns() + limit_ns;
    for (;;) {
        read_log(path);
        if (swap_count >= count) return 1;
        if (now_ns() > end) return 0;
        sleep_ns(500000);
    }
}

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* v, size_t n)
{
    qsort(v, n, sizeof *v, by_value);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv)
{
    const int still = argc > 1 && strcmp(argv[1], "--still") == 0;
    if (still) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        fprintf(stderr, "usage: gl_sp_key_to_picture [--still] LOG RUNS KEYSYM [KEYSYM ...]\n");
        return 2;
    }
    const char* log = argv[1];
    const int runs = atoi(argv[2]);
    if (runs < 1 || runs > 1000) {
        fprintf(stderr, "key_to_picture: bad run count '%s'\n", argv[2]);
        return 2;
    }
    const int keys = argc - 3;
    KeyCode* codes = calloc((size_t)keys, sizeof *codes);
    Display* display = XOpenDisplay(NULL);
    if (!display || !codes) {
        fprintf(stderr, "key_to_picture: cannot open the display\n");
        return 1;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "key_to_picture: the X server has no XTest extension\n");
        return 1;
    }
    for (int k = 0; k < keys; ++k) {
        const KeySym sym = XStringToKeysym(argv[3 + k]);
        codes[k] = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!codes[k]) {
            fprintf(stderr, "key_to_picture: no key for '%s'\n", argv[3 + k]);
            return 2;
        }
    }
    if (!wait_for_swaps(log, still ? 1 : 3, 120000000000ll)) {
        fprintf(stderr, "key_to_picture: no frames in the log in 120 s\n");
        return 1;
    }
    double* latency = calloc((size_t)runs, sizeof *latency);
    double* intervals = NULL;
    size_t interval_count = 0;
    srand((unsigned)now_ns());
    double* to_arrays = calloc((size_t)runs, sizeof *to_arrays);
    double* drawn = calloc((size_t)runs, sizeof *drawn);
    printf("%4s %-14s %12s %14s %18s %16s\n", "run", "key", "key->swap ms", "key->arrays ms", "since last swap ms",
           "old frames shown");
    for (int run = 0; run < runs; ++run) {
        if (still) {
            /* Nothing in flight: no frame for 400 ms. */
            for (;;) {
                read_log(log);
                if (now_ns() - swaps[swap_count - 1].ns > 400000000ll) break;
                sleep_ns(20000000);
            }
        } else {
            /* Two unchanged frames first: the frame in flight is then a
             * turning frame of the settings shown, as when a user presses a
             * key. */
            const size_t steady = swap_count + 2;
            if (!wait_for_swaps(log, steady, 60000000000ll)) {
                fprintf(stderr, "key_to_picture: the frames stopped coming\n");
                return 1;
            }
            const long long frame = swaps[swap_count - 1].ns - swaps[swap_count - 2].ns;
            intervals = realloc(intervals, (interval_count + 1) * sizeof *intervals);
            intervals[interval_count++] = frame / 1e6;
            sleep_ns((long long)((double)rand() / RAND_MAX * (double)frame));
        }
        read_log(log);
        const size_t before = swap_count;
        const unsigned long long shown = swaps[before - 1].digest;
        const KeyCode code = codes[run % keys];
        const long long pressed = now_ns();
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        const long long since = pressed - swaps[before - 1].ns;
        int old_frames = 0;
        size_t seen = before;
        long long changed = -1, arrays = 0;
        const long long end = pressed + 60000000000ll;
        while (changed < 0) {
            read_log(log);
            for (; seen < swap_count && changed < 0; ++seen) {
                if (swaps[seen].ns < pressed) continue;
                if (swaps[seen].digest == shown) {
                    ++old_frames;
                } else {
                    changed = swaps[seen].ns;
                    arrays = swaps[seen].arrays_ns;
                }
            }
            if (changed < 0 && now_ns() > end) {
                fprintf(stderr, "key_to_picture: run %d: no changed frame 60 s after the key\n", run + 1);
                return 1;
            }
            if (changed < 0) sleep_ns(200000);
        }
        latency[run] = (changed - pressed) / 1e6;
        to_arrays[run] = arrays > 0 ? (arrays - pressed) / 1e6 : -1;
        drawn[run] = arrays > 0 ? (changed - arrays) / 1e6 : -1;
        printf("%4d %-14s %12.1f %14.1f %18.1f %16d\n", run + 1, argv[3 + run % keys], latency[run], to_arrays[run],
               since / 1e6, old_frames);
        fflush(stdout);
    }
    double* sorted = calloc((size_t)runs, sizeof *sorted);
    memcpy(sorted, latency, (size_t)runs * sizeof *sorted);
    const double mid = median(sorted, (size_t)runs);
    printf("key to picture: median %.1f ms, least %.1f, most %.1f (%d runs)\n", mid, sorted[0], sorted[runs - 1], runs);
    const double arrays_mid = median(to_arrays, (size_t)runs);
    printf("key to the new arrays' draw: median %.1f ms, least %.1f, most %.1f\n", arrays_mid, to_arrays[0],
           to_arrays[runs - 1]);
    printf("changed frame, its arrays' draw to its swap: median %.1f ms\n", median(drawn, (size_t)runs));
    /* The frames that drew the same arrays as the frame before them: the
     * unchanged frame's draw, arrays to swap, in this run and window. */
    double* same = calloc(swap_count, sizeof *same);
    size_t same_count = 0;
    for (size_t i = 1; i < swap_count; ++i) {
        if (swaps[i].digest == swaps[i - 1].digest && swaps[i].arrays_ns > swaps[i - 1].ns) {
            same[same_count++] = (swaps[i].ns - swaps[i].arrays_ns) / 1e6;
        }
    }
    if (same_count > 0) {
        printf("unchanged frame, its arrays' draw to its swap: median %.1f ms (%zu frames)\n", median(same, same_count),
               same_count);
    }
    if (interval_count > 0) {
        printf("unchanged frame, swap to swap: median %.1f ms (%zu frames)\n", median(intervals, interval_count),
               interval_count);
    }
    XCloseDisplay(display);
    return 0;
}
