/*
 * Builds the whole PGN text of a replayed game in one string: the tag pairs first, then the move
 * text laid out by LineFiller. The result token is worked out once, before anything is written, so
 * the Result tag and the end of the move text agree. The overload taking a start position and
 * moves replays them into a GameReplay and hands over to the first. The date and clock helpers
 * produce values for the caller to put into Tags; Write does not call them.
 */
#include "notation/PgnWriter.h"

#include <ctime>

namespace {

// A tag value inside its quotes: backslash and quote escaped, and control
// characters (a line break would end the tag) turned into blanks.
void AppendTag(const char* name, const std::string& value, std::string& out) {
    out += '[';
    out += name;
    out += " \"";
    for (char c : value) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            out += ' ';
        } else {
            out += c;
        }
    }
    out += "\"]\n";
}

// Lays out the move text: units are separated by one blank and a unit that
// would pass the width starts a new line.
class LineFiller {
public:
    LineFiller(std::string& out, std::size_t width) : out_(out), width_(width) {}
    void Add(const std::string& unit) {
        // The 1 is the blank that would precede the unit. At width 79 with 75 characters on the
        // line, a unit of 3 still fits (75 + 1 + 3 = 79) and one of 4 wraps. A unit wider than the
        // line is not split: it gets a line of its own.
        if (lineLength_ > 0 && lineLength_ + 1 + unit.size() > width_) {
            out_ += '\n';
            lineLength_ = 0;
        }
        if (lineLength_ > 0) {
            out_ += ' ';
            ++lineLength_;
        }
        out_ += unit;
        lineLength_ += unit.size();
    }
    void End() { out_ += '\n'; }

private:
    std::string& out_;
    std::size_t width_;
    // Counts only what Add wrote, so out must stand at the start of a line when the filler is
    // made.
    std::size_t lineLength_ = 0;
};

// Needs v in 0..99, since each half must be one digit; Date checks the ranges before calling.
std::string TwoDigits(int v) {
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + v / 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

}  // namespace

const char* PgnWriter::ResultToken(const GameReplay& game, Result result) {
    switch (result) {
        case Result::WhiteWins: return "1-0";
        case Result::BlackWins: return "0-1";
        case Result::Draw: return "1/2-1/2";
        case Result::Unfinished: return "*";
        case Result::FromPosition: break;
    }
    // Only FromPosition gets here; the other values have returned without a look at the game.
    if (!game.Complete()) return "*";
    switch (game.FinalEnding()) {
        // FinalTurn tells the side to move, which is the mated one, so true gives black the win.
        case GameReplay::Ending::Checkmate: return game.FinalTurn() ? "0-1" : "1-0";
        case GameReplay::Ending::None: return "*";
        default: return "1/2-1/2";
    }
}

std::string PgnWriter::Write(const GameReplay& game, const Tags& tags, Result result) {
    const char* token = ResultToken(game, result);
    std::string out;
    out.reserve(256 + game.San().size() * 8);
    AppendTag("Event", tags.Event, out);
    AppendTag("Site", tags.Site, out);
    AppendTag("Date", tags.Date, out);
    AppendTag("Round", tags.Round, out);
    AppendTag("White", tags.White, out);
    AppendTag("Black", tags.Black, out);
    AppendTag("Result", token, out);
    if (!game.StartIsStandard()) {
        AppendTag("SetUp", "1", out);
        AppendTag("FEN", game.StartFen(), out);
    }
    if (!tags.TimeControl.empty()) AppendTag("TimeControl", tags.TimeControl, out);
    if (!tags.Termination.empty()) AppendTag("Termination", tags.Termination, out);
    out += '\n';

    // A move number stays on the line of its move: "12. Nf3", or "12... e5"
    // when the game begins with black's move.
    LineFiller filler(out, LineWidth);
    std::string unit;
    const auto& san = game.San();
    for (std::size_t ply = 0; ply < san.size(); ++ply) {
        unit.clear();
        // The first ply gets a number even when black moves. Number and move form one unit, so the
        // filler cannot break between them.
        if (ply == 0 || game.IsWhiteMove(ply)) game.AppendMoveNumber(ply, unit);
        unit += san[ply];
        filler.Add(unit);
    }
    filler.Add(token);
    filler.End();
    return out;
}

std::string PgnWriter::Write(const std::string& startFen, const std::vector<Move>& moves, const Tags& tags,
                             Result result) {
    return Write(GameReplay(startFen, moves), tags, result);
}

std::string PgnWriter::Date(int year, int month, int day) {
    std::string out;
    // The range check also protects the padding: a year of five digits would make the unsigned 4 -
    // size wrap round. Year 476 becomes "0476".
    out += (year >= 1 && year <= 9999) ? std::string(4 - std::to_string(year).size(), '0') + std::to_string(year)
                                       : std::string("????");
    out += '.';
    out += (month >= 1 && month <= 12) ? TwoDigits(month) : std::string("??");
    out += '.';
    out += (day >= 1 && day <= 31) ? TwoDigits(day) : std::string("??");
    return out;
}

std::string PgnWriter::Date(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return Date(0, 0, 0);
    // tm_year counts from 1900 and tm_mon from 0, while tm_mday already starts at 1.
    return Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string PgnWriter::TimeControl(int seconds, int increment) {
    if (seconds <= 0) return "-";
    std::string out = std::to_string(seconds);
    if (increment > 0) {
        out += '+';
        out += std::to_string(increment);
    }
    return out;
}
