// The tests' host helpers on Windows.

#include "support/host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Implements the test helpers with Win32 calls. RunProgram builds a quoted command line, gives the
// child inheritable file handles for its standard streams, waits up to the timeout, then closes
// the handles before it reads the output and removes the folder. Helpers for things not offered
// here return false or an empty path, or do nothing. EndAfter keeps its pending timer in a global
// between calls.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A program's standard streams are in text mode: "\r\n" for each "\n".
  std::string lf;
  lf.reserve(text.size());
  // Only a carriage return directly before a line feed is dropped: "a\r\r\nb" becomes "a\r\nb",
  // and a lone one stays.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  return lf;
}

// One argument as the C runtime's command-line parser reads it back.
void AppendQuoted(std::string& line, const std::string& argument) {
  // An empty argument still needs quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += argument;
    return;
  }
  line += '"';
  // Backslashes are held back until the next character shows whether they need doubling. One
  // backslash and then a quote goes out as three backslashes and the quote.
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');  // before the closing quote
  line += '"';
}

// The TRUE marks the handle as inheritable, which the child needs besides the inherit flag given
// to CreateProcessA. The caller closes the handle.
HANDLE InheritableFile(const fs::path& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.string().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

fs::path MakeTempFolder(const std::string& prefix) {
  const fs::path base = fs::temp_directory_path();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const fs::path folder = base / (prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                                    std::to_string(GetTickCount()) + "-" + std::to_string(attempt));
    // Creation fails if the name exists, so two callers cannot get the same folder; the next
    // attempt changes the suffix. Other errors end the loop and throw.
    if (CreateDirectoryA(folder.string().c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("no temporary folder could be made in " + base.string());
}

void SetEnvironment(const char* name, const char* value) {
  // Both copies: the C runtime's, which getenv reads, and the process's,
  // which started programs inherit.
  _putenv_s(name, value ? value : "");
  SetEnvironmentVariableA(name, value);
}

unsigned long OwnProcessId() { return GetCurrentProcessId(); }

fs::path OwnExecutable() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  return fs::path(std::wstring(path, n));
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool mergeErrors,
                      int timeoutSeconds) {
  ProgramRun run;
  const fs::path folder = MakeTempFolder("selvarinth-program");
  const fs::path out = folder / "out", err = folder / "err";
  std::string line;
  // The child takes its argv[0] from the command line, so the program is named there as well as in
  // the first parameter of CreateProcessA.
  AppendQuoted(line, program);
  for (const std::string& a : arguments) {
    line += ' ';
    AppendQuoted(line, a);
  }

  const HANDLE in = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE o = InheritableFile(out, GENERIC_WRITE, CREATE_ALWAYS);
  // Merged streams use the same handle and so one file position, which keeps the writes in order.
  const HANDLE e = mergeErrors ? o : InheritableFile(err, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Without this flag the three handles below would be ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = o;
  startup.hStdError = e;
  PROCESS_INFORMATION process{};
  if (in != INVALID_HANDLE_VALUE && o != INVALID_HANDLE_VALUE && e != INVALID_HANDLE_VALUE &&
      CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) == WAIT_OBJECT_0) {
      DWORD code = 0;
      if (GetExitCodeProcess(process.hProcess, &code)) run.Status = static_cast<int>(code);
    } else {
      TerminateProcess(process.hProcess, 1);
      // TerminateProcess only starts the ending, so this waits until the child has let go of its
      // files. Status keeps its initial -1.
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // When merged, e is the same handle as o and is left out so that it is not closed twice. Closing
  // comes before remove_all, because open handles without delete sharing would keep the files in
  // place.
  for (HANDLE h : {in, o, mergeErrors ? INVALID_HANDLE_VALUE : e})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  run.Out = ReadWhole(out);
  run.Err = ReadWhole(err);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return run;
}

uint64_t FileIdentity(const fs::path& path) {
  // Access 0 asks for no reading or writing, just enough to query the file, and the backup flag
  // lets folders be opened too.
  const HANDLE h = CreateFileA(path.string().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  // The two halves form one 64-bit number: high 1 and low 5 give 0x100000005.
  return ok ? (static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow) : 0;
}

std::string Utf8FromBig5(const std::string& big5) {
  if (big5.empty()) return {};
  constexpr UINT Big5 = 950;
  const int inLength = static_cast<int>(big5.size());
  // The first call only measures. With the strict flag invalid text yields 0, which returns an
  // empty string below.
  const int wide = MultiByteToWideChar(Big5, MB_ERR_INVALID_CHARS, big5.data(), inLength, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(Big5, MB_ERR_INVALID_CHARS, big5.data(), inLength, text.data(), wide);
  // Lengths are passed explicitly, so no terminator is counted or written into the result.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

bool MakeFifo(const fs::path&) { return false; }

bool MakeSymlink(const fs::path&, const fs::path&) { return false; }

void UnblockFifo(const fs::path&) {}

fs::path EndlessDevice() { return {}; }

bool MakeUnreadable(const fs::path&) { return false; }

namespace {

// The pending timer, or null when there is none.
HANDLE EndTimer = nullptr;

// Runs on a thread-pool thread, so it can end the process while the main thread is blocked.
void CALLBACK EndNow(void*, BOOLEAN) {
  std::fputs("the test program ran out of time: a call blocked\n", stderr);
  std::fflush(stderr);
  ExitProcess(14);  // the status of SIGALRM on POSIX
}

}  // namespace

void EndAfter(int seconds) {
  if (EndTimer) {
    // INVALID_HANDLE_VALUE makes the call wait for a callback already running, so the old timer is
    // finished before a new one is made.
    DeleteTimerQueueTimer(nullptr, EndTimer, INVALID_HANDLE_VALUE);
    EndTimer = nullptr;
  }
  if (seconds > 0)
    CreateTimerQueueTimer(&EndTimer, nullptr, EndNow, nullptr, static_cast<DWORD>(seconds) * 1000, 0,
                          WT_EXECUTEONLYONCE);
}
