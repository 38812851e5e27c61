#include "game/BoardUIMng.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "ai/ChessAIMng.h"
#include "ai/ChessMngBackup.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "game/Config.h"
#include "game/GamePageMng.h"
#include "game/GameScene.h"
#include "game/MoveLogCtrl.h"
#include "game/PieceUI.h"
#include "localization/LanguageService.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelType.h"
#include "panelcore/PanelUIMng.h"
#include "resources/AudioMng.h"
#include "resources/Res.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/ChessMngSnapshot.h"
#include "storage/GameData.h"
#include "storage/GameLogHook.h"
#include "storage/PlayerData.h"

namespace {

const eng::Color kSelectColor{227 / 255.0f, 174 / 255.0f, 0 / 255.0f, 255 / 255.0f};
const eng::Color kMoveColor{0 / 255.0f, 146 / 255.0f, 146 / 255.0f, 160 / 255.0f};
const eng::Color kNoTint{1, 1, 1, 0};

std::string UiText(const std::string& key, const std::string& fallback) {
    return LanguageService::Instance().GetFromFile("UI", key, fallback);
}

bool Has(const Move& m, int type) { return Helper::CheckMoveType(m, type); }

char ColourCased(char type, bool white) {
    return white ? static_cast<char>(std::toupper(static_cast<unsigned char>(type)))
                 : static_cast<char>(std::tolower(static_cast<unsigned char>(type)));
}

}  // namespace

BoardUIMng* BoardUIMng::instance = nullptr;

BoardUIMng::BoardUIMng() = default;

BoardUIMng::BoardUIMng(const Nodes& nodes) : nodes_(nodes) {}

BoardUIMng::~BoardUIMng() {
    if (instance == this) instance = nullptr;
}

BoardUIMng& BoardUIMng::Instance() {
    if (!instance) AddGameScene(&eng::Engine::Instance().Root(), nullptr);
    return *instance;
}

// ---------------------------------------------------------------- scene object

void BoardUIMng::Awake() {
    instance = this;
    PlayerData::Instance().launchCount += 1;
    chessMng = &ChessMng::Instance();
    ShowGameLogHook() = [](const Move& move, const std::string& label) {
        if (instance) instance->ShowGameLog(move, label);
    };
    // The turn icons spin while their side is to move.
    auto build = [](eng::Node* icon) {
        eng::SequencePtr seq = eng::Tweens::NewSequence();
        if (!icon) return seq;
        seq->AppendInterval(0.2f);
        seq->Append(eng::Tweens::Rotate(icon, 180, 0.5f));
        seq->AppendInterval(0.2f);
        seq->Append(eng::Tweens::Rotate(icon, 360, 0.5f));
        seq->SetLoops(-1);
        seq->SetAutoKill(false);
        seq->SetTarget(nullptr);
        seq->Pause();
        return seq;
    };
    wRotate = build(nodes_.ShowPiece[0]);
    bRotate = build(nodes_.ShowPiece[1]);
}

void BoardUIMng::Start() {
    thinkingText_ = LanguageService::Instance().GetFromFile("Game", "Game.Thinking", "Thinking…");
    hintText_ = LanguageService::Instance().GetFromFile("Game", "Game.HintThinking", "Finding a hint…");
    if (AdManager::instance) AdManager::instance->ShowBanner();
    GameData::Instance().ApplyFirstStart();
    chessMng = &ChessMng::Instance();
    if (eng::Node* fade = nodes_.Fade) {
        fade->SetActive(true);
        eng::Tweens::Fade(fade, 0, 3.0f)->OnComplete([fade] { fade->SetActive(false); });
    }
}

void BoardUIMng::Update() {
    UpdateTimer(eng::Time::deltaTime);
    ApplyDrawOrder();
    if (nodes_.ThinkingMark) {
        bool searching = ChessAIMng::Instance().thinking.load(std::memory_order_acquire) &&
                         GameData::Instance().GameState == GameState::Playing;
        if (nodes_.ThinkingMark->activeSelf() != searching) {
            nodes_.ThinkingMark->SetActive(searching);
            // The same mark tells a hint search from the computer's own.
            if (searching) SetText(nodes_.ThinkingMark->GetChild(0), hintThinking_ ? hintText_ : thinkingText_);
        }
    }
}

void BoardUIMng::OnApplicationPause(bool paused) {
    GameData& gd = GameData::Instance();
    if (paused) {
        gameStateForPause_ = gd.GameState;
        StartTask(DataSave(true));
        return;
    }
    gd.GameState = gameStateForPause_;
    // The game goes on after a pause at its starting position: it goes back
    // into the statistics that the save took it off.
    session_.RecountAfterPause();
    // A search that the pause stopped starts again, so the game goes on.
    bool computer = std::exchange(resumeComputerTurn_, false);
    bool hint = std::exchange(resumeHint_, false);
    if (gd.GameState != GameState::Playing) return;
    if (computer && CheckComputerPlay() && !ComputerTurnPending()) {
        PiecesInactive();
        computerTask_ = StartTask(ComputerMove());
    } else if (hint) {
        GetHint();
    }
}

void BoardUIMng::OnApplicationQuit() { StartTask(DataSave(true)); }

void BoardUIMng::OnDestroy() {
    StopSearchNow();
    if (ShowGameLogHook() && instance == this) ShowGameLogHook() = nullptr;
}

// ---------------------------------------------------------------- set-up

void BoardUIMng::Init() {
    if (isInit_) return;
    isInit_ = true;
    pieceArr_.fill(nullptr);
    kings_.fill(nullptr);
    boardPiece_.fill(nullptr);
    moveDic_.clear();
    last2Move_ = {'k', 'k'};
    capturedPieceStack_.clear();
    session_.ClearCaptured();
    if (nodes_.chessBoardUI && nodes_.chessBoardUI->image()) {
        nodes_.chessBoardUI->image()->sprite =
            Res::GetSprite("ChessBoard", GameSceneBoardSpriteName(GameData::Instance().Theme));
    }
    UpdateLogUIRes();
    ApplyColumnLayout();
    for (int i = 0; i < 32; ++i) {
        eng::Node* n = eng::Node::Instantiate(*nodes_.pieceTemplate, nodes_.unusedPieces);
        n->name = "Piece" + std::to_string(i);
        PieceUI* p = n->GetSceneObject<PieceUI>();
        p->board = this;
        pieceArr_[i] = p;
        n->SetActive(false);
    }
    for (int i = 0; i < 64; ++i) {
        eng::Node* cell = nodes_.ChessGridTrans[i];
        if (!cell || !cell->button()) continue;
        cell->button()->RemoveAllListeners();
        cell->button()->AddListener([this, i] { ClickMovableGrid(i); });
    }
}

