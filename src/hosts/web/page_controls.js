'use strict';
// The bar's buttons (page.js): Play, the menu that holds the others on a small
// screen, the GIF download, fullscreen, and the panel with the lines that embed
// the page in another.
(function () {
  // The first cycle shows 779 frames, every later one the same 780.
  const kFirstCycleFrames = 779;
  const kCycleFrames = 780;

  const page = window.adcrawl;
  if (!page) {
    return;  // page.js did not run, and the page says so
  }
  const stage = document.getElementById('stage');
  const message = document.getElementById('message');
  const playButton = document.getElementById('play');
  const menuButton = document.getElementById('menu');
  const gifButton = document.getElementById('gif');
  const fullscreenButton = document.getElementById('fullscreen');
  const embedButton = document.getElementById('embed');
  const embedPanel = document.getElementById('embed-panel');
  const snippet = document.getElementById('snippet');
  const copyButton = document.getElementById('copy');
  const copied = document.getElementById('copied');

  // Play is there while the picture holds still; pressed, it goes, and the
  // focus waits on the picture, where keys stop the crawl, with its ring. Gone
  // for another reason (the wish for less motion ended), it hands the focus on too.
  page.onChange = function (state) {
    const focused = document.activeElement === playButton;
    const keyboard = focused && playButton.matches(':focus-visible');
    playButton.hidden = state !== 'still';
    if (focused && playButton.hidden) {
      stage.focus({ preventScroll: true, focusVisible: keyboard });
    }
  };
  // A browser whose click focuses no button gives the picture the focus all the same.
  playButton.addEventListener('click', function () {
    page.play();
    if (document.activeElement !== stage) {
      stage.focus({ preventScroll: true, focusVisible: false });
    }
  });

  // On a small screen the menu holds the other controls.
  page.toggleMenu = function (open) {
    document.body.classList.toggle('menu-open', open);
    menuButton.setAttribute('aria-expanded', String(open));
  };
  menuButton.addEventListener('click', function () {
    page.toggleMenu(!document.body.classList.contains('menu-open'));
  });
  // Opens or closes a panel with its control.
  page.togglePanel = function (control, panel, open) {
    panel.hidden = !open;
    control.setAttribute('aria-expanded', String(open));
  };

  // The whole page goes fullscreen, so that the bar below the picture, with its
  // line and this control to leave again, stays on the screen.
  if (document.fullscreenEnabled) {
    const showFullscreen = function () {
      fullscreenButton.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
    };
    fullscreenButton.addEventListener('click', function () {
      const change = document.fullscreenElement
        ? document.exitFullscreen()
        : document.documentElement.requestFullscreen();
      // The label follows whichever tells of the change first: the request's
      // end, fullscreenchange or the resize (headless Chromium has been seen
      // leaving fullscreen with no fullscreenchange for 30 s).
      change.then(showFullscreen, showFullscreen);
    });
    document.addEventListener('fullscreenchange', showFullscreen);
    window.addEventListener('resize', showFullscreen);
  } else {
    fullscreenButton.hidden = true;
  }

  // The GIF of the cycle on the screen, made in a worker so the crawl keeps its pace.
  // While one is made the control says so and takes no press, but stays
  // enabled: a disabled control would lose the keyboard's focus.
  let worker = null;
  let gifAddress = null;
  gifButton.addEventListener('click', function () {
    if (gifButton.getAttribute('aria-disabled') === 'true') {
      return;
    }
    const laterCycle = page.frame >= kFirstCycleFrames;
    if (!worker) {
      worker = new Worker('gif_worker.js');
    }
    function done() {
      gifButton.removeAttribute('aria-disabled');
      gifButton.textContent = 'Download GIF';
    }
    function failed() {
      done();
      message.textContent = 'The GIF could not be made; try again, or reload the page.';
      worker.terminate();
      worker = null;
    }
    worker.onerror = failed;
    worker.onmessage = function (event) {
      if (!event.data.bytes) {
        failed();
        return;
      }
      done();
      if (gifAddress) {
        URL.revokeObjectURL(gifAddress);
      }
      gifAddress = URL.createObjectURL(new Blob([event.data.bytes], { type: 'image/gif' }));
      const link = document.createElement('a');
      link.href = gifAddress;
      link.download = 'adcrawl.gif';
      link.click();
    };
    gifButton.setAttribute('aria-disabled', 'true');
    gifButton.textContent = 'Making the GIF…';
    worker.postMessage({
      first: laterCycle ? kFirstCycleFrames : 0,
      count: laterCycle ? kCycleFrames : kFirstCycleFrames,
      message: page.message,
    });
  });

  // An embedded page offers no embedding of its own. The frame shows the
  // message shown here.
  embedButton.hidden = page.embedded;
  function writeSnippet() {
    snippet.value = '<iframe src="' + page.address() +
        '" width="640" height="480" title="adcrawl: a dial-up board\'s message crawling away' +
        ' over the stars" allow="fullscreen" style="border: 0"></iframe>';
  }
  writeSnippet();
  page.onMessage.push(writeSnippet);
  embedButton.addEventListener('click', function () {
    page.togglePanel(embedButton, embedPanel, embedPanel.hidden);
    copied.textContent = '';
  });
  // The text of a read-only field onto the clipboard, and `status` says how it went.
  page.copy = function (field, status) {
    function say(text) {
      status.textContent = text;
    }
    // The clipboard asks for a secure page; elsewhere the selection is copied.
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(field.value).then(function () {
        say('Copied.');
      }, function () {
        field.select();
        say('Select the text and copy it.');
      });
      return;
    }
    field.select();
    say(document.execCommand('copy') ? 'Copied.' : 'Select the text and copy it.');
  };
  copyButton.addEventListener('click', function () {
    page.copy(snippet, copied);
  });
  adcrawlRan['page_controls.js'] = true;
})();
