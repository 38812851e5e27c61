// Reads a PGN file with chess.js and prints what it understood: the value of
// each tag as "tag <name> <value>", then each move as "move <coordinates> <SAN>"
// ("move e7e8q e8=Q+") one per line, then "fen <final position>". A text the
// parser refuses prints "error <message>" and exits with status 2.
'use strict';
const fs = require('fs');
const { Chess } = require('chess.js');

const text = fs.readFileSync(process.argv[2], 'utf8');
const chess = new Chess();
try {
  chess.loadPgn(text, { strict: true });
} catch (e) {
  console.log('error ' + e.message);
  process.exit(2);
}
const headers = chess.getHeaders();
for (const name of Object.keys(headers)) console.log('tag ' + name + ' ' + headers[name]);
for (const m of chess.history({ verbose: true })) console.log('move ' + m.from + m.to + (m.promotion || '') + ' ' + m.san);
console.log('fen ' + chess.fen());