void BoardUIMng::StartNewGame(int dif, bool isWhite, int timer, int addTime, bool isOnePlayer) {
    Init();
    StopSearchNow();
    CancelTurnTasks();
    GamePageMng::Instance().DeleteAllLog();
    session_.BeginNewGame(dif, isWhite, timer, addTime, isOnePlayer);
    GameInit();
    ChangePlayer();
}

bool BoardUIMng::StartCustomizedGame(const std::string& fen) {
    std::string reason;
    if (!ChessMng::CheckFenValid(fen, &reason)) {
        eng::Log::Error("custom position refused: " + reason);
        return false;
    }
    Init();
    StopSearchNow();
    CancelTurnTasks();
    GamePageMng::Instance().DeleteAllLog();
    if (!session_.BeginCustomizedGame(fen)) return false;
    GameInit();
    // A position that is already over (mate, stalemate, ...) goes straight to
    // the result instead of leaving a board on which nothing can move.
    if (CheckGameEnd()) return true;
    ChangePlayer();
    return true;
}

void BoardUIMng::StartChallengeGame(const std::string& fen) {
    Init();
    StopSearchNow();
    CancelTurnTasks();
    if (!session_.BeginChallengeGame(fen)) return;
    GamePageMng::Instance().DeleteAllLog();
    GameInit();
    ChangePlayer();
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
    hintThinking_ = false;
    session_.ForgetEnd();
    PiecesBlock(true);
    const GameData& gd = GameData::Instance();
    BoardRotate(gd.IsOnePlayer && !gd.PlayerColor());
}

void BoardUIMng::InitGameInfo() {
    last2Move_ = {'k', 'k'};
    const GameData& gd = GameData::Instance();
    const std::string player = UiText("Play.Player", "Player");
    const std::string com = UiText("Play.COM", "Computer");
    auto show = [](eng::Node* n, bool on) {
        if (n) n->SetActive(on);
    };
    if (gd.IsChallenge) {
        SetText(nodes_.Player1, player);
        SetText(nodes_.Player2, com);
        show(nodes_.PvETransform, true);
        show(nodes_.PvPTransform, false);
        SetText(nodes_.ComLevel, UiText("Play.Challenge", "Challenge"));
        int id = gd.ChallengeID;
        int n = id < 200 ? id % 100 + 1 : id % 100 + 11;
        std::string kind = id < 200 ? UiText("Challenge.OneMoveDown", "One Move")
                                    : UiText("Challenge.TwoMoveDown", "Two Move");
        SetText(nodes_.LevelWinRate, "Lvl. " + std::to_string(n) + ": " + kind);
    } else if (!gd.IsOnePlayer) {
        SetText(nodes_.Player1, player + " 1");
        SetText(nodes_.Player2, player + " 2");
        show(nodes_.PvETransform, false);
        show(nodes_.PvPTransform, true);
    } else {
        bool white = gd.PlayerColor();
        SetText(nodes_.Player1, white ? player : com);
        SetText(nodes_.Player2, white ? com : player);
        show(nodes_.PvETransform, true);
        show(nodes_.PvPTransform, false);
        int d = gd.Difficulty();
        SetText(nodes_.ComLevel, UiText("Play.Level", "DIFFICULTY") + " " + std::to_string(d));
        const PlayerData& pd = PlayerData::Instance();
        int total = pd.P1LvTotalGame[d - 1];
        double rate = total == 0 ? 0.0 : static_cast<double>(pd.P1LvGameWon[d - 1]) / total;
        SetText(nodes_.LevelWinRate,
                UiText("Play.Win", "WIN") + " " + std::to_string(static_cast<int>(std::lround(rate * 100))) + "%");
    }
    ApplyStripLayout();
}

// ---------------------------------------------------------------- board view

void BoardUIMng::ClearChessBoard() {
    capturedPieceStack_.clear();
    session_.ClearCaptured();
    for (int i = 0; i < 64; ++i) {
        if (PieceUI* p = boardPiece_[i]) {
            p->InGame = false;
            p->mTransform->SetActive(false);
        }
        boardPiece_[i] = nullptr;
    }
}

void BoardUIMng::InitChessPiece() {
    int n = 0;
    for (int index = 0; index < 128 && n < 32; ++index) {
        if (index & 0x88) continue;
        const Piece& piece = chessMng->Board[index];
        if (!piece) continue;
        PieceUI* p = pieceArr_[n++];
        p->Init(piece.Type, index, piece.Color);
        if (piece.Type == 'k') kings_[piece.Color ? 0 : 1] = p;
    }
    for (int i = n; i < 32; ++i) {
        pieceArr_[i]->Unused();
        capturedPieceStack_.push_back(pieceArr_[i]);
    }
}

void BoardUIMng::UpdatePiece(PieceUI* piece, int index) {
    piece->Index = index;
    int view = Helper::Index128ToUIBoard(index);
    boardPiece_[view] = nullptr;
    boardPiece_[view] = piece;
}

void BoardUIMng::PlaceInCell(PieceUI* piece, int viewIndex) {
    piece->mTransform->SetParent(nodes_.ChessGridTrans[viewIndex], true);
    piece->mTransform->anchoredPosition = {0, 0};
}

void BoardUIMng::ChangeTheme() {
    UpdateUIRes();
    UpdateLogUIRes();
}

