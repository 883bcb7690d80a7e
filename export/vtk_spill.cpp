/*
 * Keeps one data array on disk while it is being made. Values gather in a fixed buffer, and
 * spill() moves them to an unnamed temporary file, as they are or as one zlib block, keeping count
 * of the bytes and block sizes. Those counts supply the header and appended_bytes(), so finish()
 * has to run before an offset is computed or write_appended() copies the array out. The first
 * error is kept, later spills then drop their data, and finish() reports it.
 */
#include "export/vtk_spill.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Values gathered before they go to disk; for zlib, the uncompressed size of
// every block but the last.
constexpr size_t block_bytes = size_t{1} << 20;

// Fast compression: the file is made at about the speed the disk takes it,
// and level 1 keeps most of what level 6 saves on the field's doubles.
constexpr int zlib_level = 1;

// An unnamed temporary file in `folder`, or in $TMPDIR or /tmp, or -1.
int temporary_file(const std::string& folder)
{
    std::vector<std::string> places;
    if (!folder.empty()) places.push_back(folder);
    if (const char* t = std::getenv("TMPDIR"); t && *t) places.emplace_back(t);
    places.emplace_back("/tmp");
    for (const std::string& place : places) {
        // O_TMPFILE never gives the file a name, but not every file system supports it, so all
        // places are tried this way before any is tried with a named file.
        const int fd = open(place.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
    }
    for (const std::string& place : places) {
        std::string pattern = place + "/.gl_sp_spill.XXXXXX";
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) {
            // Once unlinked, the file lives only through its descriptor, and its space is freed
            // when that closes, even if the program dies.
            unlink(pattern.c_str());
            return fd;
        }
    }
    return -1;
}

