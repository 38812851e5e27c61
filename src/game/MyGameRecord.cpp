/*
 * Turns the game held by the rules engine into a plain record, and that record back into side
 * names, a clock label, PGN text and a file name. MyGameOf stores the start position and the moves
 * as coordinate strings, so the other functions need no running game. MyGameMoves plays those
 * strings again on an engine of its own, and MyGamePgn builds its move text from that replay. The
 * time stays in seconds until a date or a file name is written.
 */
#include "game/MyGameRecord.h"

#include <chrono>
#include <ctime>

#include "engine/Log.h"
#include "game/Config.h"
#include "notation/GameReplay.h"
#include "notation/PgnWriter.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"
#include "storage/GameEndInfo.h"

namespace {

// When the conversion fails the result is a zeroed tm, which the file name shows as 1900-01-00.
std::tm LocalTime(std::int64_t when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return std::tm{};
    return local;
}

}  // namespace

MyGame MyGameOf(const ChessMng& chess, const GameData& data, GameEndInfo info, std::int64_t when) {
    MyGame g;
    g.when = when;
    // The puzzle flag is tested first, so a puzzle is recorded as one whatever IsOnePlayer says.
    if (data.IsChallenge) {
        g.opponent = MyGame::Opponent::Puzzle;
        g.level = data.ChallengeID;
    } else if (data.IsOnePlayer) {
        g.opponent = MyGame::Opponent::Computer;
        g.level = data.Difficulty();
    } else {
        g.opponent = MyGame::Opponent::TwoPlayers;
    }
    // With two players there is no computer side; the value is then just true, and the name
    // functions do not read it.
    g.playerWhite = data.IsOnePlayer || data.IsChallenge ? data.PlayerColor() : true;
    g.end = GameEndInfoName(info);
    // The side that lost: the side to move when it is mated or its clock ran
    // out, the side that gave up on a resignation.
    const char* result = "1/2-1/2";
    // Turn is true when white is to move, so a Win with Turn true means that white was mated and
    // gives "0-1". Ends without a case keep the draw set above.
    switch (info) {
        case GameEndInfo::Win:
        case GameEndInfo::TimeOut: result = chess.Turn ? "0-1" : "1-0"; break;
        case GameEndInfo::Resign: result = data.ResigningSide(chess.Turn) ? "0-1" : "1-0"; break;
        case GameEndInfo::Fail: result = "*"; break;
        default: break;
    }
    g.result = std::string(result);
    g.clockSeconds = static_cast<int>(Config::TimerFor(data.TimerSetting()));
    // The increment is recorded only beside a running clock; without one it is 0 whatever the
    // setting says.
    g.increment = g.clockSeconds > 0 ? static_cast<int>(Config::IncrementFor(data.AddTimeSetting())) : 0;
    const GameReplay game = GameReplay::FromEngine(chess);
    g.startFen = game.StartFen();
    for (const Move& m : game.Moves()) g.moves.push_back(m.ToCoordinate());
    // An incomplete replay is only logged: the record is still returned, with the moves up to the
    // break.
    if (!game.Complete()) eng::Log::Error("my games: the game's moves do not replay; kept as far as they do");
    return g;
}

namespace {
std::string ComputerName(int level) {
    std::string name = "Computer (level ";
    name += std::to_string(level);
    name += ')';
    return name;
}
}  // namespace

std::string MyGameWhite(const MyGame& game) {
    switch (game.opponent) {
        case MyGame::Opponent::TwoPlayers: return "Player 1";
        case MyGame::Opponent::Puzzle: return game.playerWhite ? "Player" : "Computer";
        case MyGame::Opponent::Computer: break;
    }
    return game.playerWhite ? "Player" : ComputerName(game.level);
}

std::string MyGameBlack(const MyGame& game) {
    switch (game.opponent) {
        case MyGame::Opponent::TwoPlayers: return "Player 2";
        case MyGame::Opponent::Puzzle: return game.playerWhite ? "Computer" : "Player";
        case MyGame::Opponent::Computer: break;
    }
    return game.playerWhite ? ComputerName(game.level) : "Player";
}

std::vector<Move> MyGameMoves(const MyGame& game) {
    ChessMng e;
    if (!e.GameStart(game.startFen)) {
        eng::Log::Error("my games: the start position does not read: " + game.startFen);
        return {};
    }
    std::vector<Move> moves;
    for (const std::string& text : game.moves) {
        const std::optional<Move> m = e.MoveFromCoordinate(text);
        // Each text is read against the position that the earlier moves left, so a move must be
        // executed before the next is parsed. One bad move empties the whole list rather than
        // shortening the game.
        if (!m || !e.ExecuteMove(*m, true)) {
            eng::Log::Error("my games: the move " + text + " is not legal where it stands");
            return {};
        }
        moves.push_back(*m);
    }
    return moves;
}

std::string MyGamePgn(const MyGame& game) {
    PgnWriter::Tags tags;
    tags.Event = game.opponent == MyGame::Opponent::Puzzle ? "Puzzle" : "Casual game";
    tags.Site = "Chess";
    const std::tm t = LocalTime(game.when);
    // A tm counts years from 1900 and months from 0, so 127 and 0 stand for January 2027.
    tags.Date = PgnWriter::Date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    tags.White = MyGameWhite(game);
    tags.Black = MyGameBlack(game);
    tags.TimeControl = PgnWriter::TimeControl(game.clockSeconds, game.increment);
    // The time-out test comes first, since such a game also carries a winner's result.
    tags.Termination = game.end == "TimeOut" ? "time forfeit" : game.result == "*" ? "unterminated" : "normal";
    // A result string that matches none of the three below stays Unfinished, "*" among them.
    PgnWriter::Result result = PgnWriter::Result::Unfinished;
    if (game.result == "1-0") result = PgnWriter::Result::WhiteWins;
    else if (game.result == "0-1") result = PgnWriter::Result::BlackWins;
    else if (game.result == "1/2-1/2") result = PgnWriter::Result::Draw;
    return PgnWriter::Write(game.startFen, MyGameMoves(game), tags, result);
}

std::string MyGameFileName(const MyGame& game) {
    const std::tm t = LocalTime(game.when);
    char buf[64];
    std::snprintf(buf, sizeof buf, "chess-%04d-%02d-%02d-%02d%02d%02d.pgn", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string MyGameClockText(const MyGame& game) {
    if (game.clockSeconds <= 0) return "";
    // Whole minutes only: 300 seconds with an increment of 2 gives "5+2", and 330 seconds still
    // gives 5.
    std::string out = std::to_string(game.clockSeconds / 60);
    out += '+';
    out += std::to_string(game.increment);
    return out;
}
