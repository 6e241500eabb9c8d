#pragma once
// Files of the host, as the programs use them: a file is read whole, and
// written whole by replacing it. Every operation here is safe against what
// someone else may have put in the file's place:
//
//   - only a regular file is read: a FIFO, a folder or a device is refused
//     at once (the open never blocks), a link is followed to its file;
//   - a replacement is written to a temporary file created new under a
//     unique name (never opened if something is there already, never
//     through a link), flushed, and renamed over the old name, and the
//     folder is flushed, so the file is always the old one or the new one,
//     whole; a link at the name is replaced, not written through;
//   - a name held by a folder, a FIFO, a device or a socket is never
//     replaced.
//
// Errors are the C library's error numbers (ENOENT, EACCES, ...) plus
// FileNotRegular, so that messages are the same on every host.

#include <cstddef>
#include <cstdint>

// The error of a file that exists but is not a regular file.
inline constexpr int FileNotRegular = -1;

// What a file operation found, for callers that report it.
struct FileStatus {
  bool Opened = false;    // the file could be opened (read) or the temporary file created (replace)
  int Error = 0;          // error of the failing step, 0 if none
  uint64_t FileSize = 0;  // whole size of the file read, also beyond what was asked for
};

// Text for a FileStatus error: the C library's, or "not a regular file".
const char* FileErrorText(int error);

// What is at `path`, for a message about something FileRead refused as not
// a regular file: "a folder", "a FIFO", "a character device", "a block
// device", "a socket", else "not a file" (also when nothing is there now).
const char* FileKindText(const char* path);

// Reads up to `size` bytes of the file at `path` into `buffer` and returns
// how many were read (0 for an empty file and on every failure).
size_t FileRead(const char* path, void* buffer, size_t size, FileStatus* status);

// Called once the temporary file is written and flushed, before it takes
// the file's name; returning false stops there, as a crash would (the
// temporary file is left behind).
using FileReplaceHook = bool (*)(const char* temporaryPath);

// Replaces the file at `path` with `size` bytes from `buffer`, as above;
// returns `size`, or 0 when that did not happen, in which case the old file
// is as it was.
size_t FileReplace(const char* path, const void* buffer, size_t size, FileStatus* status,
                   FileReplaceHook beforeReplace = nullptr);

// A replacement written in parts, for an output made while a run goes on:
// the temporary file is created at the start (as FileReplace creates it),
// written in order, and takes the file's name at FileReplacementFinish,
// with the same guarantees as FileReplace; until then the old file stays.
struct FileReplacement;

// Null, with the reason in `status`, when no temporary file could be made.
FileReplacement* FileReplacementStart(const char* path, FileStatus* status);
// Appends `size` bytes. A failure is kept and reported by the finish; the
// writes after it do nothing. False once a write has failed.
bool FileReplacementWrite(FileReplacement* replacement, const void* bytes, size_t size);
// Writes `size` bytes over what was written at `offset` (a header's sizes,
// known only at the end); the next append still goes to the end.
bool FileReplacementWriteAt(FileReplacement* replacement, uint64_t offset, const void* bytes, size_t size);
// Flushes the temporary file and gives it the file's name; frees
// `replacement`. False with the reason in `status` (the first failed write,
// if any), in which case the temporary file is removed and the old file is
// as it was.
bool FileReplacementFinish(FileReplacement* replacement, FileStatus* status,
                           FileReplaceHook beforeReplace = nullptr);
// Removes the temporary file and frees `replacement`; the old file stays.
void FileReplacementAbandon(FileReplacement* replacement);
// The first failure of the replacement's writes so far, 0 if none: an
// output written in parts can be stopped as soon as it fails.
int FileReplacementError(const FileReplacement* replacement);

// Temporary files of a replacement are named after the file: its name,
// ".new-", the writing process's id, "-", a number, "-" and a hexadecimal
// number. True when `entry` (a name without folder) is one of `name`'s,
// with its writer's process id in `pid`.
bool IsTemporaryOf(const char* entry, const char* name, unsigned long& pid);

// Removes the temporary files that replacements of the file at `path` left
// beside it when their writer was killed before it finished: files of that
// name pattern whose process no longer runs, and that are regular files of
// this user's (never a link, a folder, or another's file). Those of a
// process still running, this one included, stay. Returns how many went.
int FileRemoveLeftTemporaries(const char* path);

// Whether FileReplace(path) can be expected to work: the name is free or a
// regular file (not a link), and a file can be created in its folder. For
// outputs checked before a long run. False with the reason in `status`.
bool FileCanReplace(const char* path, FileStatus* status);

// Where the running executable is: its full path into `path` (room for
// `size` bytes); false when the host cannot say.
bool ExecutablePath(char* path, size_t size);
