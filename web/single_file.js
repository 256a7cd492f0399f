// single_file.js - the page as one HTML file that works opened from the
// disk (file://), where browsers run no module script and fetch nothing:
// the style sheet and app.js inline (app.js at the end of the body), the worker's and the drawing's
// scripts and the module (pic.wasm in base64) in script elements that are
// never run, which app.js reads in place of fetching them. The policy
// allows the two inline pieces by their digests. No manifest and no
// service worker: they need a server.
//
//   node single_file.js SITE_DIR OUT.html
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [site, out] = process.argv.slice(2);
const read = (name, encoding = 'utf8') => fs.readFileSync(path.join(site, name), encoding);
const digest = (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;

function inline(text, name) {
  if (/<\/(script|style)/i.test(text) || text.includes('<!--')) {
    throw new Error(`${name} holds a sequence that would end its element early`);
  }
  return text;
}

const css = inline(read('style.css'), 'style.css');
const app = inline(read('app.js'), 'app.js');
const parts = ['pic.js', 'shape_list.js', 'pic_api.js', 'worker.js', 'draw.js', 'zip.js', 'draw_worker.js']
  .map((name) => `<script type="text/plain" data-part="${name}">${inline(read(name), name)}</script>`);
parts.push(`<script type="application/octet-stream" data-part="pic.wasm">${read('pic.wasm', 'base64')}</script>`);
const icon = `data:image/svg+xml;base64,${read('icon.svg', 'base64')}`;
const policy = `default-src 'none'; script-src ${digest(app)} 'wasm-unsafe-eval'; ` +
  `worker-src blob:; connect-src blob:; img-src blob: data:; style-src ${digest(css)}; ` +
  "base-uri 'none'; form-action 'none'";

let html = read('index.html');
const swap = (pattern, replacement) => {
  if (!pattern.test(html)) throw new Error(`index.html: nothing matches ${pattern}`);
  html = html.replace(pattern, () => replacement);
};
swap(/<!-- Everything comes from this folder[^]*?form-action 'none'">/,
  `<!-- One file: everything the page needs is inside it. -->\n<meta http-equiv="Content-Security-Policy"\n      content="${policy}">`);
swap(/<link rel="icon"[^>]*>/, `<link rel="icon" href="${icon}" type="image/svg+xml">`);
swap(/<link rel="apple-touch-icon"[^>]*>\n/, '');
swap(/<link rel="manifest"[^>]*>\n/, '');
swap(/<link rel="stylesheet" href="style.css">/, `<style>${css}</style>`);
swap(/<script src="file_hint.js" defer><\/script>\n/, '');
// A script that is not a module runs where it stands: app.js goes last.
swap(/<script type="module" src="app.js"><\/script>\n/, '');
swap(/<\/body>/, `${parts.join('\n')}\n<script>${app}</script>\n</body>`);
fs.writeFileSync(out, html);
