// Plays random legal games with chess.js and prints each as PGN, for the
// notation tests' reader. Usage: node randomgames.js COUNT SEED
// Output per game: "game <n>", the PGN text, then "final <FEN>" on a line of
// its own. Castling, en passant and promotions are preferred whenever one is
// legal, so the games hold every kind of move; some games start from set-up
// positions (black to move among them), and some moves carry comments, so
// the PGN has SetUp / FEN tags and "{...}" to skip.
'use strict';
const { Chess } = require('chess.js');

const count = Number(process.argv[2] || 20);
let seed = Number(process.argv[3] || 1) >>> 0;
// A small fixed generator (xorshift32), so the games are the same every run.
function random() {
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed / 4294967296;
}
function pick(list) { return list[Math.floor(random() * list.length)]; }

const starts = [
  null,
  // Pawns near promotion on both sides, castling rights, black to move.
  'r3k2r/pP4pp/8/2pP4/8/8/Pp4PP/R3K2R b KQkq - 0 20',
  'r3k2r/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 12',
  '4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 40',
];

// Castling, a promotion, or a pawn capture onto an empty square (en passant).
function isSpecial(chess, san) {
  if (san.startsWith('O-O') || san.includes('=')) return true;
  const m = /^([a-h])x([a-h][1-8])/.exec(san);
  return m !== null && !chess.get(m[2]);
}

for (let n = 0; n < count; ++n) {
  const start = starts[n % starts.length];
  const chess = start ? new Chess(start) : new Chess();
  chess.setHeader('Event', 'random game ' + n);
  chess.setHeader('White', 'chess.js');
  chess.setHeader('Black', 'chess.js');
  for (let ply = 0; ply < 300 && !chess.isGameOver(); ++ply) {
    // Plain move texts: the verbose list costs ten times as much.
    const moves = chess.moves();
    const special = moves.filter((san) => isSpecial(chess, san));
    const move = special.length > 0 && random() < 0.8 ? pick(special) : pick(moves);
    chess.move(move);
    if (random() < 0.05) chess.setComment('a comment (with brackets) after ' + move);
  }
  if (chess.isCheckmate()) {
    chess.setHeader('Result', chess.turn() === 'w' ? '0-1' : '1-0');
  } else if (chess.isDraw()) {
    chess.setHeader('Result', '1/2-1/2');
  }
  console.log('game ' + n);
  console.log(chess.pgn());
  console.log('final ' + chess.fen());
}
