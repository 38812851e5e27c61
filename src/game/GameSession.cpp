/*
 * Runs the bookkeeping of one game: sets up GameData and the ChessMng board for each way of
 * starting, keeps the clocks and captured-piece counts, decides whether the game is over and
 * counts its result. The Begin methods that start or resume a game come first, since they set the
 * flags deciding what is counted later. JudgeEnd, CountTimeOut and Resign copy the player records
 * before counting a result; RecordEnd then files the finished game and writes the store, and
 * ReopenAfterEnd uses the copy to take the result back. The board, data, records and store are
 * borrowed and must outlive the session.
 */
#include "game/GameSession.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <memory>
#include <utility>

#include "engine/FloatText.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "game/Config.h"
#include "game/MyGameRecord.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"
#include "storage/GameState.h"
#include "storage/PlayerData.h"

GameSession::GameSession(ChessMng& chess, GameData& data, PlayerData& players, eng::KeyValueStore& store)
    : chess_(&chess), data_(&data), players_(&players), store_(&store) {}

// ---------------------------------------------------------------- starting

void GameSession::BeginNewGame(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer) {
    // A copy left from an earlier game must go, or ReopenAfterEnd would put those old records back
    // over everything counted since.
    recordsBeforeResult_.reset();
    GameData& gd = Data();
    gd.IsChallenge = false;
    gd.SetDifficulty(std::clamp(dif, 1, 5));
    gd.SetPlayerColor(isWhite);
    gd.SetTimerSetting(std::clamp(timer, 1, 5));
    gd.SetAddTimeSetting(std::clamp(addTime, 1, 5));
    gd.IsOnePlayer = isOnePlayer;
    gd.CanRestore = false;
    gd.GameState = GameState::Playing;
    gd.Timer1 = gd.Timer2 = Config::TimerFor(gd.TimerSetting());
    Chess().GameStart(ChessMng::DefaultPos);
    // Counted once the settings above are in place, because CountGameStart is handed this
    // GameData.
    Players().CountGameStart(Data(), true);
    SetUncounted(false);
    gameCounted_ = true;
    uncountedBySave_ = false;
}

bool GameSession::BeginCustomizedGame(const std::string& fen) {
    recordsBeforeResult_.reset();
    GameData& gd = Data();
    gd.IsChallenge = false;
    // Timer choice 1 is the one HasClocks reads as a game without clocks.
    gd.SetTimerSetting(1);
    gd.SetAddTimeSetting(1);
    gd.IsOnePlayer = false;
    gd.CanRestore = false;
    if (!Chess().GameStart(fen)) {
        eng::Log::Error("custom position refused: " + fen);
        return false;
    }
    gd.GameState = GameState::Playing;
    SetUncounted(false);
    // No start was counted, so UncountAtSave has nothing to take back. The result still reaches
    // UpdateStatistics, because uncounted_ is false.
    gameCounted_ = false;
    uncountedBySave_ = false;
    return true;
}

bool GameSession::BeginPositionGame(const std::string& fen, bool isOnePlayer, int dif, bool isWhite) {
    // The FEN is checked first because BeginCustomizedGame changes the game data before it tries
    // the position. The settings below have to follow that call, as it resets IsOnePlayer and the
    // uncounted flag.
    if (!ChessMng::CheckFenValid(fen) || !BeginCustomizedGame(fen)) return false;
    GameData& gd = Data();
    gd.IsOnePlayer = isOnePlayer;
    gd.SetDifficulty(std::clamp(dif, 1, 5));
    gd.SetPlayerColor(isWhite);
    SetUncounted(true);
    return true;
}

// Keeps the flag in the store as well as in memory, since BeginResumedGame reads it back from
// there. A missing key means the game counts.
void GameSession::SetUncounted(bool uncounted) {
    uncounted_ = uncounted;
    eng::KeyValueStore& store = *store_;
    if (uncounted) store.SetInt(kUncountedKey, 1);
    else if (store.HasKey(kUncountedKey)) store.DeleteKey(kUncountedKey);
}

// Every result is counted through here, so a game begun from a position leaves the statistics
// alone however it ends.
void GameSession::Count(GameEndInfo info) {
    if (uncounted_) {
        eng::Log::Info("a game from a position: not counted");
        return;
    }
    Players().UpdateStatistics(info, Data(), Chess());
}

