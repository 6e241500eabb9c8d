// Plays the game's sound: blocks of samples posted by the page, in order,
// at the context's rate (44100 Hz, the board's own), and reports how many
// it has played since its last report: the game's play cursor moves by
// exactly that, so the game makes as many new samples as were played and
// the backlog stays at the cushion the game gave at the start.
//
// A 'flush' drops everything queued: a tab coming back starts afresh, it
// never replays what piled up. Each flush starts a new epoch, and reports
// carry theirs, so the page can leave out counts from before the flush.
// Beyond `limit` queued samples the oldest are dropped (a guard only: the
// game never gives more than was played).

const ReportEvery = 2;  // render quanta between reports (2 x 128 samples, about 6 ms)

class GameSoundProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.limit = options.processorOptions?.limit ?? 4410;  // 100 ms
    this.queue = [];      // Float32Array blocks
    this.offset = 0;      // samples of queue[0] already played
    this.queued = 0;      // samples in the queue, less offset
    this.played = 0;      // samples played since the last report
    this.total = 0;       // samples played since the start
    this.dropped = 0;     // samples thrown away by flushes and the guard
    this.underruns = 0;   // quanta that ran dry
    this.peak = 0;        // largest magnitude played since the last report
    this.epoch = 0;
    this.quanta = 0;
    this.port.onmessage = (e) => this.Message(e.data);
  }

  Message(m) {
    if (m.type === 'samples') {
      if (m.epoch !== this.epoch) return;  // posted before the flush that came first
      this.queue.push(m.samples);
      this.queued += m.samples.length;
      if (this.queued > this.limit) this.Drop(this.queued - this.limit);
    } else if (m.type === 'flush') {
      this.Drop(this.queued);
      this.epoch = m.epoch;
      this.played = 0;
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
    let written = 0;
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
    this.played += written;
    this.total += written;
    if (written < out.length) {
      out.fill(0, written);
      if (this.total > 0) this.underruns++;
    }
    if (++this.quanta % ReportEvery === 0) {
      this.port.postMessage({
        type: 'report', epoch: this.epoch, played: this.played, total: this.total, queued: this.queued,
        dropped: this.dropped, underruns: this.underruns, peak: this.peak,
      });
      this.played = 0;
      this.peak = 0;
    }
    return true;
  }
}

registerProcessor('game-sound', GameSoundProcessor);
