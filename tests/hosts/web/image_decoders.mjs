// Just enough of PNG and GIF to read back the browser's screenshots and the
// page's GIF, written apart from the encoders they check.
import { inflateSync } from 'node:zlib';

// An 8-bit RGB or RGBA PNG without interlace: { width, height, pixel(x, y) -> [r, g, b] }.
export function DecodePng(file) {
  let offset = 8;
  let header = null;
  const compressed = [];
  while (offset < file.length) {
    const length = file.readUInt32BE(offset);
    const type = file.toString('latin1', offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
        colour: body[9], interlace: body[12] };
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  if (header.depth !== 8 || (header.colour !== 2 && header.colour !== 6) || header.interlace) {
    throw new Error('not an 8-bit RGB or RGBA PNG without interlace');
  }
  const channels = header.colour === 6 ? 4 : 3;
  const stride = header.width * channels;
  const raw = inflateSync(Buffer.concat(compressed));
  const pixels = Buffer.alloc(stride * header.height);
  for (let y = 0; y < header.height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const estimate = left + up - corner;
        const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up),
          Math.abs(estimate - corner)];
        predicted = a <= b && a <= c ? left : b <= c ? up : corner;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 0xFF;
    }
  }
  return {
    width: header.width,
    height: header.height,
    pixel: (x, y) => {
      const at = y * stride + x * channels;
      return [pixels[at], pixels[at + 1], pixels[at + 2]];
    },
  };
}

function DecodeLzw(data, minimumCodeSize, pixelCount) {
  const clear = 1 << minimumCodeSize;
  const end = clear + 1;
  const out = new Uint8Array(pixelCount);
  let written = 0;
  let dictionary = [];
  let codeSize = minimumCodeSize + 1;
  let previous = null;
  const reset = () => {
    dictionary = Array.from({ length: clear + 2 }, (_, n) => [n]);
    codeSize = minimumCodeSize + 1;
    previous = null;
  };
  reset();
  let bits = 0;
  let bitCount = 0;
  for (const byte of data) {
    bits |= byte << bitCount;
    bitCount += 8;
    while (bitCount >= codeSize) {
      const code = bits & ((1 << codeSize) - 1);
      bits >>= codeSize;
      bitCount -= codeSize;
      if (code === clear) {
        reset();
        continue;
      }
      if (code === end) {
        return out.subarray(0, written);
      }
      let entry;
      if (code < dictionary.length) {
        entry = dictionary[code];
        if (previous) dictionary.push(previous.concat(entry[0]));
      } else {
        entry = previous.concat(previous[0]);
        dictionary.push(entry);
      }
      for (const index of entry) out[written++] = index;
      previous = entry;
      if (dictionary.length === 1 << codeSize && codeSize < 12) ++codeSize;
    }
  }
  return out.subarray(0, written);
}

// Every image of an animated GIF composed onto its screen:
// { width, height, frames: [{ rgb: Buffer, delay }] }.
export function DecodeGif(file) {
  if (file.toString('latin1', 0, 6) !== 'GIF89a') {
    throw new Error('not a GIF89a');
  }
  const width = file.readUInt16LE(6);
  const height = file.readUInt16LE(8);
  const flags = file[10];
  let offset = 13;
  let globalTable = null;
  if (flags & 0x80) {
    const size = 3 * (2 << (flags & 7));
    globalTable = file.subarray(offset, offset + size);
    offset += size;
  }
  const screen = Buffer.alloc(width * height * 3);
  const frames = [];
  let control = { transparent: null, delay: 0 };
  const subBlocks = () => {
    const parts = [];
    while (file[offset] !== 0) {
      parts.push(file.subarray(offset + 1, offset + 1 + file[offset]));
      offset += 1 + file[offset];
    }
    ++offset;
    return Buffer.concat(parts);
  };
  for (;;) {
    const introducer = file[offset++];
    if (introducer === 0x3B) {
      return { width, height, frames };
    }
    if (introducer === 0x21) {
      const label = file[offset++];
      const body = subBlocks();
      if (label === 0xF9) {
        control = { transparent: body[0] & 1 ? body[3] : null, delay: body.readUInt16LE(1) };
      }
      continue;
    }
    if (introducer !== 0x2C) {
      throw new Error(`unexpected block 0x${introducer.toString(16)}`);
    }
    const left = file.readUInt16LE(offset);
    const top = file.readUInt16LE(offset + 2);
    const imageWidth = file.readUInt16LE(offset + 4);
    const imageHeight = file.readUInt16LE(offset + 6);
    const imageFlags = file[offset + 8];
    offset += 9;
    let table = globalTable;
    if (imageFlags & 0x80) {
      const size = 3 * (2 << (imageFlags & 7));
      table = file.subarray(offset, offset + size);
      offset += size;
    }
    if (imageFlags & 0x40) {
      throw new Error('interlaced images are not expected');
    }
    const minimumCodeSize = file[offset++];
    const indices = DecodeLzw(subBlocks(), minimumCodeSize, imageWidth * imageHeight);
    if (indices.length !== imageWidth * imageHeight) {
      throw new Error('an image with too few pixels');
    }
    for (let y = 0; y < imageHeight; ++y) {
      for (let x = 0; x < imageWidth; ++x) {
        const index = indices[y * imageWidth + x];
        if (index === control.transparent) continue;
        table.copy(screen, ((top + y) * width + left + x) * 3, index * 3, index * 3 + 3);
      }
    }
    frames.push({ rgb: Buffer.from(screen), delay: control.delay });
    control = { transparent: null, delay: 0 };
  }
}
