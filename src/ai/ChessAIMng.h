#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ai/SearchInputs.h"
#include "ai/ValuedMove.h"
#include "rules/ChessMng.h"
#include "rules/HistoryMove.h"
#include "rules/Move.h"
#include "rules/MoveList.h"
#include "rules/Piece.h"

// The computer player: a static evaluation (material plus piece-square
// tables) and an iterative-deepening negamax search with alpha-beta pruning,
// a capture search at the leaves, principal-variation ordering and a history
// heuristic. On the desktop the search runs on a thread of its own and plays
// on the rules engine's one position, so while `thinking` is true nobody else
// may touch that position. In the browser it runs in a Web Worker on a copy
// of the position (ChessAIMngWorker.cpp); the game's position stays as it is.
//
// Use from the main thread:
//   GetMove(inputs)   the search the caller filled in (LevelInputs gives the
//   level's depth and capture plies; the caller adds the budget and clocks);
//   if thinking is false right after the call, resultMove is ready (level 1);
//   otherwise poll `thinking` (once per frame) and call SyncClock() after the
//   game clock has been counted down; once `thinking` is false, read resultMove.
//   ForceQuit = true aborts a search (the position may be left mid-search);
//   call Join() (which waits for the thread, or ends the browser's worker),
//   then RestoreFromBackup(), then clear ForceQuit.
class ChessAIMng {
public:
    static constexpr int MaxPly = 32;
    // Deepest iteration a caller may ask for; the line table holds MaxPly plies.
    static constexpr int MaxDepth = MaxPly - 2;
    static constexpr int DepthSet[5] = {0, 1, 2, 4, 5};
    static constexpr int QSearchPly[5] = {0, 0, 3, 6, 10};

    // The computer player of the game in use (the application context's);
    // with none installed the process stops with a message.
    static ChessAIMng& Instance();
    // Makes player the one Instance() answers (nullptr: none).
    static void Install(ChessAIMng* player);
    // A player searching on engine's position.
    explicit ChessAIMng(ChessMng& engine);
    // Stops a running search (ForceQuit) and waits for its thread.
    ~ChessAIMng();
    ChessAIMng(const ChessAIMng&) = delete;
    ChessAIMng& operator=(const ChessAIMng&) = delete;

    // ---- evaluation -------------------------------------------------------
    // Score of the engine's position for the side to move.
    double EvaluateBoard() const;
    // EvaluateBoard() truncated toward zero, as the search uses it.
    int EvaluateBoardInt() const;
    // Base value plus table entry of piece standing on board index index.
    // Throws std::out_of_range for a letter other than p, n, b, r, q, k.
    double GetPieceValue(Piece piece, int index) const;
    // Base value of a kind letter: p 10, n 30, b 30, r 50, q 90, k 900.
    static int GetPieceValue(char pieceType);

    // ---- search (main thread) ----------------------------------------------
    // The depth and capture plies of a level (1 to 5; a damaged level plays
    // as the nearest one): the computer's move (isCom), depth 0 at level 1
    // (a random move), or a hint, always depth 3. The rest is left as made.
    static SearchInputs LevelInputs(int difficulty, bool isCom);
    // Starts choosing a move for the side to move as inputs say; depth 0
    // answers a random legal move at once.
    void GetMove(const SearchInputs& inputs);
    // A uniformly drawn legal move into resultMove; thinking stays false.
    void GetRandomMove();
    // Resets the tables, takes the backup and starts the worker on depth,
    // with the capture plies and clock of the last GetMove.
    void GetNextMove(int depth);
    void ResetData();
    // The game clocks (white's, black's seconds left) the worker measures its
    // budget against. Call after counting a clock down.
    void SyncClock(float clockWhite, float clockBlack);
    // The whole search of inputs on the calling thread, as the worker would
    // run it; ownClock: the budget is measured in real time from the call
    // instead of on clocks handed in by SyncClock (the browser's search
    // worker, which nobody can hand a clock while it searches).
    void SearchHere(const SearchInputs& inputs, bool ownClock = false);
    // Puts the position of the moment the last search started back on the
    // engine: FEN, hash and repetition table, move stack. Only while idle.
    void RestoreFromBackup();
    // The first legal move of the side to move in the order the root would
    // search it; empty when there is none. Only while idle.
    Move FirstLegalInSearchOrder();
    // Waits until the last worker has ended. Only the main thread calls it.
    // In the browser nothing can wait for the worker: with ForceQuit set the
    // worker is ended (and a fresh one started), thinking drops and
    // resultMove is empty; without ForceQuit it returns at once.
    void Join();
    // Seeds the generator of GetRandomMove (tests).
    void SetRandomSeed(std::uint32_t seed) { random.seed(seed); }

