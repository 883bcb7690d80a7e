#pragma once

// Every file the project writes goes through here, so that writing never
// replaces what is not ours to replace and a failure never leaves half a file:
//
// - a new name, or an existing regular file with one link: the bytes go to a
//   temporary file ".gl_sp.XXXXXX" in the same folder, which is renamed over
//   the name only once it is complete; a replaced file keeps its mode, its
//   access ACL and its user.* extended attributes (where the file system
//   holds them) and its owner and group (where the process may set them), a
//   new one gets the umask's; an existing file the process may not write is
//   refused, as the shell's `>` refuses it;
// - a symbolic link, to any depth: the same for the file it finally names; the
//   link stays;
// - a regular file with more than one hard link: written in place, see
//   output_file.cpp for why;
// - a FIFO, a character device (/dev/null, a terminal) or a path that goes
//   through /proc/<pid>/fd (/dev/stdout, /dev/fd/N): written straight into,
//   without creating or replacing anything;
// - a directory, a socket or a block device: refused.
//
// Errors are one line naming the file: "cannot write 'NAME': REASON".

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Writes the file at `path` with `write_body`, which writes everything into
// the stream it is given and returns false with `error` set (the reason only,
// no file name) when it cannot. The stream is flushed and closed here, and
// every error of that is reported. On failure returns false, sets `error` and
// leaves no temporary file. The caller runs on one thread; several threads may
// write different files at once.
bool write_output_file(const std::string& path,
                       const std::function<bool(std::FILE* stream, std::string& error)>& write_body,
                       std::string& error);

// The same for a caller that must be able to give up: a FIFO or a character
// device is opened without waiting and written without blocking, the bytes
// made complete in memory first; the write waits for a FIFO's reader to come
// and to take the bytes, looking at `cancel` every 50 ms, and once `cancel`
// is set it ends with "the write was cancelled". Files and links are written
// as above.
bool write_output_file(const std::string& path,
                       const std::function<bool(std::FILE* stream, std::string& error)>& write_body, std::string& error,
                       const std::atomic<bool>& cancel);

// Writes `text`, whole, as the file at `path`, as write_output_file does.
bool write_text_file(const std::string& path, const std::string& text, std::string& error);

// Whether `path` names what is written straight into, never created or
// replaced: a FIFO, a character device (/dev/null, a terminal) or an open file
// by its /proc name (/dev/stdout, /dev/fd/1).
bool written_straight_into(const std::string& path);

// The bytes free for this process on the filesystem that would hold `path`
// once written (links followed, statvfs's f_bavail), so that a caller can
// refuse what cannot fit before it starts; -1 when the name is written
// straight into (a FIFO, a device, standard output), has no room to look at,
// or the folder cannot be looked at.
int64_t free_bytes_for(const std::string& path);

// Removes the temporary file of a write in progress when the process gets
// SIGINT, SIGTERM or SIGHUP, and then dies of that signal as it would have.
// A signal the process ignores stays ignored. SIGXFSZ is ignored from now on:
// a write past a file-size limit (ulimit -f) then fails with EFBIG, "File too
// large", and its temporary file is removed like any failed write's, instead
// of the process dying with it left behind. For programs that own their
// signals (the command-line tools and the viewer); call once before writing.
void remove_temporary_files_on_signals();
