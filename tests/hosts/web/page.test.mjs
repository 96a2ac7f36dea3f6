// The web page in headless Chromium: the picture against the capture tool's
// frames, the pace, the end by key or tap, the keys and the focus, the words,
// less motion, embedding, failures, the letterbox, a hidden tab and the GIF.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { DecodeGif, DecodePng } from './image_decoders.mjs';
import {
  AdvanceFrames, AdvanceToFrame, Capture, CaptureFrames, CaptureRefusal, kHeight,
  kRetracesPerMillisecond, kWidth, LaunchBrowser, OpenPage, pageFolder, PrintedMessage, ScreenRgb,
  StartHostServer, StartServer, State,
} from './support.mjs';

// Crawl frames 0..779: the whole first cycle and the restart.
const kFirstCycle = 779;
let server;
let host;
let browser;
let frames;

// Another site's page with the crawl in a 300 x 225 frame between two
// controls, long enough to scroll.
const HostPage = (address) => `<!doctype html><html lang="en"><title>A board</title>
<button id="before">Before</button>
<iframe src="${address}" width="300" height="225" title="adcrawl" allow="fullscreen"
  style="border: 0"></iframe>
<button id="after">After</button><div style="height: 3000px"></div></html>`;

before(async () => {
  server = await StartServer();
  host = await StartHostServer(HostPage(server.address));
  browser = await LaunchBrowser();
  frames = CaptureFrames(0, kFirstCycle + 1);
});

after(async () => {
  await browser?.close();
  host?.stop();
  server?.stop();
});

// Each test's pages are closed when it ends, so that a long run does not
// gather browsers' pages; a test's own subtests leave them to it.
const opened = [];
const marks = [];
beforeEach(() => {
  marks.push(opened.length);
});
afterEach(async () => {
  const closing = opened.splice(marks.pop());
  await Promise.all(closing.map((context) => context.close()));
});
async function OpenKept(address, options) {
  const page = await OpenPage(browser, address, {
    ...options, prepare: async (context) => {
      opened.push(context);
      await options.prepare?.(context);
    },
  });
  return page;
}

const Open = (options = {}) => OpenKept(options.address ?? server.address, options);

// The host page, and the frame in it once the crawl runs there.
async function OpenHost(options = {}) {
  const page = await OpenKept(host.address, { ...options, running: false });
  const frame = page.frames()[1];
  await Until(frame, () => window.adcrawl && window.adcrawl.running);
  return { page, frame };
}

function AssertBlack(rgb, what) {
  assert.ok(rgb.every((byte) => byte === 0), `${what} is not all black`);
}

describe('the picture', () => {
  test('equals the capture tool\'s frames byte for byte', async (t) => {
    const page = await Open();
    for (const frame of [0, 1, 100, 398, 778, kFirstCycle]) {
      await t.test(`crawl frame ${frame}`, async () => {
        const state = await AdvanceToFrame(page, frame);
        assert.equal(state.frame, frame);
        const screen = await ScreenRgb(page);
        assert.ok(screen.equals(frames[frame]), `crawl frame ${frame} differs`);
      });
    }
    assert.deepEqual(page.errors, []);
  });
});

describe('the pace', () => {
  for (const hertz of [1, 2, 4, 60, 120, 144]) {
    test(`70.086 retraces a second of page time at ${hertz} animation frames a second`,
      async () => {
        const page = await Open();
        const states = await AdvanceFrames(page, 1000 / hertz, Math.max(3 * hertz, 4));
        let pictures = states[0].pictures;
        for (const state of states) {
          const due = Math.floor(state.time * kRetracesPerMillisecond);
          assert.ok(Math.abs(state.retrace - due) <= 1,
            `retrace ${state.retrace} at ${state.time} ms, where ${due} is due`);
          assert.ok(state.pictures - pictures <= 1, 'more than one picture in one animation frame');
          pictures = state.pictures;
        }
        const last = states.at(-1);
        assert.ok(last.frame >= Math.min(200, last.time * kRetracesPerMillisecond - 10),
          `the crawl is at frame ${last.frame} after ${last.time} ms`);
      });
  }

  // Each gives the state at the first animation frame after the gap.
  for (const { name, gap } of [
    {
      name: 'a hidden tab for 10 s',
      gap: async (page) => {
        await page.evaluate(() => window.testFrames.setHidden(true));
        await AdvanceFrames(page, 1000 / 60, 600);
        await page.evaluate(() => window.testFrames.setHidden(false));
        return (await AdvanceFrames(page, 1000 / 60, 1))[0];
      },
    },
    { name: 'an hour between two animation frames', gap: async (page) =>
      (await AdvanceFrames(page, 3600 * 1000, 1))[0] },
    { name: 'two seconds between two animation frames', gap: async (page) =>
      (await AdvanceFrames(page, 2000, 1))[0] },
  ]) {
    test(`${name} pauses the crawl, which resumes without catching up`, async () => {
      const page = await Open();
      const [before] = (await AdvanceFrames(page, 1000 / 60, 60)).slice(-1);
      const resumed = await gap(page);
      assert.ok(Math.abs(resumed.retrace - before.retrace) <= 1,
        `paused at retrace ${before.retrace}, resumed at ${resumed.retrace}`);
      const [later] = (await AdvanceFrames(page, 1000 / 60, 60)).slice(-1);
      assert.ok(later.retrace > resumed.retrace + 60, 'the crawl did not go on');
    });
  }
});

const kPlaying = 'Playing. Click or press a key to stop it.';
const kStopped = 'Stopped. Click or press a key to play it again.';
const Message = (page) => page.locator('#message').textContent();
// Polled by time: the pages' animation frames come only when a test advances them.
const Until = (page, predicate) => page.waitForFunction(predicate, null, { polling: 50 });

// The middle of an element, or a point a few pixels in from its left edge.
async function Point(page, selector, where = 'middle') {
  const box = await page.locator(selector).boundingBox();
  return [where === 'middle' ? box.x + box.width / 2 : box.x + 4, box.y + box.height / 2];
}

describe('the end', () => {
  const cases = [
    { name: 'a key press', hasTouch: false, stopped: kStopped,
      act: (page) => page.keyboard.press('a') },
    {
      name: 'a tap on the picture',
      hasTouch: true,
      stopped: 'Stopped. Tap to play it again.',
      act: async (page) => page.touchscreen.tap(...await Point(page, '#picture')),
    },
  ];
  for (const { name, hasTouch, stopped, act } of cases) {
    test(`${name} ends the program with status 0 and the text screen`, async () => {
      const page = await Open({ hasTouch });
      await AdvanceToFrame(page, 50);
      // Pressed and released before the next animation frame, as a quick tap is.
      await act(page);
      await AdvanceFrames(page, 1000 / 60, 3);
      const state = await State(page);
      assert.equal(state.status, 0);
      assert.equal(state.running, false);
      AssertBlack(await ScreenRgb(page), 'the text screen');
      assert.equal(await Message(page), stopped);
    });
  }

  for (const { name, act } of [
    { name: 'a key', act: (page) => page.keyboard.press('Enter') },
    { name: 'a click', act: (page) => page.locator('#picture').click() },
    { name: 'a click on a black bar', act: async (page) =>
      page.mouse.click(...await Point(page, '#stage', 'left')) },
  ]) {
    test(`${name} starts it again after the end`, async () => {
      const page = await Open({ viewport: { width: 1400, height: 700 } });
      await AdvanceToFrame(page, 10);
      await act(page);
      await AdvanceFrames(page, 1000 / 60, 2);
      assert.equal((await State(page)).status, 0);
      await act(page);
      const state = await AdvanceToFrame(page, 100);
      assert.equal(state.running, true);
      assert.equal(state.frame, 100);
      assert.ok((await ScreenRgb(page)).equals(frames[100]));
    });
  }

  // 1400 x 700: black bars to the left and right of the picture.
  for (const { name, where, button, ends } of [
    { name: 'a click on a black bar', where: 'left', button: 'left', ends: true },
    { name: 'a right-click on the picture', where: 'middle', button: 'right', ends: false },
    { name: 'a right-click on a black bar', where: 'left', button: 'right', ends: false },
  ]) {
    test(`${name} ${ends ? 'ends' : 'does not end'} the crawl`, async () => {
      const page = await Open({ viewport: { width: 1400, height: 700 } });
      await AdvanceToFrame(page, 10);
      await page.mouse.click(...await Point(page, '#stage', where), { button });
      await AdvanceFrames(page, 1000 / 60, 3);
      assert.equal((await State(page)).running, !ends);
    });
  }
});

