// Plays the game's sound: blocks of samples posted by the page, in order,
// at the context's rate (44100 Hz, the board's own). Reports how many
// samples it has taken (the play cursor) and what it holds. The backlog is
// kept short: what is queued beyond the limit is dropped, oldest first, so
// the sound never falls behind the picture; a 'flush' drops everything (a
// tab coming back starts afresh, it does not replay what piled up).

const ReportEvery = 4;  // render quanta between reports (4 x 128 samples, about 12 ms)

class GameSoundProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions ?? {};
    this.limit = o.limit ?? 3528;    // samples queued at most (80 ms)
    this.target = o.target ?? 1764;  // kept after a trim (40 ms)
    this.start = o.start ?? 882;     // samples queued before playing starts or resumes (20 ms)
    this.queue = [];                 // Float32Array blocks
    this.offset = 0;                 // samples of queue[0] already played
    this.queued = 0;                 // samples in the queue, less offset
    this.consumed = 0;               // samples played since the start
    this.dropped = 0;                // samples thrown away by trims and flushes
    this.underruns = 0;              // quanta that ran dry after playing had started
    this.peak = 0;                   // largest magnitude played since the last report
    this.playing = false;
    this.quanta = 0;
    this.port.onmessage = (e) => this.Message(e.data);
  }

  Message(m) {
    if (m.type === 'samples') {
      this.queue.push(m.samples);
      this.queued += m.samples.length;
      if (this.queued > this.limit) this.Drop(this.queued - this.target);
    } else if (m.type === 'flush') {
      this.Drop(this.queued);
      this.playing = false;
    }
  }

  Drop(count) {
    this.dropped += count;
    this.queued -= count;
    while (count > 0 && this.queue.length) {
      const left = this.queue[0].length - this.offset;
      if (left > count) {
        this.offset += count;
        return;
      }
      count -= left;
      this.queue.shift();
      this.offset = 0;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.playing && this.queued >= this.start) this.playing = true;
    let written = 0;
    if (this.playing) {
      while (written < out.length && this.queue.length) {
        const block = this.queue[0];
        const n = Math.min(out.length - written, block.length - this.offset);
        for (let i = 0; i < n; i++) {
          const v = block[this.offset + i];
          out[written + i] = v;
          const a = v < 0 ? -v : v;
          if (a > this.peak) this.peak = a;
        }
        written += n;
        this.offset += n;
        if (this.offset === block.length) {
          this.queue.shift();
          this.offset = 0;
        }
      }
      this.queued -= written;
      this.consumed += written;
      if (written < out.length) {
        this.underruns++;
        this.playing = false;  // wait for a new start's worth before playing on
      }
    }
    out.fill(0, written);
    for (let c = 1; c < outputs[0].length; c++) outputs[0][c].set(out);
    if (++this.quanta % ReportEvery === 0) {
      this.port.postMessage({
        type: 'report', consumed: this.consumed, queued: this.queued, dropped: this.dropped,
        underruns: this.underruns, peak: this.peak, time: currentTime,
      });
      this.peak = 0;
    }
    return true;
  }
}

registerProcessor('game-sound', GameSoundProcessor);
