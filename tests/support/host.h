#pragma once
// What the tests need from the host, the same on POSIX and on Windows
// (posix/host.cpp, windows/host.cpp).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A new, empty folder in the host's temporary folder, its name starting
// with `prefix`. The caller removes it.
std::filesystem::path MakeTempFolder(const std::string& prefix);

// Sets the environment variable `name` for this process and the programs it
// starts; a null `value` removes it.
void SetEnvironment(const char* name, const char* value);

// The running test program's own file.
std::filesystem::path OwnExecutable();

// The running test program's process id.
unsigned long OwnProcessId();

// What a program run by RunProgram did. Line ends are "\n" whatever the
// host writes.
struct ProgramRun {
  int Status = -1;  // exit status, -1 if it could not start or did not exit
  std::string Out;  // standard output (with standard error where merged)
  std::string Err;  // standard error
};

// Runs `program` with `arguments` (passed as they are, no shell between),
// standard input empty, and waits for it. With `mergeErrors` standard error
// goes into Out, in the order written. A program still running after
// `timeoutSeconds` is killed and its status is -1.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      bool mergeErrors = false, int timeoutSeconds = 300);

// Which file the name stands for now: different after the name was given
// to another file (a replacement), equal while it names the same one.
// 0 when nothing is there.
uint64_t FileIdentity(const std::filesystem::path& path);

// Puts a FIFO at `path`; false where the host has none (Windows).
bool MakeFifo(const std::filesystem::path& path);

// Puts a symbolic link to `target` at `path`; false where this process
// cannot make one (Windows asks for a privilege).
bool MakeSymlink(const std::filesystem::path& target, const std::filesystem::path& path);

// Lets a reader that waits in the open of the FIFO at `path` go on (opens
// and closes it for writing); nothing where the host has no FIFOs.
void UnblockFifo(const std::filesystem::path& path);

// A device that reads without end (/dev/zero); empty where the host has
// none at a path (Windows).
std::filesystem::path EndlessDevice();

// Makes the file at `path` unreadable to this process; false where the host
// cannot (root on POSIX reads any file; Windows' permissions are not
// POSIX ones).
bool MakeUnreadable(const std::filesystem::path& path);

// Ends the test program with a message if it is still running `seconds`
// from now, so that a call that blocks fails the test instead of hanging
// it; 0 calls that off.
void EndAfter(int seconds);

// Big5 text as UTF-8; empty when it is not valid Big5.
std::string Utf8FromBig5(const std::string& big5);
