'use strict';
// Keys and the pointer (page.js): a key ends the crawl, or starts it again once
// ended, as does a click or a tap anywhere on the picture's area, black bars
// included. The keys a visitor needs for the page itself stay theirs.
(function () {
  const page = window.adcrawl;
  if (!page) {
    return;  // page.js did not run, and the page says so
  }
  const stage = document.getElementById('stage');
  const bar = document.getElementById('bar');

  // Tab and Shift+Tab move the focus, the menu key (and Shift+F10) opens the
  // browser's menu, F1 to F12 and whatever is pressed with Ctrl, Alt or Meta
  // belong to the browser, and a modifier alone may be the start of either.
  const kModifiers = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'Fn'];
  function browsers(event) {
    return event.ctrlKey || event.altKey || event.metaKey || event.key === 'Tab' ||
        event.key === 'ContextMenu' || /^F([1-9]|1[0-2])$/.test(event.key) ||
        kModifiers.includes(event.key) || leavesFullscreen(event) || scrolls(event) ||
        closesPanel(event);
  }
  // Where something can scroll in the key's direction, the key scrolls it.
  const kScrollKeys = {
    ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0],
    PageUp: [0, -1], PageDown: [0, 1], Home: [0, -1], End: [0, 1], ' ': [0, 1],
  };
  function scrolls(event) {
    const direction = kScrollKeys[event.key];
    if (!direction) {
      return false;
    }
    const [across, down] = event.shiftKey && event.key === ' ' ? [0, -1] : direction;
    for (let box = event.target; box instanceof Element; box = box.parentElement) {
      const style = getComputedStyle(box);
      const scrollable = box === document.scrollingElement ||
          /auto|scroll/.test(style.overflowY + style.overflowX);
      if (scrollable && (across < 0 && box.scrollLeft > 0 ||
          across > 0 && box.scrollLeft + box.clientWidth < box.scrollWidth - 1 ||
          down < 0 && box.scrollTop > 0 ||
          down > 0 && box.scrollTop + box.clientHeight < box.scrollHeight - 1)) {
        return true;
      }
    }
    return false;
  }
  // Escape closes the open panel (the one with the focus first) or the menu,
  // and gives the focus back to the control that opened it.
  const kPanels = [['own', 'message-panel'], ['embed', 'embed-panel']];
  function closesPanel(event) {
    if (event.key !== 'Escape' || event.type !== 'keydown') {
      return false;
    }
    const open = kPanels.map(([control, panel]) => [document.getElementById(control),
      document.getElementById(panel)]).filter(([, panel]) => !panel.hidden);
    const [control, panel] = open.find(([, panel]) => panel.contains(event.target)) ||
        open[0] || [];
    if (panel) {
      page.togglePanel(control, panel, false);
      control.focus();
      return true;
    }
    const menu = document.getElementById('menu');
    if (document.body.classList.contains('menu-open') && menu.offsetParent !== null) {
      page.toggleMenu(false);
      menu.focus();
      return true;
    }
    return false;
  }
  // Escape is the way out of fullscreen; where the browser lets the page see
  // it, the page leaves fullscreen itself, and its release is no key either.
  let leaving = false;
  function leavesFullscreen(event) {
    if (event.key !== 'Escape') {
      return false;
    }
    if (event.type === 'keyup') {
      const left = leaving;
      leaving = false;
      return left;
    }
    leaving = document.fullscreenElement !== null;
    if (leaving) {
      document.exitFullscreen();
    }
    return leaving;
  }
  // Enter and Space press a focused button; a text field takes every key.
  function controls(event) {
    const target = event.target;
    if (target.matches('textarea, input')) {
      return true;
    }
    return (event.key === 'Enter' || event.key === ' ') && target.matches('button, a[href]');
  }
  function takes(event) {
    if (browsers(event) || controls(event)) {
      return false;
    }
    event.preventDefault();
    return true;
  }
  window.addEventListener('keydown', function (event) {
    if (takes(event) && !event.repeat) {
      page.press();
    }
  });
  window.addEventListener('keyup', function (event) {
    if (takes(event)) {
      page.release();
    }
  });

  // The picture's area: the stage, and the bar where it lies over the picture,
  // but for the bar's controls.
  function onPicture(target) {
    return stage.contains(target) ||
        (page.embedded && bar.contains(target) && !target.closest('button'));
  }
  // A mouse ends the crawl on the press of its main button, not on the click:
  // the press that ended it may be held past its end, and its click would start
  // it again at once. A touch is a tap only if the browser did not take it for
  // a swipe that scrolls (pointercancel), so that a swipe over an embedded
  // picture scrolls the page around it. Every press focuses the picture, and
  // with it the frame it is shown in, so that keys reach it.
  // A touch held longer is a long press, which browsers keep for their menu or
  // a selection even where they show neither.
  const kLongestTap = 500;  // ms
  let tap = null;
  let tapStart = 0;
  document.addEventListener('pointerdown', function (event) {
    if (!onPicture(event.target)) {
      return;
    }
    stage.focus({ preventScroll: true });
    if (event.pointerType === 'touch') {
      tap = event.isPrimary ? event.pointerId : null;
      tapStart = event.timeStamp;
      return;
    }
    if (event.button === 0) {
      event.preventDefault();
      page.press();
    }
  });
  document.addEventListener('pointerup', function (event) {
    if (event.pointerType === 'touch' && event.pointerId === tap && onPicture(event.target) &&
        event.timeStamp - tapStart < kLongestTap) {
      tap = null;
      if (page.press()) {
        page.release();
      }
    }
  });
  // A touch held for the browser's menu is no tap either.
  for (const type of ['pointercancel', 'contextmenu']) {
    document.addEventListener(type, function () {
      tap = null;
    });
  }
  window.addEventListener('pointerup', function (event) {
    if (event.pointerType !== 'touch') {
      page.release();
    }
  });
  adcrawlRan['page_input.js'] = true;
})();
