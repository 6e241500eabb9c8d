#pragma once
// The key help screen of keyboard mode, shown while F1 is held.

// Pauses the sound, shows the help in the viewport, waits until F1 is up,
// clears the viewport and resumes the sound.
void ShowKeyHelp();
