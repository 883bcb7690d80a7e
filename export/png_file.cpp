/*
 * Encodes an RGB buffer as a PNG with libpng, into the stream that write_output_file hands out.
 * Both public overloads end in write_png, which checks the size, builds the row pointers and
 * passes on a body that calls encode. One png_failure travels through libpng as its error pointer:
 * the callbacks find the stream and the progress function in it, and leave the reason there before
 * they jump back into encode.
 */
#include "export/png_file.h"

#include "export/output_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct png_failure {
    // A plain array, because it is filled just before a longjmp, which runs no destructors.
    char message[256];
    FILE* file;
    const png_row_progress* progress;
};

void on_png_error(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<png_failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    // libpng requires that its error handler does not return.
    png_longjmp(png, 1);
}

// Without a handler of its own libpng prints warnings to stderr; this one drops them.
void on_png_warning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error"; this one keeps the reason.
void on_png_write(png_structp png, png_bytep data, size_t length)
{
    auto* failure = static_cast<png_failure*>(png_get_error_ptr(png));
    if (std::fwrite(data, 1, length, failure->file) != length) {
        std::snprintf(failure->message, sizeof failure->message, "%s", std::strerror(errno));
        png_longjmp(png, 1);
    }
}

void on_png_flush(png_structp png)
{
    auto* failure = static_cast<png_failure*>(png_get_error_ptr(png));
    if (std::fflush(failure->file) != 0) {
        std::snprintf(failure->message, sizeof failure->message, "%s", std::strerror(errno));
        png_longjmp(png, 1);
    }
}

void on_png_row(png_structp png, png_uint_32 row, int)
{
    auto* failure = static_cast<png_failure*>(png_get_error_ptr(png));
    (*failure->progress)(static_cast<int>(row));
}

// libpng reports errors by longjmp back here, so this frame holds nothing with
// a destructor; the caller owns the rows and the file.
bool encode(FILE* file, int width, int height, png_bytep* rows, png_failure& failure)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 at first; a png_longjmp from a callback comes back here with a nonzero value
    // and takes the cleanup path. png and info are not changed after this point, so their values
    // are still defined after the jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        if (!info) std::snprintf(failure.message, sizeof failure.message, "out of memory");
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    failure.file = file;
    // The I/O pointer stays null, as the callbacks reach the stream through the error pointer.
    // failure.file has to be set before png_write_info, which makes the first write.
    png_set_write_fn(png, nullptr, on_png_write, on_png_flush);
    if (failure.progress) png_set_write_status_fn(png, on_png_row);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace {

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error,
               const png_row_progress& progress, const std::atomic<bool>* cancel)
{
    const size_t row = static_cast<size_t>(width) * 3;
    // The row pointers below rely on this: a 4 by 2 picture has rows of 12 bytes and needs exactly
    // 24, and a shorter buffer would be read past its end.
    if (width < 1 || height < 1 || rgb.size() != row * static_cast<size_t>(height)) {
        error = "cannot write '" + path + "': the picture has the wrong size";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // libpng's signature wants non-const rows, though writing does not change them.
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * row);
    }
    const auto body = [&](std::FILE* file, std::string& reason) {
        png_failure failure{};
        failure.progress = progress ? &progress : nullptr;
        if (encode(file, width, height, rows.data(), failure)) return true;
        reason = failure.message;
        return false;
    };
    return cancel ? write_output_file(path, body, error, *cancel) : write_output_file(path, body, error);
}

}  // namespace

bool write_png_file(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error,
                    const png_row_progress& progress)
{
    return write_png(path, width, height, rgb, error, progress, nullptr);
}

bool write_png_file(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error,
                    const std::atomic<bool>& cancel)
{
    return write_png(path, width, height, rgb, error, {}, &cancel);
}
