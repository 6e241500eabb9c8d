#include "platform/win32/flip_pacer.h"

namespace win32 {

namespace {

bool Believable(unsigned hz) { return hz >= SlowestRefreshHz && hz <= FastestRefreshHz; }

}  // namespace

unsigned ChooseRefreshHz(unsigned monitorHz, unsigned settingsHz) {
  if (Believable(monitorHz)) return monitorHz;
  if (Believable(settingsHz)) return settingsHz;
  return DefaultRefreshHz;
}

void PacerSetRate(FlipPacer& pacer, unsigned hz) {
  if (!Believable(hz)) hz = DefaultRefreshHz;
  pacer.PeriodUs = (1000000 + hz / 2) / hz;
  pacer.Started = false;
}

int64_t PacerWaitAfterReturn(FlipPacer& pacer, int64_t nowUs) {
  const int64_t period = pacer.PeriodUs;
  if (!pacer.Started) {
    pacer.Started = true;
    pacer.DueUs = nowUs + period;
    return 0;
  }
  const int64_t late = nowUs - pacer.DueUs;  // negative: early
  if (late < -period || late > period / 2) {
    // A stall, or a clock that jumped: start afresh from now, no wait and
    // no frames to catch up.
    pacer.DueUs = nowUs + period;
    return 0;
  }
  if (late < -PacerEarlyToleranceUs) {
    // Back before the refresh: hold it until the due time, and keep the
    // schedule steady from there, whatever the waiting overshoots.
    pacer.DueUs += period;
    return -late;
  }
  // On time, so the display waited by itself. Move the schedule a quarter
  // of the way towards the return: a display running a little faster or
  // slower than reported stays on the schedule, and one late return (a
  // thread woken late) shifts it too little to hold back the next.
  pacer.DueUs += period + late / 4;
  return 0;
}

}  // namespace win32
