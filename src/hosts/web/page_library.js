// The page's side of the program's imports (page_main.cpp); `Module.page` is
// the page's own object, handed in by page.js.
mergeInto(LibraryManager.library, {
  adcrawl_await_frame: function () {
    return Asyncify.handleSleep(function (wake_up) {
      Module['page'].awaitFrame(wake_up);
    });
  },
  adcrawl_page_time: function () {
    return Module['page'].time;
  },
  adcrawl_show_picture: function (rgba, retrace, crawl_frame) {
    Module['page'].showPicture(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4),
                               retrace, crawl_frame);
  },
  adcrawl_show_text_screen: function () {
    Module['page'].showTextScreen();
  },
  adcrawl_ended: function (status) {
    Module['page'].ended(status);
  },
});
