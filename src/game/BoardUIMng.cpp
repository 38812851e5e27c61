// BoardUIMng: the scene object, starting games, resuming the saved one, and
// the entry points of the board view.
#include "game/BoardUIMng.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "ai/ChessAIMng.h"
#include "context/ChessMngBackup.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Invariant.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "game/Config.h"
#include "game/GamePageMng.h"
#include "game/GameScene.h"
#include "game/MoveLogCtrl.h"
#include "game/BoardUIMngShared.h"
#include "game/PieceUI.h"
#include "localization/LanguageService.h"
#include "localization/TextFormat.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelType.h"
#include "panelcore/PanelUIMng.h"
#include "resources/AudioMng.h"
#include "resources/Res.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/ChessMngSnapshot.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"
#include "storage/SnapshotCheck.h"

using namespace boardui;

BoardUIMng* BoardUIMng::instance = nullptr;

BoardUIMng::BoardUIMng() : BoardUIMng(Nodes{}, AppContext::Current()) {}

BoardUIMng::BoardUIMng(const Nodes& nodes) : BoardUIMng(nodes, AppContext::Current()) {}

BoardUIMng::BoardUIMng(const Nodes& nodes, AppContext& context)
    : nodes_(nodes),
      context_(&context),
      chessMng(&context.Chess()),
      session_(context.Chess(), context.Data(), context.Player(), context.Store()),
      strips_(nodes_, context, session_, [this] { return review_.KeptGame().has_value(); }),
      view_(*this, nodes_, context, session_, strips_),
      input_(context, view_, [this](const Move& move) { ShowMove(move); },
             [this](const Move& move) { Panels().Show(PanelType::PromotionPanel, move); }),
      saves_(*this, context, session_, turns_,
             [this](const std::string& notice) { Panels().Show(PanelType::AlertPanel, notice); }),
      turns_(*this, context, session_, view_, strips_, saves_, [this] { return Reviewing(); }),
      review_(*this, nodes_, context, session_, view_, strips_, turns_, saves_,
              {[this] { return isInit_; }, [this] { Init(); },
               [this](int dif, bool isWhite, int timer, int addTime, bool isOnePlayer) {
                   StartNewGame(dif, isWhite, timer, addTime, isOnePlayer);
               },
               [this](const std::string& fen) { return StartChallengeGame(fen); }}) {}

BoardUIMng::~BoardUIMng() {
    if (instance == this) instance = nullptr;
}

BoardUIMng& BoardUIMng::Instance() {
    if (!instance) eng::NoneInstalled("BoardUIMng");
    return *instance;
}

PanelUIMng& BoardUIMng::Panels() const { return HandedIn(panels_, "the PanelUIMng of BoardUIMng"); }

GamePageMng& BoardUIMng::Page() const { return HandedIn(page_, "the GamePageMng of BoardUIMng"); }

// ---------------------------------------------------------------- scene object

void BoardUIMng::Awake() {
    instance = this;
    // A write that ends after its save returned (the browser's) is reported
    // like one that ended at once.
    context_->Store().OnLateResult([](const std::string& error) {
        if (instance) instance->saves_.ReportSave(error);
    });
    PlayerData::Increment(Players().launchCount);
    strips_.MakeIconSpins();
}

void BoardUIMng::Start() {
    thinkingText_ = Language().GetFromFile("Game", "Game.Thinking", "Thinking…");
    hintText_ = Language().GetFromFile("Game", "Game.HintThinking", "Finding a hint…");
    if (AdManager::instance) AdManager::instance->ShowBanner();
    Data().ApplyFirstStart(context_->Store());
    if (eng::Node* fade = nodes_.Fade) {
        fade->SetActive(true);
        eng::Tweens::Fade(fade, 0, 3.0f)->OnComplete([fade] { fade->SetActive(false); });
    }
}

void BoardUIMng::Update() {
    UpdateTimer(eng::Time::deltaTime);
    if (review_.Review().Active()) review_.ReviewKeys();
    view_.ApplyDrawOrder();
    if (nodes_.ThinkingMark) {
        bool searching = AI().thinking.load(std::memory_order_acquire) &&
                         Data().GameState == GameState::Playing;
        if (nodes_.ThinkingMark->activeSelf() != searching) {
            nodes_.ThinkingMark->SetActive(searching);
            // The same mark tells a hint search from the computer's own.
            if (searching) SetText(nodes_.ThinkingMark->GetChild(0), turns_.HintThinking() ? hintText_ : thinkingText_);
        }
    }
}