// Fingers put down on the screen at `points`, moved by `move` over ten steps
// of the browser's input, held `hold` ms and lifted: real touch events.
async function Touch(page, points, { move = [0, 0], hold = 0 } = {}) {
  const session = await page.context().newCDPSession(page);
  const At = (step) => points.map(([x, y], id) =>
    ({ id, x: x + (id === 0 ? -1 : 1) * move[0] * step / 10, y: y + move[1] * step / 10 }));
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: At(0) });
  if (move[0] || move[1]) {
    for (let step = 1; step <= 10; ++step) {
      await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: At(step) });
    }
  }
  await new Promise((done) => setTimeout(done, hold));
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

describe('touches that are no tap', () => {
  for (const { name, fingers, move, hold } of [
    { name: 'a long press', fingers: 1, hold: 800 },
    { name: 'a pinch', fingers: 2, move: [60, 0] },
    { name: 'a swipe', fingers: 1, move: [0, -150] },
  ]) {
    test(`${name} on the picture does not end the crawl`, async () => {
      const page = await Open({ viewport: { width: 390, height: 844 }, hasTouch: true });
      await AdvanceToFrame(page, 10);
      const [x, y] = await Point(page, '#picture');
      await Touch(page, [[x - 40, y], [x + 40, y]].slice(2 - fingers, 2), { move, hold });
      await AdvanceFrames(page, 1000 / 60, 3);
      assert.equal((await State(page)).running, true);
      await page.touchscreen.tap(x, y);
      await AdvanceFrames(page, 1000 / 60, 3);
      assert.equal((await State(page)).running, false, 'a tap after it did not end the crawl');
    });
  }
});

describe('the keys', () => {
  // What a key does where the focus is: it ends the crawl, presses the focused
  // control, or is the browser's (moves the focus, reloads, ...), the crawl going on.
  for (const { key, focus = null, fullscreen = false, does } of [
    { key: 'a', does: 'ends' },
    { key: 'Enter', does: 'ends' },
    { key: 'Space', does: 'ends' },
    { key: 'ArrowDown', focus: '#gif', does: 'ends' },
    { key: 'Escape', focus: '#fullscreen', does: 'ends' },
    // In fullscreen Escape leaves it, the crawl going on.
    { key: 'Escape', focus: '#fullscreen', fullscreen: true, does: 'leaves' },
    { key: 'Enter', focus: '#embed', does: 'presses' },
    { key: 'Space', focus: '#embed', does: 'presses' },
    { key: 'Tab', does: 'leaves' },
    { key: 'Shift+Tab', focus: '#embed', does: 'leaves' },
    { key: 'Shift', does: 'leaves' },
    { key: 'F1', does: 'leaves' },
    { key: 'F5', does: 'leaves' },
    { key: 'F11', does: 'leaves' },
    { key: 'F12', does: 'leaves' },
    { key: 'Control+r', does: 'leaves' },
    { key: 'Alt+ArrowLeft', does: 'leaves' },
    { key: 'ContextMenu', does: 'leaves' },
    { key: 'Shift+F10', does: 'leaves' },
  ]) {
    const what = { ends: 'ends the crawl', presses: 'presses it',
      leaves: 'is left to the browser' };
    const where = `${focus ? ` at ${focus}` : ''}${fullscreen ? ' in fullscreen' : ''}`;
    test(`${key}${where} ${what[does]}`, async () => {
      const page = await Open();
      if (fullscreen) {
        await page.locator('#fullscreen').click();
        await Until(page, () => document.fullscreenElement !== null);
      }
      if (focus) {
        await page.locator(focus).focus();
      }
      await AdvanceToFrame(page, 20);
      await page.evaluate(() => {
        window.seen = { pressed: [], kept: [] };
        for (const control of document.querySelectorAll('button')) {
          control.addEventListener('click', () => window.seen.pressed.push(control.id));
        }
        // After the page's own listeners, so these see what the page did.
        for (const type of ['keydown', 'keyup']) {
          window.addEventListener(type, (event) => {
            if (event.defaultPrevented) window.seen.kept.push(`${type} ${event.key}`);
          });
        }
      });
      await page.keyboard.press(key);
      await AdvanceFrames(page, 1000 / 60, 3);
      const seen = await page.evaluate(() => window.seen);
      assert.equal((await State(page)).running, does !== 'ends');
      assert.deepEqual(seen.pressed, does === 'presses' ? [focus.slice(1)] : []);
      assert.equal(seen.kept.length > 0, does === 'ends', `the page kept ${seen.kept}`);
      if (fullscreen) {
        await Until(page, () => document.fullscreenElement === null);
      }
    });
  }
});

describe('panels and scrolling', () => {
  // Escape closes what is open, the one with the focus first, and the focus
  // goes back to the control that opened it; the crawl goes on.
  for (const { name, viewport, open, focus, closed, control } of [
    { name: 'the embedding panel', open: ['#embed'], focus: '#copy', closed: '#embed-panel',
      control: 'embed' },
    { name: '"Your message"', open: ['#own'], focus: '#message-text', closed: '#message-panel',
      control: 'own' },
    { name: 'the panel with the focus, of two', open: ['#own', '#embed'], focus: '#share-copy',
      closed: '#message-panel', control: 'own' },
    { name: 'the menu', viewport: { width: 390, height: 844 }, open: ['#menu'], focus: '#gif',
      closed: '#more', control: 'menu' },
  ]) {
    test(`Escape closes ${name} and gives the focus back to its control`, async () => {
      const page = await Open({ viewport });
      for (const control of open) {
        await page.locator(control).click();
      }
      await page.locator(focus).focus();
      await AdvanceToFrame(page, 10);
      await page.keyboard.press('Escape');
      await AdvanceFrames(page, 1000 / 60, 3);
      assert.equal(await page.locator(closed).isHidden(), true, `${closed} is open`);
      assert.equal(await page.evaluate(() => document.activeElement.id), control);
      assert.equal(await page.locator(`#${control}`).getAttribute('aria-expanded'), 'false');
      assert.equal((await State(page)).running, true);
    });
  }

  // At 200 % zoom with "Your message" open, the bar beside the picture scrolls.
  for (const key of ['PageDown', 'ArrowDown', 'End', 'Space']) {
    test(`${key} scrolls the bar where it can scroll, and ends the crawl where nothing does`,
      async () => {
        const page = await Open({ viewport: { width: 640, height: 360 }, deviceScaleFactor: 2 });
        await page.locator('#own').click();
        await page.locator('#message-check').evaluate((element) => {
          element.tabIndex = -1;
          element.focus();
        });
        await AdvanceToFrame(page, 10);
        await page.keyboard.press(key);
        await AdvanceFrames(page, 1000 / 60, 3);
        assert.ok(await page.locator('#side').evaluate((side) => side.scrollTop) > 0,
          'the bar did not scroll');
        assert.equal((await State(page)).running, true);
        await page.locator('#stage').focus();
        await page.keyboard.press(key);
        await AdvanceFrames(page, 1000 / 60, 3);
        assert.equal((await State(page)).running, false);
      });
  }
});

