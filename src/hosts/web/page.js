'use strict';
// The page around the program (adcrawl.js): its time, its keys, and the
// picture scaled onto the screen as the desktop window scales it.
(function () {
  const kWidth = 320;
  const kHeight = 200;
  // The first cycle shows 779 frames, every later one the same 780.
  const kFirstCycleFrames = 779;
  const kCycleFrames = 780;
  // A longer wait between animation frames is a pause, not time to catch up
  // with: a hidden tab, a frame out of view, a debugger or the computer asleep.
  // The page's time stands still over it, and the crawl goes on where it was.
  const kLongestStep = 200;  // ms, 14 retraces

  const stage = document.getElementById('stage');
  const picture = document.getElementById('picture');
  const message = document.getElementById('message');
  const gifButton = document.getElementById('gif');
  const fullscreenButton = document.getElementById('fullscreen');

  // The exact 320 x 200 screen, enlarged by whole pixels to at least the
  // picture's size; the browser reduces that to the picture's size smoothly, so
  // only output pixels that straddle two screen pixels are blended: every
  // screen pixel keeps an even width and the picture stays sharp.
  const screen = document.createElement('canvas');
  screen.width = kWidth;
  screen.height = kHeight;
  const screenContext = screen.getContext('2d');
  const pictureContext = picture.getContext('2d', { alpha: false });

  let program = null;
  let lastStamp = null;

  // Read by the program (page_library.js) and by the browser tests.
  const page = {
    screen: screen,
    time: 0,  // ms the page has been shown since the run started, at the latest animation frame
    retrace: 0,  // the retrace start whose picture is drawn
    frame: -1,  // the crawl frame drawn, -1 before the first
    pictures: 0,  // pictures drawn
    running: false,
    status: null,  // the program's exit status once it ended

    awaitFrame: function (wakeUp) {
      requestAnimationFrame(function (stamp) {
        if (lastStamp !== null && stamp - lastStamp <= kLongestStep) {
          page.time += stamp - lastStamp;
        }
        lastStamp = stamp;
        wakeUp();
      });
    },
    showPicture: function (rgba, retrace, frame) {
      screenContext.putImageData(new ImageData(rgba, kWidth, kHeight), 0, 0);
      page.retrace = retrace;
      page.frame = frame;
      page.pictures += 1;
      draw();
    },
    showTextScreen: function () {
      screenContext.fillStyle = '#000';
      screenContext.fillRect(0, 0, kWidth, kHeight);
      draw();
    },
    ended: function (status) {
      page.running = false;
      page.status = status;
      message.textContent = 'The program ended (exit status ' + status +
          '). A click or a key starts it again.';
    },
  };
  window.adcrawl = page;

  function start() {
    page.time = 0;
    page.retrace = 0;
    page.frame = -1;
    page.status = null;
    page.running = true;
    lastStamp = null;
    message.textContent = 'Any key, or a click or tap on the picture, ends the crawl.';
    program._adcrawl_run();
  }

  function draw() {
    pictureContext.imageSmoothingEnabled = false;
    pictureContext.drawImage(screen, 0, 0, picture.width, picture.height);
  }

  // As large as the stage allows at 4:3, centred between black bars, in device pixels.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(stage.clientWidth * ratio);
    const height = Math.round(stage.clientHeight * ratio);
    let pictureWidth = width;
    let pictureHeight = Math.floor(width * 3 / 4);
    if (pictureHeight > height) {
      pictureHeight = height;
      pictureWidth = Math.floor(height * 4 / 3);
    }
    picture.width = kWidth * Math.max(1, Math.ceil(pictureWidth / kWidth));
    picture.height = kHeight * Math.max(1, Math.ceil(pictureHeight / kHeight));
    picture.style.width = pictureWidth / ratio + 'px';
    picture.style.height = pictureHeight / ratio + 'px';
    picture.style.left = Math.floor((width - pictureWidth) / 2) / ratio + 'px';
    picture.style.top = Math.floor((height - pictureHeight) / 2) / ratio + 'px';
    draw();
  }
  new ResizeObserver(layout).observe(stage);
  window.addEventListener('resize', layout);
  // A new scale factor without a new size, as on a move to another monitor;
  // the query matches only the factor it was made for, so each change makes a new one.
  function watchScale() {
    const query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function () {
      layout();
      watchScale();
    }, { once: true });
  }
  watchScale();

  function send(pressed) {
    if (page.running) {
      program._adcrawl_key(pressed ? 1 : 0);
    }
  }
  // Keys belong to the program: a key neither moves the focus nor presses a
  // button, which answer only pointers and assistive technology (that clicks
  // without keys). With Ctrl, Alt or Meta held, the browser's shortcuts (reload,
  // zoom, ...) still work as well.
  function take(event) {
    if (!event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
    }
  }
  window.addEventListener('keydown', function (event) {
    take(event);
    if (event.repeat || !program) {
      return;
    }
    if (page.running) {
      send(true);
    } else {
      start();
    }
  });
  window.addEventListener('keyup', function (event) {
    take(event);
    send(false);
  });
  picture.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    send(true);
  });
  window.addEventListener('pointerup', function () {
    send(false);
  });
  window.addEventListener('pointercancel', function () {
    send(false);
  });
  // On the press, not the click: the press that ended the program may be held
  // past its end, and its click would start it again at once.
  stage.addEventListener('pointerdown', function () {
    if (program && !page.running) {
      start();
    }
  });

  // The whole page goes fullscreen, so that the bar below the picture, with its
  // line and this control to leave again, stays on the screen.
  if (document.fullscreenEnabled) {
    fullscreenButton.addEventListener('click', function () {
      fullscreenButton.blur();
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        document.documentElement.requestFullscreen();
      }
    });
    document.addEventListener('fullscreenchange', function () {
      fullscreenButton.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
    });
  } else {
    fullscreenButton.hidden = true;
  }

  // The GIF of the cycle on the screen, made in a worker so the crawl keeps its pace.
  let worker = null;
  let gifAddress = null;
  gifButton.addEventListener('click', function () {
    gifButton.blur();
    const laterCycle = page.frame >= kFirstCycleFrames;
    if (!worker) {
      worker = new Worker('gif_worker.js');
    }
    function done() {
      gifButton.disabled = false;
      gifButton.textContent = 'Download GIF';
    }
    worker.onerror = function (event) {
      done();
      message.textContent = 'The GIF could not be made: ' + event.message;
    };
    worker.onmessage = function (event) {
      done();
      if (!event.data.bytes) {
        message.textContent = 'The GIF could not be made: ' + event.data.error;
        return;
      }
      if (gifAddress) {
        URL.revokeObjectURL(gifAddress);
      }
      gifAddress = URL.createObjectURL(new Blob([event.data.bytes], { type: 'image/gif' }));
      const link = document.createElement('a');
      link.href = gifAddress;
      link.download = 'adcrawl.gif';
      link.click();
    };
    gifButton.disabled = true;
    gifButton.textContent = 'Making the GIF…';
    worker.postMessage({
      first: laterCycle ? kFirstCycleFrames : 0,
      count: laterCycle ? kCycleFrames : kFirstCycleFrames,
    });
  });

  layout();
  Adcrawl({ page: page }).then(function (module) {
    program = module;
    start();
  }, function (error) {
    message.textContent = 'The program could not be loaded: ' + error;
  });
})();
