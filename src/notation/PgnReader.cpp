#include "notation/PgnReader.h"

#include <algorithm>
#include <memory>

#include "engine/Log.h"

namespace {

constexpr std::size_t kShownText = 40;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
// Characters that end a word of the move text without being part of it.
bool IsDelimiter(char c) {
    return IsSpace(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == '[' || c == ']' || c == ';' ||
           c == '$';
}

char KindOfLetter(char c) {
    switch (c) {
        case 'K': return ChessMng::King;
        case 'Q': return ChessMng::Queen;
        case 'R': return ChessMng::Rook;
        case 'B': return ChessMng::Bishop;
        case 'N': return ChessMng::Knight;
        case 'P': return ChessMng::Pawn;
        default: return '\0';
    }
}

char PromotionOfLetter(char c) {
    switch (c) {
        case 'Q': case 'q': return ChessMng::Queen;
        case 'R': case 'r': return ChessMng::Rook;
        case 'B': case 'b': return ChessMng::Bishop;
        case 'N': case 'n': return ChessMng::Knight;
        default: return '\0';
    }
}

bool IsResult(std::string_view w) { return w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*"; }

// Move-text suffixes that say nothing about which move is meant.
std::string_view WithoutSuffixes(std::string_view w) {
    while (!w.empty()) {
        const char c = w.back();
        if (c == '+' || c == '#' || c == '!' || c == '?') {
            w.remove_suffix(1);
        } else if (w.size() > 4 && w.substr(w.size() - 4) == "e.p.") {
            w.remove_suffix(4);
        } else {
            break;
        }
    }
    return w;
}

// The move text as a reader of the PGN sees it: a cursor over the bytes that
// skips what carries no move.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a UTF-8 byte order mark
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }
    std::string_view Rest() const { return text_.substr(pos_); }

    // Skips blanks, line ends and "%" escape lines.
    void SkipSpace() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '%' && (pos_ == 0 || text_[pos_ - 1] == '\n')) {
                SkipLine();
            } else if (IsSpace(c)) {
                ++pos_;
            } else {
                break;
            }
        }
    }
    void SkipLine() {
        while (!AtEnd() && Peek() != '\n') ++pos_;
    }
    // At "{": past the closing "}", or false when there is none.
    bool SkipBraceComment() {
        const std::size_t end = text_.find('}', pos_);
        if (end == std::string_view::npos) return false;
        pos_ = end + 1;
        return true;
    }
    // At "(": past its ")", with nested variations and the comments inside
    // them (whose brackets do not count), or false when it never closes.
    bool SkipVariation() {
        int depth = 0;
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '{') {
                if (!SkipBraceComment()) return false;
                continue;
            }
            if (c == ';') {
                SkipLine();
                continue;
            }
            ++pos_;
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) return true;
            }
        }
        return false;
    }
    // At "$": past the glyph "$" and its digits.
    void SkipGlyph() {
        ++pos_;
        while (!AtEnd() && IsDigit(Peek())) ++pos_;
    }
    // A word up to the next delimiter.
    std::string_view Word() {
        const std::size_t start = pos_;
        while (!AtEnd() && !IsDelimiter(Peek())) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // At "[": a tag pair [Name "value"] with "\\" and "\"" escapes in the value.
    bool Tag(std::string& name, std::string& value) {
        ++pos_;
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) ++pos_;
        const std::size_t start = pos_;
        while (!AtEnd() && !IsSpace(Peek()) && Peek() != '"' && Peek() != ']') ++pos_;
        name.assign(text_.substr(start, pos_ - start));
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) ++pos_;
        if (name.empty() || AtEnd() || Peek() != '"') return false;
        ++pos_;
        value.clear();
        while (!AtEnd() && Peek() != '"') {
            char c = Peek();
            if (c == '\n' || c == '\r') return false;
            if (c == '\\' && pos_ + 1 < text_.size()) {
                ++pos_;
                c = Peek();
            }
            value += c;
            ++pos_;
        }
        if (AtEnd()) return false;
        ++pos_;
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) ++pos_;
        if (AtEnd() || Peek() != ']') return false;
        ++pos_;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The length of the UTF-8 sequence at the start of text, or 0 when the
