#pragma once

// Writes a picture as an 8-bit RGB PNG through write_output_file (see
// output_file.h for what it does with existing files, links and devices): a
// failure leaves no partial file. The output holds no time or other varying
// chunk, so the same picture always gives the same bytes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Told the number of rows written so far, after each row.
using png_row_progress = std::function<void(int rows_written)>;

// `rgb` holds width * height RGB triples, top row first. On failure returns
// false and sets `error` to one line naming the file.
bool write_png_file(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error,
                    const png_row_progress& progress = {});

// The same for a caller that must be able to give up (write_output_file with
// a cancel flag): a FIFO or a device never blocks the caller longer than a
// poll interval once `cancel` is set.
bool write_png_file(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error,
                    const std::atomic<bool>& cancel);
