// The page served from the web build, Debian's Chromium driven by
// playwright-core, and the capture tool's frames to compare with.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const repository = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
// The web preset's page and the default preset's capture tool.
export const pageFolder = join(repository, 'build/web/page');
const captureTool = join(repository, 'build/default/src/hosts/capture/adcrawl-capture');
for (const [what, path] of [['the page', join(pageFolder, 'index.html')],
  ['the capture tool', captureTool]]) {
  if (!existsSync(path)) {
    throw new Error(`${what} is not built: ${path} is missing`);
  }
}

export const kWidth = 320;
export const kHeight = 200;
export const kFrameBytes = kWidth * kHeight * 3;
export const kRetracesPerMillisecond = 70.086 / 1000;

// python3's static server on a free port of 127.0.0.1; resolves to its address.
export function StartServer() {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
    '--directory', pageFolder], { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((done, fail) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) {
        server.stdout.removeAllListeners('data');
        server.stdout.resume();
        done({ address: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
      }
    });
    server.on('exit', (code) => fail(new Error(`the page server ended with ${code}`)));
  });
}

// A host page on a server of its own, so another origin than the page's,
// showing `html`; resolves to its address.
export function StartHostServer(html) {
  const server = createServer((request, response) => {
    response.setHeader('Content-Type', 'text/html; charset=utf-8');
    response.end(html);
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => done({
      address: `http://127.0.0.1:${server.address().port}/`,
      stop: () => server.close(),
    }));
  });
}

export function LaunchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium' });
}

// Animation frames only when a test asks, at the page times it gives, and a
// page that a test can hide as a background tab is hidden: its animation
// frames wait until it is shown again.
function ManualFrames() {
  let now = 0;
  let hidden = false;
  let waiting = [];
  window.requestAnimationFrame = (callback) => waiting.push(callback);
  Object.defineProperty(document, 'hidden', { get: () => hidden });
  Object.defineProperty(document, 'visibilityState', {
    get: () => (hidden ? 'hidden' : 'visible'),
  });
  window.testFrames = {
    // Moves the page's clock on, then runs the animation frames due.
    advance(milliseconds) {
      now += milliseconds;
      if (hidden) {
        return;
      }
      const due = waiting;
      waiting = [];
      due.forEach((callback) => callback(now));
    },
    setHidden(value) {
      hidden = value;
      document.dispatchEvent(new Event('visibilitychange'));
    },
  };
}

// A device scale factor that a test sets, told to the page by the change of
// the resolution query for the old factor, as a browser tells it when a window
// moves to a monitor of other scaling (headless Chromium's emulated factor
// changes no query).
function ScaleQueries() {
  let ratio = 1;
  let queries = [];
  const matchMedia = window.matchMedia.bind(window);
  Object.defineProperty(window, 'devicePixelRatio', { get: () => ratio });
  window.matchMedia = (text) => {
    const query = matchMedia(text);
    queries.push({ text, query });
    return query;
  };
  window.testScale = {
    set(value) {
      const changed = queries.filter(({ text }) => text === `(resolution: ${ratio}dppx)`);
      queries = queries.filter((query) => !changed.includes(query));
      ratio = value;
      changed.forEach(({ query }) => query.dispatchEvent(new Event('change')));
    },
  };
}

// A new page showing the crawl, once the program is running; `prepare` may
// change the new context (its routes) before the page opens.
export async function OpenPage(browser, address, {
  viewport, deviceScaleFactor = 1, isMobile = false, hasTouch = false,
  reducedMotion = 'no-preference', javaScriptEnabled = true, manualFrames = true,
  scaleQueries = false, prepare = null, running = true,
} = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor, isMobile, hasTouch,
    reducedMotion, javaScriptEnabled });
  await prepare?.(context);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (manualFrames) {
    await page.addInitScript(ManualFrames);
  }
  if (scaleQueries) {
    await page.addInitScript(ScaleQueries);
  }
  await page.goto(address);
  if (running) {
    // Polled by time: the page's animation frames, which a wait polls on by
    // default, come only when a test advances them.
    await page.waitForFunction(() => window.adcrawl && window.adcrawl.running, null,
      { polling: 50 });
  }
  return page;
}

// `count` animation frames, `step` ms apart; returns the page's state after each.
export function AdvanceFrames(page, step, count) {
  return page.evaluate(([step, count]) => {
    const states = [];
    for (let n = 0; n < count; ++n) {
      window.testFrames.advance(step);
      states.push({ ...window.adcrawl, screen: undefined });
    }
    return states;
  }, [step, count]);
}

// Animation frames one retrace apart until the page shows crawl frame `frame`
// or a later one; returns the page's state then.
export function AdvanceToFrame(page, frame) {
  return page.evaluate(([frame, step]) => {
    while (window.adcrawl.running && window.adcrawl.frame < frame) {
      window.testFrames.advance(step);
    }
    return { ...window.adcrawl, screen: undefined };
  }, [frame, 1 / kRetracesPerMillisecond]);
}

export function State(page) {
  return page.evaluate(() => ({ ...window.adcrawl, screen: undefined }));
}

// The page's 320 x 200 screen as RGB bytes.
export async function ScreenRgb(page) {
  const base64 = await page.evaluate(() => {
    const rgba = window.adcrawl.screen.getContext('2d').getImageData(0, 0, 320, 200).data;
    let text = '';
    for (let n = 0; n < rgba.length; n += 4) {
      text += String.fromCharCode(rgba[n], rgba[n + 1], rgba[n + 2]);
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// What adcrawl-capture writes for these arguments: one file of frames, or the
// output; with `message`, the text of a message file that MESSAGE names.
export function Capture(args, message = null) {
  const folder = mkdtempSync(join(tmpdir(), 'adcrawl-web-test-'));
  try {
    const output = join(folder, 'output');
    const file = join(folder, 'ad.txt');
    if (message !== null) {
      writeFileSync(file, message);
    }
    execFileSync(captureTool, args.map((arg) => ({ OUTPUT: output, MESSAGE: file }[arg] ?? arg)));
    return readFileSync(output);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// How adcrawl-capture refuses the message file `ad.txt` that holds `message`:
// its status and its one line.
export function CaptureRefusal(message) {
  const folder = mkdtempSync(join(tmpdir(), 'adcrawl-web-test-'));
  try {
    writeFileSync(join(folder, 'ad.txt'), message);
    const run = spawnSync(captureTool, ['--message', 'ad.txt', '--raw', 'out.raw'],
      { cwd: folder, encoding: 'utf8' });
    return { status: run.status, line: run.stderr };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The built-in message as adcrawl-capture --print-message writes it.
export function PrintedMessage() {
  return execFileSync(captureTool, ['--print-message'], { encoding: 'utf8' });
}

// Crawl frames first..first+count-1 as RGB, one Buffer each, with the built-in
// message or `message`.
export function CaptureFrames(first, count, message = null) {
  const bytes = Capture(['--rgb', 'OUTPUT', '--skip', String(first), '--frames', String(count),
    ...(message === null ? [] : ['--message', 'MESSAGE'])], message);
  return Array.from({ length: count }, (_, n) => bytes.subarray(n * kFrameBytes,
      (n + 1) * kFrameBytes));
}
