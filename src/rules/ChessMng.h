#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/FenProblem.h"
#include "rules/HashCountMap.h"
#include "rules/Helper.h"
#include "rules/HistoryMove.h"
#include "rules/Move.h"
#include "rules/MoveList.h"
#include "rules/MoveType.h"
#include "rules/Piece.h"
#include "rules/PositionState.h"

// The rules engine: one chess position on a 0x88 board with the history of
// the moves that led to it, the position hash and the repetition table.
// Not thread-safe: one thread at a time (the computer player's worker while
// it thinks, the main thread otherwise).
//
// The position fields are public to read. Change the position through
// GameStart / Load / ClearGameData / SetPiece / ExecuteMove / UndoMove, or
// Restore (a snapshot's position, hash, repetition table and History). Code that writes Board, Kings or the rights directly must call
// PositionChanged() afterwards: the legality test remembers facts about the
// position at each ply of a search, and the generator reads the cells of
// each colour from masks that the moves keep up to date.
class ChessMng : public PositionState {
public:
    // ---- letters and constants -------------------------------------------
    static constexpr char Black = 'b';
    static constexpr char White = 'w';
    static constexpr char Pawn = 'p';
    static constexpr char Knight = 'n';
    static constexpr char Bishop = 'b';
    static constexpr char Rook = 'r';
    static constexpr char Queen = 'q';
    static constexpr char King = 'k';
    static constexpr const char* Symbols = "pnbrqkPNBRQK";
    static constexpr int TypeNo = 12;
    static constexpr const char* DefaultPos = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    static constexpr int otherZabrist = 768;

    // ---- fixed tables -------------------------------------------------------
    // Square name -> board index, "a1" = 0 ... "h8" = 119.
    static const std::map<std::string, int> Squares;
    // "w" / "b" -> single step, double step, first capture, second capture.
    static const std::map<std::string, std::array<int, 4>> PawnMove;
    // Kind letter -> direction offsets, in generation order.
    static const std::map<char, std::vector<int>> PieceMove;
    // Kind letter -> its bit number in ATTACKS.
    static const std::map<char, int> SHIFTS;
    // Indexed by (attacker - target) + 119: the kinds that could reach the
    // target by movement alone (bit 1 << SHIFTS[kind]).
    static const std::array<int, 239> ATTACKS;
    // Same indexing: the step from attacker towards target on a line, else 0.
    static const std::array<int, 239> LINES;
    // Colour-cased letter -> offset of its 64 keys in zobristKeys.
    static const std::map<char, int> pieceZobristIndex;
    // 0..767 pieces (pieceZobristIndex + square number), 768 white to move,
    // 769..772 castling rights, 773..780 en passant on rank 3, 781..788 on rank 6.
    static const std::array<std::int64_t, 789> zobristKeys;

    // ---- the position -------------------------------------------------------
    // (Kings, Turn, the four castling rights, EnPassant, HalfRound and Round
    // are the PositionState this engine is.)
    std::array<Piece, 128> Board{};          // by board index; off-board cells stay empty
    std::vector<HistoryMove> History;         // undo records, newest at back()
    HashCountMap historyHash;                 // repetition table
    std::int64_t CurrentHash = 0;             // hash of the current position

    ChessMng();
    // The engine of the game in use (the application context's); with none
    // installed the process stops with a message.
    static ChessMng& Instance();
    // Makes engine the one Instance() answers (nullptr: none).
    static void Install(ChessMng* engine);

    // ---- squares ------------------------------------------------------------
    static constexpr int Row(int index) { return Helper::Row(index); }
    static constexpr int Column(int index) { return Helper::Column(index); }
    static std::string GetAlge(int index) { return Helper::GetAlge(index); }
    // Mirrors a board index across the middle of the board.
    static constexpr int ReverseIndex(int index) { return (112 - (index / 16) * 16) | (index & 15); }
    static constexpr bool CheckMoveType(const Move& move, int moveType) { return Helper::CheckMoveType(move, moveType); }

