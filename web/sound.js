// The page's sound output: an AudioContext at the board's 44100 Hz with the
// game-sound worklet. Browsers start sound only from a gesture of the
// player's, so Start is called from one (the operation-method choice or the
// first key or tap after it); until then the game's samples are let go.

export const SampleRate = 44100;

export class SoundOutput {
  constructor() {
    this.context = null;
    this.node = null;
    this.report = { consumed: 0, queued: 0, dropped: 0, underruns: 0, peak: 0 };
    this.loudest = 0;     // largest peak reported since the start, for the tests
    this.sent = 0;        // samples posted
    this.failed = false;  // no sound output: the game runs silent
    this.starting = null;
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
    // Created inside the gesture; resumed there too, before any await.
    const resumed = context.resume();
    await context.audioWorklet.addModule(new URL('sound-worklet.js', import.meta.url));
    const node = new AudioWorkletNode(context, 'game-sound', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
    });
    node.port.onmessage = (e) => {
      if (e.data.type !== 'report') return;
      this.report = e.data;
      if (e.data.peak > this.loudest) this.loudest = e.data.peak;
    };
    node.connect(context.destination);
    await resumed;
    this.context = context;
    this.node = node;
  }

  // Posts one batch of signed 16-bit samples (copied: the view may be the
  // machine's memory).
  Play(samples16) {
    if (!this.running || samples16.length === 0) return;
    const block = new Float32Array(samples16.length);
    for (let i = 0; i < block.length; i++) block[i] = samples16[i] / 32768;
    this.node.port.postMessage({ type: 'samples', samples: block }, [block.buffer]);
    this.sent += block.length;
  }

  // Drops whatever waits to be played: after the tab was hidden, so the
  // sound joins the picture at once.
  Flush() {
    if (this.node) this.node.port.postMessage({ type: 'flush' });
  }

  // Samples played so far (the worklet's count, about 12 ms old).
  get consumed() {
    return this.report.consumed;
  }

  // From a sample's posting to the speaker, in ms: what waits in the
  // worklet, and the context's own buffering and the output's.
  get latencyMs() {
    if (!this.context) return 0;
    const queued = this.sent - this.report.dropped - this.report.consumed;
    return (Math.max(0, queued) / SampleRate + this.context.baseLatency + (this.context.outputLatency || 0)) * 1000;
  }
}