describe('the focus', () => {
  // The focused element's id (or tag), and inside the frame the frame's.
  async function Focused(page) {
    const Name = () => document.activeElement.id || document.activeElement.tagName;
    const outer = await page.evaluate(Name);
    return outer === 'IFRAME' ? `frame ${await page.frames()[1].evaluate(Name)}` : outer;
  }
  // Without a frame the last Tab leaves the page for the browser's own controls.
  for (const { name, embedded = false, from, key, path } of [
    { name: 'Tab goes through the page\'s controls and out of it', from: null, key: 'Tab',
      path: ['gif', 'fullscreen', 'own', 'embed', 'BODY'] },
    { name: 'Shift+Tab goes back through them and out', from: '#embed', key: 'Shift+Tab',
      path: ['own', 'fullscreen', 'gif', 'BODY'] },
    { name: 'Tab from a host page goes through the frame\'s controls and on', embedded: true,
      from: '#before', key: 'Tab', path: ['frame menu', 'after'] },
    { name: 'Shift+Tab from a host page goes back through the frame and on', embedded: true,
      from: '#after', key: 'Shift+Tab', path: ['frame menu', 'before'] },
  ]) {
    test(name, async () => {
      const { page, frame } = embedded ? await OpenHost() : { page: await Open() };
      if (from) {
        await page.locator(from).focus();
      }
      const visited = [];
      for (let n = 0; n < path.length; ++n) {
        await page.keyboard.press(key);
        visited.push(await Focused(page));
      }
      assert.deepEqual(visited, path);
      assert.equal((await State(frame ?? page)).running, true);
    });
  }
});

describe('the controls', () => {
  // Each control focused and pressed by a key, and what shows that it was pressed.
  const controls = [
    { id: 'gif', pressed: async (page) =>
      (await page.waitForEvent('download')).suggestedFilename() === 'adcrawl.gif' },
    { id: 'fullscreen', pressed: (page) =>
      Until(page, () => document.fullscreenElement === document.documentElement) },
    { id: 'embed', pressed: (page) =>
      Until(page, () => !document.getElementById('embed-panel').hidden) },
    {
      id: 'copy',
      before: (page) => page.locator('#embed').click(),
      pressed: async (page) => {
        await Until(page, () => document.getElementById('copied').textContent ===
            'Copied.');
        const copied = await page.evaluate(() => navigator.clipboard.readText());
        return copied.startsWith(`<iframe src="${server.address}" `) &&
            copied.includes(' allow="fullscreen"');
      },
    },
    // Play goes once pressed, and leaves the focus on the picture.
    { id: 'play', reducedMotion: 'reduce', before: (page) => page.locator('#play').waitFor(),
      pressed: (page) => Until(page, () => !window.adcrawl.still), focus: 'stage' },
  ];
  for (const key of ['Enter', 'Space']) {
    for (const { id, reducedMotion, before, pressed, focus = id } of controls) {
      test(`${key} presses the focused ${id} control, and the focus stays`, async () => {
        const page = await Open({
          reducedMotion,
          prepare: (context) => context.grantPermissions(['clipboard-read', 'clipboard-write']),
        });
        await before?.(page);
        await page.locator(`#${id}`).focus();
        const done = pressed(page);
        await page.keyboard.press(key);
        assert.ok(await done, `${id} did not do its work`);
        assert.equal(await page.evaluate(() => document.activeElement.id), focus);
        assert.ok(await page.evaluate(() => document.activeElement.matches(':focus-visible') &&
          getComputedStyle(document.activeElement).outlineStyle !== 'none'), 'no focus ring');
        assert.equal((await State(page)).running, true);
      });
    }
  }
});

describe('the words', () => {
  // A screen reader is given the message shown: its rows as words, in capitals.
  const Spoken = (text) => {
    const words = text.split(/\r?\n/).map((row) => row.trim()).filter(Boolean).join(' ')
      .replace(/ +/g, ' ').toUpperCase();
    return 'The board\'s message crawling away over the stars' +
      (words === '' ? ', every row of it blank' : `: ${words}`);
  };
  for (const { name, fragment, text } of [
    { name: 'the built-in message', fragment: '', text: PrintedMessage },
    { name: 'a shared message', fragment: `#message=${encodeURIComponent(' Our\n\n Board \n')}`,
      text: () => ' Our\n\n Board \n' },
    { name: 'a refused link, the built-in message', fragment: '#message=HI!', text: PrintedMessage },
    { name: 'a message of blank rows', fragment: '#message=%0A%20%0A', text: () => '\n \n' },
  ]) {
    test(`the picture's name carries ${name}`, async (t) => {
      const page = await Open({ address: server.address + fragment });
      const spoken = Spoken(text());
      const picture = page.getByRole('img', { name: spoken, exact: true });
      assert.equal(await picture.count(), 1, `no picture named "${spoken}"`);
      t.diagnostic(`named: ${spoken}`);
    });
  }

  for (const { name, viewport, open } of [
    { name: 'on a desktop', viewport: { width: 1280, height: 720 }, open: ['#own', '#embed'] },
    { name: 'on a phone', viewport: { width: 390, height: 844 },
      open: ['#menu', '#own', '#embed'] },
  ]) {
    test(`${name}: one heading, one main landmark and a name of its own for every button`,
      async () => {
        const page = await Open({ viewport, reducedMotion: 'reduce' });
        await page.locator('#play').waitFor();
        for (const control of open) {
          await page.locator(control).click();
        }
        assert.equal(await page.getByRole('heading').count(), 1);
        assert.equal(await page.getByRole('main').count(), 1);
        const names = [];
        for (const button of await page.getByRole('button').all()) {
          names.push((await button.textContent()).trim());
        }
        assert.ok(names.length >= 8, `only the buttons ${names}`);
        assert.deepEqual(names.filter((name, n) => names.indexOf(name) !== n), [],
          `buttons of the same name among ${names}`);
      });
  }

  test('the panel\'s status changes only when what it says does', async () => {
    const page = await Open();
    await page.locator('#own').click();
    await page.locator('#message-text').fill('HELLO');
    await page.evaluate(() => {
      window.changes = 0;
      new MutationObserver(() => { window.changes += 1; }).observe(
        document.getElementById('message-check'), { childList: true, characterData: true,
          subtree: true });
    });
    const Changes = () => page.evaluate(() => new Promise((done) =>
      setTimeout(() => done(window.changes), 0)));
    await page.locator('#message-text').press('End');
    await page.keyboard.type(' W');
    assert.equal(await Changes(), 0, 'rewritten while the text stayed fine');
    await page.keyboard.type('!');
    assert.equal(await Changes(), 1);
    await page.keyboard.type('!X');
    assert.equal(await Changes(), 1, 'rewritten while the first fault stayed the same');
  });

  // The status line is a live region, so that a screen reader says each change.
  for (const { name, hasTouch, act, words } of [
    { name: 'with a keyboard and mouse', hasTouch: false, act: (page) => page.keyboard.press('x'),
      words: [kPlaying, kStopped] },
    { name: 'on a touch screen', hasTouch: true,
      act: async (page) => page.touchscreen.tap(...await Point(page, '#picture')),
      words: ['Playing. Tap the picture to stop it.', 'Stopped. Tap to play it again.'] },
  ]) {
    test(`${name}, the status says loading, playing, stopped and playing again`, async () => {
      const page = await Open({ hasTouch });
      const status = page.getByRole('status').first();
      const said = [await status.textContent()];
      await AdvanceToFrame(page, 0);
      said.push(await status.textContent());
      for (let n = 0; n < 2; ++n) {
        await act(page);
        await AdvanceFrames(page, 1000 / 60, 3);
        said.push(await status.textContent());
      }
      assert.deepEqual(said, ['Loading…', words[0], words[1], words[0]]);
    });
  }
});