// Plays the moves on a board of its own, so the running game is untouched whether they are legal
// or not. An empty list passes without the FEN being looked at.
bool GameSession::MovesReplay(const std::string& fen, const std::vector<Move>& moves) {
    if (moves.empty()) return true;
    auto check = std::make_unique<ChessMng>();
    if (!check->GameStart(fen)) return false;
    for (const Move& m : moves) {
        if (!check->MoveFromCoordinate(m.ToCoordinate()) || !check->ExecuteMove(m, true)) {
            eng::Log::Error("custom game refused: move " + m.ToCoordinate() + " is not legal");
            return false;
        }
    }
    return true;
}

// Results of ExecuteMove are not looked at, so the moves should have passed MovesReplay and the
// board must stand at the position they start from. The callback is optional and sees the board
// after each move.
void GameSession::ReplayMoves(const std::vector<Move>& moves, const std::function<void(const Move&)>& played) {
    for (const Move& m : moves) {
        Chess().ExecuteMove(m, false);
        if (played) played(m);
    }
}

void GameSession::CountCapturedBy(const std::vector<Move>& moves) {
    for (const Move& m : moves) {
        // A null character marks a move that captured nothing.
        if (m.CapturePiece == '\0') continue;
        // The captured piece is of the other colour than the mover.
        const char letter = m.color ? static_cast<char>(std::tolower(static_cast<unsigned char>(m.CapturePiece)))
                                    : static_cast<char>(std::toupper(static_cast<unsigned char>(m.CapturePiece)));
        CountCaptured(letter, 1);
    }
}

bool GameSession::BeginChallengeGame(const std::string& fen) {
    recordsBeforeResult_.reset();
    GameData& gd = Data();
    gd.IsChallenge = true;
    gd.IsOnePlayer = true;
    gd.CanRestore = false;
    std::string reason;
    if (!ChessMng::CheckFenValid(fen, &reason) || !Chess().GameStart(fen)) {
        eng::Log::Error("puzzle position refused: " + fen);
        return false;
    }
    gd.GameState = GameState::Playing;
    Players().CountGameStart(Data(), true);
    SetUncounted(false);
    gameCounted_ = true;
    uncountedBySave_ = false;
    return true;
}

void GameSession::BeginResumedGame() {
    recordsBeforeResult_.reset();
    uncounted_ = store_->GetInt(kUncountedKey, 0) == 1;
    // A game that counts had its start taken back if UncountAtSave ran; from here on it is again
    // treated as one with a counted start.
    gameCounted_ = !uncounted_;
    uncountedBySave_ = false;
    BringClocksIntoRange();
}

void GameSession::BringClocksIntoRange() {
    GameData& gd = Data();
    if (!HasClocks()) return;
    // A clock starts at its choice's seconds and gains at most one increment
    // a move; a stored value beyond that, or one that has run out (the game
    // would have ended), cannot come from play.
    const float start = Config::TimerFor(gd.TimerSetting());
    // Both sides' moves are in the stack, so half of it, plus one to spare, bounds the increments
    // one side can have had. With a start of 300 s, an increment of 5 s and 10 stored moves, the
    // limit is 300 + 5 * 6 = 330 s.
    const float most = start + Config::IncrementFor(gd.AddTimeSetting()) *
                                   static_cast<float>(gd.MoveStackforRestore.size() / 2 + 1);
    for (float* clock : {&gd.Timer1, &gd.Timer2}) {
        const float was = *clock;
        // Written as a negated comparison so that a stored NaN, which compares false with
        // everything, also falls back to the starting time.
        if (!(was > 0)) *clock = start;
        else if (!(was <= most)) *clock = most;
        else continue;
        eng::Log::Error("a stored clock of " + eng::FormatFloat(was) + " s is out of range, using " +
                        eng::FormatFloat(*clock) + " s");
    }
}

// ---------------------------------------------------------------- statistics across a save

void GameSession::UncountAtSave() {
    // Only a start that was counted may be taken back; uncountedBySave_ then lets
    // RecountAfterPause restore it if play goes on.
    if (!gameCounted_) return;
    Players().UncountGameStart(Data());
    uncountedBySave_ = true;
}

void GameSession::RecountAfterPause() {
    // The exchange clears the flag as it is read, so repeated calls count the start once. Outside
    // play the flag is not touched.
    if (Data().GameState == GameState::Playing && std::exchange(uncountedBySave_, false))
        Players().CountGameStart(Data(), true);
}

// ---------------------------------------------------------------- clocks

bool GameSession::HasClocks() const { return Data().TimerSetting() != 1; }

void GameSession::RunClock(bool white, float deltaTime) {
    float& clock = white ? Data().Timer1 : Data().Timer2;
    clock -= deltaTime;
}

