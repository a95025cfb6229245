// The browser page and the game in it, in headless Chromium, driven as a person would: real
// pointer and touch events on the canvas, the game's state read back through its console
// (window.garrison.command). One browser for the run; a second one only where a browser must be
// killed and started again on the same profile folder.
//
//   node --test tests/web/page.test.mjs        (GARRISON_WEB_DIR names the build, default build/web)
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, truncateSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Browser, sleep, waitFor } from './browser.mjs';
import { serve } from '../../scripts/web-serve.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const web = path.resolve(process.env.GARRISON_WEB_DIR || path.join(repo, 'build/web'));
const shots = path.join(web, 'shots');

// No step of a test waits without a bound; this bounds a whole test too (a promise the page
// never settles).
const TEST = { timeout: 180000 };

const DESKTOP = { width: 1280, height: 720, scale: 1, phone: false };
const PHONE_UPRIGHT = { width: 390, height: 844, scale: 3, phone: true };
const PHONE_SIDEWAYS = { width: 844, height: 390, scale: 3, phone: true };

let server;
let browser;

before(async () => {
  for (const file of ['index.html', 'page.js', 'garrison.js', 'garrison.wasm', 'garrison.data'])
    if (!existsSync(path.join(web, file)))
      throw new Error(`${path.join(web, file)} is missing: build the browser build first (make web)`);
  mkdirSync(shots, { recursive: true });
  server = await serve({ root: web, port: 0 });
  browser = await Browser.launch();
}, TEST);

after(async () => {
  await browser?.close();
  await server?.close();
});

// ---- helpers ----

const pageState = (page) => page.evaluate('JSON.stringify(window.garrisonPage || null)');

// Opens the game and waits for its menu; fails with what the page showed.
async function openGame(page, url = server.url) {
  await page.goto(url);
  await waitFor(() => page.evaluate('!!(window.garrisonPage && (garrisonPage.ready || garrisonPage.failure))'),
                { timeout: 40000, what: 'the menu to be drawn (window.garrison.ready)', seen: () => pageState(page) });
  assert.equal(await page.evaluate('garrisonPage.failure'), null, 'the page shows a failure');
}

// Asks the console until `line` answers `want`, for up to `timeout` ms.
async function until(page, line, want, timeout = 10000) {
  let answer;
  await waitFor(async () => (answer = await page.command(line)) === want,
                { timeout, what: `"${line}" to answer "${want}"`, seen: () => answer });
}

// The centre of a control as the screens last drew it, in CSS pixels; a control just shown is
// waited for until a frame has drawn it.
async function centreOf(page, name) {
  let answer;
  await waitFor(async () => (answer = await page.command(`rect ${name}`)),
                { what: `${name} drawn on the screen`, seen: () => answer });
  const [x, y, w, h] = answer.split(' ').map(Number);
  assert.ok(w > 0 && h > 0, `${name} has no size: ${x} ${y} ${w} ${h}`);
  return { x: x + w / 2, y: y + h / 2 };
}

async function clickControl(page, name) {
  const at = await centreOf(page, name);
  await page.click(at.x, at.y);
}

async function tapControl(page, name, id = 5) {
  const at = await centreOf(page, name);
  await page.touch('touchStart', [{ ...at, id }]);
  await sleep(120);
  await page.touch('touchEnd', []);
}

async function enterLevel(page) {
  await page.command('load VovOvo');
  await until(page, 'scene', 'VovOvo 2', 20000);
  await page.command('kit god on'); // nothing in the war zone ends the test early
}

async function shoot(page, name) {
  await page.screenshot(path.join(shots, `${name}.png`));
}

const distance = (a, b) => Math.hypot(...a.map((v, i) => v - b[i]));
const numbers = (text) => text.split(/\s+/).map(Number);

// ---- the page alone ----