    // ---- FEN ----------------------------------------------------------------
    // Load fen, set CurrentHash = GetHashBoard() and count it once. Answers
    // Load's result (false: the text was refused and the position kept).
    bool GameStart(const std::string& fen);
    // Replaces the whole position (empty History and repetition table;
    // CurrentHash untouched). Lenient like the usual readers, but answers
    // false and keeps the previous position when the text cannot describe a
    // position: fewer than four fields (missing counters read 0 and 1), a counter that is not a decimal number
    // from 0 to 2000000000, an en passant field that is neither "-" nor a
    // square name, more than 16 pieces of one colour, or both kings present
    // with the side not to move in check (its king could be taken). Castling
    // rights whose king and rook are not on their squares, and an en passant
    // square that does not follow a double step, are dropped.
    [[nodiscard]] bool Load(const std::string& fen);
    [[nodiscard]] std::string GenerateFEN() const;
    // Refuses (false) a square off the board, an unknown kind, or a second king of a colour.
    [[nodiscard]] bool SetPiece(Piece piece, int boardIndex);
    std::string CheckCastling() const;
    std::string CheckEnPassant() const;
    static bool CheckNum(char c) { return c >= '0' && c <= '9'; }
    // Empty board, white to move, no rights, no history, empty table.
    void ClearGameData();
    // Whether fen is a playable position; reason gets a text a player can read.
    [[nodiscard]] static bool CheckFenValid(const std::string& fen, std::string* reason = nullptr);
    // The same as a code (FenProblem::None for a valid position).
    [[nodiscard]] static FenProblem CheckFen(const std::string& fen);

    // ---- move generation ----------------------------------------------------
    // All moves of the side to move (boardIndex -1) or of the piece on
    // boardIndex; isLegal applies the legality filter.
    [[nodiscard]] MoveList GetMove(bool isLegal, int boardIndex);
    void GetMove(bool isLegal, int boardIndex, MoveList& out);
    // Captures (en passant included) and promotions of the side to move.
    [[nodiscard]] MoveList GetAttackMove(bool isLegal);
    void GetAttackMove(bool isLegal, MoveList& out);
    // One move, or four (q, r, n, b) for a pawn reaching rank 1 or 8.
    void AddMove(MoveList& moves, int from, int to, int moveType) const;
    Move BuildMove(int from, int to, int moveType) const;
    Move BuildMove(int from, int to, int moveType, char promotion) const;
    // Whether square is attacked by a piece of colour turn.
    [[nodiscard]] bool CheckAttack(bool turn, int square) const;
    // Whether the king of color stands attacked by the other colour.
    [[nodiscard]] bool CheckKingAttacked(bool color) const;

    // ---- making and taking back --------------------------------------------
    // Makes a generated move. With CheckLegel, a move that leaves the mover's
    // king attacked is taken back again and the answer is false.
    bool ExecuteMove(const Move& move, bool CheckLegel);
    // ExecuteMove without the position hash, for lines of play that never
    // ask about repetition (the computer's capture search): CurrentHash
    // stays that of the last position reached otherwise, and the position
    // is not counted in the repetition table, so while the move is on the
    // stack CurrentHash and ThreefoldRepeat answer for that earlier
    // position. A hashed move made on top works its hash out afresh. UndoMove
    // takes the move back as any other.
    bool ExecuteMoveUnhashed(const Move& move, bool CheckLegel);
    // Whether ExecuteMove(move, true) would accept the generated move: its
    // mover's king is not left attacked. Answered without making the move
    // when one line decides (the side to move not in check, neither a king
    // move nor en passant); the position is the same afterwards.
    [[nodiscard]] bool LeavesKingSafe(const Move& move);
    // What LeavesKingSafe needs about one position, for many of its moves:
    // whether the side to move is in check, which of its pieces stand
    // pinned to its king and, in check, the cells a move of another piece
    // must reach to answer it: the checking piece's and, for a line piece,
    // those between it and the king (none in a double check). Cells as one
    // 64-bit word, bit rank * 8 + file. lines false:
    // a position the line tests do not cover (a king off the board, a king
    // next to the other), whose moves are made to be tested. Valid while the
    // position stays.
    struct KingSafety {
        bool inCheck = false;
        bool lines = true;
        std::uint64_t pinned = 0;
        std::uint64_t answers = 0;
    };
    KingSafety KingSafetyOfPosition();
    // LeavesKingSafe(move), from the position's KingSafety.
    [[nodiscard]] bool LeavesKingSafe(const Move& move, const KingSafety& safety);
    // How many of the generated moves of the side to move LeavesKingSafe
    // accepts, leaving out those with skip[i] nonzero (skip may be nullptr).
    std::size_t CountLeavingKingSafe(const MoveList& moves, const unsigned char* skip);
    // Takes back the last move and answers it. Throws std::out_of_range when
    // History is empty, std::runtime_error when the move's position was
    // hashed and CurrentHash has no entry in the repetition table; the
    // position is unchanged in both cases.
    Move UndoMove();
    // UndoMove when there is something to take back.
    bool CheckUndo();
    void PushMove(const Move& move);

