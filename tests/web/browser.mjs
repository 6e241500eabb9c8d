// Headless Chromium for the web tests and the web benchmark: Debian's
// chromium from PATH, driven by playwright-core (which downloads no
// browser of its own).

import { execFileSync } from 'node:child_process';

// Where the browser is: the first of these names on PATH, or null.
export function FindChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const found = execFileSync('sh', ['-c', 'command -v "$1"', 'sh', name], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch {
      // not there: the next name
    }
  }
  return null;
}

// Resolves with { browser, close } or, where Chromium cannot run here, with
// { skip: reason }.
export async function LaunchChromium() {
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch (error) {
    return { skip: `playwright-core is not installed (npm ci, run by scripts/setup.sh): ${error.message}` };
  }
  const executablePath = FindChromium();
  if (!executablePath) return { skip: 'no chromium on PATH (scripts/setup.sh installs it)' };
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
  ];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // Playwright starts it with a new empty profile (--user-data-dir) of
  // its own, removed when the browser closes; each case takes a context of
  // its own, with storage of its own.
  try {
    const browser = await chromium.launch({ executablePath, headless: true, args, timeout: 60000 });
    return { executablePath, browser, close: () => browser.close().catch(() => {}) };
  } catch (error) {
    return { skip: `chromium (${executablePath}) could not start: ${error.message.split('\n')[0]}` };
  }
}
