// What the sound device played, waiting for the page to take it. The
// device plays only as the page's player consumes, so the queue holds the
// player's lead and whatever the page has not yet taken; should the page
// stop taking, the oldest samples go once a second of them waits.

#include <algorithm>
#include <vector>

#include "platform/software/software.h"
#include "platform/web/page_api.h"
#include "platform/web/web.h"

namespace {

constexpr size_t QueueLargest = software::SampleRate;  // one second

std::vector<int16_t> Queue;
size_t First = 0;        // the oldest sample waiting
uint64_t PlayedSample = 0;  // time-line sample the device plays next

void DropTaken() {
  if (First == 0) return;
  Queue.erase(Queue.begin(), Queue.begin() + static_cast<std::ptrdiff_t>(First));
  First = 0;
}

}  // namespace

namespace software {

bool SoundWanted() { return true; }

void SoundPlayed(uint64_t, const int16_t* samples, size_t count) {
  Queue.insert(Queue.end(), samples, samples + count);
  if (Queue.size() - First > QueueLargest) First = Queue.size() - QueueLargest;
  if (First >= QueueLargest) DropTaken();
}

}  // namespace software

namespace web {

void SoundConsumed(uint32_t count) {
  // A player reports at most what it was given; more would be a backlog.
  count = std::min<uint32_t>(count, static_cast<uint32_t>(QueueLargest));
  software::PlaySamples(PlayedSample, count);
  PlayedSample += count;
}

void SoundRestartQueue() {
  Queue.assign(SelvarinthSoundLead, 0);
  First = 0;
}

const int16_t* SoundWaiting() { return Queue.data() + First; }

size_t SoundWaitingCount() { return Queue.size() - First; }

void SoundTaken(size_t count) {
  First += std::min(count, SoundWaitingCount());
  if (First == Queue.size()) {
    Queue.clear();
    First = 0;
  } else if (First >= QueueLargest) {
    DropTaken();
  }
}

void ResetSoundQueue() {
  Queue.clear();
  First = 0;
  PlayedSample = 0;
}

}  // namespace web
