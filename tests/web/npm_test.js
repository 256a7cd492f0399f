// npm_test.js - the packed npm package as a web developer meets it: the
// tarball installed into a fresh project with no network, its declarations
// checked by TypeScript in strict mode (the result narrowed on `ok`), used
// from Node (every file's SVG or refusal against pictool's, its texts
// against pictool text's), and bundled by esbuild (the inline entry) into a
// page that Chromium and Firefox ESR run: a File read, its SVG against
// pictool's again, its shapes drawn onto an OffscreenCanvas and a canvas
// element; and built by Vite (the browser entry, pic.wasm a file of its own,
// the worker entry as Vite's ?worker) with no warning, into a page that
// reads a file in the package's worker and draws its shapes.
//
//   node npm_test.js TARBALL PICTOOL WORKDIR FILE...
//
// RORAR_WEB_BROWSERS picks the browsers ("chromium firefox" by default).
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('./app_harness.js');

const [tarball, pictool, work, ...files] = process.argv.slice(2);
const browsers = (process.env.RORAR_WEB_BROWSERS || 'chromium firefox').split(/\s+/).filter(Boolean);
const bin = (name) => path.join(__dirname, 'node_modules', '.bin', name);
const faults = [];
const check = (ok, what) => {
  if (!ok) faults.push(what);
  return ok;
};

