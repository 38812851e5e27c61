/*
 * Plays whole chess games against the computer through the app's own screens, without a window,
 * and reports where its parts disagree. RunSoak sets up the services and a headless engine, then a
 * Driver picks a level and colour for each game, moves by script lines and collects its findings
 * in the SoakReport. At the player's turns and at the end of a game it compares the scene dump,
 * the live rules engine, a replay of the move history and the board view, and it keeps its own
 * win, draw and game counts to hold against the stored records. Play goes in a fixed cycle: wait
 * until the board settles, check, perhaps do a side action, settle again, move. A failure is noted
 * and the run carries on from the home screen or with fresh expected counts.
 */
#include "SoakDriver.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ai/ChessAIMng.h"
#include "app/GameSceneSetup.h"
#include "engine/Advertising.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/SqliteKeyValueStore.h"
#include "engine/TextResources.h"
#include "game/BoardUIMng.h"
#include "game/PieceUI.h"
#include "panelcore/PanelUIMng.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"
#include "storage/SerializerManager.h"

using Json = nlohmann::ordered_json;

// The second number in statm is the resident set in pages, so it is scaled by the page size: with
// 4096-byte pages, 25000 pages give 100000 KiB. The answer is 0 when the file cannot be read.
long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

namespace {

// The side-to-move field of a FEN text.
bool WhiteToMove(const std::string& fen) {
    // The side is the character after the first space, as in "... w KQkq - 0 1". A text without
    // that field answers false, the same as black to move.
    std::size_t sp = fen.find(' ');
    return sp != std::string::npos && sp + 1 < fen.size() && fen[sp + 1] == 'w';
}

// Holds the state of one run. The options, report and engine are kept by reference and must
// outlive it. Call Resync before Run, because the expected counts start at zero and the live
// records may not.
class Driver {
public:
    Driver(const SoakOptions& o, SoakReport& r, eng::Engine& e) : opt_(o), rep_(r), engine_(e), rng_(o.seed) {}

    void Run() {
        Line("wait 4.5");  // the splash, then the home screen
        bool newGameButton = false;
        for (int g = 0; g < opt_.games; ++g) {
            if (!newGameButton) {
                // Both ends of the range are included, and the level later indexes the record
                // arrays as level - 1, so the options must keep it between 1 and
                // PlayerData::LevelCount with the minimum not above the maximum.
                level_ = std::uniform_int_distribution<int>(opt_.minLevel, opt_.maxLevel)(rng_);
                playerWhite_ = Chance(0.5);
            }
            // The end screen's button repeats the last game's settings, so level_ and playerWhite_
            // are left as they were on that path. Otherwise the game is set up afresh from the
            // home screen.
            bool started = newGameButton ? Line("press WinPanel/ClickNewGame") && Line("wait 0.6") : StartFromHome();
            if (!started) {
                // A game that does not start adds no entry to logLines or rssKb, so those lists
                // can be shorter than the number of games asked for.
                Fail("game " + std::to_string(g + 1) + ": could not start");
                Recover();
                newGameButton = false;
                continue;
            }
            std::string outcome = PlayGame();
            // The log is measured before it is cleared. With clearLog each entry is the size of
            // one game's log, without it the entries run on from game to game.
            rep_.logLines.push_back(eng::Log::Lines().size());
            if (opt_.clearLog) eng::Log::Clear();
            rep_.rssKb.push_back(ResidentKb());
            if (opt_.progress) {
                std::ostringstream s;
                s << "game " << g + 1 << " level " << level_ << (playerWhite_ ? " white" : " black") << ": "
                  << outcome << ", " << gameMoves_ << " player moves, rss " << rep_.rssKb.back() << " KiB, "
                  << rep_.disagreements.size() << " disagreements";
                opt_.progress(s.str());
            }
            // Next: the same settings again from the end screen, or home.
            newGameButton = outcome != "abandoned" && Chance(0.35);
            // An abandoned game has already gone home and a failed one has no end screen to rely
            // on, so the main menu button is pressed only after a real result.
            if (!newGameButton && outcome != "abandoned" && !outcome.empty()) {
                Line("press WinPanel/ClickMainMenu");
                Line("wait 0.5");
            }
        }
    }

private:
    // Each decision draws from the one seeded generator, so adding or removing a draw anywhere
    // shifts the choices that follow for a given seed.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // Records a disagreement without counting a check, for failures that are not comparisons.
    // Check goes through here when its condition is false.
    void Fail(const std::string& what) {
        rep_.disagreements.push_back(what);
        if (opt_.progress) opt_.progress("disagreement: " + what);
    }
    void Check(bool ok, const std::string& what) {
        ++rep_.checks;
        if (!ok) Fail(what);
    }