describe('the page', () => {
  it('says that WebGL 2 is missing and runs nothing', TEST, async () => {
    const page = await browser.newPage(DESKTOP);
    try {
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
        delete window.WebGL2RenderingContext;
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
        };` });
      await page.goto(server.url);
      const shown = await page.evaluate(`({
        failure: garrisonPage.failure,
        message: !document.getElementById('message').hidden,
        loading: !document.getElementById('loading').hidden,
        module: !!document.querySelector('script[src="garrison.js"]') })`);
      assert.match(shown.failure || '', /WebGL 2/);
      assert.deepEqual({ ...shown, failure: undefined }, { failure: undefined, message: true, loading: false, module: false });
    } finally {
      await page.close();
    }
  });

  // A copy of the build with one file broken, served from its own folder.
  for (const [what, breakIt, want] of [
    ['its code is missing', (dir) => rmSync(path.join(dir, 'garrison.js')), /garrison\.js/],
    ['its WebAssembly is damaged', (dir) => truncateSync(path.join(dir, 'garrison.wasm'), 1000), /could not be loaded/],
    ['its content is missing', (dir) => rmSync(path.join(dir, 'garrison.data')), /could not be loaded/],
  ]) {
    it(`says the game could not be loaded when ${what}`, TEST, async () => {
      const dir = mkdtempSync(path.join(tmpdir(), 'garrison-broken-'));
      let broken;
      const page = await browser.newPage(DESKTOP);
      try {
        for (const file of ['index.html', 'page.js', 'page.css', 'garrison.js', 'garrison.wasm', 'garrison.data'])
          if (existsSync(path.join(web, file))) cpSync(path.join(web, file), path.join(dir, file));
        breakIt(dir);
        broken = await serve({ root: dir, port: 0 });
        await page.goto(broken.url);
        await waitFor(() => page.evaluate('garrisonPage.failure'),
                      { timeout: 20000, what: 'a failure message', seen: () => pageState(page) });
        const failure = await page.evaluate('garrisonPage.failure');
        assert.match(failure, want);
        assert.equal(await page.evaluate("document.getElementById('message').hidden"), false);
        assert.equal(await page.evaluate("document.getElementById('loading').hidden"), true);
      } finally {
        await page.close();
        await broken?.close();
        rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});

// ---- the game on a computer ----

describe('on a computer (1280x720)', () => {
  let page;
  before(async () => {
    page = await browser.newPage(DESKTOP);
  });
  after(() => page.close());

  it('loads with the bar to 100 % and shows the menu', TEST, async () => {
    await openGame(page);
    const shown = await page.evaluate(`({
      percent: garrisonPage.percent,
      loading: !document.getElementById('loading').hidden,
      bar: document.getElementById('loading-text').textContent,
      scroll: [document.documentElement.scrollWidth > innerWidth, document.documentElement.scrollHeight > innerHeight],
      canvas: (() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })(),
      touchAction: getComputedStyle(document.getElementById('canvas')).touchAction })`);
    assert.deepEqual(shown, {
      percent: 100, loading: false, bar: 'Loading… 100 %', scroll: [false, false],
      canvas: [0, 0, 1280, 720], touchAction: 'none',
    });
    await until(page, 'scene', 'MainMenu 1');
    assert.equal(await page.command('shown MainPanel'), 'true');
    assert.deepEqual(page.errors, [], 'errors thrown in the page');
    await shoot(page, 'desktop-menu');
  });

  it('opens the garage and buys a gun with real clicks', TEST, async () => {
    await page.command('profile set-int coins 5000');
    await clickControl(page, 'GarageButton');
    await until(page, 'shown GaragePanel', 'true');
    await clickControl(page, 'GunNumer4Button');
    await until(page, 'shown BuyButton', 'true');
    await until(page, 'text GunPriceTxt', '2000');
    await sleep(300); // the turntable brings the gun round
    await shoot(page, 'desktop-garage');
    await clickControl(page, 'BuyButton');
    await until(page, 'profile int Gun4', '1');
    assert.equal(await page.command('profile int coins'), '3000');
  });

  it('plays the war zone', TEST, async () => {
    await enterLevel(page);
    await page.command('hold fire');
    await sleep(1500);
    await page.command('release fire');
    await shoot(page, 'desktop-fight');
    assert.deepEqual(page.errors, [], 'errors thrown in the page');
  });

  it('stands still while the page is hidden', TEST, async () => {
    const clock = async () => numbers(await page.command('clock'));
    const before = await clock();
    await waitFor(async () => (await clock())[0] > before[0], { what: 'frames to run while the page is shown' });
    const other = await browser.newPage(DESKTOP);
    try {
      await other.send('Page.bringToFront');
      await waitFor(() => page.evaluate("document.visibilityState === 'hidden'"), { what: 'the page to be hidden' });
      // a frame under way when the page went may still end; then nothing moves
      const hidden = await waitFor(async () => {
        const a = await clock();
        await sleep(400);
        return String(await clock()) === String(a) && a;
      }, { what: 'the clock to stop once hidden', seen: clock });
      await sleep(1500);
      assert.deepEqual(await clock(), hidden, 'FRAME TIME UNSCALED moved while hidden');
    } finally {
      await other.close();
    }
    await page.send('Page.bringToFront');
    await waitFor(() => page.evaluate("document.visibilityState === 'visible'"), { what: 'the page to be shown again' });
    const shownAgain = await clock();
    await waitFor(async () => (await clock())[0] > shownAgain[0], { what: 'frames to run again once shown' });
  });

  it('says the game has ended once the player quits', TEST, async () => {
    await page.command('load MainMenu');
    await until(page, 'shown ExitAskButton', 'true', 20000);
    await clickControl(page, 'ExitAskButton');
    await until(page, 'shown ExitYesButton', 'true');
    await clickControl(page, 'ExitYesButton');
    await waitFor(() => page.evaluate('garrisonPage.failure'), { what: 'the message that the game has ended', seen: () => pageState(page) });
    assert.match(await page.evaluate('garrisonPage.failure'), /^Thanks for playing: The game has ended/);
    assert.equal(await page.evaluate("document.getElementById('message').hidden"), false);
  });
});

// ---- the game on a phone ----

describe('on a phone (390x844, touch, 3 pixels a point)', () => {
  let page;
  before(async () => {
    page = await browser.newPage(PHONE_UPRIGHT);
  });
  after(() => page.close());

  it('shows the menu and the garage held upright', TEST, async () => {
    await openGame(page);
    await until(page, 'scene', 'MainMenu 1');
    const canvas = await page.evaluate("(() => { const c = document.getElementById('canvas'); return [c.clientWidth, c.clientHeight]; })()");
    assert.deepEqual(canvas, [390, 844]);
    await shoot(page, 'phone-menu');
    await tapControl(page, 'GarageButton');
    await until(page, 'shown GaragePanel', 'true');
    await sleep(300);
    await shoot(page, 'phone-garage');
  });

  it('asks to be turned in the war zone held upright, and not once turned', TEST, async () => {
    await enterLevel(page);
    const prompt = () => page.evaluate("!document.getElementById('turn').hidden");
    await waitFor(prompt, { what: 'the prompt to turn the phone' });
    await shoot(page, 'phone-turn');
    await page.resize(PHONE_SIDEWAYS);
    await waitFor(async () => !(await prompt()), { what: 'the prompt to go once the phone is turned' });
  });

  it('walks with the stick and fires with the fire control, by touch', TEST, async () => {
    const player = '@PlayerVitals';
    // the first touch brings the touch controls up
    await page.touch('touchStart', [{ x: 600, y: 120, id: 9 }]);
    await page.touch('touchEnd', []);
    await sleep(200);
    const from = numbers(await page.command(`position ${player}`));
    const stick = { x: 0.2 * PHONE_SIDEWAYS.width, y: 0.7 * PHONE_SIDEWAYS.height, id: 1 };
    await page.touch('touchStart', [stick]);
    for (let step = 1; step <= 6; ++step) {
      await page.touch('touchMove', [{ ...stick, y: stick.y - step * 12 }]);
      await sleep(30);
    }
    await sleep(1200);
    const to = numbers(await page.command(`position ${player}`));
    assert.ok(distance(from, to) > 0.5, `the player did not walk: from ${from} to ${to}`);

    await shoot(page, 'phone-fight'); // the stick drawn under the finger
    await page.touch('touchEnd', []);

    const rounds = await page.command('label WeaponAmmo');
    await tapControl(page, 'FireButton', 2);
    let now;
    await waitFor(async () => (now = await page.command('label WeaponAmmo')) !== rounds,
                  { what: `the rounds to change from "${rounds}"`, seen: () => now });
  });

  // Walking and shooting at once, as a player does with two thumbs: the second finger on the
  // fire control makes no mouse copy, so its round must come from the finger itself.
  it('fires with a second finger while the first walks', TEST, async () => {
    const stick = { x: 0.2 * PHONE_SIDEWAYS.width, y: 0.7 * PHONE_SIDEWAYS.height, id: 1 };
    const held = { ...stick, y: stick.y - 60 };
    await page.touch('touchStart', [stick]);
    await page.touch('touchMove', [held]);
    const rounds = await page.command('label WeaponAmmo');
    const fire = { ...(await centreOf(page, 'FireButton')), id: 2 };
    await page.touch('touchStart', [held, fire]);
    await sleep(150);
    await page.touch('touchEnd', [held]);
    let now;
    try {
      await waitFor(async () => (now = await page.command('label WeaponAmmo')) !== rounds,
                    { timeout: 3000, what: `the rounds to change from "${rounds}"`, seen: () => now });
    } finally {
      await page.touch('touchEnd', []);
    }
  });
});

// ---- the profile in the browser's storage ----

describe('the stored profile', () => {
  it('survives a reload', TEST, async () => {
    const page = await browser.newPage(DESKTOP);
    try {
      await openGame(page);
      const value = String(1000 + Math.floor(Math.random() * 100000));
      await page.command(`profile set-int WebReload ${value}`);
      await sleep(1000); // what is promised: a store kept within one second
      await page.reload();
      await waitFor(() => page.evaluate('!!(window.garrisonPage && garrisonPage.ready)'),
                    { timeout: 40000, what: 'the menu after the reload', seen: () => pageState(page) });
      assert.equal(await page.command('profile int WebReload'), value);
    } finally {
      await page.close();
    }
  });

  it('survives the browser killed one second after the store', TEST, async () => {
    const dir = mkdtempSync(path.join(tmpdir(), 'garrison-kill-'));
    let second;
    try {
      const first = await Browser.launch({ userDataDir: dir });
      try {
        const page = await first.newPage(DESKTOP);
        await openGame(page);
        await page.command('profile set-int WebKill 4321');
        await page.command('profile set-str WebKillText "stored before the kill"');
        await sleep(1000);
      } finally {
        await first.kill();
      }
      second = await Browser.launch({ userDataDir: dir });
      const page = await second.newPage(DESKTOP);
      await openGame(page);
      assert.equal(await page.command('profile int WebKill'), '4321');
      assert.equal(await page.command('profile str WebKillText'), 'stored before the kill');
    } finally {
      await second?.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

// ---- the pictures ----

describe('the screenshots', () => {
  const names = ['desktop-menu', 'desktop-garage', 'desktop-fight', 'phone-menu', 'phone-garage', 'phone-fight'];

  it('are saved, not blank, and each differs from the others', TEST, async () => {
    const page = await browser.newPage(DESKTOP);
    try {
      const stats = {};
      for (const name of names) {
        const file = path.join(shots, `${name}.png`);
        assert.ok(existsSync(file), `${file} was not saved`);
        const url = 'data:image/png;base64,' + readFileSync(file).toString('base64');
        // decoded by the browser: the spread of its brightness, and a 16x16 thumbnail
        stats[name] = await page.evaluate(`(async () => {
          const img = new Image();
          img.src = ${JSON.stringify(url)};
          await img.decode();
          const c = document.createElement('canvas');
          c.width = 16; c.height = 16;
          const g = c.getContext('2d');
          g.drawImage(img, 0, 0, 16, 16);
          const px = g.getImageData(0, 0, 16, 16).data;
          const lum = [];
          for (let i = 0; i < px.length; i += 4) lum.push(0.3 * px[i] + 0.59 * px[i + 1] + 0.11 * px[i + 2]);
          const mean = lum.reduce((a, b) => a + b) / lum.length;
          const spread = Math.sqrt(lum.reduce((a, b) => a + (b - mean) ** 2, 0) / lum.length);
          return { size: [img.width, img.height], spread, lum };
        })()`);
        assert.ok(stats[name].spread > 4, `${name} looks blank (brightness spread ${stats[name].spread.toFixed(2)})`);
      }
      for (let i = 0; i < names.length; ++i)
        for (let j = i + 1; j < names.length; ++j) {
          const a = stats[names[i]], b = stats[names[j]];
          if (a.size[0] !== b.size[0]) continue; // a different size is a different picture
          const diff = a.lum.reduce((sum, v, k) => sum + Math.abs(v - b.lum[k]), 0) / a.lum.length;
          assert.ok(diff > 3, `${names[i]} and ${names[j]} look the same (mean difference ${diff.toFixed(2)})`);
        }
    } finally {
      await page.close();
    }
  });
});