    // ---- hashing and repetition ---------------------------------------------
    std::int64_t GetHashBoard() const;
    // The hash after move, from CurrentHash and the state before the move.
    std::int64_t UpdateHash(const Move& move) const;
    void AddHistoryHash(std::int64_t hash);
    // Throws std::runtime_error("Hash <hash> not contain in dict") (and logs
    // it) when hash has no entry; the table is then unchanged.
    void DecreaseHistoryHash(std::int64_t hash);

    // ---- end of game (about the side to move) -------------------------------
    [[nodiscard]] bool CheckMate();
    [[nodiscard]] bool CheckStaleMate();
    [[nodiscard]] bool InsufficientMaterial() const;
    [[nodiscard]] bool ThreefoldRepeat() const;
    [[nodiscard]] bool GameOver();

    // ---- notation -------------------------------------------------------------
    // "Pe2-e4", "Pe5xd6", "Pb7xa8=Q", "O-O-O", with "+" / "#" for the current position.
    std::string MoveToSan(const Move& move);
    [[nodiscard]] std::optional<Move> MoveFromSan(const std::string& san);
    // Removes "-", "=", "+", "#", "?" and "!".
    static std::string CleanSan(const std::string& text);
    // The legal move written in coordinate notation ("e2e4", "e7e8q"), if any.
    [[nodiscard]] std::optional<Move> MoveFromCoordinate(const std::string& text);

    // ---- snapshot for a saved game ----------------------------------------------
    // (SaveToData, LoadData, LoadHistory and LoadHash, which move a snapshot
    // between this engine and the saved-game record, are functions of the
    // stored records: storage/ChessMngSnapshot.h; SaveToDataFromBackup is the
    // computer player's: context/ChessMngBackup.h.)
    //
    // Puts a position back with its past: Load(fen), then CurrentHash = hash,
    // the repetition table read from hashDict and History = history (oldest
    // first). Answers false when the FEN is refused (the engine then stays as
    // Load left it, nothing else set) or when the table text cannot be read
    // (logged; the hash and History are set all the same).
    [[nodiscard]] bool Restore(const std::string& fen, std::int64_t hash, const std::string& hashDict,
                 std::vector<HistoryMove> history);
    // "hash|count" items joined by "_"; "" for an empty table.
    std::string GetHashDicttoString() const;
    // Adds the items of a hash-count text to historyHash. An absent or empty
    // text adds nothing. A malformed text (bad number, count < 1, a hash twice
    // or already present) adds nothing, logs an error and answers false.
    [[nodiscard]] bool LoadHashDictfromString(const std::string& hash);
    // The board as 64 letters, a1..h1, a2..h8, "0" for empty, to stdout.
    void ShowBoard() const;

    // ---- perft ------------------------------------------------------------------
    // Leaf count of the legal move tree to depth; every move is made and taken
    // back through ExecuteMove(move, true) / UndoMove.
    std::uint64_t Perft(int depth);
    // The same count with the moves of the last ply counted by the legality
    // test (CountLeavingKingSafe) instead of made, as bulk-counting perfts
    // do; the moves above it are made and taken back.
    std::uint64_t PerftBulk(int depth);
    // Per legal root move (generation order), the leaf count below it.
    std::vector<std::pair<Move, std::uint64_t>> PerftDivide(int depth);