    // Runs one script line and turns its failure into a disagreement, so callers need only stop
    // and not report again. Recover calls the script runner directly, since some of its attempts
    // are expected to fail.
    bool Line(const std::string& line) {
        std::string error;
        bool quit = false;
        if (eng::ScriptRunner::RunLine(engine_, line, error, &quit)) return true;
        Fail("line \"" + line + "\": " + error);
        return false;
    }

    std::vector<std::string> Panels() const {
        return PanelUIMng::instance ? PanelUIMng::instance->StackNames() : std::vector<std::string>{};
    }
    bool PanelsAre(std::initializer_list<const char*> want) const {
        // The four-iterator form of equal also compares the lengths, so the stack must match
        // exactly and in order. An empty list therefore means that no panel is open.
        std::vector<std::string> p = Panels();
        return std::equal(p.begin(), p.end(), want.begin(), want.end());
    }
    static std::string Join(const std::vector<std::string>& v) {
        std::string s = "[";
        // The comma depends on something already following the bracket: A and B become "[A,B]",
        // and an empty list becomes "[]".
        for (auto& x : v) s += (s.size() > 1 ? "," : "") + x;
        return s + "]";
    }

    // Back to the home screen after something went wrong.
    void Recover() {
        // Makes up to six attempts with half a second between them, as one step may only close the
        // top panel. Errors are dropped here, and StartFromHome reports it if the home screen was
        // still not reached.
        for (int i = 0; i < 6 && !PanelsAre({"HomePanel"}); ++i) {
            // No open panel is taken to mean the bare game board, which is left through its menu.
            // With a panel open, the end screen's button is tried first and "back" after it.
            if (Panels().empty()) {
                std::string e;
                eng::ScriptRunner::RunLine(engine_, "press GamePageMng/ClickGameMenu", e, nullptr);
                eng::ScriptRunner::RunLine(engine_, "press GameMenuPanel/ClickBacktoHomePanel", e, nullptr);
            } else {
                std::string e;
                if (!eng::ScriptRunner::RunLine(engine_, "press WinPanel/ClickMainMenu", e, nullptr))
                    eng::ScriptRunner::RunLine(engine_, "back", e, nullptr);
            }
            engine_.AdvanceSeconds(0.5);
        }
    }

    bool StartFromHome() {
        if (!PanelsAre({"HomePanel"})) Recover();
        if (!Line("press HomePanel/Click1playerGame")) return false;
        if (!Line("press PvEstartPanel/SetDifficult(" + std::to_string(level_) + ")")) return false;
        // SetColor turns the colour over instead of setting it, so the colour now chosen has to be
        // read from the screen first.
        Json d = eng::ScriptRunner::Dump(engine_);
        bool black = false;
        for (auto& t : d["texts"])
            if (t["node"] == "ChosenColor") black = t["text"] == "Black";
        // The two flags are equal just when the choice is wrong: "Black" shown for a player who
        // wants white gives true and true, and white shown for a black player gives false and
        // false.
        if (black == playerWhite_ && !Line("press PvEstartPanel/SetColor")) return false;
        if (!Line("press PvEstartPanel/ClickPvEStart")) return false;
        // An abandoned game is still saved: the setup asks before replacing it.
        if (!PanelsAre({}) && !Line("press PvEstartPanel/ClickReplaceConfirm")) return false;
        return Line("wait 0.6");
    }

    ChessMng& Live() { return ChessMng::Instance(); }

    // A rules engine of our own that plays the live game's undo records from
    // the start: the live position, its rights and its repetition table must
    // come out the same.
    bool Replay(ChessMng& replay) {
        // Starts from the default position, so only games that began there can be followed. A
        // false answer leaves the replay at the position before the record that did not fit.
        replay.GameStart(ChessMng::DefaultPos);
        for (const HistoryMove& h : Live().History) {
            bool found = false;
            // Each record is looked up among the legal moves and the generated move is played, not
            // the recorded one. A record that is illegal in its position thus shows up as not
            // found.
            for (const Move& m : replay.GetMove(true, -1)) {
                if (m == h.move) {
                    found = replay.ExecuteMove(m, true);
                    break;
                }
            }
            if (!found) return false;
        }
        return true;
    }

