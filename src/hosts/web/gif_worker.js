'use strict';
// Makes the page's GIF with the capture tool's encoder (adcrawl_gif.js), away
// from the page's own thread.
importScripts('adcrawl_gif.js');

// The WebAssembly fetched here and handed over, so that whatever type the
// server gives .wasm files, the encoder is compiled from its bytes.
const ready = fetch('adcrawl_gif.wasm').then(function (response) {
  if (!response.ok) {
    throw new Error('the server answered ' + response.status + ' for adcrawl_gif.wasm');
  }
  return response.arrayBuffer();
}).then(function (bytes) {
  return AdcrawlGif({ wasmBinary: bytes });
});

// `message`: the text of a message file, or null for the built-in message.
function MakeGif(module, first, count, message) {
  if (message !== null) {
    const bytes = module.lengthBytesUTF8(message);
    module.stringToUTF8(message, module._adcrawl_message_room(bytes), bytes + 1);
  }
  const status = module._adcrawl_make_gif(first, count, message !== null ? 1 : 0);
  if (status !== 0) {
    throw new Error('the program ended with status ' + status);
  }
  const start = module._adcrawl_gif_bytes();
  return module.HEAPU8.slice(start, start + module._adcrawl_gif_size());
}

onmessage = function (event) {
  ready.then(function (module) {
    const message = event.data.message === undefined ? null : event.data.message;
    return MakeGif(module, event.data.first, event.data.count, message);
  }).then(function (bytes) {
    postMessage({ bytes: bytes }, [bytes.buffer]);
  }, function (error) {
    postMessage({ error: String(error.message || error) });
  });
};
