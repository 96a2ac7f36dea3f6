'use strict';
// The page around the program (adcrawl.js): its time, the picture scaled onto
// the screen as the desktop window scales it, and what the bar says about it.
// page_input.js brings the keys and the pointer, page_controls.js the buttons.
(function () {
  const kWidth = 320;
  const kHeight = 200;
  // A longer wait between animation frames is a pause, not time to catch up
  // with: a debugger or the computer asleep, as is a hidden tab or a frame out
  // of view. The page's time stands still over it, and the crawl goes on where
  // it was. Slower animation frames, down to one a second, move it at its pace.
  const kLongestStep = 1500;  // ms
  const kRetraceMs = 1000 / 70.086;
  // No message a file may hold is longer than about a kilobyte, so the first
  // fault of a longer text lies within this much of it.
  const kLongestMessageText = 4096;

  const root = document.documentElement;
  const stage = document.getElementById('stage');
  const picture = document.getElementById('picture');
  const message = document.getElementById('message');
  const lessMotion = matchMedia('(prefers-reduced-motion: reduce)');

  // In another page's frame, or asked to look as if: the bar lies over the picture.
  const embedded = window.self !== window.top || new URLSearchParams(location.search).has('embed');
  root.classList.toggle('embedded', embedded);

  // Touch screens are tapped, other screens clicked; a keyboard may be there too.
  const touch = matchMedia('(pointer: coarse)');
  const kWords = {
    loading: () => 'Loading…',
    playing: () => (touch.matches ? 'Playing. Tap the picture to stop it.' :
      'Playing. Click or press a key to stop it.'),
    stopped: () => (touch.matches ? 'Stopped. Tap to play it again.' :
      'Stopped. Click or press a key to play it again.'),
    still: () => 'Held still, as your system asks for less motion. Play starts the crawl.',
  };

  // The exact 320 x 200 screen, which page_picture.js lays out and scales.
  const screen = document.createElement('canvas');
  screen.width = kWidth;
  screen.height = kHeight;
  const screenContext = screen.getContext('2d', { willReadFrequently: true });

  let program = null;
  let lastStamp = null;
  let words = 'loading';
  let held = null;  // the program's wake-up while the still picture waits for Play
  let restarting = false;  // the run is ending so that the next one starts at once, until it does
  let restartStill = false;  // and the next one holds still
  let stillFrame = 0;  // the crawl frame the still picture shows
  const stillFrames = new Map();  // by message text ('' for the built-in one)

  // Read by the program (page_library.js), by the page's other scripts and by the browser tests.
  const page = {
    screen: screen,
    embedded: embedded,
    time: 0,  // ms the page has been shown since the run started, at the latest animation frame
    retrace: 0,  // the retrace start whose picture is drawn
    frame: -1,  // the crawl frame drawn, -1 before the first
    pictures: 0,  // pictures drawn
    running: false,
    still: false,  // held at a still picture until Play
    status: null,  // the program's exit status once it ended
    failure: null,  // the sentence that says why the page cannot show the crawl
    message: null,  // the text of the message file the crawl shows; null for the built-in one

    awaitFrame: function (wakeUp) {
      if (page.still) {
        holdStill(wakeUp);
        return;
      }
      requestAnimationFrame(function (stamp) {
        if (lastStamp !== null && stamp - lastStamp <= kLongestStep) {
          page.time += stamp - lastStamp;
        }
        lastStamp = stamp;
        guard(wakeUp);
      });
    },
    showPicture: function (rgba, retrace, frame) {
      screenContext.putImageData(new ImageData(rgba, kWidth, kHeight), 0, 0);
      page.retrace = retrace;
      page.frame = frame;
      page.pictures += 1;
      draw(rgba);
      if (words === 'loading' && frame >= 0 && !page.still) {
        say('playing');
      }
    },
    showTextScreen: function () {
      screenContext.fillStyle = '#000';
      screenContext.fillRect(0, 0, kWidth, kHeight);
      draw();
    },
    ended: function (status) {
      page.running = false;
      page.status = status;
      if (restarting) {
        // Once the run that ended has left the program, unless a press has
        // started the next one already.
        setTimeout(function () {
          if (!page.running) {
            start(restartStill);
          }
        }, 0);
        return;
      }
      say('stopped');
    },

    // The first fault of a message file's text, by the program's own rules
    // ({ line, column, text }), or null when the crawl can show it.
    checkMessage: function (text) {
      writeMessage(text);
      if (program._adcrawl_check_message() === 0) {
        return null;
      }
      return {
        line: program._adcrawl_fault_line(),
        column: program._adcrawl_fault_column(),
        text: program.UTF8ToString(program._adcrawl_fault_text()),
      };
    },
    builtInMessage: function () {
      return program.UTF8ToString(program._adcrawl_built_in_message());
    },
    // The crawl again from its start, with page.message, held still at its
    // still picture when `still`: by default, when the picture is held still
    // now or is about to be, as after another restart a moment ago.
    restart: function (still = page.still || (restarting && restartStill)) {
      if (!program || page.failure) {
        return;
      }
      restartStill = still;
      if (!page.running) {
        start(still);
        return;
      }
      if (restarting) {
        return;
      }
      restarting = true;
      page.play();
      program._adcrawl_key(1);
      program._adcrawl_key(0);
    },
    // This page's address, showing page.message: the message rides in the
    // fragment, which no browser sends to the server.
    address: function () {
      const fragment = page.message === null ? '' :
        '#message=' + encodeURIComponent(page.message);
      return location.origin + location.pathname + fragment;
    },
    // Shows `text` (a message file's, null for the built-in message) from now
    // on: in the picture's name, and in whatever listens (page.onMessage).
    showMessage: function (text) {
      page.message = text;
      Describe();
      for (const listener of page.onMessage) {
        listener();
      }
    },
    onMessage: [],
    // Called once the program is loaded, before the first run starts.
    onReady: null,

    // A press on the picture or a key: ends the crawl, or starts it again once ended.
    press: function () {
      if (!program || page.still || page.failure) {
        return false;
      }
      if (page.running) {
        program._adcrawl_key(1);
      } else {
        start(false);
      }
      return true;
    },
    release: function () {
      if (program && page.running) {
        program._adcrawl_key(0);
      }
    },
    // Leaves the still picture: the crawl goes on from it.
    play: function () {
      if (!page.still) {
        return;
      }
      page.still = false;
      lastStamp = null;
      say('playing');
      const wakeUp = held;
      held = null;
      if (wakeUp) {
        page.awaitFrame(wakeUp);
      }
    },
    // One plain sentence, and no control to press any more.
    fail: function (sentence) {
      page.failure = sentence;
      page.running = false;
      message.textContent = sentence;
      document.body.classList.add('idle', 'failed');
      for (const control of document.querySelectorAll('button')) {
        control.disabled = true;
      }
    },
    // Called with the state's name whenever it changes.
    onChange: null,
  };
  window.adcrawl = page;

  // The status line is a live region: it changes only when what it says does.
  function say(state) {
    if (page.failure) {
      return;
    }
    words = state;
    const said = kWords[state]();
    if (message.textContent !== said) {
      message.textContent = said;
    }
    document.body.classList.toggle('idle', state !== 'playing');
    if (page.onChange) {
      page.onChange(state);
    }
  }
  touch.addEventListener('change', function () {
    say(words);
  });

  // The picture's name carries the text it shows, its rows joined as words, in the
  // crawl's capitals.
  function Describe() {
    const text = page.message === null ? page.builtInMessage() : page.message;
    const rows = text.split(/\r\n|\n/).map((row) => row.trim()).filter((row) => row !== '');
    picture.setAttribute('aria-label', 'The board\'s message crawling away over the stars' +
        (rows.length === 0 ? ', every row of it blank' :
          ': ' + rows.join(' ').replace(/ +/g, ' ').toUpperCase()));
  }

  // A pause the page sees: a hidden tab.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      lastStamp = null;
    }
  });

  // A new wish for less motion holds the crawl still at once, from its start;
  // its end plays the crawl on from the still picture.
  lessMotion.addEventListener('change', function () {
    if (!program || page.failure) {
      return;
    }
    if (lessMotion.matches && page.running && !page.still) {
      page.restart(true);
    } else if (!lessMotion.matches && page.still) {
      page.play();
    }
  });

  // The still picture: the page's time jumps to the retrace of the frame that
  // shows the most of the message, where the program waits; each jump lands on
  // or before it.
  function holdStill(wakeUp) {
    if (page.frame >= stillFrame) {
      held = wakeUp;
      say('still');
      return;
    }
    const target = page.retrace + stillFrame - page.frame;
    page.time = (target + 0.5) * kRetraceMs;
    setTimeout(guard, 0, wakeUp);
  }

  // The program should never fail once it runs; if it does, the page says so.
  function guard(step) {
    try {
      step();
    } catch (error) {
      console.error(error);
      page.fail('The crawl stopped on an error; reload the page to start it again.');
    }
  }

  function start(still) {
    restarting = false;
    if (still) {
      stillFrame = StillFrame();
    }
    page.time = 0;
    page.retrace = 0;
    page.frame = -1;
    page.status = null;
    page.running = true;
    page.still = still;
    lastStamp = null;
    // The first run says it loads until its first picture.
    if (words !== 'loading') {
      say('playing');
    }
    guard(function () {
      if (page.message !== null) {
        writeMessage(page.message);
      }
      program._adcrawl_run(page.message !== null ? 1 : 0);
    });
  }

  // The frame the still picture shows for the message shown, as every host chooses it.
  function StillFrame() {
    const key = page.message === null ? '' : page.message;
    if (!stillFrames.has(key)) {
      if (page.message !== null) {
        writeMessage(page.message);
      }
      stillFrames.set(key, program._adcrawl_still_frame(page.message !== null ? 1 : 0));
    }
    return stillFrames.get(key);
  }

  // The text into the program's room for it, as UTF-8.
  function writeMessage(text) {
    const head = text.slice(0, kLongestMessageText);
    const bytes = program.lengthBytesUTF8(head);
    program.stringToUTF8(head, program._adcrawl_message_room(bytes), bytes + 1);
  }

  function draw(rgba) {
    if (window.adcrawlPicture) {
      adcrawlPicture.show(screen, rgba);
    }
  }

  // The program's WebAssembly, fetched here so that each way it can fail has
  // its own sentence; the program itself gets the bytes.
  const kNotLoaded = 'The crawl could not be loaded: ';
  function isWebAssembly(bytes) {
    const magic = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
    return magic.length === 4 && magic[0] === 0 && magic[1] === 0x61 && magic[2] === 0x73 &&
        magic[3] === 0x6d;
  }
  // adcrawl.js was not run: the browser's record of its fetch tells why, where
  // the browser keeps the answer's status.
  function whyNoScript() {
    const [fetched] = performance.getEntriesByName(new URL('adcrawl.js', location.href).href);
    const status = fetched ? fetched.responseStatus : undefined;
    if (status === 0) {
      return 'the server did not answer for adcrawl.js.';
    }
    if (status >= 200 && status < 300) {
      return 'adcrawl.js is damaged, or the server sent something else in its place.';
    }
    if (status !== undefined && status !== 404) {
      return 'the server answered ' + status + ' for adcrawl.js.';
    }
    return 'adcrawl.js is missing beside this page.';
  }
  async function fetchProgram() {
    let response;
    try {
      response = await fetch('adcrawl.wasm');
    } catch (error) {
      throw new Error(kNotLoaded + 'the server did not answer for adcrawl.wasm.');
    }
    if (response.status === 404) {
      throw new Error(kNotLoaded + 'adcrawl.wasm is missing beside this page.');
    }
    if (!response.ok) {
      throw new Error(kNotLoaded + 'the server answered ' + response.status +
          ' for adcrawl.wasm.');
    }
    let bytes;
    try {
      bytes = await response.arrayBuffer();
    } catch (error) {
      throw new Error(kNotLoaded + 'adcrawl.wasm came only in part.');
    }
    if (!isWebAssembly(bytes)) {
      throw new Error(kNotLoaded + 'the server sent something else in place of adcrawl.wasm.');
    }
    try {
      return await Adcrawl({ page: page, wasmBinary: bytes });
    } catch (error) {
      throw new Error(kNotLoaded + 'adcrawl.wasm is damaged or does not fit this page\'s ' +
          'adcrawl.js.');
    }
  }
  async function load() {
    // Chromium refuses WebAssembly from files, so this is said before it fails.
    if (location.protocol === 'file:') {
      throw new Error('This page must come from a web server, not from a file: ' +
          'put its folder on one.');
    }
    if (typeof WebAssembly !== 'object') {
      throw new Error('This browser cannot show the crawl: it has no WebAssembly.');
    }
    if (typeof Adcrawl !== 'function') {
      throw new Error(kNotLoaded + whyNoScript());
    }
    program = await fetchProgram();
    // The page's other scripts, which may come after the program, are in place.
    if (document.readyState === 'loading') {
      await new Promise(function (done) {
        document.addEventListener('DOMContentLoaded', done, { once: true });
      });
    }
    // Each of the page's scripts ran, else the page names the first that did not.
    const missing = ['page_picture.js', 'page_input.js', 'page_controls.js', 'page_message.js']
      .find((file) => !adcrawlRan[file]);
    if (missing) {
      throw new Error(kNotLoaded + missing + ' is missing beside this page, or damaged.');
    }
    for (const control of document.querySelectorAll('button')) {
      control.disabled = false;
    }
    document.getElementById('message-text').disabled = false;
    page.onReady();
    start(lessMotion.matches);
  }
  load().catch(function (error) {
    page.fail(error.message);
  });
  adcrawlRan['page.js'] = true;
})();
