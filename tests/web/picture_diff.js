// How far one picture of a screen is from another drawn by another renderer. The desktop's
// offscreen frame samples a stretched picture at the nearest texel, the browser's WebGL blends
// the nearest four, and their text rasterises a little differently: edges differ a little
// everywhere. A thing drawn off place or in another colour differs in one place, and in its own
// way. So the pictures are judged in tiles as well as in the whole:
//   shapes: a pixel differs when its colour is further than PIXEL_THRESHOLD from the other's
//     (pixelmatch's measure, 0 to 1, on brightness and colour; an antialiased pixel beside an
//     edge does not count); at most MAX_DIFFERING of the picture and MAX_TILE_DIFFERING of any
//     tile may differ;
//   positions: no tile matches the other picture clearly better when moved by up to SHIFT
//     pixels (its mean difference less than MAX_SHIFT_GAIN of the unmoved one) than where it is;
//   colours: each tile's mean colour within MAX_TILE_COLOUR levels a channel.
"use strict";

const assert = require("assert");
const { PNG } = require("pngjs");
const pixelmatch = require("pixelmatch");

const TILE = 32;
const PIXEL_THRESHOLD = 0.1;
const MAX_DIFFERING = 0.015;
const MAX_TILE_DIFFERING = 0.25;
const MAX_TILE_COLOUR = 6;
const SHIFT = 3;
const MAX_SHIFT_GAIN = 0.4;
const SHIFT_FLOOR = 2; // levels: a tile that close to the other is where it should be

// The mean difference a channel of the tile [x0, x1) x [y0, y1) of `a` from `b` moved by (dx, dy).
function tileDistance(a, b, [x0, y0, x1, y1], dx, dy) {
  let sum = 0;
  for (let y = y0; y < y1; ++y) {
    let i = (y * a.width + x0) * 4, j = ((y + dy) * a.width + x0 + dx) * 4;
    for (let x = x0; x < x1; ++x, i += 4, j += 4)
      sum += Math.abs(a.data[i] - b.data[j]) + Math.abs(a.data[i + 1] - b.data[j + 1]) + Math.abs(a.data[i + 2] - b.data[j + 2]);
  }
  return sum / ((x1 - x0) * (y1 - y0) * 3);
}

// The move of up to SHIFT pixels that brings the tile of `a` closest to `b`, and how much closer
// (its distance over the unmoved one's; 1 when the tile is close already or no move helps).
function bestShift(a, b, tx, ty) {
  const box = [Math.max(tx, SHIFT), Math.max(ty, SHIFT), Math.min(tx + TILE, a.width - SHIFT), Math.min(ty + TILE, a.height - SHIFT)];
  const here = tileDistance(a, b, box, 0, 0);
  let best = { gain: 1, dx: 0, dy: 0 };
  if (here < SHIFT_FLOOR) return best;
  for (let dy = -SHIFT; dy <= SHIFT; ++dy) {
    for (let dx = -SHIFT; dx <= SHIFT; ++dx) {
      if (dx === 0 && dy === 0) continue;
      const gain = tileDistance(a, b, box, dx, dy) / here;
      if (gain < best.gain) best = { gain, dx, dy };
    }
  }
  return best;
}

// Two RGBA pictures (pngjs) of the same size: the share of differing pixels in the whole and in
// the worst tile, the tile that a move helps most, the worst tile's mean colour difference,
// what is beyond the tolerance
// (`faults`, empty when they agree) and a picture of the differences (red: differs).
function comparePictures(a, b) {
  assert.deepStrictEqual([a.width, a.height], [b.width, b.height], "the pictures differ in size");
  const { width, height } = a;
  const diff = new PNG({ width, height });
  const count = pixelmatch(a.data, b.data, diff.data, width, height, { threshold: PIXEL_THRESHOLD });
  let worstTile = 0, worstColour = 0, worstShift = { gain: 1 };
  for (let ty = 0; ty < height; ty += TILE) {
    for (let tx = 0; tx < width; tx += TILE) {
      let pixels = 0, differing = 0;
      const sum = [0, 0, 0];
      for (let y = ty; y < Math.min(ty + TILE, height); ++y) {
        for (let x = tx; x < Math.min(tx + TILE, width); ++x) {
          const i = (y * width + x) * 4;
          ++pixels;
          // pixelmatch marks a differing pixel pure red (an antialiased one yellow).
          if (diff.data[i] === 255 && diff.data[i + 1] === 0 && diff.data[i + 2] === 0) ++differing;
          for (let c = 0; c < 3; ++c) sum[c] += a.data[i + c] - b.data[i + c];
        }
      }
      worstTile = Math.max(worstTile, differing / pixels);
      worstColour = Math.max(worstColour, ...sum.map((v) => Math.abs(v) / pixels));
      const shift = bestShift(a, b, tx, ty);
      if (shift.gain < worstShift.gain) worstShift = { ...shift, x: tx, y: ty };
    }
  }
  const share = count / (width * height);
  const faults = [];
  if (share > MAX_DIFFERING) faults.push(`${(share * 100).toFixed(2)} % of the pixels differ`);
  if (worstTile > MAX_TILE_DIFFERING) faults.push(`${(worstTile * 100).toFixed(0)} % of a ${TILE} x ${TILE} tile differs`);
  if (worstShift.gain < MAX_SHIFT_GAIN) {
    const { x, y, dx, dy } = worstShift;
    faults.push(`the tile at (${x}, ${y}) is drawn off place: moved by (${dx}, ${dy}) it is ${(worstShift.gain * 100).toFixed(0)} % as far`);
  }
  if (worstColour > MAX_TILE_COLOUR) faults.push(`a tile's mean colour is ${worstColour.toFixed(1)} levels off`);
  return { share, worstTile, worstShift, worstColour, faults, diff };
}

// A copy of `p` whose w x h block centred at (cx, cy) (pixels, y down) is taken from `dx` pixels
// to its left and its colour scaled by `scale`: a thing drawn off place, or darker.
function altered(p, cx, cy, { w = 160, h = 60, dx = 0, scale = 1 }) {
  const out = new PNG({ width: p.width, height: p.height });
  p.data.copy(out.data);
  const x0 = Math.max(dx, Math.round(cx - w / 2)), x1 = Math.min(p.width, Math.round(cx + w / 2));
  const y0 = Math.max(0, Math.round(cy - h / 2)), y1 = Math.min(p.height, Math.round(cy + h / 2));
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const to = (y * p.width + x) * 4, from = (y * p.width + x - dx) * 4;
      for (let c = 0; c < 3; ++c) out.data[to + c] = Math.round(p.data[from + c] * scale);
    }
  }
  return out;
}

// The centre of the w x h block of `p` (on a grid of 16 pixels) with the most detail across
// (colour changes between pixels two apart): where a moved copy shows the most.
function busiestBlock(p, w = 160, h = 60) {
  let best = { detail: -1, x: 0, y: 0 };
  for (let y0 = 0; y0 + h <= p.height; y0 += 16) {
    for (let x0 = 2; x0 + w <= p.width; x0 += 16) {
      let detail = 0;
      for (let y = y0; y < y0 + h; y += 2) {
        for (let x = x0; x < x0 + w; ++x) {
          const i = (y * p.width + x) * 4;
          detail += Math.abs(p.data[i] - p.data[i - 8]) + Math.abs(p.data[i + 1] - p.data[i - 7]) + Math.abs(p.data[i + 2] - p.data[i - 6]);
        }
      }
      if (detail > best.detail) best = { detail, x: x0 + w / 2, y: y0 + h / 2 };
    }
  }
  return best;
}

module.exports = { comparePictures, altered, busiestBlock };