describe('less motion', () => {
  test('a visitor who asks for less motion sees a still picture until Play', async () => {
    const page = await Open({ reducedMotion: 'reduce', viewport: { width: 1400, height: 700 } });
    await page.locator('#play').waitFor();
    assert.equal(await Message(page),
      'Held still, as your system asks for less motion. Play starts the crawl.');
    const [still] = await AdvanceFrames(page, 1000 / 60, 1);
    assert.ok(still.frame > 100, `the still shows crawl frame ${still.frame}, before the message`);
    assert.ok((await ScreenRgb(page)).equals(frames[still.frame]));
    // Neither time, a key nor a click moves it.
    await page.keyboard.press('a');
    await page.mouse.click(...await Point(page, '#picture'));
    const held = await AdvanceFrames(page, 1000 / 60, 120);
    assert.ok(held.every(({ frame, running }) => frame === still.frame && running));
    await page.locator('#play').click();
    const [played] = (await AdvanceFrames(page, 1000 / 60, 60)).slice(-1);
    assert.ok(played.frame > still.frame + 60, 'the crawl did not start');
    assert.ok((await ScreenRgb(page)).equals(frames[played.frame]));
    assert.equal(await page.locator('#play').isHidden(), true);
    assert.equal(await Message(page), kPlaying);
  });

  // The capture tool's frame of the first cycle with the most text on the
  // screen, the earliest of equals: the pixels that differ from a message of
  // blank rows, whose every frame shows the stars alone.
  function FullestFrame(message) {
    const [stars] = CaptureFrames(0, 1, '');
    const cycle = message === null ? frames : CaptureFrames(0, kFirstCycle, message);
    let fullest = 0;
    let most = -1;
    for (let frame = 0; frame < kFirstCycle; ++frame) {
      let text = 0;
      for (let at = 0; at < stars.length; at += 3) {
        text += cycle[frame][at] !== stars[at] ? 1 : 0;
      }
      if (text > most) {
        [fullest, most] = [frame, text];
      }
    }
    return fullest;
  }

  for (const { name, message } of [
    { name: 'the built-in message', message: null },
    { name: 'HELLO WORLD', message: 'HELLO\nWORLD' },
    { name: 'the README\'s sixteen lines', message: ' CALL THE\n   SHED\n\n A BOARD\n FOR ALL\n' +
      ' TINKERS\n\n  FILES\n  CHAT\n  MAIL\n\n\n DIAL IN\n 555 0100\n\n  24 HRS\n' },
  ]) {
    test(`the still of ${name} is the frame with the most of its text`, async (t) => {
      const address = server.address +
        (message === null ? '' : `#message=${encodeURIComponent(message)}`);
      const page = await Open({ reducedMotion: 'reduce', address });
      await page.locator('#play').waitFor();
      const { frame } = await State(page);
      t.diagnostic(`held at crawl frame ${frame}`);
      assert.equal(frame, FullestFrame(message));
      assert.ok((await ScreenRgb(page)).equals(CaptureFrames(frame, 1, message)[0]));
    });
  }

  test('a new wish for less motion holds the crawl still at once, and its end plays it',
    async () => {
      const page = await Open();
      await AdvanceToFrame(page, 50);
      // The browser tells of the change at its next rendering, with animation frames going on.
      const Advancing = (predicate) => Until(page, `(() => {
        window.testFrames.advance(1000 / 60);
        return (${predicate})();
      })()`);
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await Advancing(() => window.adcrawl.still && window.adcrawl.frame > 100);
      const still = await State(page);
      assert.equal(still.frame, FullestFrame(null));
      assert.equal(await Message(page),
        'Held still, as your system asks for less motion. Play starts the crawl.');
      await page.emulateMedia({ reducedMotion: 'no-preference' });
      await Advancing(() => !window.adcrawl.still);
      const [played] = (await AdvanceFrames(page, 1000 / 60, 60)).slice(-1);
      assert.ok(played.frame > still.frame + 50, 'the crawl did not go on');
      assert.equal(await Message(page), kPlaying);
    });

  // Each new address ends the held run at once; the next must not find it playing.
  // Waits with animation frames going on, as a playing crawl would take them.
  const Advancing = (page, predicate) => Until(page, `(() => {
    window.testFrames.advance(1000 / 60);
    return (${predicate})();
  })()`);
  const Held = (message) => `() => window.adcrawl.message === ${JSON.stringify(message)} &&
    window.adcrawl.still && !document.getElementById('play').hidden`;
  for (const { name, go } of [
    { name: 'two links followed at once', go: (page) => page.evaluate(() => {
      location.hash = 'message=TWO';
      location.hash = 'message=HELLO%0AWORLD';
    }) },
    { name: 'Back twice at once', go: async (page) => {
      for (const message of ['HELLO\nWORLD', 'TWO', 'THREE']) {
        await page.evaluate((message) => {
          location.hash = 'message=' + encodeURIComponent(message);
        }, message);
        await Advancing(page, Held(message));
      }
      await page.evaluate(() => {
        history.back();
        history.back();
      });
    } },
  ]) {
    test(`held still, ${name} hold the last message still`, async () => {
      const page = await Open({ reducedMotion: 'reduce',
        address: `${server.address}#message=ONE` });
      await page.locator('#play').waitFor();
      await go(page);
      const fullest = FullestFrame('HELLO\nWORLD');
      await Advancing(page, `() => location.hash === '#message=HELLO%0AWORLD' &&
        window.adcrawl.message === 'HELLO\\nWORLD' && window.adcrawl.frame >= ${fullest}`);
      const state = await State(page);
      assert.equal(state.still, true);
      assert.equal(state.frame, fullest);
    });
  }

  test('Play holding the keyboard\'s focus when the wish for less motion ends hands it on to ' +
    'the picture, with its ring', async () => {
    const page = await Open({ reducedMotion: 'reduce' });
    await page.locator('#play').waitFor();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'play');
    await page.emulateMedia({ reducedMotion: 'no-preference' });
    await Until(page, () => !window.adcrawl.still);
    assert.equal(await page.locator('#play').isHidden(), true);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id,
      document.activeElement.matches(':focus-visible')]), ['stage', true]);
  });
});

describe('embedded', () => {
  for (const { name, open } of [
    { name: 'in a 300 x 225 frame of another page', open: async () => {
      const { page, frame } = await OpenHost();
      return { page, frame, box: await page.locator('iframe').boundingBox() };
    } },
    { name: 'with ?embed in a 300 x 225 window', open: async () => {
      const page = await Open({ viewport: { width: 300, height: 225 },
        address: `${server.address}?embed` });
      return { page, frame: page, box: { x: 0, y: 0, width: 300, height: 225 } };
    } },
  ]) {
    test(`${name}, the picture fills it and the bar lies over it on hover`, async () => {
      const { page, frame, box } = await open();
      await AdvanceToFrame(frame, 10);
      assert.deepEqual(await frame.locator('#picture').boundingBox(), box);
      await Until(frame, () => getComputedStyle(document.getElementById('side')).opacity === '0');
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await Until(frame, () => getComputedStyle(document.getElementById('side')).opacity === '1');
      const bar = await frame.locator('#side').boundingBox();
      assert.ok(bar.y >= box.y && bar.y + bar.height <= box.y + box.height + 0.5,
        `the bar at ${JSON.stringify(bar)} is not over the picture`);
      assert.equal(await frame.locator('#embed').isHidden(), true);
    });
  }

  test('a swipe on the picture scrolls the host page, and only a tap ends the crawl', async () => {
    const { page, frame } = await OpenHost({ hasTouch: true });
    await AdvanceToFrame(frame, 10);
    // A finger put down on the picture and moved 100 pixels up.
    await Touch(page, [await Point(page, 'iframe')], { move: [0, -100] });
    await AdvanceFrames(frame, 1000 / 60, 3);
    assert.ok(await page.evaluate(() => window.scrollY) > 0, 'the host page did not scroll');
    assert.equal((await State(frame)).running, true, 'the swipe ended the crawl');
    // On the part of the picture still in view.
    const box = await page.locator('iframe').boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height - 20);
    await AdvanceFrames(frame, 1000 / 60, 3);
    assert.equal((await State(frame)).running, false, 'the tap did not end the crawl');
  });

  test('a frame whose link\'s message could not be shown says so beside the playing picture',
    async () => {
      const page = await Open({ viewport: { width: 640, height: 480 },
        address: `${server.address}?embed#message=HI!` });
      await AdvanceToFrame(page, 10);
      const side = await page.locator('#side').boundingBox();
      const picture = await page.locator('#picture').boundingBox();
      assert.equal(await page.locator('#side').evaluate((element) =>
        getComputedStyle(element).opacity), '1');
      assert.equal(Overlap(picture, side), 0, 'the bar covers the picture');
      assert.match(await page.locator('#link-fault').textContent(),
        /^The link's message could not be shown, so the built-in one plays: line 1, column 3: /);
    });

  test('a click on the picture gives the frame the keys', async () => {
    const { page, frame } = await OpenHost();
    await AdvanceToFrame(frame, 10);
    await page.mouse.click(...await Point(page, 'iframe'));
    await AdvanceFrames(frame, 1000 / 60, 3);
    assert.equal((await State(frame)).running, false, 'the click did not end the crawl');
    await page.keyboard.press('a');
    await AdvanceFrames(frame, 1000 / 60, 3);
    assert.equal((await State(frame)).running, true, 'the key did not reach the frame');
  });
});