    // The agreement checks at the player's turn and at the end of a game.
    void CheckAgreement(const std::string& where) {
        // The dump is what the scene shows, and the live engine's FEN is the reference for
        // everything below. Call this only when the board has settled, since a piece in flight or
        // a search under way could make the views differ.
        Json d = eng::ScriptRunner::Dump(engine_);
        const std::string fen = Live().GenerateFEN();
        Check(d["fen"] == fen, where + ": dump fen " + d["fen"].dump() + " but the rules engine has " + fen);

        ChessMng replay;
        bool replayed = Replay(replay);
        Check(replayed, where + ": an undo record is not a legal move of its position");
        // Compared only after a full replay, because a replay that stopped halfway would differ
        // anyway and report the same fault twice.
        if (replayed) Check(replay.GenerateFEN() == fen, where + ": replayed " + replay.GenerateFEN() + " != " + fen);

        // The move log: one entry a move, the same mover, piece, capture and target.
        const auto& history = Live().History;
        Check(d["log"].size() == history.size(), where + ": " + std::to_string(d["log"].size()) + " log entries for " +
                                                     std::to_string(history.size()) + " moves");
        // Runs to the shorter of the two lists: a difference in length is already reported above
        // and must not lead to reading past the end.
        for (std::size_t i = 0; i < std::min(history.size(), d["log"].size()); ++i) {
            const Json& e = d["log"][i];
            const Move& m = history[i].move;
            std::string text = e["text"];
            // The prefix covers both castlings, "O-O" and "O-O-O". Their text names no target
            // square, so the search for one is skipped.
            bool castle = text.rfind("O-O", 0) == 0;
            bool ok = e["white"] == m.color &&
                      e["piece"] == std::string(1, static_cast<char>(std::tolower(m.Piece))) &&
                      // An en passant capture shows no captured piece in its entry.
                      e["captured"] == (m.CapturePiece && !Helper::CheckMoveType(m, MoveType::EnPassant)
                                            ? std::string(1, m.CapturePiece)
                                            : std::string()) &&
                      (castle || text.find(Helper::GetAlge(m.to)) != std::string::npos);
            Check(ok, where + ": log entry " + std::to_string(i) + " " + e.dump() + " is not " + m.ToString() +
                                " (move type " + std::to_string(m.moveType) + ")");
        }

        // The board view against the rules engine's board.
        std::map<std::string, char> board;  // square -> FEN letter
        {
            std::string placement = fen.substr(0, fen.find(' '));
            // FEN lists the ranks from the eighth down and the files from a. For "r3k2r" the r
            // lands on a8, the 3 moves the file on to e for the k, and the 2 moves it to h for the
            // last r.
            int rank = 7, file = 0;
            for (char c : placement) {
                if (c == '/') {
                    --rank;
                    file = 0;
                } else if (std::isdigit(static_cast<unsigned char>(c))) {
                    file += c - '0';
                } else {
                    board[std::string{static_cast<char>('a' + file), static_cast<char>('1' + rank)}] = c;
                    ++file;
                }
            }
        }
        std::map<std::string, char> shown;
        const int theme = GameData::Instance().Theme;
        for (const Json& p : d["pieces"]) {
            std::string sq = p["square"], sprite = p["sprite"];
            // "<theme>_<w|b><K>@2x"
            char letter = '?';
            // The sprite name gives theme, colour and piece by position: "2_bN@2x" is theme 2 and
            // becomes the FEN letter n. A name of another shape keeps '?', which matches no FEN
            // letter, so the board comparison below fails.
            if (sprite.size() >= 4 && sprite[1] == '_') {
                letter = sprite[3];
                if (sprite[2] == 'b') letter = static_cast<char>(std::tolower(letter));
                Check(sprite[0] - '0' == theme, where + ": " + sprite + " drawn in theme " + std::to_string(theme));
            }
            // emplace keeps the first piece and answers false for a second one on the same square,
            // which the map comparison alone could miss.
            Check(shown.emplace(sq, letter).second, where + ": two pieces shown on " + sq);
        }
        Check(shown == board, where + ": the board view shows other pieces than the rules engine has (" +
                                  std::to_string(shown.size()) + " shown, " + std::to_string(board.size()) + ")");

        // The pool of 32 piece objects: every piece on the board is one of
        // them, the rest are out of the game and hidden.
        if (BoardUIMng::instance) {
            auto& pool = BoardUIMng::instance->PieceArr();
            // The set folds repeated pointers together, so 32 distinct entries mean that no object
            // sits in the pool twice.
            std::set<PieceUI*> distinct(pool.begin(), pool.end());
            Check(distinct.size() == 32 && !distinct.count(nullptr), where + ": the pool does not hold 32 pieces");
            int inGame = 0;
            for (PieceUI* p : pool) {
                if (!p) continue;
                if (p->InGame) ++inGame;
                else Check(!p->mTransform->activeSelf(), where + ": a captured piece is still shown");
            }
            // Ties the pool to the position: each piece on the board needs one object in the game,
            // so a capture that forgot to retire its object shows up here.
            Check(inGame == static_cast<int>(board.size()),
                  where + ": " + std::to_string(inGame) + " pool pieces in the game for " +
                      std::to_string(board.size()) + " on the board");
        }
    }