    // ---- search (worker) -------------------------------------------------------
    // Iterative deepening up to depth, then resultMove, then thinking = false.
    // Runs on the calling thread when called directly.
    void Think(int depth);
    int Negamax(int alpha, int beta, int depth);
    int QuiescenceSearch(int alpha, int beta);
    // An ordering score and the place of its move in the generated list.
    struct SortKey {
        int score;
        int index;
    };
    // While the search follows the previous iteration's line (followPV), puts
    // that line's move at this ply on top of the ordering of list (keys holds
    // the scores of its moves); followPV stays set only when the move is there.
    void SortPV(const MoveList& list, SortKey* keys);
    // Ascending by score over array[low..high].
    static void QuickSortMoveList(ValuedMove* array, int low, int high);
    static int SortUnit(ValuedMove* array, int low, int high);
    // True when ForceQuit is set or the budget on the measured clock is spent.
    bool CheckTimeOut();

    // ---- state ----------------------------------------------------------------
    ChessMng* chessMng;
    std::atomic<bool> thinking{false};
    Move resultMove{};  // valid once thinking is false
    // The last search ended in an error (logged): resultMove is empty and the
    // position is left as the error found it; RestoreFromBackup() puts it back.
    // Written before thinking drops.
    bool searchFailed = false;
    std::atomic<bool> ForceQuit{false};
    bool IsWhite = true;    // whose clock bounds the search
    float timeStep = 0.0f;  // budget in seconds
    float startTime = 0.0f; // reading of that clock when the search was asked for
    Move recordMoves[MaxPly][MaxPly]{};
    int pvLength[MaxPly]{};
    bool followPV = false;
    int heuristicHistory[128][128]{};
    // No heuristicHistory entry is above this during a search (worked out
    // when the search starts, raised with the entries).
    int historyMax = 0;
    int ply = 0;
    // When not empty, the root searches only these moves, and the random
    // move of level 1 is drawn from them (UCI "go searchmoves"). Set while
    // idle.
    std::vector<Move> RootMoves;
    std::string FenBackup;
    std::vector<HistoryMove> HistoryBackup;  // top of the move stack first
    // The position hash and the repetition table text of that moment; the
    // game writes them into its record with FenBackup (SaveToDataFromBackup).
    std::int64_t HashBackup = 0;
    std::string HashDictBackup;
    // What the last GetMove was asked.
    SearchInputs inputs;

    // Piece-square tables, row 0 the rank farthest from the piece's own side.
    double _pawnEvalWhite[8][8];
    double _knightEval[8][8];
    double _bishopEvalWhite[8][8];
    double _rookEvalWhite[8][8];
    double _queenEval[8][8];
    double _kingEvalWhite[8][8];

    // ---- measurement and reporting ------------------------------------------
    // Nodes entered by Negamax and QuiescenceSearch in the current search.
    std::uint64_t nodes = 0;
    // Score of the last iteration that was searched to its end.
    int lastScore = 0;
    // Depth of the last iteration that was searched to its end (0: none).
    int completedDepth = 0;
    // Called on the worker after every iteration that ran to its end: depth,
    // score, nodes so far, the best line and its length. Set while idle.
    std::function<void(int, int, std::uint64_t, const Move*, int)> OnIteration;
    // Tests: compare the evaluation kept along the search path with a full
    // count of the board at every leaf, counting the differences.
    bool checkIncremental = false;
    std::uint64_t incrementalMismatches = 0;

