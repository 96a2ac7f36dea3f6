'use strict';
// The "Your message" panel (page.js): a board's own message, checked as it is
// typed by the program's own reader of message files, played on Play, and
// carried in the page's address so that a link shows it again. The text the
// reader accepts is the very text played, drawn into the GIF and put into the
// links.
(function () {
  const page = window.adcrawl;
  if (!page) {
    return;  // page.js did not run, and the page says so
  }
  const ownButton = document.getElementById('own');
  const panel = document.getElementById('message-panel');
  const text = document.getElementById('message-text');
  const check = document.getElementById('message-check');
  const playButton = document.getElementById('message-play');
  const link = document.getElementById('share-link');
  const copyButton = document.getElementById('share-copy');
  const copied = document.getElementById('share-copied');
  const linkFault = document.getElementById('link-fault');

  let builtIn = null;

  // An embedded page shows the message of its address and offers no panel.
  ownButton.hidden = page.embedded;

  function Say(field, sentence) {
    if (field.textContent !== sentence) {
      field.textContent = sentence;
    }
  }

  // The sentence about a link's message that could not be shown, or none; while
  // there is one, an embedded bar stays in sight beside the picture.
  function NoteLink(sentence) {
    Say(linkFault, sentence);
    document.body.classList.toggle('noted', sentence !== '');
  }

  function FaultWords(fault) {
    return 'line ' + fault.line + ', column ' + fault.column + ': ' + fault.text;
  }

  // The panel's text, said fine or refused where the program refuses it; the
  // status changes only when what it says does, so a screen reader says it once.
  function CheckText() {
    const fault = page.checkMessage(text.value);
    text.setAttribute('aria-invalid', String(fault !== null));
    playButton.disabled = fault !== null || page.failure !== null;
    if (fault) {
      const words = FaultWords(fault);
      Say(check, words[0].toUpperCase() + words.slice(1));
      return false;
    }
    Say(check, 'The crawl can show it: Play this message starts it.');
    return true;
  }

  // The message an address asks for (#message=...), as a shared link carries
  // it: its text, or null for the built-in message.
  function AddressMessage() {
    return new URLSearchParams(location.hash.slice(1)).get('message');
  }

  // What the page shows for its address: the link's message as the reader
  // takes it, or the built-in one with a sentence that says why not.
  function FromAddress() {
    let wanted = AddressMessage();
    let said = '';
    if (wanted !== null) {
      const fault = page.checkMessage(wanted);
      if (fault) {
        said = 'The link\'s message could not be shown, so the built-in one plays: ' +
            FaultWords(fault) + '.';
        // The panel holds the link's text where it can hold it as it is.
        text.value = wanted;
        if (text.value !== wanted) {
          text.value = builtIn;
        }
        wanted = null;
      } else {
        text.value = wanted;
      }
    } else {
      text.value = builtIn;
    }
    NoteLink(said);
    CheckText();
    return wanted === builtIn ? null : wanted;
  }

  function Show(message) {
    page.showMessage(message);
    link.value = page.address();
  }

  page.onReady = function () {
    builtIn = page.builtInMessage();
    Show(FromAddress());
  };

  ownButton.addEventListener('click', function () {
    page.togglePanel(ownButton, panel, panel.hidden);
    copied.textContent = '';
  });
  text.addEventListener('input', CheckText);
  playButton.addEventListener('click', function () {
    if (!CheckText()) {
      return;
    }
    const message = text.value === builtIn ? null : text.value;
    NoteLink('');
    Show(message);
    // A new entry in the history, so that Back shows the message before.
    if (link.value !== location.href) {
      history.pushState(null, '', link.value);
    }
    page.restart(false);
  });
  // Back, Forward, a link followed within the page or an address edited by
  // hand: the page shows what the address says.
  function Follow() {
    if (builtIn === null) {
      return;
    }
    const before = page.message;
    Show(FromAddress());
    if (page.message !== before) {
      page.restart();
    }
  }
  window.addEventListener('hashchange', Follow);
  window.addEventListener('popstate', Follow);
  copyButton.addEventListener('click', function () {
    page.copy(link, copied);
  });
  adcrawlRan['page_message.js'] = true;
})();
