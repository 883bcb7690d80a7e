#pragma once

// The data arrays of a VTK XML file in its appended block, each held on disk
// while the file is made instead of in memory: values are put one at a time
// into a buffer of a megabyte, which goes to a temporary file of the array's
// own when full, raw or as one zlib block. The temporary file has no name
// (O_TMPFILE; where that is not supported it is unlinked as soon as it is
// made), so it goes away with the process, however that ends.
//
// Once every value is in, the array is a run of the appended block: its
// header (UInt64 byte count when raw; block count, block size, last block
// size and each block's compressed size for zlib, as vtkZLibDataCompressor
// reads them) and its bytes, copied from the temporary file. The writer then
// knows every array's size before it writes the XML that names the offsets.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

enum class vtk_encoding : uint8_t { raw, zlib };

// Told the bytes of the appended block copied so far.
using copy_progress = std::function<void(uint64_t bytes_done)>;

class spilled_array {
public:
    // `type` is VTK's name of the value type (Float64, Int32, ...) and `size`
    // its bytes; `folder` where the temporary file goes (its disk should hold
    // the array), with $TMPDIR or /tmp as the fallback.
    spilled_array(const char* type, int value_size, std::string name, int components, vtk_encoding encoding,
                  const std::string& folder);
    ~spilled_array();
    spilled_array(const spilled_array&) = delete;
    spilled_array& operator=(const spilled_array&) = delete;

    void put(const void* value)
    {
        if (used_ + value_size_ > buffer_.size()) spill();
        const auto* v = static_cast<const unsigned char*>(value);
        for (int i = 0; i < value_size_; ++i) buffer_[used_ + i] = v[i];
        used_ += value_size_;
    }
    template <typename T>
    void put_value(T value)
    {
        static_assert(sizeof(T) <= 8);
        put(&value);
    }

    // Spills what is left. False when a write to the temporary file failed
    // (then `error()` says why) at any time.
    bool finish();
    const std::string& error() const { return error_; }

    // The values put, and the bytes of the array's run of the appended block.
    uint64_t values() const { return raw_bytes_ / static_cast<uint64_t>(value_size_); }
    uint64_t appended_bytes() const;

    // The DataArray element naming the run at `offset` of the appended block,
    // one line with `indent` spaces before it.
    std::string element(uint64_t offset, int indent) const;

    // Writes the run into `out`: false when a write failed or `stop` was set
    // (looked at every megabyte). `done` counts the bytes written before.
    bool write_appended(FILE* out, const std::atomic<bool>* stop, const copy_progress& progress, uint64_t done) const;

private:
    void spill();
    bool write_spill(const unsigned char* data, size_t size);

    std::string type_;
    int value_size_;
    std::string name_;
    int components_;
    vtk_encoding encoding_;
    int fd_ = -1;
    std::vector<unsigned char> buffer_;
    std::vector<unsigned char> packed_;  // a zlib block
    size_t used_ = 0;
    uint64_t raw_bytes_ = 0;
    uint64_t spilled_bytes_ = 0;
    std::vector<uint64_t> block_sizes_;  // compressed, one per zlib block
    std::string error_;
};

// The bytes of the appended block's raw encoding of `values` values of
// `value_size` bytes: what a raw array takes in the file, and in its
// temporary file besides.
uint64_t raw_appended_bytes(uint64_t values, int value_size);

// The folder of the file at `path`, where its arrays spill.
std::string spill_folder_of(const std::string& path);