void BoardUIMng::OnApplicationPause(bool paused) {
    GameData& gd = Data();
    if (paused) {
        gameStateForPause_ = gd.GameState;
        saves_.StartDataSave(true);
        return;
    }
    gd.GameState = gameStateForPause_;
    // The game goes on after a pause at its starting position: it goes back
    // into the statistics that the save took it off.
    session_.RecountAfterPause();
    // A search that the pause stopped starts again, so the game goes on.
    if (gd.GameState != GameState::Playing) {
        turns_.DropInterruptedSearch();
        return;
    }
    turns_.ResumeInterruptedSearch();
}

void BoardUIMng::OnApplicationQuit() { saves_.StartDataSave(true); }

void BoardUIMng::OnDestroy() {
    turns_.StopSearchNow();
}

// ---------------------------------------------------------------- set-up

void BoardUIMng::Init() {
    if (isInit_) return;
    isInit_ = true;
    view_.ResetPool();
    strips_.ForgetLastMoves();
    UpdateLogUIRes();
    view_.ApplyColumnLayout();
    view_.MakePool(input_);
    review_.BindBar();
}

void BoardUIMng::StartNewGame(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer) {
    Init();
    saves_.FlushMoveSave();
    turns_.StopSearchNow();
    turns_.CancelTurnTasks();
    StopReview();
    Page().DeleteAllLog();
    session_.BeginNewGame(dif, isWhite, timer, addTime, isOnePlayer);
    GameInit();
    ChangePlayer();
}

bool BoardUIMng::StartCustomizedGame(const std::string& fen, const std::vector<Move>& moves) {
    return StartFromPosition(fen, moves, [this, &fen] { return session_.BeginCustomizedGame(fen); });
}

bool BoardUIMng::StartPositionGame(const std::string& fen, const std::vector<Move>& moves, bool isOnePlayer,
                                   int dif, bool isWhite) {
    return StartFromPosition(fen, moves, [&] { return session_.BeginPositionGame(fen, isOnePlayer, dif, isWhite); });
}

bool BoardUIMng::StartFromPosition(const std::string& fen, const std::vector<Move>& moves,
                                   const std::function<bool()>& begin) {
    std::string reason;
    if (!ChessMng::CheckFenValid(fen, &reason)) {
        eng::Log::Error("custom position refused: " + reason);
        return false;
    }
    if (!GameSession::MovesReplay(fen, moves)) return false;
    Init();
    saves_.FlushMoveSave();
    turns_.StopSearchNow();
    turns_.CancelTurnTasks();
    StopReview();
    Page().DeleteAllLog();
    if (!begin()) return false;
    // The pasted game's moves: made on the engine and written to the log as
    // if played; the board is laid out from the position after them.
    session_.ReplayMoves(moves, [this](const Move& m) { ShowGameLog(m); });
    GameInit();
    session_.CountCapturedBy(moves);
    // A position that is already over (mate, stalemate, ...) goes straight to
    // the result instead of leaving a board on which nothing can move.
    if (CheckGameEnd()) return true;
    ChangePlayer();
    if (!moves.empty()) saves_.RequestMoveSave();  // the pasted moves are the game's too
    return true;
}

std::string BoardUIMng::PuzzleProblem(const std::string& fen) {
    auto& lang = LanguageService::Instance();
    std::string reason;
    if (!ChessMng::CheckFenValid(fen, &reason)) return reason;
    ChessMng position;
    if (!position.Load(fen)) return lang.GetFromFile("Screens", "Puzzles.Unreadable", "The position cannot be read.");
    if (position.CheckMate() || position.CheckStaleMate())
        return lang.GetFromFile("Screens", "Puzzles.Over", "The position is already over: no move can be made.");
    return "";
}

bool BoardUIMng::StartChallengeGame(const std::string& fen) {
    // Checked before anything changes, so that a bad puzzle keeps the game
    // and the saved game as they were.
    if (std::string problem = PuzzleProblem(fen); !problem.empty()) {
        eng::Log::Error("puzzle position refused: " + problem + ": " + fen);
        return false;
    }
    Init();
    saves_.FlushMoveSave();
    turns_.StopSearchNow();
    turns_.CancelTurnTasks();
    StopReview();
    if (!session_.BeginChallengeGame(fen)) return false;
    Page().DeleteAllLog();
    GameInit();
    ChangePlayer();
    return true;
}

