#pragma once
// The headless runner's lines and dump keys of the game, on top of the
// engine's script interpreter (eng::ScriptRunner): the board lines `tap SQ`,
// `drag SQ1 SQ2`, `think`, `hold`, `release`, `clipboardline TEXT` and `clipboardtext TEXT`
// (\n, \r, \t, \\ escaped), and
// the keys of `dump` that the game page (fen, gameState, log, timers, labels,
// captured, theme, rotated, columnsReversed, selected, targets, hint,
// thinking, pieces, lastMove, checkMark, review, history, moveLog) and the screens
// (scene, panels, result, ads) give. Call once, in the application's setup, with
// the application context, which must outlive every script line.
class AppContext;

void RegisterGameScripting(AppContext& context);
// The screens' part alone: scene, panels, result, ads, `clipboardline`, `clipboardtext`.
void RegisterScreenScripting(AppContext& context);
// The puzzle trainer's part (called by RegisterScreenScripting): the `trainer` key of `dump` and the
// lines `trainerdate YYYY-MM-DD`, `trainerpuzzle ID` and `storetext KEY TEXT`.
void RegisterTrainerScripting(AppContext& context);
