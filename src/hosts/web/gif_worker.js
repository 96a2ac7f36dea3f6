'use strict';
// Makes the page's GIF with the capture tool's writer (adcrawl_gif.js), away
// from the page's own thread.
importScripts('adcrawl_gif.js');

const kPath = '/adcrawl.gif';
const ready = AdcrawlGif();

function MakeGif(module, first, count) {
  const path = module.allocateUTF8(kPath);
  const status = module._adcrawl_make_gif(path, first, count);
  module._free(path);
  if (status !== 0) {
    throw new Error('the program ended with status ' + status);
  }
  const bytes = module.FS.readFile(kPath);
  module.FS.unlink(kPath);
  return bytes;
}

onmessage = function (event) {
  ready.then(function (module) {
    return MakeGif(module, event.data.first, event.data.count);
  }).then(function (bytes) {
    postMessage({ bytes: bytes }, [bytes.buffer]);
  }, function (error) {
    postMessage({ error: String(error.message || error) });
  });
};