describe('failures', () => {
  const kNotLoaded = 'The crawl could not be loaded: ';
  for (const { name, file, missing, answer, errors = [], sentence } of [
    { name: 'opened as a file', file: true,
      sentence: 'This page must come from a web server, not from a file: put its folder on one.' },
    { name: 'without adcrawl.wasm', missing: 'adcrawl.wasm', answer: { status: 404 },
      sentence: `${kNotLoaded}adcrawl.wasm is missing beside this page.` },
    { name: 'without adcrawl.js', missing: 'adcrawl.js', answer: { status: 404 },
      sentence: `${kNotLoaded}adcrawl.js is missing beside this page.` },
    // The browser itself reports the script it could not run.
    { name: 'with an HTML page in place of adcrawl.js', missing: 'adcrawl.js',
      answer: { status: 200, contentType: 'text/html', body: '<!doctype html><p>Welcome</p>' },
      errors: ['Unexpected token \'<\''],
      sentence: `${kNotLoaded}adcrawl.js is damaged, or the server sent something else in its ` +
        'place.' },
    { name: 'with a cut-off adcrawl.js', missing: 'adcrawl.js',
      answer: { status: 200, contentType: 'text/javascript',
        body: readFileSync(join(pageFolder, 'adcrawl.js')).subarray(0, 999) },
      errors: ['Unexpected end of input'],
      sentence: `${kNotLoaded}adcrawl.js is damaged, or the server sent something else in its ` +
        'place.' },
    { name: 'when the server fails on adcrawl.js', missing: 'adcrawl.js', answer: { status: 500 },
      sentence: `${kNotLoaded}the server answered 500 for adcrawl.js.` },
    { name: 'when the connection drops on adcrawl.js', missing: 'adcrawl.js', answer: null,
      sentence: `${kNotLoaded}the server did not answer for adcrawl.js.` },
    { name: 'with an HTML page in place of adcrawl.wasm', missing: 'adcrawl.wasm',
      answer: { status: 200, contentType: 'text/html', body: '<!doctype html><p>Welcome</p>' },
      sentence: `${kNotLoaded}the server sent something else in place of adcrawl.wasm.` },
    { name: 'with a damaged adcrawl.wasm', missing: 'adcrawl.wasm',
      answer: { status: 200,
        body: readFileSync(join(pageFolder, 'adcrawl.wasm')).subarray(0, 999) },
      sentence: `${kNotLoaded}adcrawl.wasm is damaged or does not fit this page's adcrawl.js.` },
    { name: 'when the server fails on adcrawl.wasm', missing: 'adcrawl.wasm',
      answer: { status: 500 }, sentence: `${kNotLoaded}the server answered 500 for adcrawl.wasm.` },
    { name: 'when the connection drops', missing: 'adcrawl.wasm', answer: null,
      sentence: `${kNotLoaded}the server did not answer for adcrawl.wasm.` },
    ...['page.js', 'page_picture.js', 'page_input.js', 'page_controls.js', 'page_message.js']
      .map((script) => ({ name: `without ${script}`, missing: script, answer: { status: 404 },
        sentence: `${kNotLoaded}${script} is missing beside this page, or damaged.` })),
    { name: 'with a damaged page_input.js', missing: 'page_input.js',
      answer: { status: 200, contentType: 'text/javascript', body: '(function () {' },
      errors: ['Unexpected end of input'],
      sentence: `${kNotLoaded}page_input.js is missing beside this page, or damaged.` },
  ]) {
    test(`${name}, it says so in one sentence and disables the controls`, async () => {
      const page = await Open({
        running: false,
        address: file ? pathToFileURL(join(pageFolder, 'index.html')).href : server.address,
        prepare: (context) => missing && context.route(`**/${missing}`, (route) =>
          (answer ? route.fulfill(answer) : route.abort('connectionreset'))),
      });
      await Until(page, () => document.getElementById('message').textContent !== 'Loading…');
      assert.equal(await Message(page), sentence);
      const controls = await page.$$eval('button', (all) => all.map((control) => control.disabled));
      assert.ok(controls.length > 0 && controls.every(Boolean), 'a control is enabled');
      assert.equal(await page.locator('button:visible, textarea:visible').count(), 0,
        'a control is shown');
      assert.equal(await page.getByRole('img').count(), 0, 'a picture that shows nothing is named');
      assert.deepEqual(page.errors, errors);
    });
  }

  test('without JavaScript, it says so in one sentence and shows no control', async () => {
    const page = await Open({ javaScriptEnabled: false, manualFrames: false, running: false });
    const shown = await page.locator('body').innerText();
    assert.ok(shown.includes('This page needs JavaScript and WebAssembly to show the crawl.'),
      shown);
    assert.ok(!shown.includes('Loading'), shown);
    assert.equal(await page.locator('button:visible').count(), 0, 'a control is shown');
    assert.equal(await page.getByRole('img').count(), 0, 'a picture that shows nothing is named');
  });

  test('before the program is ready, nothing can be pressed', async () => {
    let Release;
    const held = new Promise((done) => {
      Release = done;
    });
    const page = await Open({ running: false, prepare: (context) => context.route(
      '**/adcrawl.wasm', async (route) => {
        await held;
        await route.continue();
      }) });
    await page.locator('#picture').waitFor();
    const controls = await page.$$eval('button', (all) => all.map((control) => control.disabled));
    assert.ok(controls.every(Boolean), 'a control is enabled');
    await page.locator('#stage').click();
    await page.keyboard.press('a');
    await page.locator('#own').click({ force: true });
    assert.equal(await page.locator('#message-panel').isHidden(), true);
    assert.equal(await Message(page), 'Loading…');
    Release();
    await Until(page, () => window.adcrawl.running);
    assert.deepEqual(page.errors, []);
  });
});

describe('the page', () => {
  test('loads nothing but its own folder\'s files', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(server.address);
    await page.waitForFunction(() => window.adcrawl && window.adcrawl.frame >= 0);
    assert.deepEqual(requests.filter((url) => !url.startsWith(server.address)), []);
    await context.close();
  });

  test('its favicon is the capture tool\'s icon of the program\'s picture', async () => {
    const page = await Open();
    const address = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
    const response = await page.request.get(address);
    assert.equal(response.status(), 200);
    assert.equal(response.headers()['content-type'], 'image/png');
    const icon = Capture(['--frames', '1', '--icon', 'OUTPUT', '--icon-size', '32']);
    assert.ok((await response.body()).equals(icon),
      'the favicon differs from the capture tool\'s icon');
  });

  test('the fullscreen control puts the picture and the bar on the whole screen', async () => {
    const page = await Open();
    const control = page.locator('#fullscreen');
    await control.click();
    await Until(page, () => document.fullscreenElement === document.documentElement);
    await Until(page, () => document.getElementById('fullscreen').textContent ===
        'Leave fullscreen');
    const size = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    const [bar, picture] = await Promise.all(['#bar', '#picture'].map((id) =>
      page.locator(id).boundingBox()));
    assert.ok((bar.y >= picture.y + picture.height || bar.x >= picture.x + picture.width) &&
      bar.y + bar.height <= size[1] && bar.x + bar.width <= size[0],
      'the bar is not beside or below the picture on the screen');
    assert.ok(Math.abs(picture.width * 3 - picture.height * 4) <= 4, 'the picture is not 4:3');
    await control.click();
    await Until(page, () => document.fullscreenElement === null);
    // The label follows the fullscreenchange event, which comes after the element is gone.
    await Until(page, () => document.getElementById('fullscreen').textContent ===
        'Fullscreen');
    assert.equal((await State(page)).running, true);
  });

  test('a window 100 pixels wide keeps its controls on it, behind the menu', async () => {
    const viewport = { width: 100, height: 2000 };
    const page = await Open({ viewport });
    await page.locator('#menu').click();
    for (const id of ['#gif', '#fullscreen', '#embed']) {
      const box = await page.locator(id).boundingBox();
      assert.ok(box.x >= 0 && box.x + box.width <= viewport.width &&
        box.y >= 0 && box.y + box.height <= viewport.height, `${id} at ${JSON.stringify(box)}`);
    }
  });

  test('a new device scale factor lays the picture out again', async () => {
    const page = await Open({ viewport: { width: 800, height: 600 }, scaleQueries: true });
    for (const ratio of [2, 1.5, 1]) {
      await page.evaluate((ratio) => window.testScale.set(ratio), ratio);
      // The picture's size in device pixels, scaled by the page, below three device
      // pixels a screen pixel; else whole multiples of the screen, at least that size.
      const { size, shown } = await page.evaluate(() => {
        const picture = document.getElementById('picture');
        return {
          size: [picture.width, picture.height],
          shown: [parseFloat(picture.style.width), parseFloat(picture.style.height)],
        };
      });
      const device = shown.map((length) => Math.round(length * ratio));
      const wanted = device[0] < 3 * kWidth ? device : [Math.ceil(device[0] / kWidth) * kWidth,
        Math.ceil(device[1] / kHeight) * kHeight];
      assert.deepEqual(size, wanted, `at ${ratio} device pixels a pixel`);
    }
  });
});

