// Runs before the browser module (browser.cpp says what the page and the module promise each
// other): the page's API on window.garrison, the profile's folder kept in IndexedDB, and the
// first gesture that lets the sound start.
(function () {
  'use strict';

  var started = {};
  var ready = {};
  started.promise = new Promise(function (resolve, reject) {
    started.resolve = resolve;
    started.reject = reject;
  });
  ready.promise = new Promise(function (resolve, reject) {
    ready.resolve = resolve;
    ready.reject = reject;
  });
  // a page that never asks must not see an unhandled rejection when the game cannot start
  started.promise.catch(function () {});
  ready.promise.catch(function () {});

  function say(text) {
    if (Module.printErr) Module.printErr(text);
    else console.error(text);
  }

  // The module calls these (browser.cpp).
  Module.garrisonStarted = function () { started.resolve(); };
  Module.garrisonReady = function () { ready.resolve(); };
  Module.garrisonFailed = function (text) {
    var error = new Error(text);
    started.reject(error);
    ready.reject(error);
    if (Module.setStatus) Module.setStatus(text);
  };

  // The whole page on the screen, or back: F11 in the game, or a control of the page (which
  // must call it from its own click or key handler, as browsers allow it only then).
  function toggleFullscreen() {
    var page = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else if (page.requestFullscreen) {
      page.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    } else if (page.webkitRequestFullscreen) {
      page.webkitRequestFullscreen();
    }
  }
  Module.garrisonToggleFullscreen = toggleFullscreen;

  window.garrison = {
    // Resolved once the main menu's first frame has been drawn; rejected with the reason when
    // the game cannot start (no WebGL 2, bad content).
    ready: ready.promise,
    // One console command on the running game (docs/console.md): resolves to its answer lines
    // joined by newlines ("" for a command that answers nothing), rejects with an Error whose
    // message is the console's error. Commands wait for the game to have started.
    command: function (line) {
      return started.promise.then(function () {
        var ok = Module.ccall('garrison_command', 'number', ['string'], [String(line)]);
        var text = Module.UTF8ToString(Module._garrison_command_answer());
        if (!ok) throw new Error(text);
        return text;
      });
    },
    toggleFullscreen: toggleFullscreen,
    // The state of the game's sound output: "none" until the first gesture (the game opens
    // its sound at the frame after it) and when there is no Web Audio, then "running", or
    // "suspended" while the browser holds it back.
    soundState: function () {
      var context = firstSoundContext();
      return context ? context.state : 'none';
    }
  };

  // --- the profile's folder in IndexedDB ---------------------------------------------------
  // The module's files live in memory; the profile's folder is an IDBFS mount, read in before
  // the game opens the profile and written out after every store the profile acknowledges.
  // Writes are coalesced: one sync at a time, and one more after it when stores came meanwhile,
  // so an acknowledged store reaches IndexedDB within a sync or two (a few milliseconds each).
  var syncing = false;
  var syncAgain = false;
  var syncFailed = false;

  function syncOut() {
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err && !syncFailed) {
        syncFailed = true; // once: a full or refused storage would say it at every store
        say('profile: the browser refused to store the profile (' + err + '); ' +
            'what is played now may be lost when the page closes');
      } else if (!err) {
        syncFailed = false;
      }
      if (syncAgain) {
        syncAgain = false;
        syncOut();
      } else {
        syncing = false;
      }
    });
  }

  Module.garrisonProfileWritten = function () {
    if (syncing) syncAgain = true;
    else syncOut();
  };

  // One page of the game at a time per browser profile, as one game at a time per profile file
  // natively: two pages would each write their own copy of the file to IndexedDB, and the last
  // writer would undo the other's stores (or mix the two copies' files). The page waits for the
  // lock (a reload's old page lets go of it a moment later) and holds it for as long as it
  // lives; after a little while it says why it waits. A browser without Web Locks plays
  // without it.
  var kLockPatienceMs = 1500;
  Module.garrisonMountProfile = function (folder) {
    var locks = typeof navigator !== 'undefined' && navigator.locks;
    if (!locks || !locks.request) {
      mountProfile(folder);
      return;
    }
    var granted = false;
    var said = false;
    var waiting = setTimeout(function () {
      if (granted) return;
      var text = 'Garrison is open in another tab or window of this browser; ' +
                 'it starts here once that one is closed.';
      said = true;
      say(text);
      if (Module.setStatus) Module.setStatus(text);
    }, kLockPatienceMs);
    locks.request('garrison-profile', function () {
      granted = true;
      clearTimeout(waiting);
      if (said && Module.setStatus) Module.setStatus('');
      mountProfile(folder);
      return new Promise(function () {}); // held until the page closes
    });
  };

  function mountProfile(folder) {
    try {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      say('profile: cannot keep ' + folder + ' in the browser\'s storage (' + e + '); ' +
          'the profile lasts until the page closes');
      Module._garrison_profile_loaded(0);
      return;
    }
    FS.syncfs(true, function (err) {
      if (err) {
        say('profile: the browser\'s storage cannot be read (' + err + '); ' +
            'the profile lasts until the page closes');
      }
      Module._garrison_profile_loaded(err ? 0 : 1);
    });
  }

  // --- sound at the first gesture ----------------------------------------------------------
  // Browsers start an AudioContext suspended until the person interacts with the page;
  // emscripten's OpenAL resumes its own on a key or a press, and this on the release of a tap
  // or a click too, which is the gesture some browsers wait for.
  function soundContexts() {
    var all = [];
    if (typeof AL === 'undefined' || !AL.contexts) return all;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx) all.push(context.audioCtx);
    }
    return all;
  }
  function firstSoundContext() {
    return soundContexts()[0];
  }
  function resumeSound() {
    soundContexts().forEach(function (context) {
      if (context.state === 'suspended') context.resume();
    });
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, true);
  });
})();
