#pragma once
// The program's entry sequence and start-up, in the main thread: priority,
// language and title, options, the single-instance check, the main window,
// the devices, the operation method, the data, the display, the machine,
// and the emulation thread. Every step that fails has shown its own box;
// the entry then tears down what exists and ends with StartUpExitCode.

// The whole program on `argumentText` (the command line without the
// program's name). Returns the process exit code.
int Entry(const char* argumentText);

// 1 when the system runs, 0 when start-up failed.
int StartUp();
// Processor check, input, sound and the executable's folder. 1 or 0.
int SetUpDevices();
// 1 when the processor has the packed-byte operations the composition
// assumes; hosts that cannot be asked pass.
int CheckMmx();
// -K/-k keyboard, -M/-m mouse, -C/-c ask; a slash may stand for the dash.
// Markers count anywhere, also inside a word; the last option wins.
void ParseOptions(const char* argumentText);
// As high a priority as the host allows the program; never fails.
void RaisePriority();
// Forgets every platform object and resets the hold counters and the
// frame picture flag, so a teardown releases only what start-up made.
void InitShellState();

// Exit statuses of the program.
inline constexpr int ExitNormal = 0;
// Start-up failed (no display, no game image, a device): the reason has
// been shown and written to stderr.
inline constexpr int ExitStartUpFailed = 1;

// What Entry returns when StartUp gives up: ExitStartUpFailed, or
// ExitNormal where ending is the expected answer (another copy runs, the
// player left the operation-method question).
inline int StartUpExitCode = ExitStartUpFailed;

// Set by a close request from outside; start-up then stops before the
// emulation thread, the entry's teardown saves the NVRAM if it was loaded,
// and the program ends with ExitNormal.
inline int CloseRequested = 0;
