// The page around the game's module: checks that the browser can show the game, loads
// garrison.js with its progress on a bar, says clearly when the game cannot start or stops, asks
// for a phone to be turned sideways while the level is played upright, and offers the whole
// screen. The module finds `Module` here (the canvas and the status hooks, as emscripten's own
// page gives them) and adds `window.garrison`: `command(line)` and `ready`.
(function () {
  'use strict';

  // The scene that is played held sideways; the menus and the garage work either way.
  var LEVEL_SCENE = 'VovOvo';
  // How often the page asks the game which scene is up, in milliseconds.
  var SCENE_POLL_MS = 400;

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var loadingBar = document.getElementById('loading-bar');
  var loadingFill = document.getElementById('loading-fill');
  var loadingText = document.getElementById('loading-text');
  var message = document.getElementById('message');
  var turn = document.getElementById('turn');
  var fullscreen = document.getElementById('fullscreen');

  // What the page has shown, for a person reading the console and for the browser tests.
  var page = {
    percent: 0,     // the loading bar's last figure
    failure: null,  // the message shown when the game could not start or stopped
    started: false, // the module runs (the loading cover is gone)
    ready: false,   // the menu has been drawn
    startedAt: null, // when the module started running, in ms from the start of the navigation
    readyAt: null,  // when the menu was first drawn, likewise
    scene: '',      // the scene last reported by the game
    log: []         // the module's last lines of output
  };
  window.garrisonPage = page;

  function remember(line) {
    page.log.push(String(line));
    if (page.log.length > 200) page.log.shift();
  }

  // ---- covers ----

  function showPercent(percent) {
    percent = Math.max(page.percent, Math.min(100, Math.floor(percent)));
    page.percent = percent;
    loadingFill.style.width = percent + '%';
    loadingBar.setAttribute('aria-valuenow', String(percent));
    loadingText.textContent = 'Loading… ' + percent + ' %';
  }

  // `calm`: not a fault (the player quit), so the card is not marked as one.
  function fail(title, text, calm) {
    if (page.failure) return; // the first reason is the one that matters
    page.failure = title + ': ' + text;
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text;
    message.classList.toggle('calm', !!calm);
    loading.hidden = true;
    turn.hidden = true;
    message.hidden = false;
    if (!calm) console.error('garrison: ' + page.failure);
  }

  function started() {
    if (page.started || page.failure) return;
    showPercent(100);
    page.started = true;
    page.startedAt = performance.now();
    // one more frame so that 100 % is seen before the game's own picture replaces it
    requestAnimationFrame(function () { loading.hidden = true; });
  }

  // ---- can this browser show the game? ----

  // The game's own context, made here on the game's canvas with the attributes the module asks
  // for (src/app/web/browser.cpp, openContext_: keep the two alike). Making a context is the
  // slow part of a start (half a second or more where a software rasteriser starts up for it);
  // made now, it overlaps the downloads index.html began, and the module's own request for it
  // is answered at once with this one. A browser that cannot make it is told before the module
  // is loaded; one that fails later still hears it from the module, in the same words.
  function hasWebGL2() {
    try {
      if (!window.WebGL2RenderingContext) return false;
      return !!canvas.getContext('webgl2', {
        alpha: false, depth: true, stencil: false, antialias: false, premultipliedAlpha: true,
        preserveDrawingBuffer: false, powerPreference: 'high-performance',
        failIfMajorPerformanceCaveat: false });
    } catch (e) {
      return false;
    }
  }

  function noWebGL2() {
    fail('WebGL 2 is missing',
         'This browser cannot draw the game: Garrison needs WebGL 2, which current versions ' +
         'of Chrome, Firefox, Safari and Edge have.\nIt may be turned off in the browser\'s ' +
         'settings, or not offered for this graphics hardware.');
  }
  if (!hasWebGL2()) {
    noWebGL2();
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('WebAssembly is missing',
         'This browser cannot run the game: Garrison needs WebAssembly, which current ' +
         'versions of Chrome, Firefox, Safari and Edge have.');
    return;
  }

  // ---- the module ----

  var totalDependencies = 0;
  var downloaded = null; // the share of the content downloaded, 0 to 1, once it is known

  window.Module = {
    canvas: canvas,
    print: function (text) {
      remember(text);
      console.log(text);
    },
    printErr: function (text) {
      remember(text);
      console.warn(text);
    },
    // emscripten reports the content's download as "Downloading data... (LOADED/TOTAL)", then
    // "Running..." and an empty status once the game's main has started.
    setStatus: function (text) {
      if (page.failure) return;
      var bytes = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (bytes && /^Downloading/.test(text) && Number(bytes[2]) > 0) {
        downloaded = Math.min(1, Number(bytes[1]) / Number(bytes[2]));
        // the last per cent is the start itself
        showPercent(downloaded * 99);
      } else if (text === '') {
        started();
      } else if (page.started && text && /has ended/.test(text)) {
        fail('Thanks for playing', text, true); // the player quit
      } else if (page.started && text && !/^(Running|Preparing)\.\.\./.test(text)) {
        // the module says why the game cannot go on
        fail(page.ready ? 'The game stopped' : 'The game could not start', text);
      }
    },
    // How many things the module still waits for (the code, the content) before it runs.
    monitorRunDependencies: function (left) {
      totalDependencies = Math.max(totalDependencies, left);
      if (downloaded === null && totalDependencies > 0)
        showPercent(((totalDependencies - left) / totalDependencies) * 99);
    },
    onAbort: function (what) {
      fail(page.ready ? 'The game stopped' : 'The game could not be loaded',
           describe(what) + '\nReload the page to try again.');
    }
  };

  function describe(what) {
    var text = what && what.message ? what.message : String(what === undefined ? '' : what);
    text = text.replace(/^abort\(|\)\.? Build with -s ASSERTIONS=1 for more info\.?$/g, '');
    return text ? 'The browser said: ' + text + '.' : 'The browser gave no reason.';
  }

  // Errors thrown while the module starts (a content file that cannot be downloaded is one).
  window.addEventListener('error', function (event) {
    if (page.ready) return;
    fail('The game could not be loaded',
         describe(event.error || event.message) + '\nReload the page to try again.');
  });
  window.addEventListener('unhandledrejection', function (event) {
    if (page.ready) return;
    fail('The game could not be loaded',
         describe(event.reason) + '\nReload the page to try again.');
  });

  var script = document.createElement('script');
  script.src = 'garrison.js';
  script.async = true;
  script.onerror = function () {
    fail('The game could not be loaded',
         'Its code (garrison.js) could not be downloaded from ' + location.host + '.\n' +
         'Check the connection and reload the page.');
  };
  // The module sets window.garrison up as it starts, which may be after its script has run.
  script.onload = function () {
    var look = setInterval(function () {
      if (page.failure) return clearInterval(look);
      if (!(window.garrison && window.garrison.ready)) return;
      clearInterval(look);
      window.garrison.ready.then(function () {
        page.ready = true;
        page.readyAt = performance.now();
        console.log('garrison: the menu is shown, ' + Math.round(page.readyAt) + ' ms after navigation');
        started();
        watchScene();
      }, function (error) {
        if (/WebGL 2/.test(describe(error))) return noWebGL2();
        fail('The game could not start', describe(error) + '\nReload the page to try again.');
      });
    }, 20);
  };
  document.body.appendChild(script);

  // ---- turn the phone ----

  var coarse = window.matchMedia('(pointer: coarse)');
  function upright() {
    return window.innerHeight > window.innerWidth;
  }
  function placePrompt() {
    turn.hidden = !(page.ready && !page.failure && page.scene === LEVEL_SCENE &&
                    coarse.matches && upright());
  }
  function watchScene() {
    var asking = false;
    function ask() {
      if (asking || page.failure || document.hidden) return;
      asking = true;
      window.garrison.command('scene').then(function (answer) {
        asking = false;
        page.scene = String(answer).trim().split(/\s+/)[0] || '';
        placePrompt();
      }, function () {
        asking = false;
      });
    }
    ask();
    setInterval(ask, SCENE_POLL_MS);
  }
  window.addEventListener('resize', placePrompt);
  window.addEventListener('orientationchange', placePrompt);
  if (coarse.addEventListener) coarse.addEventListener('change', placePrompt);

  // ---- the whole screen ----

  var root = document.documentElement;
  var canFill = !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  function filling() {
    return !!(document.fullscreenElement || document.webkitFullscreenElement);
  }
  fullscreen.hidden = !canFill;
  fullscreen.addEventListener('click', function () {
    if (window.garrison && window.garrison.toggleFullscreen) {
      window.garrison.toggleFullscreen();
    } else if (filling()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else if (root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    } else if (root.webkitRequestFullscreen) {
      root.webkitRequestFullscreen();
    }
    canvas.focus();
  });
  function markFullscreen() {
    fullscreen.classList.toggle('on', filling());
    var label = filling() ? 'Leave full screen' : 'Full screen';
    fullscreen.title = label;
    fullscreen.setAttribute('aria-label', label);
  }
  document.addEventListener('fullscreenchange', markFullscreen);
  document.addEventListener('webkitfullscreenchange', markFullscreen);

  // ---- the canvas is the game's ----

  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  document.addEventListener('selectstart', function (event) { event.preventDefault(); });
  canvas.focus();
})();