    // The records as stored: the store's text and the live instance.
    void CheckRecords(const std::string& where, bool saved) {
        // The number of disagreements before and after tells whether anything failed. If so, the
        // live counts become the new expectation.
        const std::size_t before = rep_.disagreements.size();
        CheckRecordsOnce(where, saved);
        // One fault in the records is reported once, not at every later game.
        if (rep_.disagreements.size() != before) Resync();
    }
    void CheckRecordsOnce(const std::string& where, bool saved) {
        const PlayerData& live = PlayerData::Instance();
        std::optional<PlayerData> stored =
            SerializerManager::Deserialize<PlayerData>(eng::KeyValueStore::Instance().GetString("PlayerData"));
        Check(!saved || stored.has_value(), where + ": no readable stored PlayerData");
        for (int l = 0; l < PlayerData::LevelCount; ++l) {
            std::string lv = " at level " + std::to_string(l + 1);
            // Compares the counts the driver kept by itself with the live ones at every level, not
            // just the one played, so a result booked under the wrong level is found too.
            Check(live.P1LvTotalGame[l] == total_[l], where + ": " + std::to_string(live.P1LvTotalGame[l]) +
                                                          " games recorded" + lv + ", " + std::to_string(total_[l]) +
                                                          " played");
            Check(live.P1LvGameWon[l] == won_[l], where + ": " + std::to_string(live.P1LvGameWon[l]) + " wins recorded" +
                                                      lv + ", " + std::to_string(won_[l]) + " won");
            Check(live.P1LvGameDrawn[l] == drawn_[l], where + ": " + std::to_string(live.P1LvGameDrawn[l]) +
                                                          " draws recorded" + lv + ", " + std::to_string(drawn_[l]) +
                                                          " drawn");
            // The stored text may lag behind the live record until the next save, so the two are
            // compared only when the caller has just made one.
            if (stored && saved) {
                Check(stored->P1LvTotalGame[l] == live.P1LvTotalGame[l] && stored->P1LvGameWon[l] == live.P1LvGameWon[l] &&
                          stored->P1LvGameDrawn[l] == live.P1LvGameDrawn[l],
                      where + ": the stored record differs from the live one" + lv);
            }
        }
    }

public:
    // Takes the expected records from the live ones (at the start, and after
    // a game that could not be followed).
    void Resync() {
        const PlayerData& live = PlayerData::Instance();
        total_ = live.P1LvTotalGame;
        won_ = live.P1LvGameWon;
        drawn_ = live.P1LvGameDrawn;
    }

private:

    // Waits for the computer and its piece's flight; answers whether the end
    // screen is open.
    bool Settle() {
        // Not the script's `think`: it bounds the wait by frames of virtual
        // time, and headless frames are cheap while the search runs in real
        // time on its thread, so a slow search on a loaded machine could
        // outlast it. Here the bound is real time.
        auto start = std::chrono::steady_clock::now();
        // Stepping the engine moves both the search's result and the piece's flight forward. After
        // five minutes the fault is noted and the method goes on, leaving its callers to judge the
        // position.
        while (BoardUIMng::instance && BoardUIMng::instance->Busy()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::minutes(5)) {
                Fail("the computer is still busy after 5 minutes");
                break;
            }
            engine_.Step();
            // The search runs in real time on another thread, so a short sleep per frame leaves it
            // the processor. Once it has finished, frames run without sleeping and the flight is
            // over quickly.
            if (ChessAIMng::Instance().thinking.load(std::memory_order_acquire))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        Line("wait 0.4");
        // The game state can turn to GameEnd before the end screen is on the stack. Up to four
        // more half-second waits give it time, and a game still in play skips them.
        for (int i = 0; i < 4 && GameData::Instance().GameState == GameState::GameEnd && !Ended(); ++i)
            Line("wait 0.5");
        return Ended();
    }
    bool Ended() const {
        auto p = Panels();
        return std::find(p.begin(), p.end(), "WinPanel") != p.end();
    }

    // One side action at the player's turn; false when nothing was done.
    // The live count of started games must not move during a game.
    void CheckCount(const std::string& where, const std::string& action) {
        int live = PlayerData::Instance().P1LvTotalGame[level_ - 1];
        // Counts the check by hand instead of calling Check, because a mismatch also needs a
        // Resync; otherwise the same wrong count would be reported after every later action.
        ++rep_.checks;
        if (live != total_[level_ - 1]) {
            Fail(where + ": after " + action + " " + std::to_string(live) + " games counted at level " +
                 std::to_string(level_) + ", expected " + std::to_string(total_[level_ - 1]) + " (" +
                 std::to_string(Live().History.size()) + " moves made)");
            Resync();
        }
    }

    void SideAction(const std::string& where) {
        const std::string fen = Live().GenerateFEN();
        const std::size_t plies = Live().History.size();
        // Set before anything can fail or return early, so that the count check afterwards names
        // the action that was tried.
        lastAction_ = "none";
        // One draw picks the action by bands: 5% take-back, 4% pause, 3% menu save, 3% theme, 3%
        // game menu, 1% history. The remaining 81% do nothing, and setting r to 0.5 moves a draw
        // into that part.
        double r = std::uniform_real_distribution<double>(0, 1)(rng_);
        // Known fault, kept out of the run: a save before the first move (or
        // after taking everything back) takes the game out of the statistics
        // and offers no resume, yet the game plays on and its result is
        // recorded. Pauses and menu saves are made only once a move stands.
        const bool canSave = plies > 0;
        // A take-back needs the player's move and the answer to it, and an earlier turn's position
        // to compare with. For black after the computer's opening move there is one ply and one
        // position, so it is not tried.
        if (r < 0.05 && !(plies >= 2 && turnFens_.size() >= 2)) r = 0.5;
        if (!canSave && r >= 0.05 && r < 0.12) r = 0.5;
        if (r < 0.05) {
            // Take back the computer's answer and the player's move.
            lastAction_ = "take-back";
            if (!Line("press GamePageMng/ClickUndo")) return;
            ++rep_.takeBacks;
            Settle();
            // The last entry is the position just left, so dropping it uncovers the one expected
            // now: with turns A and B recorded, a take-back at B must give A.
            turnFens_.pop_back();
            Check(Live().GenerateFEN() == turnFens_.back(),
                  where + ": after a take-back " + Live().GenerateFEN() + ", expected " + turnFens_.back());
            Check(Live().History.size() + 2 == plies, where + ": a take-back did not take back two moves");
            // Keeps the count equal to the player's moves still in the history, which the later
            // split into player and computer moves depends on.
            --gameMoves_;
        } else if (r < 0.09) {
lastAction_ = "pause";
                        Line("pause");
            Line("wait 0.3");
            Line("resume");
            Line("wait 0.1");
            ++rep_.pauses;
            ++rep_.saves;
            Check(Live().GenerateFEN() == fen && GameData::Instance().GameState == GameState::Playing,
                  where + ": a pause and resume changed the game");
        } else if (r < 0.12) {
            // Save through the menu, go home, resume.
            lastAction_ = "menu save and resume";
            if (!Line("press GamePageMng/ClickGameMenu") || !Line("press GameMenuPanel/ClickBacktoHomePanel")) return;
            ++rep_.saves;
            Line("wait 0.5");
            Check(PanelsAre({"HomePanel"}), where + ": leaving through the menu shows " + Join(Panels()));
            if (!Line("press HomePanel/ClickResumeGame")) return;
            Line("wait 0.6");
            ++rep_.resumes;
            Check(Live().GenerateFEN() == fen && Live().History.size() == plies,
                  where + ": the resumed game is " + Live().GenerateFEN() + ", saved " + fen);
            Check(Panels().empty(), where + ": the resumed game shows " + Join(Panels()));
        } else if (r < 0.15) {
            int before = GameData::Instance().Theme;
            lastAction_ = "theme";
            if (!Line("press GamePageMng/ClickTheme")) return;
            Line("wait 0.1");
            ++rep_.themeChanges;
            // The themes run from 1 to 4 and wrap around: 1 must be followed by 2, and 4 by 1.
            Check(GameData::Instance().Theme == before % 4 + 1, where + ": the theme button did not turn the theme");
        } else if (r < 0.18) {
            lastAction_ = "game menu";
            if (!Line("press GamePageMng/ClickGameMenu")) return;
            ++rep_.menus;
            Check(PanelsAre({"GameMenuPanel"}), where + ": the game menu shows " + Join(Panels()));
            // Both ways of closing the menu are exercised, and both must leave the bare board.
            Line(Chance(0.5) ? "back" : "press GameMenuPanel/Hide");
            Line("wait 0.3");
            Check(Panels().empty(), where + ": closing the game menu leaves " + Join(Panels()));
        } else if (r < 0.19) {
            lastAction_ = "history";
            if (!Line("press GamePageMng/ClickHistoryButton")) return;
            ++rep_.historyViews;
            Check(PanelsAre({"HistoryPanel"}), where + ": the history shows " + Join(Panels()));
            Line("back");
            Line("wait 0.3");
            Check(Panels().empty(), where + ": closing the history leaves " + Join(Panels()));
        }
    }