    // Called by the constructor; the tables are static, so there is nothing
    // to build per engine.
    void Init();
    // Forgets what the legality test remembered about positions and reads the
    // colour masks from Board again (see above).
    void PositionChanged() { ForgetChecks(); }

private:
    void GenerateMoves(bool attacksOnly, int boardIndex, MoveList& out) const;
    // The whole list, and the captures (with en passant) and promotions.
    void Generate(int boardIndex, MoveList& out) const;
    void GenerateCaptures(MoveList& out) const;
    // Their parts: the moves of the pawn on i, and the castlings.
    template <bool attacksOnly>
    [[gnu::always_inline]] inline void GeneratePawn(int i, std::uint64_t takeable, MoveList& out) const;
    void GenerateCastlings(int boardIndex, MoveList& out) const;
    // The pawns of us that take on a cell of takeable or step to the last rank.
    std::uint64_t ActivePawns(bool us, std::uint64_t takeable) const;
    // CheckAttack's work: the pieces of turn that reach the square, from the
    // per-kind masks (the lines' attacks from the square meet their line
    // pieces; the steps around it their knights, king and pawns).
    bool AttackedAlongRays(bool turn, int square) const;
    // The same with the occupied cells given (as colour64_).
    bool AttackedAlongRays(bool turn, int square, std::uint64_t occupied64) const;
    void FilterLegal(MoveList& moves);
    // Load's work on this engine; refuseKingInTake turns away a position in
    // which the side to move could take the other king.
    [[nodiscard]] bool PlaceFen(const std::string& fen, bool refuseKingInTake = true);
    // The bodies of ExecuteMove / UndoMove, inlined into the search loops here.
    // (kHash false: the position reached is neither hashed nor counted, see
    // ExecuteMoveUnhashed.)
    template <bool kHash = true>
    [[gnu::always_inline]] inline void MakeMove(const Move& move);
    template <bool kHash = true>
    [[gnu::always_inline]] inline bool TryMove(const Move& move);
    [[gnu::always_inline]] inline Move TakeBack();
    // Rights the move gives up (bits: 1 K, 2 Q, 4 k, 8 q), and the hash after it.
    [[gnu::always_inline]] inline int LostRights(const Move& move) const;
    [[gnu::always_inline]] inline std::int64_t HashAfter(const Move& move, int lostRights) const;
    // The hash MakeMove<kHash> gives the position after move.
    template <bool kHash>
    [[gnu::always_inline]] inline std::int64_t NextHash(const Move& move, int lostRights);
    // What the legality test needs about the position before a move: whether
    // the side to move stands in check. Worked out once per position (or
    // noted when CheckKingAttacked answers it for the side to move) and
    // remembered per ply while that position stays: the moves tried from one
    // position share it.
    struct CheckMemo {
        std::int64_t hash = 0;
        std::uint32_t epoch = 0;
        bool turn = false;
        bool inCheck = false;
    };
    [[gnu::always_inline]] inline const CheckMemo& PositionMemo() const;
    // PositionMemo's work when nothing is remembered: memo, noted afresh.
    [[gnu::noinline]] const CheckMemo& WorkOutMemo(const CheckMemo& memo) const;
    // Remembers inCheck for the current position at its ply.
    void NoteInCheck(bool inCheck) const;
    // After move was made by the side now not to move: whether its king is
    // attacked, given the memo of the position before the move.
    [[gnu::always_inline]] inline bool MoverKingAttacked(const Move& move, const CheckMemo& before) const;
    // The cases the one-line test cannot answer: in check before the move, a
    // king move (castling included), en passant.
    [[gnu::always_inline]] static inline bool NeedsWholeTest(const Move& move, const CheckMemo& before);
    // Of those, the ones that must be made to be tested: castling, en passant.
    [[gnu::always_inline]] static inline bool NeedsWholeTestMade(const Move& move);
    // With the king of mover safe before move: whether a line piece of the
    // other colour sees it through the square the move left, the cells
    // occupied after the move given.
    [[gnu::always_inline]] inline bool LineOpenedToKing(bool mover, const Move& move, std::uint64_t occupied) const;
    // Every change of the position that does not go through a move lands here.
    void ForgetChecks() {
        ++checkEpoch_;
        RebuildMasks();
    }
    // The masks below, worked out from Board here, then kept in step by the
    // moves and their take-backs.
    void RebuildMasks();
    // A piece of colour leaves from (as kind leaving) for to (as arriving),
    // taking what stood there (taken, '\0' for nothing), in kinds_ and colour64_.
    [[gnu::always_inline]] inline void MoveInKinds(bool colour, char leaving, char arriving, char taken, int from,
                                                   int to);
    // Writes a board cell and its bits in kinds_ and colour64_.
    [[gnu::always_inline]] inline void PutCell(int index, Piece p);
    // The cells as one 64-bit word (bit rank * 8 + file) per colour and kind:
    // kinds_[colour][kind], colour 0 black and 1 white, kinds p n b r q k as
    // 0..5; row 6 takes the writes for empty cells and is never read. The
    // generator and the attack tests read whole sets of pieces from them.
    std::uint64_t kinds_[2][8]{};
    // The cells that hold a piece, per colour.
    std::uint64_t colour64_[2]{};

    static constexpr std::size_t kCheckMemoPlies = 256;
    mutable std::array<CheckMemo, kCheckMemoPlies + 1> checkMemo_{};
    std::uint32_t checkEpoch_ = 1;
};