void BoardUIMng::UpdateUIRes() {
    if (nodes_.chessBoardUI && nodes_.chessBoardUI->image()) {
        nodes_.chessBoardUI->image()->sprite =
            Res::GetSprite("ChessBoard", GameSceneBoardSpriteName(GameData::Instance().Theme));
    }
    GameSceneApplyTheme(nodes_, GameData::Instance().Theme, isColumnRotated_);
    for (PieceUI* p : pieceArr_) {
        if (p) p->UpdateUI(p->pieceType);
    }
}

void BoardUIMng::UpdateLogUIRes() {
    UpdateIcons();
    bool is3D = GameData::Instance().IsTheme3D();
    for (int i = 0; i < 10; ++i) {
        eng::Node* slot = nodes_.CapturedUIArr[i];
        if (!slot || !slot->image()) continue;
        slot->image()->sprite = Res::GetSprite("ChessPiece", GetPieceUIPath(TypeIndex[i], i >= 5));
        slot->sizeDelta = is3D ? eng::Vec2{32, 64} : eng::Vec2{48, 48};
    }
    GamePageMng::Instance().UpdateLogUI();
}

void BoardUIMng::UpdateIcons() {
    bool is3D = GameData::Instance().IsTheme3D();
    for (int side = 0; side < 2; ++side) {
        eng::Node* icon = nodes_.ShowPiece[side];
        if (!icon) continue;
        if (icon->image()) icon->image()->sprite = Res::GetSprite("ChessPiece", GetPieceUIPath(last2Move_[side], side == 0));
        icon->sizeDelta = is3D ? eng::Vec2{36, 72} : eng::Vec2{60, 60};
    }
}

std::string BoardUIMng::GetPieceUIPath(char pieceType, bool isWhite) const {
    return Res::GetPieceUIPath(pieceType, isWhite);
}

bool BoardUIMng::BoardRotated() const {
    return nodes_.BoardGroup && std::fabs(nodes_.BoardGroup->rotation - 180.0f) < 1.0f;
}

void BoardUIMng::BoardRotate(bool isRotate) {
    if (nodes_.BoardGroup) nodes_.BoardGroup->rotation = isRotate ? 180.0f : 0.0f;
    if (nodes_.CoordGroup) nodes_.CoordGroup->rotation = 0;
    for (PieceUI* p : pieceArr_) {
        if (p) p->mTransform->SetWorldRotation(0);
    }
    if (isRotate != isColumnRotated_) ChangeColumnOrder();
    ApplyStripLayout();
    ApplyDrawOrder();
}

void BoardUIMng::ApplyDrawOrder() {
    if (!nodes_.BoardGroup) return;
    // The pieces stand upright towards rank 8 when their turn relative to the
    // board is 0 (white's view), towards rank 1 when it is 180 degrees.
    float pieceTurn = 0;
    for (PieceUI* p : pieceArr_) {
        if (p) {
            pieceTurn = p->mTransform->WorldRotation();
            break;
        }
    }
    float relative = std::fmod(std::fabs(pieceTurn - nodes_.BoardGroup->rotation) + 360.0f, 360.0f);
    int order = relative > 90.0f && relative < 270.0f ? 1 : 0;
    if (order == drawOrder_) return;
    drawOrder_ = order;
    // Cells are in file order already; within a file the far ranks go first.
    int position = 0;
    for (int file = 0; file < 8; ++file) {
        for (int k = 0; k < 8; ++k) {
            int rank = order == 0 ? 7 - k : k;
            eng::Node* cell = nodes_.ChessGridTrans[file * 8 + rank];
            if (cell) cell->SetSiblingIndex(position++);
        }
    }
}

void BoardUIMng::ChangeColumnOrder() {
    isColumnRotated_ = !isColumnRotated_;
    eng::Log::Warning("ChangeColumnOrder");
    for (eng::Node* column : nodes_.BoardColumn) {
        if (!column) continue;
        std::vector<eng::Node*> stack;
        for (int i = 0; i < 8 && column->childCount() > 0; ++i) {
            eng::Node* child = column->GetChild(0);
            stack.push_back(child);
            child->SetParent(nodes_.SelectTransform, true);
        }
        while (!stack.empty()) {
            stack.back()->SetParent(column, true);
            stack.pop_back();
        }
    }
    ApplyColumnLayout();
}

void BoardUIMng::ApplyColumnLayout() {
    // The coordinate labels follow their containers' child order: the files
    // along the bottom edge from left to right, the ranks up the left edge.
    for (size_t c = 0; c < nodes_.BoardColumn.size(); ++c) {
        eng::Node* column = nodes_.BoardColumn[c];
        if (!column) continue;
        for (size_t i = 0; i < column->childCount(); ++i) {
            eng::Node* label = column->GetChild(i);
            float along = 90.0f * static_cast<float>(i);
            label->anchoredPosition = c == 0 ? eng::Vec2{along + 76, 17} : eng::Vec2{14, along + 73};
            label->rotation = 0;
        }
    }
    GameSceneApplyTheme(nodes_, GameData::Instance().Theme, isColumnRotated_);
}

void BoardUIMng::ApplyStripLayout() {
    // The side seen at the bottom of the board has its strip under it.
    bool blackBelow = BoardRotated();
    for (int side = 0; side < 2; ++side) {
        eng::Node* strip = nodes_.Strips[side];
        if (!strip) continue;
        bool below = (side == 0) != blackBelow;
        strip->anchoredPosition.y = nodes_.StripY[below ? 1 : 0];
    }
}

eng::Task BoardUIMng::FlipPieces(bool isWhite) {
    co_await eng::WaitForSeconds(MoveTime);
    FlipPiecesNow(isWhite);
}

void BoardUIMng::FlipPiecesNow(bool isWhite) {
    float angle = isWhite ? 0.0f : 180.0f;
    for (PieceUI* p : pieceArr_) {
        if (p) p->mTransform->SetWorldRotation(angle);
    }
    // The coordinates face the player to move as well.
    if (nodes_.CoordGroup) nodes_.CoordGroup->rotation = angle;
    ApplyDrawOrder();
}

void BoardUIMng::PiecesInactive() {
    for (PieceUI* p : pieceArr_) {
        if (p) p->SetActive(false);
    }
    StopRotate();
}

void BoardUIMng::PiecesBlock(bool isBlock) {
    for (PieceUI* p : pieceArr_) {
        if (p) p->SetRayBlock(isBlock);
    }
}

