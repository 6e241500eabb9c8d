#pragma once
// Keeps flips and vertical-blank waits to the display's refresh rate where
// the display itself does not: some drivers (Wine's among them) return from
// a waiting flip or a wait for the vertical blank at once, which would run
// the game at hundreds of frames a second and spoil the refresh
// measurement of the display set-up.
//
// The pacer keeps a schedule of refreshes, one period apart. Each time a
// flip or a vertical-blank wait comes back it is told the time and answers
// how much longer to wait. Where the display really waits, returns land on
// the schedule and the answer is 0: the schedule follows them, so a display
// whose rate differs a little from the one reported is tracked rather than
// fought. Only a return clearly before the due refresh is held back to it.
// A return long after the due refresh (a stall) starts the schedule afresh
// from that moment, so no burst of catch-up frames follows.
//
// Returns alone cannot tell a display that waits from frames whose work
// fills the refresh to within the tolerance: such frames are tracked too,
// and run up to a quarter of the tolerance a frame fast (at 60 Hz at most
// 2 %). Frames with room to spare run at the rate exactly.
//
// Pure arithmetic on microseconds; the display backend supplies the clock
// and does the waiting.

#include <cstdint>

namespace win32 {

struct FlipPacer {
  int64_t PeriodUs = 16667;  // one refresh, microseconds
  int64_t DueUs = 0;         // when the next refresh is due, microseconds
  bool Started = false;      // false: the next return starts the schedule
};

// A return less than this before the due refresh counts as on time:
// a display that waits by itself comes back within it.
constexpr int64_t PacerEarlyToleranceUs = 2000;

// Refresh rates believed when a display reports one, in hertz; anything
// else counts as unknown.
constexpr unsigned SlowestRefreshHz = 40;
constexpr unsigned FastestRefreshHz = 250;
constexpr unsigned DefaultRefreshHz = 60;

// The refresh rate to pace to: the monitor's own report if it is
// believable, else the display settings' report, else 60 Hz. 0 stands for
// a report that could not be had.
unsigned ChooseRefreshHz(unsigned monitorHz, unsigned settingsHz);

// A new rate (a mode was set): the schedule starts afresh with the next
// return.
void PacerSetRate(FlipPacer& pacer, unsigned hz);

// A flip or a vertical-blank wait came back at `nowUs` (any monotonic
// clock in microseconds). Returns how long to wait before going on, in
// microseconds, 0 for not at all; never more than one period.
int64_t PacerWaitAfterReturn(FlipPacer& pacer, int64_t nowUs);

}  // namespace win32