// bytes there are not one (a stray or cut byte, an overlong form, a
// surrogate, past U+10FFFF).
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    if (n == 0 || text.size() < n || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

// At most kShownText bytes of text for a message, cut between characters;
// control characters become spaces and bytes that are no UTF-8 '?', so that
// the screen and the log get whole characters.
std::string Shown(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t n = Utf8Length(text);
        if (out.size() + std::max<std::size_t>(n, 1) > kShownText) break;
        if (n == 0) {
            out += '?';
            text.remove_prefix(1);
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[0]);
        if (n == 1 && (c < 0x20 || c == 0x7f)) out += ' ';
        else out.append(text.substr(0, n));
        text.remove_prefix(n);
    }
    return out;
}

// The start of what Scanner would read as one item, for an error message:
// up to the end of its line.
std::string_view LineStart(std::string_view rest) {
    const std::size_t end = rest.find_first_of("\r\n");
    return end == std::string_view::npos ? rest : rest.substr(0, end);
}

}  // namespace

const std::string* PgnReader::Game::Tag(std::string_view name) const {
    for (const auto& [key, value] : tags)
        if (key == name) return &value;
    return nullptr;
}

const char* PgnReader::ProblemText(Problem problem) {
    switch (problem) {
        case Problem::None: return "no problem";
        case Problem::Empty: return "no game in the text";
        case Problem::TooLong: return "the text is too long";
        case Problem::BadFen: return "the FEN tag is not a playable position";
        case Problem::BadTag: return "not a tag pair";
        case Problem::Unclosed: return "a comment or variation is not closed";
        case Problem::Unreadable: return "not a move";
        case Problem::UnknownPiece: return "unknown piece letter";
        case Problem::Illegal: return "no legal move fits";
        case Problem::Ambiguous: return "more than one legal move fits";
    }
    return "";
}

std::string PgnReader::Game::ErrorText() const {
    std::string out = "move " + moveNumber + " \"" + moveText + "\": ";
    out += ProblemText(problem);
    return out;
}

namespace {

using Problem = PgnReader::Problem;

// The legal castling to that side (problem None), else null (Illegal).
const Move* FindCastling(const MoveList& legal, bool kingSide, Problem& problem) {
    const int flag = kingSide ? MoveType::KSideCastle : MoveType::QSideCastle;
    for (const Move& m : legal)
        if (m.moveType & flag) {
            problem = Problem::None;
            return &m;
        }
    problem = Problem::Illegal;
    return nullptr;
}

// The one legal move of the kind to `to` from the file and rank named (-1:
// any) with the promotion named ('\0': none, or a queen when the move is one).
const Move* MatchMove(const MoveList& legal, char kind, int to, int fromFile, int fromRank, char promotion,
                      Problem& problem) {
    const Move* found = nullptr;
    const Move* queen = nullptr;
    int count = 0;
    for (const Move& m : legal) {
        if (m.Piece != kind || m.to != to) continue;
        if (fromFile >= 0 && Helper::Column(m.from) != fromFile) continue;
        if (fromRank >= 0 && Helper::Row(m.from) != fromRank) continue;
        if (promotion != '\0' && m.promotion != promotion) continue;
        if (promotion == '\0' && m.promotion != '\0') {
            // A promotion written without its piece becomes a queen.
            if (m.promotion == ChessMng::Queen) queen = &m;
            continue;
        }
        found = &m;
        ++count;
    }
    if (count == 0 && queen != nullptr) {
        found = queen;
        count = 1;
    }
    if (count == 1) {
        problem = Problem::None;
        return found;
    }
    problem = count == 0 ? Problem::Illegal : Problem::Ambiguous;
    return nullptr;
}

// A comment, a rest-of-line comment, a variation or a glyph at c, skipped.
enum class Aside { None, Skipped, Unclosed };
Aside SkipAside(Scanner& in, char c) {
    if (c == '{') return in.SkipBraceComment() ? Aside::Skipped : Aside::Unclosed;
    if (c == '(') return in.SkipVariation() ? Aside::Skipped : Aside::Unclosed;
    if (c == ';') in.SkipLine();
    else if (c == '$') in.SkipGlyph();
    else return Aside::None;
    return Aside::Skipped;
}

// A move number ("12.", "12...", "12. ...", or glued to its move: "12.e4")
// taken off the word; false when no move is left in it (a number alone, an
// en passant or a move's mark written apart).
bool WithoutMoveNumber(std::string_view& word) {
    if (word.find_first_not_of('.') == std::string_view::npos) return false;
    if (word == "e.p.") return false;  // the en passant mark written apart from its move
    if (word.find_first_not_of("!?") == std::string_view::npos) return false;  // a move's mark apart: "e4 !?"
    if (IsDigit(word[0]) && word != "0-0" && word != "0-0-0") {
        std::size_t j = 0;
        while (j < word.size() && IsDigit(word[j])) ++j;
        if (j == word.size()) return false;  // a bare number
        if (word[j] == '.') {
            while (j < word.size() && word[j] == '.') ++j;
            word.remove_prefix(j);
            if (word.empty()) return false;
        }
    }
    return true;
}

}  // namespace

