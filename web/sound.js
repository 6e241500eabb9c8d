// The page's sound output: an AudioContext at the board's 44100 Hz with the
// game-sound worklet. Browsers start sound only from a gesture of the
// player's, so Start is called from one (the operation-method choice, or
// the first key, click or tap); until then the game makes no sound: its
// play cursor stands still.

export const SampleRate = 44100;

export class SoundOutput {
  constructor() {
    this.context = null;
    this.node = null;
    this.epoch = 0;
    this.queued = 0;       // samples the worklet held at its last report
    this.total = 0;        // samples it has played
    this.underruns = 0;
    this.dropped = 0;
    this.loudest = 0;      // largest peak it has played, for the tests
    this.failed = false;   // no sound output: the game runs silent
    this.starting = null;
    this.onPlayed = null;  // (count): samples played since the last report
  }

  get running() {
    return this.node !== null && this.context.state === 'running';
  }

  // From a gesture. Resolves when sound runs, or has failed for good.
  Start() {
    if (this.starting) {
      if (this.context?.state === 'suspended') this.context.resume();
      return this.starting;
    }
    this.starting = this.Open().catch((error) => {
      this.failed = true;
      this.error = error;
    });
    return this.starting;
  }

  async Open() {
    const context = new AudioContext({ sampleRate: SampleRate, latencyHint: 'interactive' });
    // Resumed inside the gesture, before any await.
    const resumed = context.resume();
    await context.audioWorklet.addModule(new URL('sound-worklet.js', import.meta.url));
    const node = new AudioWorkletNode(context, 'game-sound', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
    });
    node.port.onmessage = (e) => this.Report(e.data);
    node.connect(context.destination);
    await resumed;
    this.context = context;
    this.node = node;
  }

  Report(r) {
    if (r.type !== 'report') return;
    this.queued = r.queued;
    this.total = r.total;
    this.underruns = r.underruns;
    this.dropped = r.dropped;
    if (r.peak > this.loudest) this.loudest = r.peak;
    if (r.epoch === this.epoch && r.played > 0) this.onPlayed?.(r.played);
  }

  // Posts one batch of signed 16-bit samples.
  Play(samples16) {
    if (!this.node || !samples16 || samples16.length === 0) return;
    const block = new Float32Array(samples16.length);
    for (let i = 0; i < block.length; i++) block[i] = samples16[i] / 32768;
    this.node.port.postMessage({ type: 'samples', epoch: this.epoch, samples: block }, [block.buffer]);
  }

  // While the tab is hidden no frames run, and the game's sound stream is
  // not written: the output stops, so that it does not play the stream's
  // stale ring over and over.
  Suspend() {
    if (this.context?.state === 'running') this.context.suspend();
  }

  Resume() {
    if (this.context?.state === 'suspended') return this.context.resume();
    return Promise.resolve();
  }

  // Drops whatever waits to be played (the game drops its part at the same time).
  Flush() {
    if (!this.node) return;
    this.epoch++;
    this.node.port.postMessage({ type: 'flush', epoch: this.epoch });
  }

  // From a sample's arrival in the worklet to the speaker, in ms: the queue
  // ahead of it and the context's own buffering and the output's.
  get latencyMs() {
    if (!this.context) return 0;
    return (this.queued / SampleRate + this.context.baseLatency + (this.context.outputLatency || 0)) * 1000;
  }
}
