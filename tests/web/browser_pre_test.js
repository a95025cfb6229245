// The browser module's page script (src/app/web/browser_pre.js) under Node, with the module's
// side played by fakes: the profile's writes to IndexedDB never overlap and never lose the last
// store, a storage that cannot be read still starts the game, and window.garrison.command
// answers and fails as the page's tests rely on.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const source = fs.readFileSync(
  path.join(__dirname, '..', '..', 'src', 'app', 'web', 'browser_pre.js'), 'utf8');

// A page with the script run in it. `syncfs` is the fake IndexedDB file system's: it records
// each call and finishes when the test says so.
function page(withLocks = false) {
  const p = {
    syncs: [],       // {populate, done(err)} in call order
    inFlight: 0,
    overlapped: false,
    loaded: [],      // what _garrison_profile_loaded was told
    errors: [],
    command: null,   // the module's answer to the next command: [ok, text]
  };
  const FS = {
    mkdirTree() {},
    mount() {},
    syncfs(populate, done) {
      if (p.inFlight > 0) p.overlapped = true;
      p.inFlight++;
      p.syncs.push({ populate, done: (err) => { p.inFlight--; done(err); } });
    },
  };
  const Module = {
    printErr: (text) => p.errors.push(text),
    setStatus: (text) => { p.status = text; },
    _garrison_profile_loaded: (ok) => p.loaded.push(ok),
    ccall: (name, ret, types, args) => {
      assert.equal(name, 'garrison_command');
      p.lastLine = args[0];
      return p.command[0];
    },
    _garrison_command_answer: () => 0,
    UTF8ToString: () => p.command[1],
  };
  const document = { addEventListener() {}, documentElement: {} };
  p.window = {};
  p.Module = Module;
  p.timers = [];
  p.lockWaiters = [];
  const context = {
    Module, FS, IDBFS: {}, window: p.window, document, console,
    setTimeout: (fn) => { p.timers.push(fn); return p.timers.length; },
    clearTimeout: (id) => { p.timers[id - 1] = null; },
  };
  if (withLocks) {
    context.navigator = { locks: { request: (name, grant) => p.lockWaiters.push(grant) } };
  }
  vm.runInNewContext(source, context);
  return p;
}

async function main() {
  // A burst of stores while a sync runs: one more sync after it, never two at once, and the
  // last store is in the last sync.
  {
    const p = page();
    p.Module.garrisonProfileWritten();
    assert.equal(p.syncs.length, 1);
    for (let i = 0; i < 5; i++) p.Module.garrisonProfileWritten();
    assert.equal(p.syncs.length, 1, 'a second sync began while the first ran');
    p.syncs[0].done(null);
    assert.equal(p.syncs.length, 2, 'the stores made during the first sync were never written');
    assert.equal(p.syncs[1].populate, false);
    p.syncs[1].done(null);
    assert.equal(p.syncs.length, 2, 'a sync with nothing new to write');
    p.Module.garrisonProfileWritten(); // a later store starts at once
    assert.equal(p.syncs.length, 3);
    p.syncs[2].done(null);
    assert.equal(p.overlapped, false);
  }

  // A refused write is said once, not at every store, and the next stores still sync.
  {
    const p = page();
    for (let i = 0; i < 3; i++) {
      p.Module.garrisonProfileWritten();
      p.syncs[i].done(new Error('QuotaExceededError'));
    }
    assert.equal(p.errors.length, 1, p.errors.join('\n'));
    assert.match(p.errors[0], /refused to store the profile/);
    assert.equal(p.syncs.length, 3);
  }

  // The profile's folder is read in first; a storage that cannot be read still starts the game,
  // with one line saying the profile lasts for this visit only.
  for (const failure of [null, new Error('no IndexedDB')]) {
    const p = page();
    p.Module.garrisonMountProfile('/home/web_user/.local/share/garrison');
    assert.equal(p.syncs.length, 1);
    assert.equal(p.syncs[0].populate, true);
    assert.deepEqual(p.loaded, []);
    p.syncs[0].done(failure);
    assert.deepEqual(p.loaded, [failure ? 0 : 1]);
    assert.equal(p.errors.length, failure ? 1 : 0);
  }

  // With Web Locks, the profile is read in only once this page holds the lock; one that waits
  // says why after a while, and starts when the other page lets go.
  {
    const p = page(true);
    p.Module.garrisonMountProfile('/home/web_user/.local/share/garrison');
    assert.equal(p.lockWaiters.length, 1);
    assert.equal(p.syncs.length, 0, 'the profile was read while another page may write it');
    p.timers.forEach((fn) => fn && fn());
    assert.match(p.errors.join('\n'), /open in another tab/);
    p.lockWaiters[0]({ name: 'garrison-profile' });
    assert.equal(p.status, '', 'the page still says it waits');
    assert.equal(p.syncs.length, 1);
    p.syncs[0].done(null);
    assert.deepEqual(p.loaded, [1]);
  }
  {
    const p = page(true);
    p.Module.garrisonMountProfile('/home/web_user/.local/share/garrison');
    p.lockWaiters[0]({ name: 'garrison-profile' }); // at once: nothing to say
    p.timers.forEach((fn) => fn && fn());
    assert.deepEqual(p.errors, []);
    assert.equal(p.syncs.length, 1);
  }

  // Commands wait for the game to start, resolve to the answer and reject with an Error whose
  // message is the console's; a game that cannot start rejects ready and every command.
  {
    const p = page();
    const g = p.window.garrison;
    p.command = [1, '777'];
    const early = g.command('profile int coins');
    p.Module.garrisonStarted();
    assert.equal(await early, '777');
    assert.equal(p.lastLine, 'profile int coins');
    p.command = [0, '2: unknown command "bogus"'];
    await assert.rejects(g.command('bogus'), (e) => e.constructor.name === 'Error' &&
      e.message === '2: unknown command "bogus"');
    p.Module.garrisonReady();
    await g.ready;
  }
  {
    const p = page();
    p.Module.garrisonFailed('garrison: this browser gives the page no WebGL 2');
    await assert.rejects(p.window.garrison.ready, /no WebGL 2/);
    await assert.rejects(p.window.garrison.command('scene'), /no WebGL 2/);
  }
  console.log('browser_pre: all passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