    // ---- holding a search (tests; the game never holds one) -------------------
    // While held, every search started from now on stops once it has found
    // its first legal root move, with that move made on the position, and
    // waits there until ReleaseSearch() or ForceQuit; after a release the
    // move is taken back and the search goes on exactly as an unheld one.
    // A test's steps "during the search" then run while the search really
    // is running, however fast the machine. (Desktop only.)
    void HoldSearch();
    void ReleaseSearch();
    bool SearchHeld();
    // Waits in real time until a search waits at the hold; false after timeout.
    bool WaitUntilHeld(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    void Construct();
    // Budget, clock side, clocks and start time taken from inputs.
    void TakeInputs(const SearchInputs& inputs);
    // Runs Think(depth) apart from the caller: on a thread (desktop), in the
    // browser's search worker, or on the calling thread (in that worker).
    void Launch(int depth);
    // Think(depth) with a failure logged and answered as no move.
    void ThinkCatching(int depth);
    // The worker's side of HoldSearch(), at the root's first legal move
    // (made: already on the position). True when ForceQuit came meanwhile:
    // the move is then left on the position.
    bool HoldAtRoot(const Move& move, bool made);
    void WaitAtHold();
    bool IsRootMove(const Move& move) const;
    // Twice the evaluation, for white and for the side to move.
    int WhiteHalfUnits() const;
    int HalfUnitSum() const;
    // What a move changes in WhiteHalfUnits().
    [[gnu::always_inline]] inline int MoveDelta(const Move& m) const;
    // The truncated evaluation of the node at ply, kept incrementally.
    int NodeEval();
    // The evaluation a capture-search child would stand on, from the
    // WhiteHalfUnits() after the move.
    [[gnu::always_inline]] inline int ChildStand(int childEval) const;
    // Whether a capture-search child with that evaluation answers before it
    // looks at a move, given this node's alpha.
    [[gnu::always_inline]] inline bool AnswersAtOnce(int childEval, int alpha) const;
    // That child's answer, counted as its node, without making the move
    // (a legal one).
    [[gnu::always_inline]] inline int LeafChild(const Move& move, int childEval, int alpha);
    // The move loop of a node whose children are the capture search's (a
    // full-width node at depth 1 out of check, kFullWidth, or a capture node).
    // Such a child whose evaluation after the move is not above alpha answers
    // alpha back (its stand-pat reaches its beta, or at the ply limit its
    // evaluation is the answer) and changes nothing here but the node count;
    // and alpha only rises. So once no move left is above alpha, the legal
    // moves left are counted as the nodes they would be, in no order, without
    // sorting them. Answers what the node answers.
    // handedFirst >= 0: that move of list, the highest in the order and the
    // only one with its score, has been tried already (searched: it was
    // legal), and alpha is the node's after it. topShared: the highest score
    // of list is known to be more than one move's.
    template <bool kFullWidth>
    int CaptureChildren(const MoveList& list, int alpha, int beta, int handedFirst = -1, bool searched = false,
                        bool topShared = false);
    // What CaptureChildren answers after its moves: searched, whether a
    // legal move was.
    template <bool kFullWidth>
    int CaptureChildrenEnd(bool searched, int alpha) const;
    // One move's childHalfUnits and afterEval entries (half, after), base the
    // node's evalStack entry and white its side to move.
    [[gnu::always_inline]] inline void WorkOutOneAfter(const Move& move, int base, bool white, bool quietBelow,
                                                       int* __restrict half, int* __restrict after) const;
    // childHalfUnits and afterEval of the moves of list at places begin to end.
    // quietBelow: no quiet move can be above alpha (QuietMovesNotAbove), so
    // a quiet move only gets kNotAbove as its afterEval.
    [[gnu::always_inline]] inline void WorkOutAfter(const MoveList& list, int begin, int end,
                                                    bool quietBelow = false);
    // WorkOutAfter from filled on, up to the first move not at place skip
    // whose evaluation after it is above alpha: answers its place or -1;
    // filled is then past it, or at the end.
    [[gnu::always_inline]] inline int WorkOutAfterUntilAbove(const MoveList& list, int& filled, int alpha,
                                                             int skip, bool quietBelow);
    // Whether no quiet move (no capture, promotion, en passant or castling)
    // of the node at ply can have an evaluation after it above alpha: a quiet
    // move changes the evaluation by its piece's table entries alone, by
    // quietGainBound half units at most.
    bool QuietMovesNotAbove(int alpha) const;
    // The full-width node at depth 1 out of check (not the root, not held):
    // when the first move of the order is a capture or promotion alone at
    // the top, it is found from the capture list and tried first, and the
    // whole list is generated only if it does not cut off.
    int FrontierNode(int alpha, int beta);
    // Bumps a history entry; historyMax follows.
    void RaiseHistory(const Move& move, int by);
    // How many moves of the node at ply, not handed out (handed may be
    // nullptr: none), have an evaluation after them above alpha.
    int MovesAbove(int count, const unsigned char* handed, int alpha) const;
    // Counts as nodes the legal moves of list not handed out (handed may be
    // nullptr), each a child that answers from its evaluation (LeafChild
    // without the answer); true when there was one.
    bool CountLeafChildren(const MoveList& list, const unsigned char* handed);
    // checkIncremental's comparison for a child that is not made: makes it.
    void CheckLeafEval(const Move& move);
    // Where list holds the previous iteration's move at this ply, or -1.
    int PVIndex(const MoveList& list) const;
    // This ply's line: move, then the line of the ply below.
    void RecordLine(const Move& move);

    // Twice the value (base plus table) of each piece on each board index,
    // [colour][kind p n b r q k, then a row of zeros for no piece][index],
    // positive for both colours: the evaluation adds halves exactly in
    // integers.
    std::int32_t halfUnits[2][7][128]{};
    // Rows of halfUnits by colour and kind letter: of a moving piece (nullptr
    // for a letter that is no kind) and of a piece taken ('\0', nothing taken,
    // the row of zeros).
    const std::int32_t* moverRows[2][256];
    const std::int32_t* takenRows[2][256];
    // The most a quiet move raises the evaluation for its side, in half
    // units: the largest spread of a row of halfUnits.
    int quietGainBound = 0;

    std::thread worker;
    // Clock values shared with the worker: white's and black's seconds left.
    std::atomic<float> clockWhite{0.0f};
    std::atomic<float> clockBlack{0.0f};
    // Settings read by the worker, taken on the main thread when a search starts.
    bool unlimited = true;  // no clock
    int qsearchLimit = 0;
    // The budget measured in real time from ownClockStart (SearchHere's
    // ownClock), read every kOwnClockEvery time tests.
    bool ownClock = false;
    std::chrono::steady_clock::time_point ownClockStart{};
    unsigned ownClockCount = 0;
    static constexpr unsigned kOwnClockEvery = 256;
    bool searchStopped = false;
    Move rootFirstLegal{};
    // WhiteHalfUnits() of the node at each ply of the current path.
    int evalStack[MaxPly + 1]{};
    std::mt19937 random{std::random_device{}()};
    std::mutex holdMutex;
    std::condition_variable holdChanged;
    bool holdArmed = false;   // guarded by holdMutex
    bool holdWaiting = false; // guarded by holdMutex: the worker waits at the hold
    // Taken from holdArmed before the worker starts; the worker's own afterwards.
    bool holdThisSearch = false;

    // Scores and SortPV of list into keys; answers the count.
    int OrderMoves(const MoveList& list, SortKey* keys);
    // ValuedMove::Score of m.
    [[gnu::always_inline]] inline int OrderScore(const Move& m) const;
    // Hands out the moves of a scored list in the order of the sorted list
    // tried from its end, sorting only when a cutoff has not come early.
    // A part of a key list still to be sorted.
    struct SortRange {
        int low;
        int high;
    };
    // Every range waiting holds two keys or more, and they do not overlap.
    static constexpr std::size_t kMaxSortRanges = MoveList::Capacity / 2 + 1;
    struct MovePicker {
        static constexpr int kPeel = 2;
        SortKey* keys;
        int count;
        int* scratch;
        SortRange* pending;
        int pendingCount = 0;
        int taken = 0;
        bool sorted = false;
        // Moves handed out before this many are looked for alone at the top.
        int peelLimit = kPeel;
        int peeled[kPeel]{};
        MovePicker(SortKey* k, int n, int* s, SortRange* r) : keys(k), count(n), scratch(s), pending(r) {}
        // The first move handed out already: index, the highest score, alone.
        void FirstHandedOut(int index) { peeled[taken++] = index; }
        // The highest score is more than one move's: the top needs the sort.
        void TopShared() { peelLimit = taken; }
        // Index in the generated list of the next move, or -1 after the last.
        int Next();
    };

    // Per ply: the generated list and its ordering keys; no allocation per node.
    MoveList genList[MaxPly + 1];
    // Per ply, by place in the list, for CaptureChildren: the child's
    // WhiteHalfUnits(), the evaluation after the move for the side moving
    // (truncated, as the child's stand-pat sees it, negated), and whether the
    // move has been handed out.
    int childHalfUnits[MaxPly + 1][MoveList::Capacity];
    int afterEval[MaxPly + 1][MoveList::Capacity];
    unsigned char handedOut[MaxPly + 1][MoveList::Capacity];
    SortKey keyStack[MaxPly + 1][MoveList::Capacity];
    int sortScratch[MoveList::Capacity];
    SortRange rangeStack[MaxPly + 1][kMaxSortRanges];
};