void BoardUIMng::StopRotate() {
    if (wRotate) wRotate->Pause();
    if (bRotate) bRotate->Pause();
    for (eng::Node* icon : nodes_.ShowPiece) {
        if (icon) icon->rotation = 0;
    }
}

void BoardUIMng::RotateIcon(bool color) {
    StopRotate();
    const auto& history = chessMng->History;
    int side = color ? 0 : 1, other = 1 - side;
    if (history.empty()) {
        last2Move_ = {'k', 'k'};
    } else {
        last2Move_[other] = history.back().move.Piece;
        last2Move_[side] = history.size() > 1 ? history[history.size() - 2].move.Piece : 'k';
    }
    UpdateIcons();
    eng::SequencePtr& seq = color ? wRotate : bRotate;
    if (seq) {
        seq->Restart();
        if (!iconRotate_) seq->Pause();
    }
    for (int s = 0; s < 2; ++s) {
        if (nodes_.ClockFrames[s]) nodes_.ClockFrames[s]->SetActive(s == side);
    }
    ShowTimer(true);
    ShowTimer(false);
}

void BoardUIMng::CheckIconRotate(bool isStart) {
    if (isStart == iconRotate_) return;
    iconRotate_ = isStart;
    // The side that was handed the turn: during a search the engine's Turn
    // belongs to the search.
    eng::SequencePtr& seq = isWhiteMove_ ? wRotate : bRotate;
    if (!seq) return;
    if (isStart) seq->Play();
    else seq->Pause();
}

// ---------------------------------------------------------------- move input

void BoardUIMng::ShowMove(PieceUI* piece) {
    if (!piece || ChessAIMng::Instance().thinking.load(std::memory_order_acquire)) return;
    if (GameData::Instance().GameState != GameState::Playing) return;
    int view = Helper::Index128ToUIBoard(piece->Index);
    PieceUI* first = nullptr;
    if (eng::Node* cell = nodes_.ChessGridTrans[view]; cell && cell->childCount() > 0) {
        first = cell->GetChild(0)->GetSceneObject<PieceUI>();
    }
    ShowRangeInBoard(chessMng->GetMove(true, piece->Index).ToVector());
    selectPiece_ = first ? first : piece;
    ShowSelect(piece->Column(), piece->Row());
}

void BoardUIMng::ToSelectStorage(PieceUI* piece) {
    piece->mTransform->SetParent(nodes_.SelectTransform, true);
}

void BoardUIMng::ClickMovableGrid(int index) {
    if (ChessAIMng::Instance().thinking.load(std::memory_order_acquire)) return;
    auto it = moveDic_.find(index);
    if (it != moveDic_.end()) {
        Move move = it->second;
        if (Has(move, MoveType::Promotion)) {
            PanelUIMng::Instance().Show(PanelType::PromotionPanel, move);
            return;
        }
        ShowMove(move);
        ClearRange();
        return;
    }
    PieceUI* p = selectPiece_;
    if (!p) return;
    eng::Node* home = nodes_.ChessGridTrans[Helper::Index128ToUIBoard(p->Index)];
    eng::Node* target = nodes_.ChessGridTrans[index];
    ToSelectStorage(p);
    eng::Tweens::Move(p->mTransform, target->Position(), MoveTime * 0.5f)->OnComplete([this, p, home] {
        PlaySound(SoundType::MoveError);
        eng::Tweens::Move(p->mTransform, home->Position(), PieceUI::ReleaseTime * 0.5f)->OnComplete([p, home] {
            p->mTransform->SetParent(home, true);
            p->mTransform->anchoredPosition = {0, 0};
        });
    });
}

// ---------------------------------------------------------------- playing moves

void BoardUIMng::ShowMove(const Move& move) {
    chessMng->ExecuteMove(move, false);
    StopShakeAll(true, false);
    int target = Helper::Index128ToUIBoard(move.to);
    PieceUI* movePiece = boardPiece_[Helper::Index128ToUIBoard(move.from)];
    eng::Node* targetCell = nodes_.ChessGridTrans[target];
    if (Has(move, MoveType::Capture)) CheckChessEat(target);
    if (Has(move, MoveType::EnPassant)) {
        CheckChessEat(Helper::Index128ToUIBoard(move.color ? move.to - 16 : move.to + 16));
    }
    if (movePiece) {
        if (Has(move, MoveType::Promotion)) movePiece->pieceType = move.promotion;
        ToSelectStorage(movePiece);
        bool promote = Has(move, MoveType::Promotion);
        char promotion = move.promotion;
        eng::Tweens::Move(movePiece->mTransform, targetCell->Position(), MoveTime)
            ->OnComplete([movePiece, targetCell, promote, promotion] {
                movePiece->mTransform->SetParent(targetCell, true);
                movePiece->mTransform->anchoredPosition = {0, 0};
                if (promote) movePiece->UpdateUI(promotion);
            });
        UpdatePiece(movePiece, move.to);
    } else {
        eng::Log::Error("no piece on " + Helper::GetAlge(move.from) + " in the board view");
    }
    if (Has(move, MoveType::KSideCastle | MoveType::QSideCastle)) {
        const auto [rookFrom, rookTo] = Helper::CastlingRookSquares(move.to, Has(move, MoveType::KSideCastle));
        PieceUI* rook = boardPiece_[Helper::Index128ToUIBoard(rookFrom)];
        eng::Node* dest = nodes_.ChessGridTrans[Helper::Index128ToUIBoard(rookTo)];
        if (rook) {
            eng::Tweens::Move(rook->mTransform, dest->Position(), 0)
                ->SetDelay(MoveTime)
                ->OnComplete([rook, dest] {
                    rook->mTransform->SetParent(dest, true);
                    rook->mTransform->anchoredPosition = {0, 0};
                });
            UpdatePiece(rook, rookTo);
        }
    }
    PlayMoveSound(move);
    ShowGameLog(move);
    ClearRange();
    UpdateBoardMarks();
    if (CheckGameEnd()) {
        PiecesInactive();
        return;
    }
    ChangePlayer();
    AdjustTimer(true);
    if (chessMng->CheckKingAttacked(chessMng->Turn)) StartTask(ShowShake(chessMng->Turn));
}