bool GameSession::ClockRanOut() {
    GameData& gd = Data();
    // RunClock can push a clock below zero; once either has run out, both are brought back to at
    // least 0.
    if (gd.Timer1 > 0 && gd.Timer2 > 0) return false;
    gd.Timer1 = std::max(0.0f, gd.Timer1);
    gd.Timer2 = std::max(0.0f, gd.Timer2);
    return true;
}

std::optional<bool> GameSession::AdjustClock(bool add) {
    GameData& gd = Data();
    if (!HasClocks()) return std::nullopt;
    // Adding goes to the side to move, taking to the side that moved last. With white to move an
    // add raises Timer1; once black is to move, a take lowers Timer1 again, so the two cancel out.
    const bool white = add ? Chess().Turn : !Chess().Turn;
    float& clock = white ? gd.Timer1 : gd.Timer2;
    const float step = Config::IncrementFor(gd.AddTimeSetting());
    clock = std::max(0.0f, add ? clock + step : clock - step);
    return white;
}

float GameSession::BudgetSeconds(bool white) const {
    const GameData& gd = Data();
    const float clock = white ? gd.Timer1 : gd.Timer2;
    // A thirtieth of the time left plus one increment: 300 s on the clock with an increment of 5 s
    // gives 10 + 5 = 15 s.
    return clock / 30.0f + Config::IncrementFor(gd.AddTimeSetting());
}

// ---------------------------------------------------------------- end of game

std::optional<GameEndInfo> GameSession::JudgeEnd() {
    GameData& gd = Data();
    PlayerData& pd = Players();
    ChessMng& e = Chess();
    // Mate is tested before the draws, so a mating move that also brings HalfRound to 100 still
    // wins.
    if (e.CheckMate()) {
        KeepRecordsBeforeResult();
        // The side to move is the one mated, so the puzzle is solved when that is not the player.
        if (gd.IsChallenge && !gd.IsPlayerRound(Chess())) pd.RecordChallengeResult(gd.ChallengeID, true);
        Count(GameEndInfo::Win);
        return GameEndInfo::Win;
    }
    if (e.CheckStaleMate()) {
        KeepRecordsBeforeResult();
        Count(GameEndInfo::Stalemate);
        return GameEndInfo::Stalemate;
    }
    if (e.InsufficientMaterial()) {
        KeepRecordsBeforeResult();
        Count(GameEndInfo::Draw);
        return GameEndInfo::InsufficientMaterial;
    }
    if (e.ThreefoldRepeat()) {
        KeepRecordsBeforeResult();
        Count(GameEndInfo::Draw);
        return GameEndInfo::ThreefoldRepeat;
    }
    // HalfRound counts single moves, so 100 of them are fifty by each side.
    if (e.HalfRound >= 100) {
        KeepRecordsBeforeResult();
        Count(GameEndInfo::Draw);
        return GameEndInfo::FiftyRoundDraw;
    }
    // Tested last, so a mate on the final allowed move still solves the puzzle. With a limit of 2,
    // the puzzle fails when white is to move in round 3.
    if (gd.IsChallenge && e.Turn && e.Round > gd.ChallengeMovecount) {
        KeepRecordsBeforeResult();
        pd.RecordChallengeResult(gd.ChallengeID, false);
        return GameEndInfo::Fail;
    }
    return std::nullopt;
}

void GameSession::CountTimeOut() {
    KeepRecordsBeforeResult();
    Count(GameEndInfo::Win);
}

bool GameSession::CanResign() const {
    const GameData& gd = Data();
    return gd.GameState == GameState::Playing && !gd.IsChallenge;
}

bool GameSession::Resign() {
    const bool white = Data().ResigningSide(Chess().Turn);
    eng::Log::Info(std::string("resigned: ") + (white ? "white" : "black"));
    KeepRecordsBeforeResult();
    Count(GameEndInfo::Resign);
    return white;
}

bool GameSession::CanFlipBoard() const {
    const GameData& gd = Data();
    return gd.GameState == GameState::Playing && !gd.IsOnePlayer && !gd.IsChallenge && !gd.IsFlip;
}

std::string GameSession::RecordEnd(GameEndInfo info) {
    // GameState is not changed here; EndInfo and ReopenAfterEnd answer only once it is GameEnd.
    endInfo_ = info;
    Data().CanRestore = false;
    // The finished game joins My games in the same write as its result.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    MyGame game = MyGameOf(Chess(), Data(), info, std::chrono::duration_cast<std::chrono::seconds>(now).count());
    MyGames(*store_).Add(game, false);
    // Kept so that ReopenAfterEnd can remove exactly this entry from My games.
    recordedGame_ = std::move(game);
    return WriteRecords();
}

