#pragma once
// Data files beside the executable: where they are and how they are read
// and written. This file, installed_copy.h and their sources are the only
// part of src/data that talk to the host's file system.

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr size_t DataPathSize = 260;  // the host's longest path, terminator included
#else
inline constexpr char PathSeparator = '/';
inline constexpr size_t DataPathSize = 4096;
#endif

// Directory of the running executable with its trailing separator, or
// empty (the current directory). Every data-file name is relative to it.
inline char ExeDir[DataPathSize];

// The folder of the NVRAM file where it is not ExeDir (an installed copy,
// see data/installed_copy.h), with its trailing separator; else empty.
inline char NvramDir[DataPathSize];

// Why the NVRAM file has no folder at all, where it has none: an installed
// copy whose user data folder was refused (others may write in it, a link
// stands in its place). Then the NVRAM file is neither read nor written
// anywhere, since the installation's own folders are not the user's to
// write. Empty otherwise.
inline char NvramNoFolder[DataPathSize + 256];

// Sets ExeDir from where the running executable really is, and clears
// NvramLoaded. Always returns 1; ExeDir is left empty when the host cannot
// say where the executable is. For an installed copy ExeDir becomes the
// game image's folder and NvramDir the user's data folder, or, where that
// is refused, NvramNoFolder the reason. It may be called again: it reports
// nothing and finds the same folders.
int FindExeDir();

// Writes the full path of data file `name` into `path` (room for `size`
// bytes) and returns its length, or 0 if it does not fit.
//
// A name that starts with the separator is used as it is. Otherwise the
// path is ExeDir (NvramDir for the NVRAM file, where that is set), then
// the name, where leading "./" parts are dropped and each leading "../"
// takes the path one directory up. The NVRAM file has no path (0) while
// NvramNoFolder is set.
size_t DataFilePath(const char* name, char* path, size_t size);

// What a data-file operation found, for callers that report it; its Error
// reads through FileErrorText.
using DataFileStatus = FileStatus;

// Reads up to `size` bytes of data file `name` into `buffer`; returns how
// many were read, 0 when the file cannot be opened, is empty or is not a
// regular file (a FIFO or a device is refused without waiting on it).
size_t ReadDataFile(const char* name, void* buffer, size_t size, DataFileStatus* status = nullptr);

// Replaces data file `name` with `size` bytes from `buffer`; returns `size`,
// or 0 when that did not happen. The bytes go to a temporary file in the
// same folder, created new under a name of its own, are flushed to the
// disk, and only then take the old file's name, so the file is always
// either the old one or the new one, whole; a failed write leaves the old
// file as it was. Nothing is ever written through a link.
size_t WriteDataFile(const char* name, const void* buffer, size_t size, DataFileStatus* status = nullptr);

// Test seam: called by WriteDataFile once the temporary file is written and
// flushed, before it replaces the old file. Returning false stops the write
// right there, as a crash or a power cut would.
using DataFileReplaceHook = FileReplaceHook;
inline DataFileReplaceHook BeforeDataFileReplace = nullptr;

// Start of the suffix of the temporary file beside a data file while it is
// written (the rest makes the name unique).
inline constexpr char DataFileTemporarySuffix[] = ".new-";
