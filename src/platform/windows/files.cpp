// The file operations on Windows, through the kernel's file calls: handles
// are binary, so no byte is ever translated. The rules are those of
// platform/files.h; the differences to a POSIX host are these:
//
//   - what is not a regular file is told by the handle's type (a device
//     such as NUL or CON, a pipe) or by the folder attribute;
//   - the temporary file is created with CREATE_NEW, which fails on
//     anything already there, a link included;
//   - it takes the file's name through MoveFileExA with REPLACE_EXISTING
//     (a plain rename does not replace on Windows) and WRITE_THROUGH, which
//     returns only once the move is on the disk. A replace that Windows
//     refuses (the file held open by someone else, read-only) leaves the
//     old file as it was.
//
// Errors are turned into the C library's numbers, and their texts are those
// of the POSIX build, so that a message reads the same on both.

#include "platform/files.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void SetStatus(FileStatus* status, bool opened, int error) {
  if (!status) return;
  status->Opened = opened;
  status->Error = error;
}

int ErrorNumber(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

int LastErrorNumber() { return ErrorNumber(GetLastError()); }

// What is at `path`: 0 when nothing is there or a regular file is;
// otherwise the reason it must not be replaced (or read). A link counts as
// replaceable only where `linkAllowed`: the move replaces the link itself.
int ReplaceableName(const char* path, bool linkAllowed) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : ErrorNumber(error);
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return linkAllowed ? 0 : FileNotRegular;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  // A device name (NUL, CON, COM1, ...) has attributes too: ask its handle.
  const HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;  // there, but not to be looked into: the move will tell
  const DWORD type = GetFileType(h);
  CloseHandle(h);
  return type == FILE_TYPE_DISK ? 0 : FileNotRegular;
}

// Creates a new temporary file beside `path` and returns its handle, its
// name in `temporary`; INVALID_HANDLE_VALUE with the error in `error` when
// none could be made. The name is unique to this process and call.
HANDLE CreateTemporary(const char* path, std::string& temporary, int& error) {
  static std::atomic<unsigned> calls{0};
  const DWORD now = GetTickCount();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".new-%lu-%u-%lx", static_cast<unsigned long>(GetCurrentProcessId()),
                  calls++, static_cast<unsigned long>(now) + attempt * 7919ul);
    temporary = std::string(path) + suffix;
    const HANDLE h =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    const DWORD last = GetLastError();
    if (last != ERROR_FILE_EXISTS && last != ERROR_ALREADY_EXISTS) {
      error = ErrorNumber(last);
      return INVALID_HANDLE_VALUE;
    }
  }
  error = EEXIST;
  return INVALID_HANDLE_VALUE;
}

// The most one ReadFile or WriteFile call is given.
constexpr size_t CallBytes = 1u << 30;

bool WriteAll(HANDLE h, const void* buffer, size_t size, int& error) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const DWORD part = static_cast<DWORD>(size - done < CallBytes ? size - done : CallBytes);
    DWORD written = 0;
    if (!WriteFile(h, bytes + done, part, &written, nullptr)) {
      error = LastErrorNumber();
      return false;
    }
    if (written == 0) {
      error = EIO;
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

const char* FileErrorText(int error) {
  // The texts of the GNU C library, which the Windows C runtime words
  // differently for some of them.
  switch (error) {
    case FileNotRegular: return "not a regular file";
    case ENOENT: return "No such file or directory";
    case EACCES: return "Permission denied";
    case EEXIST: return "File exists";
    case EISDIR: return "Is a directory";
    case ENOTDIR: return "Not a directory";
    case ENOSPC: return "No space left on device";
    case ENAMETOOLONG: return "File name too long";
    case EROFS: return "Read-only file system";
    case EIO: return "Input/output error";
    case EMFILE: return "Too many open files";
    case ENOMEM: return "Cannot allocate memory";
    case EINVAL: return "Invalid argument";
    case EINTR: return "Interrupted system call";
    default: return std::strerror(error);
  }
}

const char* FileKindText(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "a folder";
  const HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "not a file";
  const DWORD type = GetFileType(h);
  CloseHandle(h);
  if (type == FILE_TYPE_CHAR) return "a character device";
  if (type == FILE_TYPE_PIPE) return "a FIFO";
  return "not a file";
}

size_t FileRead(const char* path, void* buffer, size_t size, FileStatus* status) {
  if (status) *status = FileStatus{};
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetStatus(status, false, EISDIR);
    return 0;
  }
  // No sharing while it is read; a link is followed to its file.
  const HANDLE h = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetStatus(status, false, LastErrorNumber());
    return 0;
  }
  LARGE_INTEGER fileSize{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &fileSize)) {
    CloseHandle(h);
    SetStatus(status, false, FileNotRegular);
    return 0;
  }
  SetStatus(status, true, 0);
  if (status) status->FileSize = static_cast<uint64_t>(fileSize.QuadPart);

  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const DWORD part = static_cast<DWORD>(size - done < CallBytes ? size - done : CallBytes);
    DWORD read = 0;
    if (!ReadFile(h, bytes + done, part, &read, nullptr)) {
      SetStatus(status, true, LastErrorNumber());
      break;
    }
    if (read == 0) break;
    done += read;
  }
  CloseHandle(h);
  return done;
}

