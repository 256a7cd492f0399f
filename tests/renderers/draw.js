// draw.js - SVG files drawn into PNG files by one renderer, in one process
// for all of them: resvg (@resvg/resvg-js, with the font files of a font
// set of testkit/fonts.sh and no others), or Debian's Chromium or Firefox
// ESR through puppeteer-core, each with that font set and a home of its
// own (tests/web/app_harness.js).
//
//   node draw.js resvg|chromium|firefox WORK FONTDIR WIDTH HEIGHT IN.svg OUT.png...
'use strict';
const fs = require('fs');
const path = require('path');

async function resvg(fontDir, width, pairs) {
  const { Resvg } = require('@resvg/resvg-js');
  const fontFiles = fs.readdirSync(fontDir).map((f) => path.join(fontDir, f));
  for (let i = 0; i < pairs.length; i += 2) {
    const r = new Resvg(fs.readFileSync(pairs[i]), {
      fitTo: { mode: 'width', value: width },
      background: 'white',
      font: { loadSystemFonts: false, fontFiles, defaultFontFamily: 'Liberation Serif' },
    });
    fs.writeFileSync(pairs[i + 1], r.render().asPng());
  }
}

async function browser(name, work, width, height, pairs) {
  const web = path.join(__dirname, '..', 'web');
  const harness = require(path.join(web, 'app_harness.js'));
  const chromium = require(path.join(web, 'chromium.js'));
  const b = await harness.launch(name, work);
  try {
    for (let i = 0; i < pairs.length; i += 2) {
      await chromium.svgToPng(b, pairs[i], pairs[i + 1], width, height);
    }
  } finally {
    await b.close();
  }
}

async function main() {
  const [renderer, work, fontDir, width, height, ...pairs] = process.argv.slice(2);
  if (!renderer || pairs.length === 0 || pairs.length % 2 !== 0) {
    console.error('usage: node draw.js RENDERER WORK FONTDIR WIDTH HEIGHT IN.svg OUT.png...');
    process.exit(4);
  }
  if (renderer === 'resvg') await resvg(fontDir, Number(width), pairs);
  else await browser(renderer, work, Number(width), Number(height), pairs);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
