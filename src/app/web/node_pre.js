// Runs before the module under Node. The game reads the process's environment (GARRISON_CONTENT,
// XDG_DATA_HOME, HOME) as the native binary does, and the module's code is read from the file
// beside it: emscripten 3.1.6 would hand the path to Node's fetch, which wants a URL.
Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'garrison-module.wasm'));
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
