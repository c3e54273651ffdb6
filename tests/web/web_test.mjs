// The editor in a web page, driven in headless Chromium: the start-up screen read back from
// screen shots of the canvas at its scale, the same picture in whole blocks of device pixels
// at device pixel ratios 1, 1.25, 1.5, 2 and 3, a cell painted by a click, a picture saved under
// a typed name, downloaded, taken back in as another file, kept over a reload and opened
// again, a listed file downloaded as a PNG and a .cur with the native pictarn-icon's very
// bytes, a .cur, .ani, X11 cursor and PNG chosen and a theme zip dropped coming in as the
// native readers and import make them, the Theme part's download equal to the zip the
// native theme command makes of the theme file and drawings inside it, and the program
// ended from its close box. Prints what it measured (sizes, time to the first frame,
// processor time, turns and frames of the idle page, the theme's zip and import) and keeps
// it in figures.json.
//
//   node tests/web/web_test.mjs     (scripts/web-test.sh builds the page and runs this)
//
// PICTARN_WEB_SITE names the folder of the page (default build-web/site); the screen shots
// of a failed check and figures.json go to PICTARN_WEB_OUT (default build-web/web-test);
// PICTARN_ICON names the native pictarn-icon (default build-web/host-tools/pictarn-icon).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const require = createRequire(path.join(root, 'web/package.json'));
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

const site = process.env.PICTARN_WEB_SITE || path.join(root, 'build-web/site');
const out = process.env.PICTARN_WEB_OUT || path.join(root, 'build-web/web-test');
const pictarnIcon = process.env.PICTARN_ICON || path.join(root, 'build-web/host-tools/pictarn-icon');
fs.mkdirSync(out, { recursive: true });

const CYAN = [0, 170, 170], RED = [170, 0, 0], YELLOW = [255, 255, 85], BLACK = [0, 0, 0], WHITE = [255, 255, 255];
const REST = [620, 300];  // where the mouse rests during checks: no tool, nothing checked near it
const figures = {};

// ---- the page's server and browser ---------------------------------------------------------
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// ---- reading the screen -------------------------------------------------------------------
let page, server, browser, url;
const pageErrors = [];

async function canvasBox() {
  const box = await page.locator('#screen').boundingBox();
  return { ...box, scale: box.width / 640 };
}

// Every device pixel of picture pixel (x, y) in a screen shot of the canvas.
function pixelsAt(png, scale, x, y) {
  const colours = [];
  for (let dy = 0; dy < scale; ++dy)
    for (let dx = 0; dx < scale; ++dx) {
      const i = ((y * scale + dy) * png.width + x * scale + dx) * 4;
      colours.push([png.data[i], png.data[i + 1], png.data[i + 2]]);
    }
  return colours;
}

async function screenShot() {
  return PNG.sync.read(await page.locator('#screen').screenshot());
}

// Waits until every device pixel of each picture pixel named has its colour: frames come
// when the page draws them. On failure the last shot is kept and the colours seen are told.
async function expectColours(what, checks, timeout = 10000) {
  const { scale } = await canvasBox();
  const end = Date.now() + timeout;
  let png, wrong;
  for (;;) {
    png = await screenShot();
    wrong = checks.filter(([x, y, rgb]) => pixelsAt(png, scale, x, y).some((c) => c.join() !== rgb.join()));
    if (!wrong.length || Date.now() > end) break;
    await page.waitForTimeout(50);
  }
  if (wrong.length) {
    const file = path.join(out, `${what.replace(/\W+/g, '-')}.png`);
    fs.writeFileSync(file, PNG.sync.write(png));
    const seen = wrong.map(([x, y, rgb]) => `(${x},${y}) wanted ${rgb} saw ${pixelsAt(png, scale, x, y)[0]}`);
    assert.fail(`${what}: ${seen.join('; ')} (shot in ${file})`);
  }
  return png;
}