function run(command, args, options = {}) {
  const r = spawnSync(command, args, { maxBuffer: 1 << 28, encoding: 'utf8', ...options });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${r.stderr || r.error}`);
  return r.stdout;
}

// pictool's SVG of FILE, or its refusal after the file's name.
function pictoolReads(file) {
  const r = spawnSync(pictool, ['convert', file, '-'], { maxBuffer: 1 << 28 });
  const prefix = `pictool: ${file}: `;
  const line = r.stderr.toString().split('\n').find((l) => l.startsWith(prefix));
  return { status: r.status, svg: r.stdout.toString(),
    message: line && line.slice(prefix.length).replace(/ \(use --force to read it anyway\)$/, '') };
}

async function main() {
  const project = path.join(work, 'npm-project');
  fs.rmSync(project, { recursive: true, force: true });
  fs.mkdirSync(project, { recursive: true });
  fs.writeFileSync(path.join(project, 'package.json'),
    JSON.stringify({ name: 'uses-pic', private: true, type: 'module' }));
  run('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error', path.resolve(tarball)],
    { cwd: project });

  // The declarations describe what the code does, to a strict compiler.
  fs.writeFileSync(path.join(project, 'typed.ts'), `
import { readPic, createReader, draw, type PicResult } from 'lotus-pic-reader';
const r: PicResult = await readPic(new Blob([new Uint8Array(4)]));
const n: number = r.info.counts.lines;
if (r.ok) {
  const w: string | undefined = r.warning;
  console.log(w);
} else {
  const e: string = r.error;
  console.log(e);
}
const reader = await createReader();
const d = reader.read(new ArrayBuffer(8));
if (d.ok) {
  const t: string[] = d.texts;
  const said: string | undefined = d.data?.description;
  console.log(said, d.data?.series[0]?.values[0]);
  const drawn: boolean = await draw(d.shapes, new OffscreenCanvas(10, 10));
  console.log(t.join(''), drawn);
}
const s = reader.read(new Uint8Array(8), { svg: true });
if (s.ok) {
  const svg: string = s.svg;
  console.log(svg.length);
}
console.log(n, r.info.bounds?.left);
`);
  fs.writeFileSync(path.join(project, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { strict: true, noEmit: true, module: 'nodenext', target: 'es2022', types: [],
      lib: ['es2022', 'dom'] },
    files: ['typed.ts'],
  }));
  const tsc = spawnSync(bin('tsc'), ['-p', project], { encoding: 'utf8' });
  check(tsc.status === 0, `TypeScript: ${tsc.stdout}${tsc.stderr}`);

  // Node: every file, against pictool.
  fs.writeFileSync(path.join(project, 'node.js'), `
import { readFileSync } from 'node:fs';
import { createReader } from 'lotus-pic-reader';
const reader = await createReader();
const out = process.argv.slice(2).map((f) => {
  const r = reader.read(readFileSync(f), { svg: true });
  const d = reader.read(readFileSync(f));
  return { ok: r.ok, error: r.error, svg: r.svg, texts: d.texts, data: d.data };
});
process.stdout.write(JSON.stringify(out));
`);
  const read = JSON.parse(run('node', [path.join(project, 'node.js'), ...files]));
  let same = 0;
  files.forEach((file, i) => {
    const want = pictoolReads(file);
    const got = read[i];
    const size = fs.statSync(file).size;
    const message = size === 0 ? 'the file is empty' : size < 17 ? 'too short to be a PIC file' : want.message;
    let ok = want.status === 0 ? got.ok && got.svg === want.svg : !got.ok && got.error === message;
    if (ok && want.status === 0) {
      const native = run(pictool, ['text', file]).split('\n').filter((t) => t !== '');
      ok = check(JSON.stringify(got.texts.filter((t) => t !== '')) === JSON.stringify(native),
        `${file}: texts ${JSON.stringify(got.texts)}, pictool text ${JSON.stringify(native)}`);
      const data = spawnSync(pictool, ['data', file], { encoding: 'utf8' });
      const chart = data.status === 0 ? JSON.stringify(JSON.parse(data.stdout)) : 'null';
      ok = ok && check(JSON.stringify(got.data) === chart,
        `${file}: data ${JSON.stringify(got.data)}, pictool data ${chart}`);
    }
    if (check(ok, `${file}: the package gives ${got.ok} "${got.error}", pictool ${want.status} "${message}"`)) same++;
  });
  console.log(`  Node: ${same} of ${files.length} files read as pictool reads them`);

  // A page bundled by esbuild: the module inside the bundle (the inline
  // entry, for a bundler that takes no asset), nothing fetched
  // but the page, its script and the file it reads.
  const sample = files.find((f) => path.basename(f) === 'bar.pic');
  fs.copyFileSync(sample, path.join(project, 'bar.pic'));
  fs.writeFileSync(path.join(project, 'page.js'), `
import { readPic, draw } from 'lotus-pic-reader/inline';
const file = new File([await (await fetch('bar.pic')).blob()], 'bar.pic');
const r = await readPic(file, { svg: true });
const d = await readPic(file);
document.getElementById('svg').textContent = r.ok ? r.svg : r.error;
// Pixels that are not the white of the page, on both kinds of canvas.
const inked = (ctx) => {
  const px = ctx.getImageData(0, 0, 320, 240).data;
  let n = 0;
  for (let i = 0; i < px.length; i += 4) n += px[i] + px[i + 1] + px[i + 2] < 600;
  return n;
};
const off = new OffscreenCanvas(320, 240);
const element = document.createElement('canvas');
element.width = 320;
element.height = 240;
await draw(d.shapes, off);
await draw(d.shapes, element);
document.body.dataset.inked = [inked(off.getContext('2d')), inked(element.getContext('2d'))].join(' ');
document.body.dataset.status = String(r.ok);
`);
  fs.writeFileSync(path.join(project, 'index.html'),
    '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>uses-pic</title>' +
    '<script type="module" src="bundle.js"></script></head><body><pre id="svg"></pre></body></html>');
  run(bin('esbuild'), [path.join(project, 'page.js'), '--bundle', '--format=esm', '--platform=browser',
    `--outfile=${path.join(project, 'bundle.js')}`, '--log-level=warning']);
  const size = fs.statSync(path.join(project, 'bundle.js')).size;

  // The same in a Vite build: no warning, pic.wasm an asset of its own.
  const vite = path.join(project, 'vite');
  fs.mkdirSync(path.join(vite, 'public'), { recursive: true });
  fs.copyFileSync(sample, path.join(vite, 'public', 'bar.pic'));
  fs.writeFileSync(path.join(vite, 'index.html'),
    '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>uses-pic with Vite</title>' +
    '<script type="module" src="/main.js"></script></head><body></body></html>');
  fs.writeFileSync(path.join(vite, 'main.js'), `
import { readPic, draw } from 'lotus-pic-reader';
import PicWorker from 'lotus-pic-reader/worker?worker';
async function main() {
  const file = new File([await (await fetch('/bar.pic')).blob()], 'bar.pic');
  const svg = await readPic(file, { svg: true });
  const worker = new PicWorker();
  const answer = await new Promise((resolve) => {
    worker.onmessage = (e) => resolve(e.data);
    worker.postMessage({ id: 1, input: file });
  });
  const canvas = new OffscreenCanvas(320, 240);
  await draw(answer.result.shapes, canvas);
  const px = canvas.getContext('2d').getImageData(0, 0, 320, 240).data;
  let inked = 0;
  for (let i = 0; i < px.length; i += 4) inked += px[i] + px[i + 1] + px[i + 2] < 600;
  document.body.dataset.svg = String(svg.ok && svg.svg.length);
  document.body.dataset.texts = answer.result.texts.join('|');
  document.body.dataset.inked = String(inked);
}
main().catch((e) => { document.body.dataset.inked = 'error: ' + e; });
`);
  const built = spawnSync(bin('vite'), ['build', '--logLevel', 'warn', '--outDir', 'dist'],
    { cwd: vite, encoding: 'utf8', env: { ...process.env, NODE_PATH: path.join(project, 'node_modules') } });
  check(built.status === 0 && `${built.stdout}${built.stderr}`.trim() === '',
    `Vite: status ${built.status}: ${built.stdout}${built.stderr}`);
  const assets = fs.existsSync(path.join(vite, 'dist', 'assets')) ? fs.readdirSync(path.join(vite, 'dist', 'assets')) : [];
  check(assets.some((a) => a.endsWith('.wasm')), `Vite: no pic.wasm among ${assets.join(' ')}`);
  const viteServer = await h.serve(path.join(vite, 'dist'));
  try {
    for (const name of browsers) {
      const browser = await h.launch(name, work);
      try {
        const page = await h.open(browser, viteServer.url);
        await page.waitForFunction(() => document.body.dataset.inked !== undefined, { timeout: 30000 });
        const got = await page.evaluate(() => ({ ...document.body.dataset }));
        const texts = run(pictool, ['text', sample]).split('\n').filter((t) => t !== '').join('|');
        check(Number(got.inked) > 500 && Number(got.svg) === pictoolReads(sample).svg.length && got.texts === texts,
          `${name}: the Vite page: ${JSON.stringify(got)}`);
        check(page.errors.length === 0, `${name}: Vite: ${page.errors.join(' | ')}`);
        console.log(`  ${name}: the Vite page reads bar.pic in the package's worker and draws it`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await viteServer.stop();
  }

  const server = await h.serve(project);
  try {
    for (const name of browsers) {
      const browser = await h.launch(name, work);
      try {
        const page = await h.open(browser);
        const urls = [];
        page.on('request', (r) => urls.push(r.url()));
        await page.goto(server.url, { waitUntil: 'load' });
        await page.waitForFunction(() => document.body.dataset.status !== undefined, { timeout: 30000 });
        const svg = await page.$eval('#svg', (p) => p.textContent);
        check(svg === pictoolReads(sample).svg, `${name}: the bundled page's SVG is not pictool's`);
        const inked = (await page.evaluate(() => document.body.dataset.inked)).split(' ').map(Number);
        check(inked[0] > 500 && Math.abs(inked[0] - inked[1]) <= inked[0] / 100,
          `${name}: draw() inked ${inked.join(' and ')} pixels of the OffscreenCanvas and the canvas`);
        // (The browser may ask for a favicon of its own accord.)
        const other = urls.filter((u) => !/\/(|bundle\.js|bar\.pic|favicon\.ico)$/.test(new URL(u).pathname));
        check(other.length === 0, `${name}: the bundled page fetched ${other.join(' ')}`);
        check(page.errors.length === 0, `${name}: ${page.errors.join(' | ')}`);
        console.log(`  ${name}: the bundled page (${size} bytes of script) reads bar.pic as pictool does`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.stop();
  }
  for (const f of faults) console.error(f);
  console.log(faults.length === 0 ? 'npm package test passed' : `${faults.length} faults`);
  process.exit(faults.length === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