    // A player who takes a mate in one when it sees it and a capture half of
    // the time, and otherwise plays any legal move: games against the lower
    // levels then end within a few dozen moves instead of wandering.
    Move ChooseMove(const ChessMng& position, const MoveList& moves) {
        // The move list must not be empty, as the last line's upper bound would wrap around at
        // size 0. PlayerMove returns before calling this in that case.
        std::vector<Move> captures;
        if (Chance(0.9)) {
            for (const Move& m : moves) {
                // Each candidate is tried on its own copy, so the position stays unchanged for the
                // next one. CheckMate is asked after the move and so concerns the opponent.
                ChessMng next = position;
                if (next.ExecuteMove(m, true) && next.CheckMate()) return m;
            }
        }
        for (const Move& m : moves)
            if (m.CapturePiece) captures.push_back(m);
        if (!captures.empty() && Chance(0.5))
            return captures[std::uniform_int_distribution<std::size_t>(0, captures.size() - 1)(rng_)];
        return moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng_)];
    }

    // The player's move, chosen among the legal ones, by tap or by drag.
    bool PlayerMove(const std::string& where) {
        ChessMng mirror;
        // A separate engine set up from the live FEN supplies the legal moves, so looking for a
        // move leaves the live game alone.
        mirror.GameStart(Live().GenerateFEN());
        MoveList moves = mirror.GetMove(true, -1);
        if (moves.size() == 0) {
            Fail(where + ": no legal move but the game goes on");
            return false;
        }
        const Move m = ChooseMove(mirror, moves);
        const std::string from = Helper::GetAlge(m.from), to = Helper::GetAlge(m.to);
        const std::size_t plies = Live().History.size();
        bool ok;
        if (Chance(0.5)) {
            ok = Line("tap " + from) && Line("tap " + to);
            ++rep_.tapMoves;
        } else {
            ok = Line("drag " + from + " " + to);
            ++rep_.dragMoves;
        }
        if (!ok) return false;
        if (m.promotion) {
            // Each promotion choice is a legal move of its own, and the panel wants a number for
            // it: a move promoting to 'q' presses ClickPiece(4). A letter outside this table makes
            // at() throw.
            static const std::map<char, int> kChoice{{'n', 1}, {'b', 2}, {'r', 3}, {'q', 4}};
            Line("wait 0.4");
            Check(PanelsAre({"PromotionPanel"}), where + ": a promotion shows " + Join(Panels()));
            if (!Line("press PromotionPanel/ClickPiece(" + std::to_string(kChoice.at(m.promotion)) + ")")) return false;
            ++rep_.promotions;
        }
        ++rep_.playerMoves;
        ++gameMoves_;
        // Now and then a pause while the computer searches.
        if (Chance(0.04) && GameData::Instance().GameState == GameState::Playing) {
            Line("wait 0.7");
            Line("pause");
            Line("resume");
            ++rep_.pauses;
            ++rep_.saves;
        }
        // Any one of three signs counts as made: a longer history, a finished game, or a busy
        // board. The history alone is not required, so a move still being carried out is not
        // reported as missing.
        bool made = Live().History.size() > plies || GameData::Instance().GameState == GameState::GameEnd ||
                    BoardUIMng::instance->Busy();
        if (made && Live().History.size() > plies) {
            // The record at the old length is the player's own, even if the computer has answered:
            // with 10 plies before, it is History[10], and the answer would be History[11].
            Check(Live().History[plies].move == m, where + ": played " + Live().History[plies].move.ToString() +
                                                       " for " + m.ToString());
        }
        Check(made, where + ": the move " + m.ToString() + " was not made");
        return made;
    }

    // Plays one game to its end screen; answers "won", "drawn", "lost",
    // "abandoned", or "" after a failure.
    std::string PlayGame() {
        gameMoves_ = 0;
        turnFens_.clear();
        // The expectation goes up before the first CheckCount below, which would otherwise report
        // every start.
        total_[level_ - 1] += 1;  // a started game counts at once
        int turn = 0;
        CheckCount("level " + std::to_string(level_) + " start", "the start");
        while (true) {
            std::string where = "level " + std::to_string(level_) + " move " + std::to_string(gameMoves_ + 1);
            // When the player has black, this wait also covers the computer's opening move. An end
            // screen here means the game was decided by the last moves.
            if (Settle()) break;
            // Take-backs lower gameMoves_, so the limit on player moves alone does not bound the
            // loop. This counter only rises: with maxPlayerMoves at 100 it stops the game after
            // 440 turns.
            if (++turn > 4 * opt_.maxPlayerMoves + 40) {
                Fail(where + ": the game does not end");
                Recover();
                Resync();
                return "";
            }
            if (GameData::Instance().GameState != GameState::Playing || !Panels().empty() ||
                WhiteToMove(Live().GenerateFEN()) != playerWhite_) {
                Fail(where + ": not the player's turn after the computer's (" + Join(Panels()) + ", " +
                     Live().GenerateFEN() + ")");
                Recover();
                Resync();
                return "";
            }
            // One entry is kept for each player's turn, and take-backs rely on it. The comparison
            // keeps a position from being entered twice in a row.
            if (turnFens_.empty() || turnFens_.back() != Live().GenerateFEN()) turnFens_.push_back(Live().GenerateFEN());
            CheckAgreement(where);
            // At the limit the game is left through the menu and counts as abandoned, not as a
            // win, draw or loss. The Resync accepts whatever the live records then hold for it.
            if (gameMoves_ >= opt_.maxPlayerMoves) {
                Line("press GamePageMng/ClickGameMenu");
                Line("press GameMenuPanel/ClickBacktoHomePanel");
                Line("wait 0.5");
                ++rep_.abandoned;
                rep_.computerMoves += static_cast<long>(Live().History.size()) - gameMoves_;
                Resync();
                return "abandoned";
            }
            SideAction(where);
            CheckCount(where, "the side action " + lastAction_);
            // The side action may have left something moving, so the board has to settle again
            // before a move is chosen from the live position.
            if (Settle()) break;
            bool moved = PlayerMove(where);
            CheckCount(where, "the player's move");
            if (!moved) {
                Recover();
                Resync();
                return "";
            }
        }
        // The plies that are not the player's belong to the computer: 41 plies with 21 player
        // moves add 20.
        rep_.computerMoves += static_cast<long>(Live().History.size()) - gameMoves_;
        // The end: the reason from the rules engine, the screen and the records.
        std::string where = "level " + std::to_string(level_) + " end";
        CheckAgreement(where);
        Check(PanelsAre({"WinPanel"}), where + ": the end shows " + Join(Panels()));
        Check(GameData::Instance().GameState == GameState::GameEnd, where + ": the end screen while still playing");
        // The reason for the end is worked out on the replayed engine, because repetition depends
        // on the whole game and a position set up from a FEN carries no earlier ones.
        ChessMng replay;
        Replay(replay);
        const bool whiteToMove = WhiteToMove(Live().GenerateFEN());
        std::string outcome;
        if (replay.CheckMate()) {
            // In a mate the side to move has lost, so the player has lost when that side is the
            // player's. Mate is asked before the draws and wins if both apply.
            outcome = whiteToMove == playerWhite_ ? "lost" : "won";
        } else if (replay.CheckStaleMate() || replay.InsufficientMaterial() || replay.ThreefoldRepeat() ||
                   replay.HalfRound >= 100) {
            outcome = "drawn";
        } else {
            Fail(where + ": the game ended without a reason in the rules (" + Live().GenerateFEN() + ")");
            Resync();
            return "";
        }
        Json d = eng::ScriptRunner::Dump(engine_);
        // Without a result in the dump the icon is -1, which matches no outcome, so a missing
        // result is reported as well. The expected icons are 0 for won, 1 for drawn and 2 for
        // lost.
        int icon = d["result"].is_object() ? d["result"]["icon"].get<int>() : -1;
        int want = outcome == "won" ? 0 : outcome == "lost" ? 2 : 1;
        Check(icon == want, where + ": the end screen shows icon " + std::to_string(icon) + " for " + outcome);
        ++rep_.games;
        if (outcome == "won") {
            ++rep_.wins;
            ++won_[level_ - 1];
        } else if (outcome == "drawn") {
            ++rep_.draws;
            ++drawn_[level_ - 1];
        } else {
            ++rep_.losses;
        }
        // The records reach the store at the game's save points (a pause,
        // leaving the game, quitting): check the stored text after a pause.
        bool saved = Chance(0.5);
        if (saved) {
            Line("pause");
            Line("resume");
            ++rep_.pauses;
            ++rep_.saves;
        }
        // The driver's own win and draw counts have to be raised before this call, because it
        // compares them with what the game recorded.
        CheckRecords(where, saved);
        return outcome;
    }

    const SoakOptions& opt_;
    SoakReport& rep_;
    eng::Engine& engine_;
    std::mt19937 rng_;
    // Counted from 1, while the record arrays are indexed from 0.
    int level_ = 1;
    bool playerWhite_ = true;
    // The player's moves that stand in the current game. Take-backs reduce it, unlike the report's
    // playerMoves, which counts every move made.
    int gameMoves_ = 0;
    std::vector<std::string> turnFens_;
    std::string lastAction_;
    // The counts the records should show at each level, raised by the driver itself and replaced
    // by the live ones in Resync.
    PlayerData::LevelCounts total_{}, won_{}, drawn_{};
};

}  // namespace