describe('the letterbox', () => {
  // Below three device pixels a screen pixel the page scales the picture
  // itself; from there up the browser reduces a whole-pixel enlargement.
  for (const { viewport, scale = 1 } of [
    { viewport: { width: 1400, height: 700 } },
    { viewport: { width: 1000, height: 800 } },
    { viewport: { width: 700, height: 1200 } },
    { viewport: { width: 390, height: 844 }, scale: 2 },
    { viewport: { width: 390, height: 844 }, scale: 3 },
    { viewport: { width: 360, height: 640 }, scale: 2 },
    { viewport: { width: 412, height: 915 }, scale: 2.625 },
    { viewport: { width: 1024, height: 576 }, scale: 1.25 },
    { viewport: { width: 844, height: 390 }, scale: 1.5 },
    { viewport: { width: 1920, height: 1080 } },
    // Scales whose whole device pixels come only every few CSS pixels.
    { viewport: { width: 1280, height: 720 }, scale: 1.1 },
    { viewport: { width: 390, height: 844 }, scale: 1.75 },
    { viewport: { width: 412, height: 915 }, scale: 3.5 },
  ]) {
    test(`${viewport.width} x ${viewport.height} at ${scale} device pixels a pixel: 4:3, ` +
      'centred between black bars, each screen pixel\'s centre in its own colour', async (t) => {
      const page = await Open({ viewport, deviceScaleFactor: scale });
      await AdvanceToFrame(page, 300);
      const stage = await page.locator('#stage').boundingBox();
      const shot = DecodePng(await page.screenshot());
      const [stageX, stageY] = [Math.round(stage.x * scale), Math.round(stage.y * scale)];
      const [stageWidth, stageHeight] = [Math.round(stage.width * scale),
        Math.round(stage.height * scale)];
      // Whole CSS pixels that are whole device pixels too, at most 16 of them, may
      // be left over to the bars.
      const box = await page.locator('#picture').boundingBox();
      const [left, top, width, height] = [box.x, box.y, box.width, box.height]
        .map((length) => Math.round(length * scale));
      t.diagnostic(`the picture: ${width} x ${height} device pixels`);
      const slack = 16 * scale;
      assert.ok(Math.abs(width * 3 - height * 4) <= 4 * slack, 'the picture is not 4:3');
      assert.ok(width <= stageWidth && height <= stageHeight &&
        (width >= stageWidth - slack || height >= stageHeight - slack), 'the picture is small');
      assert.ok(Math.abs(left - stageX - (stageWidth - width) / 2) <= slack &&
        Math.abs(top - stageY - (stageHeight - height) / 2) <= slack, 'the picture is off centre');
      for (let y = stageY; y < stageY + stageHeight; ++y) {
        for (let x = stageX; x < stageX + stageWidth; ++x) {
          if (x < left || x >= left + width || y < top || y >= top + height) {
            assert.deepEqual(shot.pixel(x, y), [0, 0, 0], `bar pixel ${x}, ${y}`);
          }
        }
      }
      const frame = frames[300];
      for (let sy = 0; sy < kHeight; ++sy) {
        for (let sx = 0; sx < kWidth; ++sx) {
          const at = (sy * kWidth + sx) * 3;
          const x = left + Math.floor((2 * sx + 1) * width / (2 * kWidth));
          const y = top + Math.floor((2 * sy + 1) * height / (2 * kHeight));
          assert.deepEqual(shot.pixel(x, y), [frame[at], frame[at + 1], frame[at + 2]],
            `screen pixel ${sx}, ${sy} at ${x}, ${y}`);
        }
      }
    });
  }
});

// Where things are, in CSS pixels.
const Inside = (inner, outer) => inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 &&
  inner.x + inner.width <= outer.x + outer.width + 0.5 &&
  inner.y + inner.height <= outer.y + outer.height + 0.5;
const Overlap = (one, two) => Math.max(0, Math.min(one.x + one.width, two.x + two.width) -
  Math.max(one.x, two.x)) * Math.max(0, Math.min(one.y + one.height, two.y + two.height) -
  Math.max(one.y, two.y));
const Clip = (box, to) => {
  const x = Math.max(box.x, to.x);
  const y = Math.max(box.y, to.y);
  return { x, y, width: Math.max(0, Math.min(box.x + box.width, to.x + to.width) - x),
    height: Math.max(0, Math.min(box.y + box.height, to.y + to.height) - y) };
};
const Size = (box, scale) => `${Math.round(box.width)} x ${Math.round(box.height)} CSS px, ` +
  `${Math.round(box.width * scale)} x ${Math.round(box.height * scale)} device px`;