const Move* PgnReader::FindMove(const MoveList& legal, std::string_view san, Problem& problem) {
    problem = Problem::Unreadable;
    if (san.empty()) return nullptr;

    // Castling, with letters or zeros.
    const bool shortCastle = san == "O-O" || san == "0-0" || san == "o-o";
    const bool longCastle = san == "O-O-O" || san == "0-0-0" || san == "o-o-o";
    if (shortCastle || longCastle) return FindCastling(legal, shortCastle, problem);

    char kind = ChessMng::Pawn;
    std::string_view rest = san;
    if (san[0] >= 'A' && san[0] <= 'Z') {
        kind = KindOfLetter(san[0]);
        if (kind == '\0') {
            problem = Problem::UnknownPiece;
            return nullptr;
        }
        rest.remove_prefix(1);
    } else if (!IsFile(san[0])) {
        return nullptr;
    }

    // The promotion at the end: "=Q", or the letter right after the rank.
    char promotion = '\0';
    if (rest.size() >= 2 && rest[rest.size() - 2] == '=') {
        promotion = PromotionOfLetter(rest.back());
        if (promotion == '\0') {
            problem = (rest.back() >= 'A' && rest.back() <= 'Z') ? Problem::UnknownPiece : Problem::Unreadable;
            return nullptr;
        }
        rest.remove_suffix(2);
    } else if (rest.size() >= 3 && IsRank(rest[rest.size() - 2]) && PromotionOfLetter(rest.back()) != '\0') {
        promotion = PromotionOfLetter(rest.back());
        rest.remove_suffix(1);
    }

    // The target square, then an optional capture or move mark, then what of
    // the start square is named.
    if (rest.size() < 2 || !IsFile(rest[rest.size() - 2]) || !IsRank(rest.back())) return nullptr;
    const int to = (rest.back() - '1') * 16 + (rest[rest.size() - 2] - 'a');
    rest.remove_suffix(2);
    if (!rest.empty() && (rest.back() == 'x' || rest.back() == 'X' || rest.back() == '-' || rest.back() == ':'))
        rest.remove_suffix(1);
    int fromFile = -1, fromRank = -1;
    if (!rest.empty() && IsFile(rest[0])) {
        fromFile = rest[0] - 'a';
        rest.remove_prefix(1);
    }
    if (!rest.empty() && IsRank(rest[0])) {
        fromRank = rest[0] - '1';
        rest.remove_prefix(1);
    }
    if (!rest.empty()) return nullptr;
    // A pawn that names no file moves straight ahead: "d5" is never a capture.
    if (kind == ChessMng::Pawn && fromFile < 0) fromFile = Helper::Column(to);
    return MatchMove(legal, kind, to, fromFile, fromRank, promotion, problem);
}

bool PgnReader::LooksLikePgn(std::string_view text) {
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) return false;
    const char c = text[i];
    if (c == '[' || c == '{' || c == ';' || c == '%') return true;
    std::size_t end = i;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    const std::string_view word = text.substr(i, end - i);
    if (IsDigit(c)) {
        std::size_t j = 0;
        while (j < word.size() && IsDigit(word[j])) ++j;
        if (j < word.size() && word[j] == '.') return true;
    }
    // A first word written as a move ("e4", "Nf3+", "O-O"): no legal move
    // fits it in an empty list, but it is not unreadable.
    const MoveList none{};
    Problem problem = Problem::None;
    FindMove(none, WithoutSuffixes(word), problem);
    return problem == Problem::Illegal;
}

