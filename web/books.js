// The game's book-keeping (its battery-backed RAM, the file SLVR52_F.DAT of
// the native programs) kept in the browser's IndexedDB, so that it outlives
// the tab and the browser. A page has no shutdown to save at: the keeper
// writes within a second of any change, and at once when the page is hidden
// or left.

const DatabaseName = 'selvarinth';
const StoreName = 'files';
export const NvramName = 'SLVR52_F.DAT';
export const NvramBytes = 2048;
// A change is written at most this long after it is first seen (ms).
const WriteDelayMs = 500;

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
    this.timer = 0;
    this.writes = 0;       // finished writes, for the tests
    this.failure = null;   // the last write's error, shown once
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

  // Called after every batch of frames with the current battery RAM (a view
  // into the machine's memory, read here and not kept).
  Observe(nvram) {
    const last = this.pending ?? this.saved;
    if (last && Same(last, nvram)) return;
    this.pending = nvram.slice();
    if (!this.timer) this.timer = setTimeout(() => this.Flush(), WriteDelayMs);
  }

  // Writes what is waiting now. The transaction is started before this
  // returns, so a page being left still completes it.
  Flush() {
    clearTimeout(this.timer);
    this.timer = 0;
    if (!this.pending) return Promise.resolve();
    const bytes = this.pending;
    this.pending = null;
    const transaction = this.database.transaction(StoreName, 'readwrite', { durability: 'strict' });
    transaction.objectStore(StoreName).put(bytes, NvramName);
    return Done(transaction).then(() => {
      this.saved = bytes;
      this.writes++;
    }, (error) => {
      // Kept for the next try: the bytes are written with the next change or flush.
      if (!this.pending) this.pending = bytes;
      this.failure = error;
      this.onFailure?.(error);
    });
  }
}

function Same(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}
