// The page's icons, drawn from its palette: a 2 by 2 board on the accent colour, three tiles
// warming from sea-green through ochre to rust and one empty cell. Colours are read from the
// light theme's custom properties in style.css, so the icons follow the palette.
//   node make_icons.mjs STYLE_CSS OUT_DIR
// writes icon.svg (the favicon, any size), icon-192.png and icon-512.png (rounded, transparent
// corners), icon-maskable-512.png (full bleed, the board inside the central safe circle of 80 %)
// and apple-touch-icon.png (180, full bleed: the system rounds it). The output depends only on
// the colours, so a rebuild gives the same bytes.
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';
import path from 'node:path';

const [styleFile, outDir] = process.argv.slice(2);
if (!styleFile || !outDir) {
  console.error('usage: node make_icons.mjs STYLE_CSS OUT_DIR');
  process.exit(2);
}

const css = readFileSync(styleFile, 'utf8');
// The first definition is the light theme's; the dark theme's come later in the file.
function colour(name) {
  const found = css.match(new RegExp(`--${name}:\\s*#([0-9a-fA-F]{6})\\b`));
  if (!found) {
    console.error(`make_icons.mjs: no colour --${name} in ${styleFile}`);
    process.exit(1);
  }
  const hex = found[1].toLowerCase();
  return { hex: `#${hex}`, rgb: [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16)) };
}

const accent = colour('accent');
const empty = { ...colour('accent-ink'), alpha: 0.2 };
const tiles = [colour('t2'), colour('t5'), empty, colour('t7')];

// Shapes in a unit square, drawn in order: a background, then four cells.
function shapes(fullBleed) {
  const background = fullBleed ? { x: 0, y: 0, size: 1, radius: 0 } : { x: 0, y: 0, size: 1, radius: 0.22 };
  // A maskable icon's board fits in the square inscribed in the safe circle (side 0.8 / sqrt 2).
  const board = fullBleed ? { at: 0.235, side: 0.53 } : { at: 0.18, side: 0.64 };
  const gap = board.side * 0.09;
  const cell = (board.side - gap) / 2;
  return [
    { ...background, paint: accent },
    ...tiles.map((paint, i) => ({
      x: board.at + (i % 2) * (cell + gap),
      y: board.at + Math.floor(i / 2) * (cell + gap),
      size: cell,
      radius: cell * 0.16,
      paint,
    })),
  ];
}

function inside(shape, x, y) {
  const { x: x0, y: y0, size, radius: r } = shape;
  const dx = Math.max(x0 + r - x, 0, x - (x0 + size - r));
  const dy = Math.max(y0 + r - y, 0, y - (y0 + size - r));
  return x >= x0 && x <= x0 + size && y >= y0 && y <= y0 + size && dx * dx + dy * dy <= r * r;
}

// Each pixel is the mean of 4 by 4 samples, composited in premultiplied alpha.
function raster(size, fullBleed) {
  const layers = shapes(fullBleed);
  const samples = 4;
  const rows = Buffer.alloc((size * 4 + 1) * size);
  for (let py = 0; py < size; ++py) {
    const row = py * (size * 4 + 1);
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const x = (px + (sx + 0.5) / samples) / size;
          const y = (py + (sy + 0.5) / samples) / size;
          let [r, g, b, a] = [0, 0, 0, 0];
          for (const shape of layers) {
            if (!inside(shape, x, y)) continue;
            const alpha = shape.paint.alpha ?? 1;
            const [sr, sg, sb] = shape.paint.rgb;
            r = sr * alpha + r * (1 - alpha);
            g = sg * alpha + g * (1 - alpha);
            b = sb * alpha + b * (1 - alpha);
            a = alpha + a * (1 - alpha);
          }
          sum[0] += r;
          sum[1] += g;
          sum[2] += b;
          sum[3] += a;
        }
      }
      const alpha = sum[3] / (samples * samples);
      const at = row + 1 + px * 4;
      for (let i = 0; i < 3; ++i) rows[at + i] = alpha > 0 ? Math.round(sum[i] / sum[3]) : 0;
      rows[at + 3] = Math.round(alpha * 255);
    }
  }
  return png(size, rows);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// Eight-bit RGBA, every row unfiltered (its leading filter byte 0).
function png(size, rows) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function svg() {
  const n = (v) => +(v * 100).toFixed(2);
  const rects = shapes(false).map((s) => `<rect x="${n(s.x)}" y="${n(s.y)}" width="${n(s.size)}" ` +
    `height="${n(s.size)}" rx="${n(s.radius)}" fill="${s.paint.hex}"` +
    `${s.paint.alpha ? ` fill-opacity="${s.paint.alpha}"` : ''}/>`);
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">${rects.join('')}</svg>\n`;
}

const outputs = {
  'icon.svg': () => svg(),
  'icon-192.png': () => raster(192, false),
  'icon-512.png': () => raster(512, false),
  'icon-maskable-512.png': () => raster(512, true),
  'apple-touch-icon.png': () => raster(180, true),
};
for (const [name, make] of Object.entries(outputs)) writeFileSync(path.join(outDir, name), make());