namespace {

// The draw the game declares by itself after a move, as its end-of-game
// check finds it.
PgnReader::Game::End DrawnByRule(const ChessMng& e) {
    using End = PgnReader::Game::End;
    if (e.InsufficientMaterial()) return End::InsufficientMaterial;
    if (e.ThreefoldRepeat()) return End::ThreefoldRepeat;
    if (e.HalfRound >= 100) return End::FiftyMoves;
    return End::None;
}

// The result of a game read to its end (resultToken: the one that ended its
// text, if any). Only a game that went on past a draw of the rules is cut,
// with the rules' result; one that stops there is whole.
void Finish(PgnReader::Game& game, const std::string& resultToken) {
    if (game.endedBefore.empty()) game.endedBy = PgnReader::Game::End::None;
    if (game.endedBy != PgnReader::Game::End::None) {
        game.result = "1/2-1/2";
        eng::Log::Info("PGN: the game is over before move " + game.endedBefore + "; the moves from there on are left out");
    } else if (!resultToken.empty()) {
        game.result = resultToken;
    } else if (const std::string* tag = game.Tag("Result"); tag != nullptr && IsResult(*tag)) {
        game.result = *tag;
    }
}

}  // namespace

PgnReader::Game PgnReader::Read(std::string_view text) {
    Game game;
    auto engine = std::make_unique<ChessMng>();
    ChessMng& e = *engine;
    e.GameStart(ChessMng::DefaultPos);
    game.startFen = game.finalFen = e.GenerateFEN();

    auto numberNow = [&e] { return std::to_string(e.Round) + (e.Turn ? "." : "..."); };
    auto fail = [&](Problem problem, std::string_view shown) {
        game.problem = problem;
        game.moveNumber = numberNow();
        game.moveText = Shown(shown);
        game.finalFen = e.GenerateFEN();
        eng::Log::Error("PGN refused: " + game.ErrorText());
        return game;
    };

    if (text.size() > MaxTextSize) return fail(Problem::TooLong, {});

    Scanner in(text);
    bool started = false;  // a move, or any move-text item, has been read
    bool anything = false;
    std::string resultToken;
    auto legal = std::make_unique<MoveList>();
    for (;;) {
        in.SkipSpace();
        if (in.AtEnd()) break;
        const char c = in.Peek();
        if (c == '[') {
            // The tags of the next game end this one.
            if (started) break;
            const std::string_view shown = LineStart(in.Rest());
            std::string name, value;
            if (!in.Tag(name, value)) return fail(Problem::BadTag, shown);
            anything = true;
            if (name == "FEN") {
                if (ChessMng::CheckFen(value) != FenProblem::None || !e.GameStart(value))
                    return fail(Problem::BadFen, value);
                game.startFen = game.finalFen = e.GenerateFEN();
            }
            game.tags.emplace_back(std::move(name), std::move(value));
            continue;
        }
        started = anything = true;
        const std::string_view shown = c == '{' || c == '(' ? LineStart(in.Rest()) : std::string_view{};
        if (const Aside aside = SkipAside(in, c); aside == Aside::Unclosed) return fail(Problem::Unclosed, shown);
        else if (aside == Aside::Skipped) continue;
        if (c == ')' || c == ']' || c == '}') return fail(Problem::Unreadable, in.Rest().substr(0, 1));

        std::string_view word = in.Word();
        if (IsResult(word)) {
            resultToken = std::string(word);
            break;
        }
        if (!WithoutMoveNumber(word)) continue;
        if (game.endedBy != Game::End::None) {
            game.endedBefore = numberNow();  // a move after the end: the game stops before it
            break;
        }
        // A glyph glued to the move ("e4$1") is not part of it.
        while (!in.AtEnd() && in.Peek() == '$') in.SkipGlyph();
        const std::string_view san = WithoutSuffixes(word);
        e.GetMove(true, -1, *legal);
        Problem problem = Problem::None;
        const Move* move = FindMove(*legal, san, problem);
        if (move == nullptr) return fail(problem, word);
        const Move played = *move;
        e.ExecuteMove(played, false);
        game.moves.push_back(played);
        game.endedBy = DrawnByRule(e);
    }
    if (!anything) return fail(Problem::Empty, {});
    game.finalFen = e.GenerateFEN();
    Finish(game, resultToken);
    return game;
}