void BoardUIMng::UndoShowMove(const Move& move) {
    StopShakeAll(true, true);
    PieceUI* p = boardPiece_[Helper::Index128ToUIBoard(move.to)];
    if (Has(move, MoveType::Capture)) ResumeEatenPiece(move.to, move.CapturePiece);
    if (Has(move, MoveType::EnPassant)) {
        ResumeEatenPiece(move.color ? move.to - 16 : move.to + 16, move.CapturePiece);
    }
    if (p) {
        PlaceInCell(p, Helper::Index128ToUIBoard(move.from));
        if (Has(move, MoveType::Promotion)) p->UpdateUI('p');
        UpdatePiece(p, move.from);
    } else {
        eng::Log::Error("no piece on " + Helper::GetAlge(move.to) + " in the board view");
    }
    if (Has(move, MoveType::KSideCastle | MoveType::QSideCastle)) {
        const auto [rookHome, rookAt] = Helper::CastlingRookSquares(move.to, Has(move, MoveType::KSideCastle));
        if (PieceUI* rook = boardPiece_[Helper::Index128ToUIBoard(rookAt)]) {
            PlaceInCell(rook, Helper::Index128ToUIBoard(rookHome));
            UpdatePiece(rook, rookHome);
        }
    }
    GamePageMng::Instance().DeleteLastLog();
    UpdateBoardMarks();
    if (chessMng->CheckKingAttacked(chessMng->Turn)) StartTask(ShowShake(chessMng->Turn));
    AdjustTimer(false);
}

void BoardUIMng::ChangePlayer() {
    const GameData& gd = GameData::Instance();
    if (gd.GameState != GameState::Playing) return;
    isWhiteMove_ = chessMng->Turn;
    if (!gd.IsOnePlayer && gd.IsFlip) {
        if (flipTask_) StopTask(flipTask_);
        flipTask_ = StartTask(FlipPieces(isWhiteMove_));
        // The coordinates read from black's side exactly while black is to
        // move, also after a take-back to the start and after a resume.
        if (isColumnRotated_ == isWhiteMove_) ChangeColumnOrder();
    }
    if (CheckComputerPlay()) {
        PiecesInactive();
        if (!ComputerTurnPending()) computerTask_ = StartTask(ComputerMove());
    } else {
        for (PieceUI* p : pieceArr_) {
            if (p) p->SetActive(p->IsWhite == isWhiteMove_);
        }
    }
    RotateIcon(isWhiteMove_);
    UpdateCapturedLog();
}

bool BoardUIMng::CheckComputerPlay() const {
    const GameData& gd = GameData::Instance();
    return gd.IsOnePlayer && gd.PlayerColor() != chessMng->Turn;
}

void BoardUIMng::PlayMoveSound(const Move& move) {
    if (Has(move, MoveType::Promotion)) PlaySound(SoundType::MovePromote);
    else if (Has(move, MoveType::Capture)) PlaySound(SoundType::MoveCapture);
    else PlaySound(SoundType::Move);
}

void BoardUIMng::PlaySound(SoundType sound) {
    try {
        AudioMng::Instance().PlayOneShot(sound);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("sound: ") + e.what());
    }
}

float BoardUIMng::BudgetSeconds() const {
    return session_.BudgetSeconds(isWhiteMove_);
}

eng::Task BoardUIMng::ComputerMove() {
    co_await eng::WaitForSeconds(MoveTime);
    if (GameData::Instance().GameState != GameState::Playing || !CheckComputerPlay()) co_return;
    ChessAIMng& ai = ChessAIMng::Instance();
    if (ai.thinking.load(std::memory_order_acquire)) co_return;  // never two searches at once
    ai.ForceQuit.store(false, std::memory_order_release);
    ai.GetMove(BudgetSeconds(), true);
    while (ai.thinking.load(std::memory_order_acquire)) {
        co_await eng::NextFrame();
        if (ai.ForceQuit.load(std::memory_order_acquire)) co_return;
    }
    if (ai.ForceQuit.load(std::memory_order_acquire)) co_return;
    if (GameData::Instance().GameState != GameState::Playing) co_return;
    Move move = ai.resultMove;
    if (move.IsEmpty()) {
        // Waiting on would leave the game at the computer's turn for ever.
        RecoverFromFailedSearch();
        move = ai.FirstLegalInSearchOrder();
        if (move.IsEmpty()) {
            eng::Log::Error("the computer found no move");
            co_return;
        }
        eng::Log::Error("the search gave no move; the computer plays the first legal move " + move.ToString());
    }
    computerTask_ = {};
    ShowMove(move);
}

eng::Task BoardUIMng::ShowShake(bool isWhite) {
    PieceUI* king = kings_[isWhite ? 0 : 1];
    int generation = shakeGeneration_;
    co_await eng::WaitForSeconds(MoveTime + 0.05f);
    if (!king || generation != shakeGeneration_) co_return;
    // While a search runs the position is the search's; nothing has been
    // played since the check was seen, so it still holds.
    if (!ChessAIMng::Instance().thinking.load(std::memory_order_acquire) &&
        !chessMng->CheckKingAttacked(chessMng->Turn)) {
        co_return;
    }
    eng::Node* n = king->mTransform;
    float rest = n->rotation;
    n->anchoredPosition = {0, 0};
    n->rotation = rest - 3;
    eng::Tweens::Rotate(n, rest + 3, 0.05f)->SetLoops(-1, eng::LoopType::Yoyo)->SetEase(eng::Ease::Linear);
}

void BoardUIMng::StopShakeAll(bool checkFlip, bool isUndo) {
    ++shakeGeneration_;
    const GameData& gd = GameData::Instance();
    float angle = 0;
    if (!gd.IsOnePlayer && gd.IsFlip) angle = isUndo == chessMng->Turn ? 0.0f : 180.0f;
    for (PieceUI* p : pieceArr_) {
        if (!p) continue;
        // A completion may start a follow-up tween (the error slide's way back).
        for (int i = 0; i < 3 && eng::Tweens::Complete(p->mTransform) > 0; ++i) {
        }
        if (checkFlip) p->mTransform->SetWorldRotation(angle);
    }
}