bool stop_set(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace

uint64_t raw_appended_bytes(uint64_t values, int value_size)
{
    // One header word, then the values: six Float64 values take 8 + 48 = 56 bytes.
    return sizeof(uint64_t) + values * static_cast<uint64_t>(value_size);
}

std::string spill_folder_of(const std::string& path)
{
    // "out/a.vtp" gives "out", "a.vtp" gives "." and "/a.vtp" gives "/", where cutting at the
    // slash would leave an empty string.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

spilled_array::spilled_array(const char* type, int value_size, std::string name, int components, vtk_encoding encoding,
                             const std::string& folder)
    : type_(type), value_size_(value_size), name_(std::move(name)), components_(components), encoding_(encoding)
{
    // Rounded down to a whole number of values, so none is split between two blocks. This size is
    // also the block size named in the zlib header.
    buffer_.resize(block_bytes - block_bytes % static_cast<size_t>(value_size_));
    fd_ = temporary_file(folder);
    if (fd_ < 0) error_ = std::string("no temporary file for the array ") + name_ + ": " + std::strerror(errno);
}

spilled_array::~spilled_array()
{
    if (fd_ >= 0) close(fd_);
}

bool spilled_array::write_spill(const unsigned char* data, size_t size)
{
    if (fd_ < 0) return false;
    for (size_t put = 0; put < size;) {
        const ssize_t n = write(fd_, data + put, size - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing without an error is reported as a full disk. An earlier
            // message is left in place.
            if (error_.empty()) error_ = std::strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        put += static_cast<size_t>(n);
    }
    spilled_bytes_ += size;
    return true;
}

void spilled_array::spill()
{
    if (used_ == 0) return;
    // Counts bytes before compression, which write_appended needs to work out the size of the last
    // block.
    raw_bytes_ += used_;
    if (error_.empty()) {
        if (encoding_ == vtk_encoding::raw) {
            write_spill(buffer_.data(), used_);
        } else {
            // Goes in as the room available, the worst case for this input, and comes back as the
            // compressed size.
            uLongf packed = compressBound(static_cast<uLong>(used_));
            packed_.resize(packed);
            if (compress2(packed_.data(), &packed, buffer_.data(), static_cast<uLong>(used_), zlib_level) != Z_OK) {
                error_ = "zlib could not compress the array " + name_;
            } else if (write_spill(packed_.data(), packed)) {
                block_sizes_.push_back(packed);
            }
        }
    }
    // Emptied even after an error, so the caller can go on putting values and learn of the failure
    // at finish().
    used_ = 0;
}

bool spilled_array::finish()
{
    spill();
    return error_.empty();
}

uint64_t spilled_array::appended_bytes() const
{
    // Must match the header built in write_appended, or the offsets of all later arrays would be
    // wrong: one word for raw, three plus one per block for zlib.
    const uint64_t header = encoding_ == vtk_encoding::raw ? 1 : 3 + block_sizes_.size();
    return header * sizeof(uint64_t) + spilled_bytes_;
}

std::string spilled_array::element(uint64_t offset, int indent) const
{
    std::string e(static_cast<size_t>(indent), ' ');
    e += "<DataArray type=\"" + type_ + "\"";
    if (!name_.empty()) e += " Name=\"" + name_ + "\"";
    e += " NumberOfComponents=\"" + std::to_string(components_) + "\" format=\"appended\" offset=\"" +
         std::to_string(offset) + "\"/>\n";
    return e;
}

bool spilled_array::write_appended(FILE* out, const std::atomic<bool>* stop, const copy_progress& progress,
                                   uint64_t done) const
{
    std::vector<uint64_t> header;
    if (encoding_ == vtk_encoding::raw) {
        header.push_back(raw_bytes_);
    } else {
        // Zero when the data fills its blocks exactly, which the format reads as "no partial
        // block". With blocks of 1048576 bytes, 1500000 bytes give two blocks and a last one of
        // 451424.
        const uint64_t last = raw_bytes_ % buffer_.size();
        header = {block_sizes_.size(), buffer_.size(), last};
        header.insert(header.end(), block_sizes_.begin(), block_sizes_.end());
    }
    if (std::fwrite(header.data(), sizeof(uint64_t), header.size(), out) != header.size()) return false;
    done += header.size() * sizeof(uint64_t);

    // The kernel copies file to file where it can (the output a regular
    // file); otherwise the bytes go through a buffer and the stream.
    const int out_fd = std::fflush(out) == 0 ? fileno(out) : -1;
    // The kernel writes at the descriptor's position, past the stream's buffer, so the header must
    // have been flushed first or it would land after the data.
    bool direct = out_fd >= 0;
    std::vector<unsigned char> chunk;
    constexpr size_t chunk_bytes = size_t{8} << 20;
    for (uint64_t at = 0; at < spilled_bytes_;) {
        if (stop_set(stop)) return false;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk_bytes, spilled_bytes_ - at));
        if (direct) {
            // An explicit source offset leaves the temporary file's own position alone, so the
            // array can be copied out again. The output offset is null, so that position advances
            // with the copy.
            loff_t from = static_cast<loff_t>(at);
            const ssize_t n = copy_file_range(fd_, &from, out_fd, nullptr, want, 0);
            if (n > 0) {
                at += static_cast<uint64_t>(n);
                done += static_cast<uint64_t>(n);
                if (progress) progress(done);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // These errors mean the kernel cannot copy between this pair of files. Others, such as
            // a full disk, would fail through the buffer too, so they end the copy.
            if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EBADF &&
                errno != EOPNOTSUPP) {
                return false;
            }
            direct = false;  // not for these two files: copy through the buffer
        }
        chunk.resize(want);
        // Resumes at `at`, so bytes the kernel already copied are kept. A short read is fine, but
        // reading nothing before the counted end is a failure.
        const ssize_t n = pread(fd_, chunk.data(), want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (std::fwrite(chunk.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) return false;
        at += static_cast<uint64_t>(n);
        done += static_cast<uint64_t>(n);
        if (progress) progress(done);
    }
    return true;
}
