'use strict';
// Makes the page's GIF with the capture tool's writer (adcrawl_gif.js), away
// from the page's own thread.
importScripts('adcrawl_gif.js');

const kPath = '/adcrawl.gif';
const ready = AdcrawlGif();

onmessage = function (event) {
  ready.then(function (module) {
    const path = module.allocateUTF8(kPath);
    const status = module._adcrawl_make_gif(path, event.data.first, event.data.count);
    module._free(path);
    if (status !== 0) {
      postMessage({ error: 'the program ended with status ' + status });
      return;
    }
    const bytes = module.FS.readFile(kPath);
    module.FS.unlink(kPath);
    postMessage({ bytes: bytes }, [bytes.buffer]);
  });
};