describe('the layout', () => {
  // Zoom as a browser zooms: the window's size in CSS pixels divided by it, each
  // CSS pixel that many device pixels.
  const Zoom = (percent) => ({ name: `1280 x 720 at ${percent} % zoom`, scale: percent / 100,
    viewport: { width: Math.round(128000 / percent), height: Math.round(72000 / percent) } });
  for (const { name, viewport, scale = 1, isMobile = false, reducedMotion = 'no-preference' } of [
    Zoom(100), Zoom(125), Zoom(150), Zoom(200), Zoom(250), Zoom(300), Zoom(400), Zoom(500),
    { name: 'a 200 x 150 window', viewport: { width: 200, height: 150 } },
    { name: 'a 1000 x 800 window', viewport: { width: 1000, height: 800 } },
    { name: 'a phone', viewport: { width: 390, height: 844 }, scale: 2, isMobile: true },
    { name: 'a phone in landscape', viewport: { width: 844, height: 340 }, scale: 2,
      isMobile: true },
    { name: 'a phone in landscape with its keyboard up', viewport: { width: 844, height: 190 },
      scale: 2, isMobile: true },
    { name: '1366 x 768 at 110 % zoom', viewport: { width: 1242, height: 698 }, scale: 1.1 },
    { name: '1024 x 768 at 225 % zoom', viewport: { width: 455, height: 341 }, scale: 2.25 },
    // Held still, the bar says why in a longer line, beside Play.
    { name: 'a 200 x 150 window held still', viewport: { width: 200, height: 150 },
      reducedMotion: 'reduce' },
    { name: 'a 240 x 180 window held still', viewport: { width: 240, height: 180 },
      reducedMotion: 'reduce' },
  ]) {
    test(`${name}: the picture is the largest thing, at least half the height, its controls ` +
      'on the screen', async (t) => {
      const page = await Open({ viewport, deviceScaleFactor: scale, isMobile,
        hasTouch: isMobile, reducedMotion });
      if (reducedMotion === 'reduce') {
        await page.locator('#play').waitFor();
        assert.ok(Inside(await page.locator('#play').boundingBox(), { x: 0, y: 0, ...viewport }),
          'Play is off the screen');
      }
      const screen = { x: 0, y: 0, ...viewport };
      const picture = await page.locator('#picture').boundingBox();
      t.diagnostic(`the picture: ${Size(picture, scale)}`);
      assert.ok(Inside(picture, screen), `the picture at ${JSON.stringify(picture)}`);
      assert.ok(Math.abs(picture.width * 3 - picture.height * 4) <= 4, 'the picture is not 4:3');
      assert.ok(picture.height >= Math.min(viewport.height / 2, viewport.width * 3 / 4) - 1,
        `the picture is ${picture.height} high`);
      const side = Clip(await page.locator('#side').boundingBox(), screen);
      assert.ok(picture.width * picture.height > side.width * side.height,
        `the bar takes ${JSON.stringify(side)}`);
      assert.equal(Overlap(picture, side), 0, 'the bar covers the picture');
      const control = (await page.locator('#menu').isVisible()) ? '#menu' : '#gif';
      assert.ok(Inside(await page.locator(control).boundingBox(), screen), `${control} is off it`);
    });
  }

  // A phone with its on-screen keyboard up shows the page in what is left above it.
  for (const { name, viewport, scale = 2 } of [
    { name: 'a phone with its keyboard up', viewport: { width: 390, height: 400 } },
    { name: 'a phone in landscape', viewport: { width: 844, height: 340 } },
    { name: 'a phone in landscape with its keyboard up', viewport: { width: 844, height: 190 } },
    { name: '1280 x 720 at 200 % zoom', viewport: { width: 640, height: 360 } },
  ]) {
    test(`${name}, with "Your message" open: the picture a third of the width or the full ` +
      'height, uncovered, and the text being typed on the screen', async (t) => {
      const page = await Open({ viewport, deviceScaleFactor: scale, isMobile: true,
        hasTouch: true });
      const screen = { x: 0, y: 0, ...viewport };
      if (await page.locator('#menu').isVisible()) {
        await page.locator('#menu').click();
      }
      await page.locator('#own').click();
      await page.locator('#message-text').focus();
      const picture = await page.locator('#picture').boundingBox();
      t.diagnostic(`the picture: ${Size(picture, scale)}`);
      assert.ok(Inside(picture, screen), `the picture at ${JSON.stringify(picture)}`);
      assert.ok(picture.width >= Math.min(viewport.width / 3, viewport.height * 4 / 3) - 1,
        `the picture is ${picture.width} wide`);
      const side = Clip(await page.locator('#side').boundingBox(), screen);
      const panel = Clip(await page.locator('#message-panel').boundingBox(), side);
      assert.equal(Overlap(picture, panel), 0, 'the panel covers the picture');
      const typed = Clip(await page.locator('#message-text').boundingBox(), side);
      assert.ok(typed.width > 0 && typed.height > 0, 'the text area is out of sight');
    });
  }

  // A frame as small as an embedding page may make it, held still: all of the
  // picture, and Play beside it, which starts the crawl.
  for (const size of [[100, 75], [160, 120], [300, 225], [640, 480]]) {
    const viewport = { width: size[0], height: size[1] };
    test(`a ${size[0]} x ${size[1]} frame held still shows the whole picture and Play`,
      async (t) => {
        const page = await Open({ viewport, reducedMotion: 'reduce',
          address: `${server.address}?embed` });
        await page.locator('#play').waitFor();
        const screen = { x: 0, y: 0, ...viewport };
        const picture = await page.locator('#picture').boundingBox();
        t.diagnostic(`the picture: ${Size(picture, 1)}`);
        assert.ok(Inside(picture, screen), `the picture at ${JSON.stringify(picture)}`);
        const side = Clip(await page.locator('#side').boundingBox(), screen);
        assert.equal(Overlap(picture, side), 0, 'the bar covers the picture');
        const play = await page.locator('#play').boundingBox();
        assert.ok(Inside(play, screen), `Play at ${JSON.stringify(play)}`);
        await page.mouse.click(play.x + play.width / 2, play.y + play.height / 2);
        const [played] = (await AdvanceFrames(page, 1000 / 60, 30)).slice(-1);
        assert.equal(played.still, false);
        assert.ok((await ScreenRgb(page)).equals(frames[played.frame]));
      });
  }
});

describe('the GIF download', () => {
  test('from a server that gives .wasm files another type, is made without a warning', async () => {
    const page = await Open({ running: false, prepare: (context) => context.route('**/*.wasm',
      async (route) => route.fulfill({ response: await route.fetch(),
        contentType: 'application/octet-stream' })) });
    const said = [];
    page.on('console', (message) => said.push(`${message.type()}: ${message.text()}`));
    await Until(page, () => window.adcrawl.running);
    await AdvanceToFrame(page, 10);
    await Promise.all([page.waitForEvent('download'), page.locator('#gif').click()]);
    assert.deepEqual(said, []);
  });

  test('pressed again while the GIF is made, makes only the one', async () => {
    // Each request to the GIF's worker counted, and held back until the presses are done.
    const page = await Open({ prepare: (context) => context.addInitScript(() => {
      window.gifsAsked = 0;
      const held = new Promise((done) => {
        window.releaseGifs = done;
      });
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function (...args) {
        window.gifsAsked += 1;
        held.then(() => post.apply(this, args));
      };
    }) });
    await AdvanceToFrame(page, 10);
    const download = page.waitForEvent('download');
    const control = page.locator('#gif');
    await control.click();
    assert.equal(await control.textContent(), 'Making the GIF…');
    // Forced: the control says it takes no press now, and the test presses all the same.
    await control.click({ force: true });
    await control.press('Enter');
    await page.evaluate(() => window.releaseGifs());
    await download;
    assert.equal(await page.evaluate(() => window.gifsAsked), 1);
    assert.equal(await control.textContent(), 'Download GIF');
    assert.equal((await State(page)).running, true);
  });

  for (const { name, showing, first, count } of [
    { name: 'the first cycle', showing: 100, first: 0, count: kFirstCycle },
    { name: 'a later cycle', showing: 1000, first: kFirstCycle, count: 780 },
  ]) {
    test(`in ${name}, is the capture tool's GIF of that cycle`, async () => {
      const page = await Open();
      await AdvanceToFrame(page, showing);
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.locator('#gif').click(),
      ]);
      const stream = await download.createReadStream();
      const chunks = [];
      for await (const chunk of stream) chunks.push(chunk);
      const gif = Buffer.concat(chunks);
      assert.equal(download.suggestedFilename(), 'adcrawl.gif');
      const expected = Capture(['--gif', 'OUTPUT', '--skip', String(first), '--frames',
        String(count), '--scale', '2', '--aspect']);
      assert.ok(gif.equals(expected), 'the GIF differs from the capture tool\'s');
      // Every second frame, each screen pixel at its place in the 640 x 480 picture.
      const decoded = DecodeGif(gif);
      assert.deepEqual([decoded.width, decoded.height], [640, 480]);
      const wanted = CaptureFrames(first, count);
      decoded.frames.forEach(({ rgb }, n) => {
        const frame = wanted[2 * n];
        for (let sy = 0; sy < kHeight; ++sy) {
          const y = Math.ceil(sy * 480 / kHeight);
          for (let sx = 0; sx < kWidth; ++sx) {
            const at = (sy * kWidth + sx) * 3;
            const out = (y * 640 + 2 * sx) * 3;
            if (rgb[out] !== frame[at] || rgb[out + 1] !== frame[at + 1] ||
                rgb[out + 2] !== frame[at + 2]) {
              assert.fail(`GIF image ${n}: screen pixel ${sx}, ${sy} differs`);
            }
          }
        }
      });
    });
  }
});

