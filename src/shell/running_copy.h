#pragma once
// What a second copy does when it finds the first running: it leaves the
// first alone. A box of its own would take the focus, and the first copy's
// game ends on a focus loss. So it brings the first copy's window to the
// front and says on stderr that the game runs; only where the window
// system cannot reach that window does it show the running-instance box.

// Set once this copy found another one running; start-up then ends with
// exit status 0.
inline int AnotherCopyRuns = 0;

// Another copy runs under `title` (in the program's code page).
void TellOfRunningCopy(const char* title);