struct FileReplacement {
  std::string Path;
  std::string Temporary;
  HANDLE Handle = INVALID_HANDLE_VALUE;
  int Error = 0;  // the first failure, 0 if none
};

FileReplacement* FileReplacementStart(const char* path, FileStatus* status) {
  if (status) *status = FileStatus{};
  if (const int error = ReplaceableName(path, true); error != 0) {
    SetStatus(status, false, error);
    return nullptr;
  }
  auto* r = new FileReplacement;
  r->Path = path;
  int error = 0;
  r->Handle = CreateTemporary(path, r->Temporary, error);
  if (r->Handle == INVALID_HANDLE_VALUE) {
    SetStatus(status, false, error);
    delete r;
    return nullptr;
  }
  SetStatus(status, true, 0);
  return r;
}

bool FileReplacementWrite(FileReplacement* r, const void* bytes, size_t size) {
  if (r->Error != 0) return false;
  return WriteAll(r->Handle, bytes, size, r->Error);
}

bool FileReplacementWriteAt(FileReplacement* r, uint64_t offset, const void* bytes, size_t size) {
  if (r->Error != 0) return false;
  LARGE_INTEGER at{}, end{}, zero{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  // Over the earlier bytes, then back to the end for the next append.
  if (!SetFilePointerEx(r->Handle, zero, &end, FILE_CURRENT) || !SetFilePointerEx(r->Handle, at, nullptr, FILE_BEGIN)) {
    r->Error = LastErrorNumber();
    return false;
  }
  const bool ok = WriteAll(r->Handle, bytes, size, r->Error);
  if (!SetFilePointerEx(r->Handle, end, nullptr, FILE_BEGIN) && r->Error == 0) r->Error = LastErrorNumber();
  return ok && r->Error == 0;
}

bool FileReplacementFinish(FileReplacement* r, FileStatus* status, FileReplaceHook beforeReplace) {
  if (status) *status = FileStatus{};
  int error = r->Error;
  if (error == 0 && !FlushFileBuffers(r->Handle)) error = LastErrorNumber();
  if (!CloseHandle(r->Handle) && error == 0) error = LastErrorNumber();
  const std::string path = r->Path, temporary = r->Temporary;
  delete r;
  if (error != 0) {
    DeleteFileA(temporary.c_str());
    SetStatus(status, true, error);
    return false;
  }
  if (beforeReplace && !beforeReplace(temporary.c_str())) {
    SetStatus(status, true, EINTR);
    return false;
  }
  // Looked at again just before the move: a folder or device put there
  // meanwhile is not replaced.
  int late = ReplaceableName(path.c_str(), true);
  if (late == 0 &&
      !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    late = LastErrorNumber();
  if (late != 0) {
    DeleteFileA(temporary.c_str());
    SetStatus(status, true, late);
    return false;
  }
  SetStatus(status, true, 0);
  return true;
}

void FileReplacementAbandon(FileReplacement* r) {
  if (!r) return;
  CloseHandle(r->Handle);
  DeleteFileA(r->Temporary.c_str());
  delete r;
}

int FileReplacementError(const FileReplacement* r) { return r->Error; }

namespace {

// Whether process `pid` still runs; one that cannot be asked counts as
// running.
bool ProcessRuns(unsigned long pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

}  // namespace

int FileRemoveLeftTemporaries(const char* path) {
  const std::string whole = path;
  const size_t cut = whole.find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? std::string() : whole.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? whole : whole.substr(cut + 1);
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + name + ".new-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    unsigned long pid = 0;
    if (!IsTemporaryOf(found.cFileName, name.c_str(), pid)) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (ProcessRuns(pid)) continue;
    if (DeleteFileA((folder + found.cFileName).c_str())) ++removed;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return removed;
}

bool FileCanReplace(const char* path, FileStatus* status) {
  if (status) *status = FileStatus{};
  if (const int error = ReplaceableName(path, false); error != 0) {
    SetStatus(status, false, error);
    return false;
  }
  std::string temporary;
  int error = 0;
  const HANDLE h = CreateTemporary(path, temporary, error);
  if (h == INVALID_HANDLE_VALUE) {
    SetStatus(status, false, error);
    return false;
  }
  CloseHandle(h);
  DeleteFileA(temporary.c_str());
  SetStatus(status, true, 0);
  return true;
}

bool ExecutablePath(char* path, size_t size) {
  if (size == 0) return false;
  const DWORD room = static_cast<DWORD>(size < 0x7FFFFFFF ? size : 0x7FFFFFFF);
  const DWORD n = GetModuleFileNameA(nullptr, path, room);
  // n == room: the path was cut to fit.
  return n > 0 && n < room;
}