describe('your message', () => {
  // Small letters and blank rows: a board's own, unlike the built-in one in every frame compared.
  // A text area holds its lines with LF alone; a link may bring CR LF.
  const kOwn = 'Our Board\n\n 555 0100\n\nDIAL IN\nALL NIGHT\n';
  const kOwnCrLf = kOwn.replaceAll('\n', '\r\n');
  const kCompared = [0, 150, 400];

  async function Check(page, text) {
    await page.locator('#message-text').fill(text);
    return page.evaluate(() => ({
      said: document.getElementById('message-check').textContent,
      invalid: document.getElementById('message-text').getAttribute('aria-invalid'),
      playable: !document.getElementById('message-play').disabled,
    }));
  }

  // The crawl from its start again, after Play: the running one sees the key and ends.
  async function Play(page) {
    await page.locator('#message-play').click();
    await AdvanceFrames(page, 1000 / 60, 3);
    await Until(page, () => window.adcrawl.running && window.adcrawl.frame < 0);
  }

  async function AssertShows(page, message, what) {
    for (const frame of kCompared) {
      assert.equal((await AdvanceToFrame(page, frame)).frame, frame);
      const screen = await ScreenRgb(page);
      assert.ok(screen.equals(CaptureFrames(frame, 1, message)[0]),
        `${what}: crawl frame ${frame} is not the capture tool's`);
      if (message !== null) {
        assert.ok(!screen.equals(frames[frame]), `${what}: crawl frame ${frame} is the built-in`);
      }
    }
  }

  test('the panel holds the built-in message, checks as one types and plays with Play',
    async () => {
      const page = await Open();
      await page.locator('#own').click();
      assert.equal(await page.locator('#message-panel').isVisible(), true);
      assert.equal(await page.locator('#message-text').inputValue(), PrintedMessage());
      // Typing there is no key for the crawl.
      await page.locator('#message-text').press('End');
      await page.keyboard.type('xyz');
      assert.equal((await State(page)).running, true);
      assert.deepEqual(await Check(page, kOwn),
        { said: 'The crawl can show it: Play this message starts it.', invalid: 'false',
          playable: true });
      await Play(page);
      await AssertShows(page, kOwn, 'after Play');
      const address = `${server.address}#message=${encodeURIComponent(kOwn)}`;
      assert.equal(page.url(), address);
      assert.equal(await page.locator('#share-link').inputValue(), address);
      await page.locator('#embed').click();
      assert.ok((await page.locator('#snippet').inputValue()).startsWith(
        `<iframe src="${address}" `));
      assert.deepEqual(page.errors, []);
    });

  // Each refusal in the capture tool's words, after the line and column.
  for (const { name, text } of [
    { name: 'a character outside the font', text: 'AD\nHERE\nALL!\n' },
    { name: 'a row too long', text: 'ABCDEFGHIJK' },
    { name: 'a tab', text: 'A\tB' },
    { name: 'a letter with an accent', text: 'CAFÉ' },
    { name: '91 lines', text: '\n'.repeat(91) },
  ]) {
    test(`${name} is refused as the capture tool refuses it, and Play waits`, async () => {
      const page = await Open();
      await page.locator('#own').click();
      const refused = CaptureRefusal(text);
      assert.equal(refused.status, 2);
      const [, line, column, words] = /^adcrawl-capture: ad\.txt:(\d+):(\d+): (.*)\n$/
        .exec(refused.line);
      const checked = await Check(page, text);
      assert.deepEqual(checked, { said: `Line ${line}, column ${column}: ${words}`,
        invalid: 'true', playable: false });
      assert.equal((await State(page)).running, true);
    });
  }

  test('a share link shows its message from the start, and the panel holds it', async () => {
    const page = await Open({
      address: `${server.address}#message=${encodeURIComponent(kOwnCrLf)}`,
    });
    assert.equal(await page.locator('#message-text').inputValue(), kOwn);
    await AssertShows(page, kOwnCrLf, 'the shared message');
    // A click ends it and another plays the same message again.
    await page.locator('#stage').click();
    await AdvanceFrames(page, 1000 / 60, 3);
    await page.locator('#stage').click();
    await AssertShows(page, kOwn, 'played again');
  });

  // What the page shows for its address: the message it plays (null for the
  // built-in one), in its share link, its embedding lines and its GIF, and the
  // sentence for a link it refuses, in the capture tool's words.
  async function AssertFollows(page, message, refused, what) {
    const sentence = refused === null ? '' : (() => {
      const [, line, column, words] = /^adcrawl-capture: ad\.txt:(\d+):(\d+): (.*)\n$/
        .exec(CaptureRefusal(refused).line);
      return 'The link\'s message could not be shown, so the built-in one plays: ' +
        `line ${line}, column ${column}: ${words}.`;
    })();
    assert.equal(await page.locator('#link-fault').textContent(), sentence, what);
    const address = server.address + (message === null ? '' :
      `#message=${encodeURIComponent(message)}`);
    assert.equal(await page.locator('#share-link').inputValue(), address, what);
    assert.ok((await page.locator('#snippet').inputValue()).startsWith(`<iframe src="${address}" `),
      `${what}: the embedding lines`);
    assert.equal((await State(page)).message, message, what);
    await AssertShows(page, message, what);
  }

  // The text each GIF is asked for, and no GIF made.
  const GifRequests = (context) => context.addInitScript(() => {
    window.gifsAsked = [];
    Worker.prototype.postMessage = function (data) {
      window.gifsAsked.push(data.message);
    };
  });

  for (const { name, text, fragment = `message=${encodeURIComponent(text)}`, shown, refused } of [
    { name: 'a lone CR', text: 'A\rB', shown: null, refused: 'A\rB' },
    { name: 'a CR at its end', text: 'HELLO\r', shown: null, refused: 'HELLO\r' },
    { name: 'a character outside the font', text: 'HI!', shown: null, refused: 'HI!' },
    { name: 'CR LF line ends', text: kOwnCrLf, shown: kOwnCrLf, refused: null },
    { name: 'an empty message', text: '', shown: '', refused: null },
    { name: 'no message', fragment: 'top', shown: null, refused: null },
  ]) {
    test(`a link with ${name} shows ${refused ? 'the built-in message and says why' :
      'what it says'}, everywhere`, async () => {
      const page = await Open({ address: `${server.address}#${fragment}`, prepare: GifRequests });
      assert.equal(await page.locator('#link-fault').isVisible(), refused !== null);
      await page.locator('#gif').click();
      assert.deepEqual(await page.evaluate(() => window.gifsAsked), [shown]);
      await AssertFollows(page, shown, refused, name);
    });
  }

  test('Back and Forward show what the address says', async () => {
    const page = await Open({ address: `${server.address}#message=FIRST` });
    await page.locator('#own').click();
    await page.locator('#message-text').fill('SECOND');
    await Play(page);
    assert.equal(page.url(), `${server.address}#message=SECOND`);
    for (const { go, message, refused = null } of [
      { go: () => page.goBack(), message: 'FIRST' },
      { go: () => page.goForward(), message: 'SECOND' },
      { go: () => page.evaluate(() => { location.hash = 'message=HI!'; }), message: null,
        refused: 'HI!' },
      { go: () => page.goBack(), message: 'SECOND' },
      { go: () => page.goBack(), message: 'FIRST' },
    ]) {
      await go();
      await AdvanceFrames(page, 1000 / 60, 3);
      await Until(page, () => window.adcrawl.running && window.adcrawl.frame < 0);
      await AssertFollows(page, message, refused, `at ${page.url()}`);
      assert.equal(await page.locator('#message-text').inputValue(), refused ?? message);
    }
  });

  test('the GIF download is the capture tool\'s GIF of the message shown', async () => {
    const page = await Open({ address: `${server.address}#message=${encodeURIComponent(kOwn)}` });
    await AdvanceToFrame(page, 100);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.locator('#gif').click(),
    ]);
    const chunks = [];
    for await (const chunk of await download.createReadStream()) chunks.push(chunk);
    const expected = Capture(['--gif', 'OUTPUT', '--frames', String(kFirstCycle), '--scale', '2',
      '--aspect', '--message', 'MESSAGE'], kOwn);
    assert.ok(Buffer.concat(chunks).equals(expected), 'the GIF differs from the capture tool\'s');
  });
});
