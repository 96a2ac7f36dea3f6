// The web page in headless Chromium: the picture against the capture tool's
// frames, the pace, the end by key or tap, the letterbox, a hidden tab and the GIF.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { DecodeGif, DecodePng } from './image_decoders.mjs';
import {
  AdvanceFrames, AdvanceToFrame, Capture, CaptureFrames, kHeight,
  kRetracesPerMillisecond, kWidth, LaunchBrowser, OpenPage, ScreenRgb, StartServer, State,
} from './support.mjs';

// Crawl frames 0..779: the whole first cycle and the restart.
const kFirstCycle = 779;
let server;
let browser;
let frames;

before(async () => {
  server = await StartServer();
  browser = await LaunchBrowser();
  frames = CaptureFrames(0, kFirstCycle + 1);
});

after(async () => {
  await browser?.close();
  server?.stop();
});

const Open = (options) => OpenPage(browser, server.address, options);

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
  for (const hertz of [60, 120, 144]) {
    test(`70.086 retraces a second of page time at ${hertz} animation frames a second`,
      async () => {
        const page = await Open();
        const states = await AdvanceFrames(page, 1000 / hertz, 3 * hertz);
        let pictures = states[0].pictures;
        for (const state of states) {
          const due = Math.floor(state.time * kRetracesPerMillisecond);
          assert.ok(Math.abs(state.retrace - due) <= 1,
            `retrace ${state.retrace} at ${state.time} ms, where ${due} is due`);
          assert.ok(state.pictures - pictures <= 1, 'more than one picture in one animation frame');
          pictures = state.pictures;
        }
        assert.ok(states.at(-1).frame >= 200, 'the crawl did not move');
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
    { name: 'a quarter second between two animation frames', gap: async (page) =>
      (await AdvanceFrames(page, 250, 1))[0] },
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

describe('the end', () => {
  const cases = [
    { name: 'a key press', hasTouch: false, act: (page) => page.keyboard.press('a') },
    {
      name: 'a tap on the picture',
      hasTouch: true,
      act: async (page) => {
        const box = await page.locator('#picture').boundingBox();
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      },
    },
  ];
  for (const { name, hasTouch, act } of cases) {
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
      const message = await page.locator('#message').textContent();
      assert.match(message, /ended/);
      assert.match(message, /click or a key starts it again/);
    });
  }

  for (const { name, act } of [
    { name: 'a key', act: (page) => page.keyboard.press('Enter') },
    { name: 'a click', act: (page) => page.locator('#picture').click() },
  ]) {
    test(`${name} starts it again after the end`, async () => {
      const page = await Open();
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
});

describe('the keys', () => {
  // Two keys in turn: the first ends the program, the second starts it again.
  for (const { name, focus, keys } of [
    { name: 'Tab, then Space', focus: null, keys: ['Tab', 'Space'] },
    { name: 'Tab, then Enter', focus: null, keys: ['Tab', 'Enter'] },
    { name: 'Space, then Enter, at the focused GIF control', focus: '#gif', keys: ['Space', 'Enter'] },
    {
      name: 'Enter, then Space, at the focused fullscreen control',
      focus: '#fullscreen',
      keys: ['Enter', 'Space'],
    },
  ]) {
    test(`${name} end and start the program and do nothing else`, async () => {
      const page = await Open();
      if (focus) {
        await page.locator(focus).focus();
      }
      const Focused = () => page.evaluate(() => document.activeElement.id ||
          document.activeElement.tagName);
      const focused = await Focused();
      await page.evaluate(() => {
        window.pressed = [];
        for (const button of document.querySelectorAll('button')) {
          button.addEventListener('click', () => window.pressed.push(button.id));
        }
      });
      await AdvanceToFrame(page, 20);
      for (const [n, key] of keys.entries()) {
        await page.keyboard.press(key);
        await AdvanceFrames(page, 1000 / 60, 3);
        const state = await State(page);
        assert.equal(state.running, n === 1, `running after ${key}`);
        assert.equal(state.status, n === 1 ? null : 0, `status after ${key}`);
        assert.equal(await Focused(), focused, `${key} moved the focus`);
      }
      assert.deepEqual(await page.evaluate(() => window.pressed), [], 'a key pressed a button');
      assert.equal(await page.evaluate(() => document.fullscreenElement), null);
    });
  }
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

  test('the fullscreen control puts the picture and the bar on the whole screen', async () => {
    const page = await Open();
    const control = page.locator('#fullscreen');
    await control.click();
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await page.waitForFunction(() => document.getElementById('fullscreen').textContent ===
        'Leave fullscreen');
    const size = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    const [bar, picture] = await Promise.all(['#bar', '#picture'].map((id) =>
      page.locator(id).boundingBox()));
    assert.ok(bar.y >= picture.y + picture.height && bar.y + bar.height <= size[1],
      'the bar is not below the picture on the screen');
    assert.ok(Math.abs(picture.width * 3 - picture.height * 4) <= 4, 'the picture is not 4:3');
    await control.click();
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.equal(await control.textContent(), 'Fullscreen');
    assert.equal((await State(page)).running, true);
  });

  test('a window 100 pixels wide wraps the bar and keeps both controls on it', async () => {
    const viewport = { width: 100, height: 2000 };
    const page = await Open({ viewport });
    for (const id of ['#gif', '#fullscreen']) {
      const box = await page.locator(id).boundingBox();
      assert.ok(box.x >= 0 && box.x + box.width <= viewport.width &&
        box.y >= 0 && box.y + box.height <= viewport.height, `${id} at ${JSON.stringify(box)}`);
    }
  });

  test('a new device scale factor lays the picture out again', async () => {
    const page = await Open({ viewport: { width: 800, height: 600 }, scaleQueries: true });
    for (const ratio of [2, 1.5, 1]) {
      await page.evaluate((ratio) => window.testScale.set(ratio), ratio);
      // Whole multiples of the screen, at least the picture's size in device pixels.
      const { size, shown } = await page.evaluate(() => {
        const picture = document.getElementById('picture');
        return {
          size: [picture.width, picture.height],
          shown: [parseFloat(picture.style.width), parseFloat(picture.style.height)],
        };
      });
      assert.deepEqual(size, [Math.ceil(shown[0] * ratio / kWidth) * kWidth,
        Math.ceil(shown[1] * ratio / kHeight) * kHeight], `at ${ratio} device pixels a pixel`);
    }
  });
});

describe('the letterbox', () => {
  for (const viewport of [
    { width: 1400, height: 700 },
    { width: 1000, height: 800 },
    { width: 700, height: 1200 },
  ]) {
    test(`${viewport.width} x ${viewport.height}: 4:3, centred between black bars`, async () => {
      const page = await Open({ viewport });
      await AdvanceToFrame(page, 300);
      const stage = await page.locator('#stage').boundingBox();
      const shot = DecodePng(await page.screenshot());
      const width = Math.min(stage.width, Math.floor(stage.height * 4 / 3));
      const height = Math.min(stage.height, Math.floor(stage.width * 3 / 4));
      const left = stage.x + Math.floor((stage.width - width) / 2);
      const top = stage.y + Math.floor((stage.height - height) / 2);
      for (let y = stage.y; y < stage.y + stage.height; ++y) {
        for (let x = stage.x; x < stage.x + stage.width; ++x) {
          if (x < left || x >= left + width || y < top || y >= top + height) {
            assert.deepEqual(shot.pixel(x, y), [0, 0, 0], `bar pixel ${x}, ${y}`);
          }
        }
      }
      // Each screen pixel at its middle shows its own colour.
      const frame = frames[300];
      for (let sy = 0; sy < kHeight; ++sy) {
        for (let sx = 0; sx < kWidth; ++sx) {
          const at = (sy * kWidth + sx) * 3;
          const x = left + Math.floor((sx + 0.5) * width / kWidth);
          const y = top + Math.floor((sy + 0.5) * height / kHeight);
          assert.deepEqual(shot.pixel(x, y), [frame[at], frame[at + 1], frame[at + 2]],
            `screen pixel ${sx}, ${sy} at ${x}, ${y}`);
        }
      }
    });
  }
});

describe('the GIF download', () => {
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
