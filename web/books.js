// The game's book-keeping (its battery-backed RAM, the file SLVR52_F.DAT of
// the native programs) kept in the browser's IndexedDB, so that it outlives
// the tab and the browser. A page has no shutdown to save at: the keeper
// writes within a second of any change, and at once when the page is hidden
// or left: a change is written at once when no write is under way and the
// last began a quarter of a second ago or more, else as soon as that holds,
// so the store is never more than that behind while the game runs.

const DatabaseName = 'selvarinth';
const StoreName = 'files';
export const NvramName = 'SLVR52_F.DAT';
export const NvramBytes = 2048;
// Writes begin at least this far apart (ms), however often the RAM changes.
const WriteSpacingMs = 250;

function OpenDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DatabaseName, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(StoreName);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('the book-keeping store is held by another tab'));
  });
}

function Done(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new Error('the write was aborted'));
  });
}

export class BookKeeper {
  constructor(database) {
    this.database = database;
    this.saved = null;     // the bytes last handed to the store
    this.pending = null;   // bytes waiting for their write
    this.inFlight = 0;     // writes begun and not finished
    this.latest = Promise.resolve();  // the last write begun (the store finishes them in order)
    this.began = -Infinity;
    this.timer = 0;
    this.writes = 0;       // finished writes, for the tests
    this.onFailure = null;
  }

  // Opens the store; null where the browser keeps nothing (private windows
  // of some browsers, storage switched off).
  static async Open() {
    try {
      return new BookKeeper(await OpenDatabase());
    } catch {
      return null;
    }
  }

  // The stored bytes, or null when there are none (a first start) or they
  // are not a whole NVRAM.
  async Load() {
    const transaction = this.database.transaction(StoreName, 'readonly');
    const request = transaction.objectStore(StoreName).get(NvramName);
    await Done(transaction);
    const value = request.result;
    if (!(value instanceof Uint8Array) || value.length !== NvramBytes) return null;
    this.saved ??= value.slice();
    return value;
  }

  // Called after every batch of frames in which the battery RAM changed,
  // with a copy of it.
  Observe(nvram) {
    const last = this.pending ?? this.saved;
    if (last && Same(last, nvram)) return;
    this.pending = nvram;
    this.Schedule();
  }

  Schedule() {
    if (!this.pending || this.inFlight || this.timer) return;
    const wait = this.began + WriteSpacingMs - performance.now();
    if (wait <= 0) this.Write();
    else this.timer = setTimeout(() => { this.timer = 0; this.Schedule(); }, wait);
  }

  // Begins writing what waits at once, whatever the spacing and any write
  // under way (the page is being hidden or left), and resolves when the
  // store holds everything seen so far (or the write failed).
  Flush() {
    clearTimeout(this.timer);
    this.timer = 0;
    if (this.pending) this.Write();
    return this.latest;
  }

  // The transaction is begun and committed before this returns, so a page
  // being left still completes it where the browser lets it.
  Write() {
    const bytes = this.pending;
    this.pending = null;
    this.began = performance.now();
    this.inFlight++;
    const transaction = this.database.transaction(StoreName, 'readwrite', { durability: 'strict' });
    transaction.objectStore(StoreName).put(bytes, NvramName);
    transaction.commit?.();
    this.latest = Done(transaction).then(() => {
      this.saved = bytes;
      this.writes++;
    }, (error) => {
      // Kept for the next try, with the next change or flush.
      this.pending ??= bytes;
      this.onFailure?.(error);
    }).finally(() => {
      this.inFlight--;
      this.Schedule();
    });
  }
}

function Same(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}
