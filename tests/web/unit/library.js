// Loads a JavaScript library of the web build the way the linker reads it
// (a call of addToLibrary with its members) and hands back its members,
// each `$name` object also set as the global `name` that its functions use.
// It runs in this realm, so that its arrays and objects compare as node's.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const ROOT = path.resolve(__dirname, '..', '..', '..');

function loadLibrary(relativePath) {
  const file = path.join(ROOT, relativePath);
  let members = null;
  const run = vm.runInThisContext(`(function (addToLibrary) {\n${fs.readFileSync(file, 'utf8')}\n})`, { filename: file });
  run((lib) => { members = lib; });
  if (!members) throw new Error(`${relativePath} added nothing to the library`);
  for (const [name, value] of Object.entries(members)) {
    if (name.startsWith('$') && !name.includes('__')) globalThis[name.slice(1)] = value;
  }
  return members;
}

module.exports = { loadLibrary };