// The text on the status line: where its pixels are in the text colour (cyan), as 0 and 1.
function statusText(png, scale) {
  let bits = '';
  for (let y = 462; y <= 473; ++y)
    for (let x = 5; x <= 120; ++x) bits += pixelsAt(png, scale, x, y)[0].join() === CYAN.join() ? '1' : '0';
  return bits;
}
let statusAtStart = '';

// ---- acting on it -------------------------------------------------------------------------
async function moveTo(x, y) {
  const box = await canvasBox();
  await page.mouse.move(box.x + (x + 0.5) * box.scale, box.y + (y + 0.5) * box.scale);
}

async function click(x, y) {
  await moveTo(x, y);
  await page.mouse.down();
  await page.mouse.up();
}

function state() {
  return page.evaluate(() => window.pictarnPage.state());
}

async function until(what, ok, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state();
    if (ok(s)) return s;
    if (Date.now() > end) assert.fail(`${what}; the page's state: ${JSON.stringify(s)}`);
    await page.waitForTimeout(25);
  }
}

// Everything the editor saved is in IndexedDB.
function stored(name) {
  return until(`${name} stored`, (s) => s.files.includes(name) && !s.syncing && s.syncs > 0);
}

// The bytes of a file of the editor's directory.
async function storedBytes(name) {
  return Buffer.from(await page.evaluate((n) => window.pictarnPage.readFile(n), name));
}

// Waits until the note `selector` matches `pattern`: a note is written once its files are.
async function noteSays(selector, pattern, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const text = await page.textContent(selector);
    if (pattern.test(text)) return text;
    if (Date.now() > end) assert.fail(`${selector} says '${text}', not ${pattern}`);
    await page.waitForTimeout(25);
  }
}

// The files of a zip archive (its central directory read), by name: their bytes.
function unzip(zip) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = zip.readUInt16LE(end + 10);
  const files = new Map();
  for (let k = 0, at = zip.readUInt32LE(end + 16); k < count; ++k) {
    const method = zip.readUInt16LE(at + 10), size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28), extra = zip.readUInt16LE(at + 30), comment = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    const from = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const body = zip.subarray(from, from + size);
    if (!name.endsWith('/')) files.set(name, method === 8 ? zlib.inflateRawSync(body) : Buffer.from(body));
    at += 46 + nameLength + extra + comment;
  }
  return files;
}

// The moment a zip's first entry is dated, read as UTC, in seconds since 1970.
function zipEpoch(zip) {
  const time = zip.readUInt16LE(10), date = zip.readUInt16LE(12);
  return Date.UTC(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2) / 1000;
}

async function load(how) {
  const started = Date.now();
  await how();
  await until('the first frame', (s) => s.frames > 0);
  await expectColours('start-up screen', [[300, 10, CYAN]]);
  return Date.now() - started;
}

// The 16 colours as the page shows them.
const PALETTE = new Set(['0,0,0', '0,0,170', '0,170,0', '0,170,170', '170,0,0', '170,0,170', '170,85,0', '170,170,170',
  '85,85,85', '85,85,255', '85,255,85', '85,255,255', '255,85,85', '255,85,255', '255,255,85', '255,255,255']);

// Whether a shot of the canvas is the picture in whole blocks of k x k device pixels, each
// block one of the 16 colours: the 640 x 480 colours as 'r,g,b' strings, or what is wrong.
function wholeBlocks(png, k) {
  if (png.width !== 640 * k || png.height !== 480 * k) return { problem: `the shot is ${png.width} x ${png.height}, not ${640 * k} x ${480 * k}` };
  const picture = [];
  for (let y = 0; y < 480; ++y)
    for (let x = 0; x < 640; ++x) {
      const at = ((y * k) * png.width + x * k) * 4;
      const colour = `${png.data[at]},${png.data[at + 1]},${png.data[at + 2]}`;
      if (!PALETTE.has(colour)) return { problem: `picture pixel (${x},${y}) is ${colour}, none of the 16 colours` };
      for (let dy = 0; dy < k; ++dy)
        for (let dx = 0; dx < k; ++dx) {
          const i = at + (dy * png.width + dx) * 4;
          if (png.data[i] !== png.data[at] || png.data[i + 1] !== png.data[at + 1] || png.data[i + 2] !== png.data[at + 2])
            return { problem: `picture pixel (${x},${y}) is not a whole block: ${colour} beside ${png.data.slice(i, i + 3).join()}` };
        }
      picture.push(colour);
    }
  return { picture };
}

