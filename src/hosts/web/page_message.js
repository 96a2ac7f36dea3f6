'use strict';
// The "Your message" panel (page.js): a board's own message, checked as it is
// typed by the program's own reader of message files, played on Play, and
// carried in the page's address so that a link shows it again.
(function () {
  const page = window.adcrawl;
  const ownButton = document.getElementById('own');
  const panel = document.getElementById('message-panel');
  const text = document.getElementById('message-text');
  const check = document.getElementById('message-check');
  const playButton = document.getElementById('message-play');
  const link = document.getElementById('share-link');
  const copyButton = document.getElementById('share-copy');
  const copied = document.getElementById('share-copied');

  let builtIn = null;

  // An embedded page shows the message of its address and offers no panel.
  ownButton.hidden = page.embedded;

  // The panel's text, said fine or refused where the program refuses it.
  function checkText() {
    const fault = page.checkMessage(text.value);
    text.setAttribute('aria-invalid', String(fault !== null));
    playButton.disabled = fault !== null || page.failure !== null;
    if (fault) {
      check.textContent = 'Line ' + fault.line + ', column ' + fault.column + ': ' + fault.text;
      return false;
    }
    check.textContent = 'The crawl can show it: Play starts it.';
    return true;
  }

  // What the crawl shows, in the panel, the link and the page's own address.
  function show(message) {
    page.message = message === builtIn ? null : message;
    link.value = page.address();
    history.replaceState(history.state, '', link.value);
  }

  // A message in the address (#message=...), as a shared link carries it.
  function fromAddress() {
    const message = new URLSearchParams(location.hash.slice(1)).get('message');
    if (message === null) {
      return false;
    }
    text.value = message;
    if (checkText()) {
      show(message);
    } else {
      // The built-in message plays; the panel shows what is wrong with the link's.
      page.message = null;
      panel.hidden = page.embedded;
      ownButton.setAttribute('aria-expanded', String(!page.embedded));
    }
    return true;
  }

  page.onReady = function () {
    builtIn = page.builtInMessage();
    text.disabled = false;
    if (!fromAddress()) {
      text.value = builtIn;
      checkText();
    }
    link.value = page.address();
  };

  ownButton.addEventListener('click', function () {
    const open = panel.hidden;
    panel.hidden = !open;
    ownButton.setAttribute('aria-expanded', String(open));
    copied.textContent = '';
  });
  text.addEventListener('input', checkText);
  playButton.addEventListener('click', function () {
    if (checkText()) {
      show(text.value);
      page.restart();
    }
  });
  // A link followed within the page, or an address edited by hand.
  window.addEventListener('hashchange', function () {
    if (builtIn !== null && fromAddress()) {
      page.restart();
    }
  });
  copyButton.addEventListener('click', function () {
    page.copy(link, copied);
  });
})();