// ---------------------------------------------------------------- move log

void BoardUIMng::ShowGameLog(const Move& move) {
    const GameData& gd = GameData::Instance();
    ShowGameLog(move, gd.CurPlayer() ? std::string() : std::to_string(gd.CurMove()));
}

void BoardUIMng::ShowGameLog(const Move& move, const std::string& moveIndex) {
    std::string log = chessMng->MoveToSan(move);
    if (Has(move, MoveType::Capture)) {
        GamePageMng::Instance().ShowLog(move.color, moveIndex, move.Piece, move.CapturePiece, log);
    } else {
        GamePageMng::Instance().ShowLog(move.color, moveIndex, move.Piece, log);
    }
}

// ---------------------------------------------------------------- square marking

void BoardUIMng::ResetCell(int viewIndex) {
    eng::Node* cell = nodes_.ChessGridTrans[viewIndex];
    if (!cell || !cell->image()) return;
    cell->image()->raycastTarget = false;
    cell->image()->color = kNoTint;
}

void BoardUIMng::ShowRangeInBoard(const std::vector<Move>& targets) {
    ClearRange();
    for (eng::Node* cell : nodes_.ChessGridTrans) {
        if (!cell) continue;
        if (cell->image()) cell->image()->raycastTarget = true;
        cell->tag = "BoardGrid_error";
    }
    bool tips = GameData::Instance().MoveTips;
    for (const Move& m : targets) {
        int key = Helper::Index128ToUIBoard(m.to);
        if (moveDic_.count(key)) continue;
        moveDic_.emplace(key, m);
        eng::Node* cell = nodes_.ChessGridTrans[key];
        if (!cell) continue;
        cell->tag = "BoardGrid";
        if (tips && cell->image()) cell->image()->color = kMoveColor;
    }
}

void BoardUIMng::ShowRangeInBoard(const Move& hint) {
    ClearRange();
    int from = Helper::Index128ToUIBoard(hint.from), to = Helper::Index128ToUIBoard(hint.to);
    if (nodes_.ChessGridTrans[from] && nodes_.ChessGridTrans[from]->image())
        nodes_.ChessGridTrans[from]->image()->color = kSelectColor;
    if (nodes_.ChessGridTrans[to] && nodes_.ChessGridTrans[to]->image())
        nodes_.ChessGridTrans[to]->image()->color = kMoveColor;
    hintSquares_ = std::make_pair(hint.from, hint.to);
}

void BoardUIMng::ShowSelect(int column, int row) {
    int view = column * 8 + row;
    if (view < 0 || view >= 64) return;
    if (eng::Node* cell = nodes_.ChessGridTrans[view]; cell && cell->image()) cell->image()->color = kSelectColor;
}

void BoardUIMng::UpdateBoardMarks() {
    const auto& history = chessMng->History;
    if (history.empty()) lastMove_.reset();
    else lastMove_ = std::make_pair(history.back().move.from, history.back().move.to);
    checkSquare_.reset();
    if (chessMng->CheckKingAttacked(chessMng->Turn)) {
        for (int index = 0; index < 128; ++index) {
            if (index & 0x88) continue;
            const Piece& piece = chessMng->Board[index];
            if (piece && piece.Type == 'k' && piece.Color == chessMng->Turn) checkSquare_ = index;
        }
    }
    // The marks sit where the cells of their squares sit, in the same turned
    // board, so they turn with it.
    auto place = [this](eng::Node* mark, std::optional<int> square) {
        if (!mark) return;
        eng::Node* cell = square ? nodes_.ChessGridTrans[Helper::Index128ToUIBoard(*square)] : nullptr;
        mark->SetActive(cell != nullptr);
        if (cell) mark->anchoredPosition = cell->anchoredPosition;
    };
    place(nodes_.LastMoveMarks[0], lastMove_ ? std::optional<int>(lastMove_->first) : std::nullopt);
    place(nodes_.LastMoveMarks[1], lastMove_ ? std::optional<int>(lastMove_->second) : std::nullopt);
    place(nodes_.CheckGlow, checkSquare_);
}

void BoardUIMng::ClearRange() {
    for (int i = 0; i < 64; ++i) ResetCell(i);
    moveDic_ = {};
    hintSquares_.reset();
    selectPiece_ = nullptr;
}

// ---------------------------------------------------------------- clocks

