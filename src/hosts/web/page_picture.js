'use strict';
// The picture (page.js): the 320 x 200 screen laid out as large as the stage
// allows at 4:3, centred between black bars, and scaled onto the screen's
// device pixels as the desktop window scales it.
(function () {
  const kWidth = 320;
  const kHeight = 200;
  // From this many device pixels a screen pixel up, the browser's own smooth
  // reduction of a whole-pixel enlargement blends no pixel centre.
  const kBrowserScalesFrom = 3;
  const kFullWeight = 256;

  const stage = document.getElementById('stage');
  const picture = document.getElementById('picture');
  const pictureContext = picture.getContext('2d', { alpha: false });

  // The screen pixel each output pixel along an axis shows, and the weight of
  // the next one blended in (of kFullWeight): the screen enlarged by whole
  // pixels, then resampled linearly to `output`, so that only output pixels
  // that straddle two screen pixels in the enlargement are blended; the output
  // pixel that holds a screen pixel's centre shows it unblended.
  function SharpAxis(source, output) {
    const factor = Math.max(1, Math.floor(output / source));
    const enlarged = source * factor;
    const from = new Uint16Array(output);
    const weight = new Uint16Array(output);
    for (let index = 0; index < output; ++index) {
      const numerator = (2 * index + 1) * enlarged - output;
      const denominator = 2 * output;
      if (numerator <= 0) {
        continue;
      }
      const pixel = Math.floor(numerator / denominator);
      from[index] = Math.floor(pixel / factor);
      if (Math.floor(Math.min(pixel + 1, enlarged - 1) / factor) !== from[index]) {
        weight[index] = Math.floor(((numerator % denominator) * kFullWeight + denominator / 2) /
            denominator);
      }
    }
    if (output >= source) {
      for (let pixel = 0; pixel < source; ++pixel) {
        const index = Math.floor((2 * pixel + 1) * output / (2 * source));
        from[index] = pixel;
        weight[index] = 0;
      }
    }
    return { from, weight };
  }

  // Two RGBA pixels as 32-bit words, mixed by weight, each byte alike.
  function Blend(first, second, weight) {
    const keep = kFullWeight - weight;
    const even = (((first & 0xFF00FF) * keep + (second & 0xFF00FF) * weight) >>> 8) & 0xFF00FF;
    const odd = (((first >>> 8) & 0xFF00FF) * keep + ((second >>> 8) & 0xFF00FF) * weight) &
        0xFF00FF00;
    return (even | odd) >>> 0;
  }

  // The page's own scaling of the screen to `width` x `height` device pixels.
  function Scaler(width, height) {
    const columns = SharpAxis(kWidth, width);
    const rows = SharpAxis(kHeight, height);
    const widened = new Uint32Array(width * kHeight);
    const output = new ImageData(width, height);
    const out = new Uint32Array(output.data.buffer);
    return function (screen) {
      for (let y = 0; y < kHeight; ++y) {
        const line = y * kWidth;
        const to = y * width;
        for (let x = 0; x < width; ++x) {
          const pixel = screen[line + columns.from[x]];
          const weight = columns.weight[x];
          widened[to + x] = weight === 0 ? pixel :
            Blend(pixel, screen[line + columns.from[x] + 1], weight);
        }
      }
      for (let y = 0; y < height; ++y) {
        const upper = rows.from[y] * width;
        const weight = rows.weight[y];
        const to = y * width;
        if (weight === 0) {
          out.set(widened.subarray(upper, upper + width), to);
          continue;
        }
        for (let x = 0; x < width; ++x) {
          out[to + x] = Blend(widened[upper + x], widened[upper + width + x], weight);
        }
      }
      return output;
    };
  }

  let scaler = null;  // the page's own scaling, on a small picture
  let shown = null;  // the canvas of the screen shown, and its pixels as 32-bit words
  let shownPixels = null;

  function Draw() {
    if (!shown) {
      return;
    }
    if (scaler) {
      if (!shownPixels) {
        const rgba = shown.getContext('2d').getImageData(0, 0, kWidth, kHeight).data;
        shownPixels = new Uint32Array(rgba.buffer);
      }
      pictureContext.putImageData(scaler(shownPixels), 0, 0);
      return;
    }
    pictureContext.imageSmoothingEnabled = false;
    pictureContext.drawImage(shown, 0, 0, picture.width, picture.height);
  }

  // The fewest CSS pixels that make whole device pixels: the picture's size and
  // place are whole numbers of both, since a browser may snap either to whole
  // pixels of its own, and a canvas snapped by part of a pixel is resampled.
  function Unit(ratio) {
    for (let unit = 1; unit <= 16; ++unit) {
      if (Math.abs(unit * ratio - Math.round(unit * ratio)) < 0.01) {
        return unit;
      }
    }
    return 1;
  }

  // As large as the stage allows at 4:3, centred between black bars.
  function Layout() {
    const ratio = window.devicePixelRatio || 1;
    const unit = Unit(ratio);
    const Whole = (length) => Math.max(unit, Math.floor(length / unit) * unit);
    const place = stage.getBoundingClientRect();
    const width = Whole(place.width);
    const height = Whole(place.height);
    // The width follows the height, to the nearest whole unit, so that a unit
    // of several pixels leaves no more than half of one off 4:3.
    const shownHeight = Math.min(height, Whole(width * 3 / 4));
    const shownWidth = Math.min(width,
        Math.max(unit, Math.round(shownHeight * 4 / 3 / unit) * unit));
    const pictureWidth = Math.round(shownWidth * ratio);
    const pictureHeight = Math.round(shownHeight * ratio);
    const exact = pictureWidth < kBrowserScalesFrom * kWidth ||
        pictureHeight < kBrowserScalesFrom * kHeight;
    if (exact) {
      picture.width = pictureWidth;
      picture.height = pictureHeight;
      scaler = Scaler(pictureWidth, pictureHeight);
    } else {
      picture.width = kWidth * Math.ceil(pictureWidth / kWidth);
      picture.height = kHeight * Math.ceil(pictureHeight / kHeight);
      scaler = null;
    }
    picture.classList.toggle('exact', exact);
    picture.style.width = shownWidth + 'px';
    picture.style.height = shownHeight + 'px';
    picture.style.left = Math.floor((width - shownWidth) / 2 / unit) * unit + 'px';
    picture.style.top = Math.floor((height - shownHeight) / 2 / unit) * unit + 'px';
    Draw();
  }
  new ResizeObserver(Layout).observe(stage);
  window.addEventListener('resize', Layout);
  // A new scale factor without a new size, as on a move to another monitor;
  // the query matches only the factor it was made for, so each change makes a new one.
  function WatchScale() {
    const query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function () {
      Layout();
      WatchScale();
    }, { once: true });
  }
  WatchScale();
  Layout();

  window.adcrawlPicture = {
    // `screen`: a 320 x 200 canvas, drawn onto the picture now and on each new
    // layout; `rgba`, when given, its pixels.
    show: function (screen, rgba) {
      shown = screen;
      shownPixels = rgba && scaler ? new Uint32Array(rgba.slice().buffer) : null;
      Draw();
    },
  };
  adcrawlRan['page_picture.js'] = true;
})();