void BoardUIMng::GameInit() {
    Init();
    // A slide still running from the last game would put its piece back into
    // that game's square once the new position is laid out: finish it first.
    StopShakeAll(false, false);
    ClearChessBoard();
    ClearRange();
    InitTimer();
    InitGameInfo();
    InitChessPiece();
    StopShakeAll(false, false);
    UpdateBoardMarks();
    turns_.ForgetHint();
    session_.ForgetEnd();
    PiecesBlock(true);
    const GameData& gd = Data();
    BoardRotate(gd.IsOnePlayer && !gd.PlayerColor());
}

void BoardUIMng::RefreshTexts() {
    GameSceneRefreshTexts(node() ? node()->parent() : nullptr, Language());
    if (isInit_) InitGameInfo();
}

// ---------------------------------------------------------------- saving and resuming

void BoardUIMng::StartDataSave() { saves_.StartDataSave(false); }

bool BoardUIMng::LoadGame() {
    Init();
    turns_.StopSearchNow();
    turns_.CancelTurnTasks();
    StopReview();
    session_.BeginResumedGame();  // counted when it first started
    GameData& gd = Data();
    gd.GameState = GameState::Playing;
    Page().DeleteAllLog();
    bool refused = false;
    try {
        LoadData(*chessMng, gd, [this](const Move& move, const std::string& label) { ShowGameLog(move, label); });
        // LoadData refuses a record that does not hold together by clearing
        // CanRestore and leaving the engine as it was: that old position must
        // not be played as if it were the saved game.
        refused = !gd.CanRestore;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("saved game cannot be read: ") + e.what());
        refused = true;
    }
    if (refused || !CheckSavedFen(chessMng->GenerateFEN())) {
        eng::Log::Error("saved game cannot be read: " + chessMng->GenerateFEN());
        Page().DeleteAllLog();
        gd.CanRestore = false;
        gd.GameState = GameState::GameStart;
        return false;
    }
    RewriteRestoredLog();
    GameInit();
    LoadCapturedDict();
    ChangePlayer();
    gd.CanRestore = false;
    if (!gd.IsOnePlayer && gd.IsFlip) FlipPiecesNow(turns_.IsWhiteMove());
    view_.ShakeIfInCheck();
    return true;
}

void BoardUIMng::RewriteRestoredLog() {
    // The restored entries were written against the final position, so their
    // check marks describe it rather than the position each move made. Replay
    // the game on a copy of the engine and write each text as it was played.
    const auto& entries = Page().Entries();
    if (entries.size() != chessMng->History.size()) return;
    // An engine of its own with the same position, repetition table and
    // undo records, taken back to the start.
    auto replay = std::make_unique<ChessMng>();
    if (!replay->Restore(chessMng->GenerateFEN(), chessMng->CurrentHash, chessMng->GetHashDicttoString(),
                         chessMng->History))
        return;
    try {
        while (!replay->History.empty()) replay->UndoMove();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("move log of the saved game kept as read: ") + e.what());
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Move& move = chessMng->History[i].move;
        replay->ExecuteMove(move, false);
        std::string text = replay->MoveToSan(move);
        if (!text.empty() && std::string("BKNPQR").find(text[0]) != std::string::npos) text.erase(0, 1);
        entries[i]->SetText(text);
    }
}

// ---------------------------------------------------------------- the board view's entry points

void BoardUIMng::ChangeTheme() {
    UpdateUIRes();
    // The log's pictures are read from the engine's history: under review it
    // holds the whole game meanwhile, then the move shown again.
    review_.RedrawWholeGame([this] { UpdateLogUIRes(); });
}

void BoardUIMng::UpdateLogUIRes() {
    strips_.ApplyTheme();
    Page().UpdateLogUI();
}

std::string BoardUIMng::GetPieceUIPath(char pieceType, bool isWhite) const {
    return Res::GetPieceUIPath(Data().Theme, pieceType, isWhite);
}

bool BoardUIMng::CanFlipBoard() const { return session_.CanFlipBoard(); }

void BoardUIMng::FlipBoard() {
    if (!CanFlipBoard()) return;
    BoardRotate(!BoardRotated());
}