std::string BoardUIMng::FormatTimer(float seconds) {
    if (!(seconds > 0)) seconds = 0;
    int minutes = static_cast<int>(seconds / 60.0f);
    int rest = static_cast<int>(std::fmod(seconds, 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d : %02d", minutes, rest);
    return buf;
}

void BoardUIMng::ShowTimer(bool white) {
    const GameData& gd = GameData::Instance();
    eng::Node* field = white ? nodes_.TimerUI1 : nodes_.TimerUI2;
    float value = white ? gd.Timer1 : gd.Timer2;
    bool noClock = gd.TimerSetting() == 1;
    SetText(field, noClock ? std::string("——") : FormatTimer(value));
    if (field && field->text()) {
        // The clock of the side to move is bright, the other dimmed; the
        // running clock turns red in its last ten seconds.
        bool running = white == isWhiteMove_;
        const char* colour = !running ? "#A9B0C2" : (!noClock && value < 10.0f ? "#E5534B" : "#F3F4F7");
        field->text()->color = eng::Color::Hex(colour);
    }
}

void BoardUIMng::InitTimer() {
    ShowTimer(true);
    ShowTimer(false);
}

void BoardUIMng::UpdateTimer(float deltaTime) {
    GameData& gd = GameData::Instance();
    if (gd.GameState != GameState::Playing) return;
    bool inFront = PanelUIMng::Instance().CheckInPlayPanel();
    CheckIconRotate(inFront);
    if (!inFront || !session_.HasClocks()) return;
    session_.RunClock(isWhiteMove_, deltaTime);
    ShowTimer(isWhiteMove_);
    ChessAIMng& ai = ChessAIMng::Instance();
    if (ai.thinking.load(std::memory_order_acquire)) ai.SyncClock();
    if (gd.Timer1 <= 0 || gd.Timer2 <= 0) {
        // No computer move may follow: the search stops and its position is
        // put back before the game ends.
        StopSearchNow();
        CancelTurnTasks();
        (void)session_.ClockRanOut();  // both clocks held at zero
        ShowTimer(isWhiteMove_);
        // Counted like a mate of the side to move: a win for the player when
        // the computer's clock ran out, otherwise a loss (total only).
        session_.CountTimeOut();
        StartShowGameEnd(GameEndInfo::TimeOut);
    }
}

void BoardUIMng::AdjustTimer(bool add) {
    if (const std::optional<bool> white = session_.AdjustClock(add)) ShowTimer(*white);
}

// ---------------------------------------------------------------- hints, take-back

void BoardUIMng::GetHint() {
    const GameData& gd = GameData::Instance();
    if (gd.GameState != GameState::Playing) return;
    if (ChessAIMng::Instance().thinking.load(std::memory_order_acquire)) return;
    // One search at a time, and a hint only for a human to move: not during
    // the computer's turn (its pause included) nor during a take-back.
    if (hintThinking_ || ComputerTurnPending() || IsTaskRunning(undoTask_) || CheckComputerPlay()) return;
    hintTask_ = StartTask(TryGetMove());
}

eng::Task BoardUIMng::TryGetMove() {
    hintThinking_ = true;
    PiecesBlock(false);
    ChessAIMng& ai = ChessAIMng::Instance();
    ai.ForceQuit.store(false, std::memory_order_release);
    ai.GetMove(BudgetSeconds(), false);
    while (ai.thinking.load(std::memory_order_acquire)) co_await eng::NextFrame();
    RecoverFromFailedSearch();
    Move hint = ai.resultMove;
    if (!hint.IsEmpty()) ShowRangeInBoard(hint);
    hintThinking_ = false;
    PiecesBlock(true);
}

void BoardUIMng::RecoverFromFailedSearch() {
    ChessAIMng& ai = ChessAIMng::Instance();
    if (!ai.searchFailed) return;
    // The error left the position wherever the search was: put back the
    // one it started from.
    ai.RestoreFromBackup();
    ai.searchFailed = false;
}

void BoardUIMng::UndoOnePly() {
    try {
        Move m = chessMng->UndoMove();
        UndoShowMove(m);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("take-back failed: ") + e.what());
    }
}

void BoardUIMng::ClickUndo() {
    GameData& gd = GameData::Instance();
    if (IsTaskRunning(undoTask_)) return;
    if (gd.GameState == GameState::GameEnd) {
        gd.GameState = GameState::Playing;
        // The result screen that was about to open is not wanted any more.
        if (endTask_) StopTask(endTask_);
    }
    if (gd.GameState != GameState::Playing) return;
    ChessAIMng& ai = ChessAIMng::Instance();
    if (hintThinking_) {
        StopSearchNow();
        if (hintTask_) StopTask(hintTask_);
        hintThinking_ = false;
        PiecesBlock(true);
    }
    if (ai.thinking.load(std::memory_order_acquire)) {
        undoTask_ = StartTask(ComputeThinkingUndo());
        PlaySound(SoundType::Undo);
        return;
    }
    if (chessMng->History.empty()) return;
    // The computer's pause before it thinks: its turn is cancelled, so it
    // never plays for the side the take-back hands the move to.
    if (computerTask_) StopTask(computerTask_);
    computerTask_ = {};
    ClearRange();
    UndoOnePly();
    if (gd.IsOnePlayer && chessMng->Turn != gd.PlayerColor() && !chessMng->History.empty()) UndoOnePly();
    ChangePlayer();
    PlaySound(SoundType::Undo);
}

eng::Task BoardUIMng::ComputeThinkingUndo() {
    ChessAIMng& ai = ChessAIMng::Instance();
    if (ai.HistoryBackup.empty()) co_return;
    ai.ForceQuit.store(true, std::memory_order_release);
    eng::Log::Info(std::string("think: ") + (ai.thinking.load() ? "True" : "False"));
    if (computerTask_) StopTask(computerTask_);
    computerTask_ = {};
    // The search sees the flag at its next node; waiting for it here keeps
    // the clocks from running on while it winds down.
    ai.Join();
    ai.RestoreFromBackup();
    ai.ForceQuit.store(false, std::memory_order_release);
    if (!chessMng->History.empty()) {
        ClearRange();
        UndoOnePly();
        ChangePlayer();
    }
    AdjustTimer(true);
}

void BoardUIMng::StopSearchNow() {
    ChessAIMng& ai = ChessAIMng::Instance();
    if (!ai.thinking.load(std::memory_order_acquire)) return;
    ai.ForceQuit.store(true, std::memory_order_release);
    ai.Join();
    ai.RestoreFromBackup();
    ai.ForceQuit.store(false, std::memory_order_release);
}

void BoardUIMng::CancelTurnTasks() {
    if (computerTask_) StopTask(computerTask_);
    if (hintTask_) StopTask(hintTask_);
    if (undoTask_) StopTask(undoTask_);
    if (endTask_) StopTask(endTask_);
    computerTask_ = hintTask_ = undoTask_ = endTask_ = {};
    if (hintThinking_) {
        hintThinking_ = false;
        PiecesBlock(true);
    }
}

bool BoardUIMng::ComputerTurnPending() const { return computerTask_ && IsTaskRunning(computerTask_); }

bool BoardUIMng::Busy() const {
    return ChessAIMng::Instance().thinking.load(std::memory_order_acquire) || ComputerTurnPending() ||
           hintThinking_ || (undoTask_ && IsTaskRunning(undoTask_));
}

// ---------------------------------------------------------------- end of game

bool BoardUIMng::CheckGameEnd() {
    const std::optional<GameEndInfo> result = session_.JudgeEnd();
    if (!result) return false;
    StartShowGameEnd(*result);
    return true;
}

std::optional<GameEndInfo> BoardUIMng::EndInfo() const { return session_.EndInfo(); }

void BoardUIMng::StartShowGameEnd(GameEndInfo info) {
    // The result is in the statistics now: written at once, so that a
    // killed or crashed application cannot lose a finished game's result.
    session_.RecordEnd(info);
    if (endTask_) StopTask(endTask_);
    endTask_ = StartTask(ShowGameEnd(info));
}

eng::Task BoardUIMng::ShowGameEnd(GameEndInfo info) {
    GameData::Instance().GameState = GameState::GameEnd;
    PiecesInactive();
    eng::Log::Info("game end: " + std::to_string(static_cast<int>(info)));
    co_await eng::WaitForSeconds(MoveTime + 0.2f);
    if (GameData::Instance().GameState != GameState::GameEnd) co_return;
    PanelUIMng::Instance().Show(PanelType::WinPanel, info);
}

// ---------------------------------------------------------------- captured pieces

void BoardUIMng::CheckChessEat(int index) {
    PieceUI* p = boardPiece_[index];
    if (!p) {
        eng::Log::Error("nothing to capture on " + Helper::GetGrid(index) + " in the board view");
        return;
    }
    capturedPieceStack_.push_back(p);
    session_.CountCaptured(ColourCased(p->pieceType, p->IsWhite), 1);
    p->InGame = false;
    p->mTransform->SetActive(false);
    boardPiece_[index] = nullptr;
}

void BoardUIMng::ResumeEatenPiece(int index, char pieceType) {
    if (capturedPieceStack_.empty()) {
        eng::Log::Error("no spare piece to put back on " + Helper::GetAlge(index));
        return;
    }
    PieceUI* p = capturedPieceStack_.back();
    capturedPieceStack_.pop_back();
    p->Init(pieceType, index, !chessMng->Turn);
    session_.CountCaptured(ColourCased(pieceType, p->IsWhite), -1);
}

void BoardUIMng::UpdateCapturedLog() {
    for (int i = 0; i < 10; ++i) {
        eng::Node* slot = nodes_.CapturedUIArr[i];
        if (!slot) continue;
        const int count = session_.CapturedCount(TypeIndex[i]);
        if (slot->canvasGroup()) slot->canvasGroup()->alpha = count > 0 ? 1.0f : 0.3f;
        eng::Node* label = slot->GetChild(0);
        SetText(label, count > 0 ? std::to_string(count) : "0");
    }
}

void BoardUIMng::SaveCapturedDict() { session_.SaveCapturedDict(); }

void BoardUIMng::LoadCapturedDict() { session_.LoadCapturedDict(); }

// ---------------------------------------------------------------- saving and resuming

void BoardUIMng::StartDataSave() { StartTask(DataSave(false)); }

eng::Task BoardUIMng::DataSave(bool pausing) {
    GameData& gd = GameData::Instance();
    PlayerData& pd = PlayerData::Instance();
    ChessAIMng& ai = ChessAIMng::Instance();
    if (ai.thinking.load(std::memory_order_acquire)) {
        ai.ForceQuit.store(true, std::memory_order_release);
        SaveToDataFromBackup(*chessMng);
        // The interrupted search starts again when the game comes back.
        resumeComputerTurn_ = ComputerTurnPending();
        resumeHint_ = hintThinking_;
        ai.Join();
        ai.RestoreFromBackup();
        CancelTurnTasks();
        ai.ForceQuit.store(false, std::memory_order_release);
    } else if (gd.GameState == GameState::Playing) {
        if (SaveToData(*chessMng)) {
            gd.CanRestore = true;
        } else {
            gd.CanRestore = false;
            gd.GameState = GameState::GameStart;
            session_.UncountAtSave();
        }
    }
    SaveCapturedDict();
    gd.Save();
    pd.Save();
    eng::KeyValueStore::Instance().Save();
    // A save from the game menu leaves the game running behind the menu: the
    // stopped search starts again at once (a pause starts it on resume).
    if (!pausing && gd.GameState == GameState::Playing) {
        bool computer = std::exchange(resumeComputerTurn_, false);
        bool hint = std::exchange(resumeHint_, false);
        if (computer && CheckComputerPlay() && !ComputerTurnPending()) {
            PiecesInactive();
            computerTask_ = StartTask(ComputerMove());
        } else if (hint) {
            GetHint();
        }
    }
    co_return;
}

bool BoardUIMng::LoadGame() {
    Init();
    StopSearchNow();
    CancelTurnTasks();
    session_.BeginResumedGame();  // counted when it first started
    GameData& gd = GameData::Instance();
    gd.GameState = GameState::Playing;
    GamePageMng::Instance().DeleteAllLog();
    bool refused = false;
    try {
        LoadData(*chessMng);
        // LoadData refuses a record that does not hold together by clearing
        // CanRestore and leaving the engine as it was: that old position must
        // not be played as if it were the saved game.
        refused = !gd.CanRestore;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("saved game cannot be read: ") + e.what());
        refused = true;
    }
    if (refused || !ChessMng::CheckFenValid(chessMng->GenerateFEN())) {
        eng::Log::Error("saved game cannot be read: " + chessMng->GenerateFEN());
        GamePageMng::Instance().DeleteAllLog();
        gd.CanRestore = false;
        gd.GameState = GameState::GameStart;
        return false;
    }
    RewriteRestoredLog();
    GameInit();
    LoadCapturedDict();
    ChangePlayer();
    gd.CanRestore = false;
    if (!gd.IsOnePlayer && gd.IsFlip) FlipPiecesNow(isWhiteMove_);
    if (chessMng->CheckKingAttacked(chessMng->Turn)) StartTask(ShowShake(chessMng->Turn));
    return true;
}

void BoardUIMng::RewriteRestoredLog() {
    // The restored entries were written against the final position, so their
    // check marks describe it rather than the position each move made. Replay
    // the game on a copy of the engine and write each text as it was played.
    const auto& entries = GamePageMng::Instance().Entries();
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

// ---------------------------------------------------------------- helpers

void BoardUIMng::SetText(eng::Node* node, const std::string& text) {
    if (node && node->text()) node->text()->text = text;
}

int BoardUIMng::CellSquare(int viewIndex) const { return (viewIndex % 8) * 16 + viewIndex / 8; }