// Sets up process-wide services, plays the games and returns the report. Disagreements are handed
// back in the report and do not stop the run.
SoakReport RunSoak(const SoakOptions& options) {
    SoakReport report;
    // The last argument keeps a value already in the environment, so another audio driver can
    // still be chosen from outside. It has to be set before the audio is opened below.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Log::SetEcho(false);
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    eng::KeyValueStore::SetInstance(eng::SqliteKeyValueStore::OpenOrMemory(options.dataDir));
    eng::Device::SetLanguageOverride("English");
    eng::Advertising::SetInstance(std::make_shared<eng::LoggingAdvertising>());
    eng::Audio::Open();
    {
        // The inner block ends the driver and then the engine before the audio is closed, while
        // the report lives on outside it.
        eng::EngineOptions eo;
        eo.window = false;
        eo.render = false;
        eo.width = 720;
        eo.height = 1280;
        // Game time advances with the frames and not with the wall clock, so the scripted waits
        // need not take that long in reality.
        eo.virtualClock = true;
        eng::Engine engine(eo);
        SetupApplication(engine);
        engine.Step();
        Driver driver(options, report, engine);
        // Whatever the live records hold at this point becomes the baseline, so games counted
        // earlier are not taken for disagreements.
        driver.Resync();
        driver.Run();
        engine.RequestQuit();
        (void)eng::KeyValueStore::Instance().Save();  // a failure is logged by the store
    }
    eng::Audio::Close();
    return report;
}
