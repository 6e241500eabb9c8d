#pragma once
// The key help screen of keyboard mode, shown while F1 is held.

// Pauses the sound, shows the help in the viewport, waits until F1 is up,
// clears the viewport and resumes the sound.
void ShowKeyHelp();

// The same in steps, for a frame loop that returns once per frame: the
// pause and the screen; one poll, true while F1 stays down (it then waits
// for the next refresh); the clear and the resume.
void BeginKeyHelp();
bool KeyHelpPoll();
void EndKeyHelp();
