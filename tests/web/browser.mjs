// Headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe): no
// WebSocket, no npm package, no browser download. Chromium is Debian's (scripts/install-deps),
// found on PATH or named by GARRISON_CHROMIUM. The page tests and the web measurements share it.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export function findChromium() {
  const named = process.env.GARRISON_CHROMIUM;
  if (named) {
    if (!existsSync(named)) throw new Error(`GARRISON_CHROMIUM names ${named}, which does not exist`);
    return named;
  }
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    try {
      const found = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found: install it (scripts/install-deps --web) or set GARRISON_CHROMIUM');
}

// Waits until `probe` returns something truthy (it may be async), every `every` ms, for at most
// `timeout` ms; then fails with what was expected and what the last probe saw.
export async function waitFor(probe, { timeout = 10000, every = 50, what = 'the condition', seen } = {}) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (err) {
      last = err;
    }
    if (Date.now() >= end) {
      const saw = seen ? await Promise.resolve().then(seen).catch((e) => e.message) : last;
      throw new Error(`waited ${timeout} ms for ${what}; saw ${describe(saw)}`);
    }
    await sleep(every);
  }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function describe(v) {
  if (v instanceof Error) return v.message;
  if (typeof v === 'string') return JSON.stringify(v);
  try {
    return JSON.stringify(v);
  } catch {
    return String(v);
  }
}

export class Browser {
  // `userDataDir`: the profile folder (a fresh temporary one when not given, removed at close).
  static async launch({ userDataDir, args = [] } = {}) {
    const own = !userDataDir;
    const dir = userDataDir || mkdtempSync(path.join(tmpdir(), 'garrison-chromium-'));
    const flags = [
      '--headless',
      '--remote-debugging-pipe',
      // WebGL 2 on the CPU, as on a machine without a GPU
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      // the machine's network is closed: no background connections, no updates, no sync
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--disable-dev-shm-usage',
      '--mute-audio',
      `--user-data-dir=${dir}`,
      ...args,
    ];
    // Chromium refuses to start as root with its sandbox on; other users keep it.
    if (process.getuid?.() === 0) flags.push('--no-sandbox');
    flags.push('about:blank');
    const child = spawn(findChromium(), flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, dir, own);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, dir, ownDir) {
    this.child = child;
    this.dir = dir;
    this.ownDir = ownDir;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    child.stderr.on('data', (d) => {
      this.stderr = (this.stderr + d).slice(-8000);
    });
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const text = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        this.receive_(JSON.parse(text));
      }
    });
    this.exited.then(() => {
      for (const { reject, method } of this.pending.values())
        reject(new Error(`Chromium exited while waiting for ${method}; its last words: ${this.stderr.slice(-1500)}`));
      this.pending.clear();
    });
  }

  receive_(msg) {
    if (msg.id !== undefined) {
      const p = this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}${msg.error.data ? ' (' + msg.error.data + ')' : ''}`));
      else p.resolve(msg.result);
      return;
    }
    for (const l of this.listeners.slice())
      if (l.method === msg.method && (l.sessionId === undefined || l.sessionId === msg.sessionId)) l.handler(msg.params);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  on(method, handler, sessionId) {
    const l = { method, handler, sessionId };
    this.listeners.push(l);
    return () => {
      this.listeners = this.listeners.filter((x) => x !== l);
    };
  }

  // A new tab of the given viewport. `phone`: touch, a mobile viewport.
  async newPage({ width = 1280, height = 720, scale = 1, phone = false } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.resize({ width, height, scale, phone });
    return page;
  }

  // Ends the browser at once, as a crash or a power cut would: no shutdown, no flushing.
  async kill() {
    this.child.kill('SIGKILL');
    await this.exited;
  }

  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(timer);
    }
    if (this.ownDir) rmSync(this.dir, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.errors = [];
    this.console = [];
    browser.on('Runtime.exceptionThrown', (p) => this.errors.push(p.exceptionDetails?.exception?.description || p.exceptionDetails?.text), sessionId);
    browser.on('Runtime.consoleAPICalled', (p) => {
      this.console.push(`${p.type}: ${p.args.map((a) => a.value ?? a.description ?? '').join(' ')}`);
      if (this.console.length > 300) this.console.shift();
    }, sessionId);
  }

  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }

  on(method, handler) {
    return this.browser.on(method, handler, this.sessionId);
  }

  async resize({ width, height, scale = 1, phone = false }) {
    this.width = width;
    this.height = height;
    await this.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: scale, mobile: phone,
      screenWidth: width, screenHeight: height,
      screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 }
                                        : { type: 'portraitPrimary', angle: 0 },
    });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: phone, maxTouchPoints: phone ? 5 : 1 });
    await this.send('Emulation.setEmitTouchEventsForMouse', { enabled: false });
  }

  // Navigates and waits for the load event.
  async goto(url, { timeout = 20000 } = {}) {
    let off;
    const loaded = new Promise((resolve) => {
      off = this.on('Page.loadEventFired', resolve);
    });
    const result = await this.send('Page.navigate', { url });
    if (result.errorText) throw new Error(`cannot open ${url}: ${result.errorText}`);
    await Promise.race([loaded, sleep(timeout).then(() => {
      throw new Error(`${url} did not finish loading in ${timeout} ms`);
    })]).finally(off);
  }

  async reload({ timeout = 20000 } = {}) {
    let off;
    const loaded = new Promise((resolve) => {
      off = this.on('Page.loadEventFired', resolve);
    });
    await this.send('Page.reload', { ignoreCache: false });
    await Promise.race([loaded, sleep(timeout).then(() => {
      throw new Error(`the reload did not finish in ${timeout} ms`);
    })]).finally(off);
  }

  // Runs `expression` in the page; a Promise is awaited. Its value comes back as JSON.
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      const why = d.exception?.description || d.exception?.value || d.text;
      throw new Error(`${why}`);
    }
    return r.result.value;
  }

  // One console line through window.garrison.command, its answer trimmed.
  async command(line) {
    const answer = await this.evaluate(`window.garrison.command(${JSON.stringify(line)})`);
    return String(answer).trim();
  }

  async click(x, y) {
    const base = { x, y, button: 'left', clickCount: 1 };
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button: 'none' });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...base });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...base });
  }

  // One touch event; `points` are [{x, y, id}], empty for the last finger lifted.
  touch(type, points) {
    return this.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id ?? 0, radiusX: 6, radiusY: 6, force: 1 })),
    });
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    if (file) writeFileSync(file, png);
    return png;
  }

  close() {
    return this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}