// ---- the test -----------------------------------------------------------------------------
describe('the editor in a web page', { timeout: 120000 }, () => {
  before(async () => {
    server = await serve();
    url = `http://127.0.0.1:${server.address().port}/`;
    const asRoot = process.getuid && process.getuid() === 0;
    browser = await chromium.launch({
      executablePath: chromiumPath(),
      headless: true,
      chromiumSandbox: !asRoot,  // the sandbox refuses to run as root
      args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--force-color-profile=srgb'],
    });
    // Room for the picture at twice its size beside the file panel.
    const context = await browser.newContext({ viewport: { width: 1600, height: 1100 }, deviceScaleFactor: 1 });
    page = await context.newPage();
    page.on('pageerror', (e) => pageErrors.push(e.message));
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
    fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    console.log('figures:', JSON.stringify(figures));
  });

  test('starts with its screen at a whole-number scale, sharp, and the page pointer hidden', async () => {
    figures.startUpToScreenMs = await load(() => page.goto(url));
    figures.firstFrameMs = Math.round((await state()).firstFrameMs);
    const box = await canvasBox();
    assert.equal(box.scale, 2, 'the largest whole scale that fits 1600 x 1100 beside the panel');
    assert.equal(await page.$eval('#screen', (c) => getComputedStyle(c).cursor), 'none');
    // Single-pixel lines show every device pixel in their colour only when not smoothed.
    await moveTo(...REST);
    const png = await expectColours('start-up screen', [
      [300, 10, CYAN], [160, 200, RED], [0, 300, YELLOW], [170, 100, BLACK],
    ]);
    statusAtStart = statusText(png, box.scale);
    figures.wasmBytes = fs.statSync(path.join(site, 'pictarn.wasm')).size;
    figures.jsBytes = fs.statSync(path.join(site, 'pictarn.js')).size;
  });

  test('the start-up screen is the same picture in whole blocks at device pixel ratios 1, 1.25, 1.5, 2 and 3', async () => {
    const pictures = {};
    for (const ratio of [1, 1.25, 1.5, 2, 3]) {
      const context = await browser.newContext({ viewport: { width: 1600, height: 1100 }, deviceScaleFactor: ratio });
      try {
        const other = await context.newPage();
        other.on('pageerror', (e) => pageErrors.push(e.message));
        await other.goto(url);
        const canvas = other.locator('#screen');
        const box = await canvas.boundingBox();
        // Device pixels a picture pixel: the canvas's width in device pixels over 640.
        const k = Math.round((box.width * ratio) / 640);
        assert.ok(k >= 1 && Math.abs(box.width * ratio - 640 * k) < 0.01, `ratio ${ratio}: a canvas ${box.width} wide`);
        await other.mouse.move(box.x + ((REST[0] + 0.5) * box.width) / 640, box.y + ((REST[1] + 0.5) * box.width) / 640);
        const end = Date.now() + 10000;
        let found;
        for (;;) {
          const png = PNG.sync.read(await canvas.screenshot());
          found = wholeBlocks(png, k);
          // Once drawn: the title bar's cyan and the pointer at rest.
          if (found.picture && found.picture[10 * 640 + 300] === CYAN.join() &&
              found.picture[(REST[1] + 2) * 640 + REST[0] + 1] === WHITE.join()) break;
          if (Date.now() > end) {
            fs.writeFileSync(path.join(out, `ratio-${ratio}.png`), PNG.sync.write(png));
            assert.fail(`ratio ${ratio}, ${k} device pixels a picture pixel: ${found.problem || 'not drawn'}`);
          }
          await other.waitForTimeout(50);
        }
        pictures[ratio] = found.picture;
        figures[`devicePixelsPerPicturePixelAtRatio${ratio}`] = k;
      } finally {
        await context.close();
      }
    }
    for (const ratio of [1.25, 1.5, 2, 3]) {
      const differ = pictures[ratio].findIndex((c, i) => c !== pictures[1][i]);
      assert.equal(differ, -1, `ratio ${ratio}: picture pixel (${differ % 640},${Math.floor(differ / 640)}) differs from ratio 1's`);
    }
  });

  test('an idle page takes next to no processor time', async () => {
    // On the grid, where the editor writes the status line again on every pass.
    await moveTo(330, 250);
    await page.waitForTimeout(500);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const browserCdp = await browser.newBrowserCDPSession();
    const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const cpu = async () => {
      const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
      return Object.fromEntries(processInfo.map((p) => [`${p.type} ${p.id}`, p.cpuTime]));
    };
    const [t0, c0, w0, s0] = [await taskTime(), await cpu(), Date.now(), await state()];
    await page.waitForTimeout(10000);
    const [t1, c1, w1, s1] = [await taskTime(), await cpu(), Date.now(), await state()];
    const seconds = (w1 - w0) / 1000;
    figures.idleTurnsPerSecond = +((s1.waits - s0.waits) / seconds).toFixed(2);
    figures.idleFramesPerSecond = +((s1.frames - s0.frames) / seconds).toFixed(2);
    const renderer = Math.max(...Object.keys(c1).filter((k) => k.startsWith('renderer') && k in c0).map((k) => c1[k] - c0[k]));
    figures.idleMainThreadPercent = +((100 * (t1 - t0)) / seconds).toFixed(2);
    figures.idleRendererProcessPercent = +((100 * renderer) / seconds).toFixed(2);
    figures.idleAllProcessesPercent = +((100 * Object.keys(c1).reduce((s, k) => s + c1[k] - (c0[k] || 0), 0)) / seconds).toFixed(2);
    // A page that polls without waiting keeps its main thread busy all the time.
    assert.ok(figures.idleMainThreadPercent < 25, `the idle page's main thread was busy ${figures.idleMainThreadPercent} %`);
    // An idle program waits for input with no timer: it takes no turns and draws nothing.
    assert.ok(figures.idleTurnsPerSecond <= 1, `the idle program took ${figures.idleTurnsPerSecond} turns a second`);
    assert.equal(figures.idleFramesPerSecond, 0, 'the idle page drew frames');
  });

  test('a click paints a cell and the status line tells where', async () => {
    await click(170, 100);
    await moveTo(...REST);
    const png = await expectColours('painted cell', [[170, 100, WHITE], [175, 105, WHITE], [160, 100, RED]]);
    const status = statusText(png, (await canvasBox()).scale);
    assert.ok(status.includes('1') && status !== statusAtStart, 'the status line names the cell clicked');
  });

  test('a picture saved under a typed name is kept when the page is reloaded right after', async () => {
    await click(553, 178);
    await page.keyboard.type('WEBTEST');
    await page.keyboard.press('Enter');
    await click(255, 262);
    await moveTo(...REST);
    // The save is listed in the same turn as it is made; the page goes away at once.
    await until('WEBTEST.icn listed', (s) => s.files.includes('WEBTEST.icn'));
    await load(() => page.reload());
    const s = await state();
    assert.ok(s.files.includes('WEBTEST.icn'), `files kept: ${s.files}`);
    assert.ok(s.files.includes('hand.icn'), 'the sample pictures are there');
    await moveTo(...REST);
    await expectColours('a new drawing after the reload', [[170, 100, BLACK]]);
  });

  test('a saved picture is offered for download, and a downloaded file is taken back in', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#file-list a >> text=WEBTEST.icn')]);
    const saved = fs.readFileSync(await download.path());
    await page.setInputFiles('#upload', { name: 'Copy of it.ICN', mimeType: 'application/octet-stream', buffer: saved });
    await stored('Copyofit.icn');
  });

  test("a listed file's PNG at a chosen scale and its .cur are pictarn-icon's bytes", async () => {
    const item = page.locator('#file-list li', { hasText: 'hand.icn' });
    const download = async (link) => {
      const [d] = await Promise.all([page.waitForEvent('download'), item.locator(link).click()]);
      return { name: d.suggestedFilename(), bytes: fs.readFileSync(await d.path()) };
    };
    // The page's own copy of the file, which the native program converts.
    const icn = path.join(out, 'hand.icn');
    fs.writeFileSync(icn, (await download('a >> text=hand.icn')).bytes);
    const native = (...args) => {
      const file = path.join(out, `native-${args.join('')}`);
      execFileSync(pictarnIcon, [args[0], icn, file, ...args.slice(1)]);
      return fs.readFileSync(file);
    };
    // Scale 1 is the default of both; 64 is the largest, a picture of 1024 x 1024.
    for (const scale of [1, 3, 64]) {
      await item.locator('input').fill(String(scale));
      const png = await download('a.png');
      assert.equal(png.name, scale === 1 ? 'hand.png' : `hand-x${scale}.png`);
      assert.ok(png.bytes.equals(native('to-png', '--scale', String(scale))), `the PNG at scale ${scale} differs`);
      assert.equal(PNG.sync.read(png.bytes).width, 16 * scale);
      figures[`pngBytesScale${scale}`] = png.bytes.length;
    }
    const cur = await download('a.cur');
    assert.equal(cur.name, 'hand.cur');
    assert.ok(cur.bytes.equals(native('to-cur')), 'the .cur differs');
    assert.equal(cur.bytes.readUInt16LE(4), 5, 'five pages');
    figures.curBytes = cur.bytes.length;
  });

  // The native program's outputs, made in `out`: `args` with the names of files there.
  const nativeRun = (...args) => execFileSync(pictarnIcon, args, { cwd: out, encoding: 'utf8' });

  test("a chosen .cur, .ani, X11 cursor or PNG comes in as the drawings pictarn-icon's readers make of it", async () => {
    const hand = path.join(out, 'hand.icn');  // the page's own sample, downloaded above
    assert.ok(fs.existsSync(hand));
    // Written from the sample and from two other samples by the native program, at sizes
    // that are and are not multiples of 16, with a hot spot that is not the default.
    const cases = [
      { file: 'Hand cursor.cur', make: ['to-cur', 'hand.icn', 'Hand cursor.cur', '--sizes', '24,48', '--hotspot', '3,2'],
        read: ['from-cur', 'Hand cursor.cur', 'native-cur.icn'], page: ['Handcurs.icn'], native: ['native-cur.icn'] },
      { file: 'spin.ani', make: ['to-ani', 'hand.icn,native-cur.icn', 'spin.ani', '--ms', '250', '--hotspot', '7,7'],
        read: ['from-ani', 'spin.ani', 'native-spin'], page: ['spin-1.icn', 'spin-2.icn'],
        native: ['native-spin-1.icn', 'native-spin-2.icn'] },
      { file: 'left_ptr', make: ['to-xcursor', 'hand.icn', 'left_ptr', '--hotspot', '1,1'],
        read: ['from-xcursor', 'left_ptr', 'native-x11.icn'], page: ['left_ptr.icn'], native: ['native-x11.icn'] },
      // A PNG has no hot spot: the drawing takes the theme command's default.
      { file: 'Hand picture.png', make: ['to-png', 'hand.icn', 'Hand picture.png'],
        read: ['from-png', 'Hand picture.png', 'native-png.icn', '--nearest'], hot: '5,0',
        page: ['Handpict.icn'], native: ['native-png.icn'] },
    ];
    for (const c of cases) {
      nativeRun(...c.make);
      const said = nativeRun(...c.read);
      await page.setInputFiles('#upload', { name: c.file, mimeType: 'application/octet-stream',
                                            buffer: fs.readFileSync(path.join(out, c.file)) });
      for (const name of c.page) await stored(name);
      const hot = c.hot || /hot spot (\d+,\d+)/.exec(said)[1];
      await noteSays('#file-note', new RegExp(`^${c.file}: .*hot spot ${hot}`));
      for (let k = 0; k < c.page.length; ++k) {
        assert.ok((await storedBytes(c.page[k])).equals(fs.readFileSync(path.join(out, c.native[k]))), `${c.file}: ${c.page[k]} differs`);
      }
    }
  });

  // A file dropped on the page, as a browser hands it over.
  async function drop(name, bytes) {
    const transfer = await page.evaluateHandle(({ name, data }) => {
      const t = new DataTransfer();
      t.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
      return t;
    }, { name, data: bytes.toString('base64') });
    await page.dispatchEvent('#screen', 'drop', { dataTransfer: transfer });
  }

  test("a dropped theme zip comes in as pictarn-icon import makes it, and the Theme part shows it", async () => {
    // At first the Theme part shows Pictarn's own theme, every role drawn.
    await page.waitForSelector('#theme-roles li[data-role="default"]');
    assert.equal(await page.inputValue('#theme-name'), 'Pictarn');
    const drawn = await page.locator('#theme-roles li select').evaluateAll((s) => s.filter((e) => e.value).length);
    assert.ok(drawn >= 33, `${drawn} drawings`);
    // A theme of two roles, one animated, made and brought in by the native program.
    nativeRun('theme', 'Dropped', 'dropped', 'default=hand.icn@3,1', 'wait=hand.icn,native-cur.icn@7,7/200', '--zip');
    nativeRun('import', 'dropped/Dropped.zip', 'native-import');
    await drop('Dropped.zip', fs.readFileSync(path.join(out, 'dropped/Dropped.zip')));
    await noteSays('#file-note', /^Dropped\.zip: the theme Dropped, \d+ roles/);
    assert.equal(await page.inputValue('#theme-name'), 'Dropped');
    assert.equal(await page.inputValue('#theme-file'), 'Dropped.theme');
    const made = fs.readdirSync(path.join(out, 'native-import'));
    assert.ok(made.includes('default.icn') && made.includes('wait-2.icn') && made.includes('Dropped.theme'), `${made}`);
    for (const name of made)
      assert.ok((await storedBytes(`Dropped/${name}`)).equals(fs.readFileSync(path.join(out, 'native-import', name))), name);
    assert.deepEqual(await page.locator('#theme-roles li[data-role="wait"] select').evaluateAll((s) => s.map((e) => e.value)),
                     ['Dropped/wait-1.icn', 'Dropped/wait-2.icn']);
  });

  test("the Theme part's download is the zip pictarn-icon's theme command makes of the theme file and drawings in it", async () => {
    // The theme dropped above, with the .cur and the .ani brought in before for two roles:
    // each takes the hot spot it came with, the .ani its frames and frame time.
    const role = (name) => page.locator(`#theme-roles li[data-role="${name}"]`);
    assert.equal(await page.inputValue('#theme-name'), 'Dropped');
    await role('default').locator('select').first().selectOption('Handcurs.icn');
    await role('wait').locator('select').first().selectOption('spin-1.icn');
    assert.deepEqual(await role('wait').locator('select').evaluateAll((s) => s.map((e) => e.value)), ['spin-1.icn', 'spin-2.icn']);
    // A drawing of a theme's folder, copied where the editor's Open finds it, and one of
    // the shipped theme's.
    await role('help').locator('select').first().selectOption('theme/general/help.icn');
    await role('help').locator('button.edit').click();
    assert.equal(await role('help').locator('select').inputValue(), 'help.icn');
    assert.ok((await storedBytes('help.icn')).equals(await storedBytes('theme/general/help.icn')));
    assert.ok((await state()).files.includes('help.icn'));
    await page.fill('#theme-name', 'WebTheme');
    await page.dispatchEvent('#theme-name', 'change');
    await page.fill('#theme-inherits', 'Adwaita');
    await page.dispatchEvent('#theme-inherits', 'change');
    const [d] = await Promise.all([page.waitForEvent('download'), page.click('#theme-download')]);
    assert.equal(d.suggestedFilename(), 'WebTheme.zip');
    const zip = fs.readFileSync(await d.path());
    figures.themeZipBytes = zip.length;

    const entries = unzip(zip);
    const text = entries.get('WebTheme.theme').toString();
    assert.match(text, /^inherits = Adwaita$/m);
    assert.match(text, /\[default\]\nfiles = WebTheme-drawings\/Handcurs\.icn\nhotspot = 3,2\n/);
    assert.match(text, /\[wait\]\nfiles = WebTheme-drawings\/spin-1\.icn WebTheme-drawings\/spin-2\.icn\nhotspot = 7,7\nms = 250\n/);
    assert.ok(entries.get('WebTheme-drawings/Handcurs.icn').equals(await storedBytes('Handcurs.icn')));
    assert.match(text, /\[help\]\nfiles = WebTheme-drawings\/help\.icn\n/);
    for (const name of ['WebTheme/index.theme', 'WebTheme/cursors/default', 'WebTheme/cursors/wait', 'WebTheme-windows/install.inf'])
      assert.ok(entries.has(name), `${name} in the zip`);

    // The theme file and drawings out of the zip, built by the native command: the same
    // bytes, given the zip's own date as SOURCE_DATE_EPOCH.
    const dir = path.join(out, 'theme-from-zip');
    fs.rmSync(dir, { recursive: true, force: true });
    for (const [name, bytes] of entries)
      if (name === 'WebTheme.theme' || name.startsWith('WebTheme-drawings/')) {
        fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
        fs.writeFileSync(path.join(dir, name), bytes);
      }
    execFileSync(pictarnIcon, ['theme', path.join(dir, 'WebTheme.theme'), path.join(dir, 'built'), '--zip'],
                 { env: { ...process.env, SOURCE_DATE_EPOCH: String(zipEpoch(zip)) } });
    assert.ok(zip.equals(fs.readFileSync(path.join(dir, 'built/WebTheme.zip'))), 'the zip differs from the native one');

    // A name the theme command refuses downloads nothing and says why.
    await page.fill('#theme-name', 'no good');
    await page.dispatchEvent('#theme-name', 'change');
    await noteSays('#theme-note', /^the theme's name may hold letters/);
    let started = 0;
    const count = () => ++started;
    page.on('download', count);
    await page.click('#theme-download');
    await page.waitForTimeout(300);
    page.off('download', count);
    assert.equal(started, 0, 'no download started');
    await page.fill('#theme-name', 'WebTheme');
    await page.dispatchEvent('#theme-name', 'change');

    // The theme and its drawings are kept in the browser's storage.
    await stored('help.icn');
    await load(() => page.reload());
    assert.equal(await page.inputValue('#theme-name'), 'WebTheme');
    assert.equal(await role('default').locator('select').inputValue(), 'Handcurs.icn');
    assert.equal(await role('default').locator('input').first().inputValue(), '3');

    // How long the page takes to make the zip, and to bring in a whole theme: Pictarn's
    // own, every role at its sizes, as the native command zips it.
    figures.themeZipMs = await page.evaluate(() => {
      const t = performance.now();
      const zip = PictarnDownloads.call('_pictarn_web_theme_zip', ['/pictarn/WebTheme.theme']);
      if (!(zip instanceof Uint8Array)) throw zip;
      return Math.round(performance.now() - t);
    });
    nativeRun('theme', path.join(path.dirname(pictarnIcon), 'samples/theme/Pictarn.theme'), 'shipped', '--zip');
    const shipped = fs.readFileSync(path.join(out, 'shipped/Pictarn.zip')).toString('base64');
    const [said, ms] = await page.evaluate((data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const t = performance.now();
      const text = PictarnTheme.importFile('Pictarn.zip', bytes);
      return [text, Math.round(performance.now() - t)];
    }, shipped);
    assert.match(said, /^Pictarn\.zip: the theme Pictarn, \d+ roles/);
    figures.shippedThemeImportMs = ms;
  });

  test('a file that is no pointer the page reads, or a broken one, is refused, saying why, and leaves nothing', async () => {
    const before = await page.evaluate(() => JSON.stringify(FS.readdir('/pictarn').sort()));
    const cases = [
      ['notes.txt', Buffer.from('not a pointer\n')],
      // A .cur whose directory says 65,535 pages, in 40 bytes.
      ['lying.cur', Buffer.concat([Buffer.from([0, 0, 2, 0, 0xff, 0xff]), Buffer.alloc(34)])],
      // A zip cut short after its first entry's header.
      ['cut.zip', fs.readFileSync(path.join(out, 'dropped/Dropped.zip')).subarray(0, 60)],
    ];
    for (const [name, bytes] of cases) {
      await page.setInputFiles('#upload', { name, mimeType: 'application/octet-stream', buffer: bytes });
      await noteSays('#file-note', new RegExp(`^${name.replace('.', '\\.')}: \\S`));
      assert.equal(await page.evaluate(() => JSON.stringify(FS.readdir('/pictarn').sort())), before, name);
    }
  });

  test('a file that cannot be converted, or a scale out of range, downloads nothing and says why', async () => {
    await page.setInputFiles('#upload', { name: 'short.icn', mimeType: 'application/octet-stream', buffer: Buffer.alloc(100, 1) });
    await stored('short.icn');
    const item = page.locator('#file-list li', { hasText: 'short.icn' });
    const downloads = [];
    const started = (d) => downloads.push(d);
    page.on('download', started);
    await item.locator('a.cur').click();
    assert.match(await page.textContent('#file-note'), /^short\.icn: short record/);
    await item.locator('a.png').click();
    assert.match(await page.textContent('#file-note'), /^short\.icn: short record/);
    const hand = page.locator('#file-list li', { hasText: 'hand.icn' });
    for (const scale of ['0', '65', '2.5']) {
      await hand.locator('input').fill(scale);
      await hand.locator('a.png').click();
      assert.match(await page.textContent('#file-note'), /^hand\.icn: the scale is a whole number from 1 to 64/, scale);
    }
    await page.waitForTimeout(300);
    page.off('download', started);
    assert.equal(downloads.length, 0, 'no download started');
  });

  test('Open shows the file taken in and opens the saved picture into the grid', async () => {
    // The dialog lists the names sorted byte by byte, seven rows a page: the two names in
    // capitals come before the samples, on the first page.
    const names = (await state()).files.filter((n) => n.length <= 12).sort();
    const row = (name) => 205 + 10 * names.indexOf(name) + 3;
    assert.ok(names.indexOf('WEBTEST.icn') < 7 && names.indexOf('Copyofit.icn') < 7, `names: ${names}`);
    await click(580, 178);
    await click(260, row('Copyofit.icn'));
    await moveTo(...REST);
    await expectColours('the preview of the file taken in', [[357, 215, WHITE], [358, 215, BLACK]]);
    await click(260, row('WEBTEST.icn'));
    await click(360, 241);
    await moveTo(...REST);
    await expectColours('the opened picture', [[170, 100, WHITE], [175, 105, WHITE], [190, 100, BLACK]]);
  });

  test('a confirmed exit ends the program and says so under the canvas', async () => {
    await click(631, 10);
    await click(281, 262);
    await until('the program ended', (s) => s.exitStatus === 0);
    assert.ok(await page.isVisible('#ended'), 'the line under the canvas shows');
    assert.equal((await page.textContent('#ended')).trim(), 'Pictarn has ended.');
    assert.equal(await page.$eval('#screen', (c) => getComputedStyle(c).cursor), 'auto', "the page's pointer is back");
    assert.deepEqual(pageErrors, [], 'no script errors in the page all along');
  });
});