// Copies the whole PlayerData, so it must run before anything of the result is counted.
void GameSession::KeepRecordsBeforeResult() { recordsBeforeResult_ = Players(); }

bool GameSession::ReopenAfterEnd() {
    GameData& gd = Data();
    if (gd.GameState != GameState::GameEnd) return false;
    gd.GameState = GameState::Playing;
    endInfo_.reset();
    // Played on, the game is kept again when it ends next.
    if (recordedGame_) MyGames(*store_).Remove(*std::exchange(recordedGame_, std::nullopt), false);
    // The result was counted when the game ended; the game goes on, so it
    // is counted again only at its next end.
    if (recordsBeforeResult_) Players() = *std::exchange(recordsBeforeResult_, std::nullopt);
    return true;
}

std::string GameSession::WriteRecords() {
    eng::KeyValueStore& store = *store_;
    const bool gameWritten = Data().Save(store);
    // Players().Save stands first in the condition so that it runs even when the game data failed
    // to save; the other order would skip it.
    const bool records = Players().Save(store) && gameWritten;
    if (!store.Save()) return store.LastError().empty() ? std::string("the store refused the write") : store.LastError();
    if (!records) return "a record could not be written";
    return "";
}

std::optional<GameEndInfo> GameSession::EndInfo() const {
    if (Data().GameState != GameState::GameEnd) return std::nullopt;
    return endInfo_;
}

// ---------------------------------------------------------------- after the end

void GameSession::BeginReview() {
    recordsBeforeResult_.reset();
    GameData& gd = Data();
    gd.GameState = GameState::GameEnd;
    gd.CanRestore = false;
}

bool GameSession::BeginSolution(const std::string& fen) {
    // A refused position returns before BeginReview, leaving GameState and CanRestore as they
    // were.
    if (!Chess().GameStart(fen)) {
        eng::Log::Error("puzzle position refused: " + fen);
        return false;
    }
    BeginReview();
    return true;
}

// ---------------------------------------------------------------- captured pieces

void GameSession::CountCaptured(char letter, int delta) {
    // A negative delta takes captures back; a letter not seen before starts at delta itself.
    auto it = std::find_if(captured_.begin(), captured_.end(), [letter](const auto& e) { return e.first == letter; });
    if (it == captured_.end()) captured_.emplace_back(letter, delta);
    else it->second += delta;
}

int GameSession::CapturedCount(char letter) const {
    int count = 0;
    for (const auto& [l, n] : captured_) {
        if (l == letter) count = n;
    }
    return count;
}

void GameSession::SaveCapturedDict() {
    GameData& gd = Data();
    if (gd.GameState != GameState::Playing) return;
    std::string text;
    for (const auto& [letter, count] : captured_) {
        if (!text.empty()) text += '-';
        text += letter;
        text += '|';
        // Counts below zero are written as 0, since a minus sign would be read back as the
        // separator between entries. Two 'p' and one 'Q' become "p|2-Q|1".
        text += std::to_string(std::max(0, count));
    }
    gd.CapturedPieceForRestore = text;
}

void GameSession::LoadCapturedDict() {
    const GameData& gd = Data();
    if (!gd.CapturedPieceForRestore || gd.CapturedPieceForRestore->empty()) return;
    const std::string& text = *gd.CapturedPieceForRestore;
    size_t start = 0;
    // The last entry has no separator after it: end becomes the text's size and start one more,
    // which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('-', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        // Entries that cannot be read are skipped; the rest still count.
        size_t bar = entry.find('|');
        // An entry is one piece letter, a bar and at least one digit; without a bar, find gives
        // npos and the test fails.
        bool ok = bar == 1 && bar + 1 < entry.size() && std::string("pnbrqkPNBRQK").find(entry[0]) != std::string::npos;
        int count = 0;
        for (size_t i = bar + 1; ok && i < entry.size(); ++i) {
            // Testing the count before each new digit keeps it below 1000, so a long run of digits
            // cannot overflow the int.
            ok = std::isdigit(static_cast<unsigned char>(entry[i])) && count < 100;
            count = count * 10 + (entry[i] - '0');
        }
        // The first entry for a letter wins, and letters already in captured_ before loading keep
        // their counts.
        bool repeated = ok && std::any_of(captured_.begin(), captured_.end(),
                                          [&](const auto& e) { return e.first == entry[0]; });
        if (!ok || repeated) {
            eng::Log::Error("captured pieces: entry \"" + entry + "\" skipped");
            continue;
        }
        captured_.emplace_back(entry[0], count);
    }
}
