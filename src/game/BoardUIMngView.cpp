// BoardUIMng: the board view, the move log rows, square marking and captured pieces.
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

using namespace boardui;

// ---------------------------------------------------------------- board view

void BoardUIMng::ClearChessBoard() {
    // The spare stack and the captured counts describe the same pieces, so both are emptied
    // together. InitChessPiece only appends to the stack, so it relies on this having run first;
    // otherwise a piece could stand in it twice.
    capturedPieceStack_.clear();
    session_.ClearCaptured();
    for (int i = 0; i < 64; ++i) {
        // The piece objects are hidden, not destroyed: pieceArr_ keeps its pointers to the pool of
        // 32, and InitChessPiece deals the same objects out again.
        if (PieceUI* p = boardPiece_[i]) {
            p->InGame = false;
            p->mTransform->SetActive(false);
        }
        boardPiece_[i] = nullptr;
    }
}

// Deals the pool out in board order: the first piece found gets pieceArr_[0], the next
// pieceArr_[1], and so on. A pool entry therefore has no fixed type or colour; Init gives it both
// each time. The check on n keeps a position from using more than the 32 objects there are.
void BoardUIMng::InitChessPiece() {
    int n = 0;
    for (int index = 0; index < 128 && n < 32; ++index) {
        // The engine's board has 16 indices to a row, of which the first 8 are squares. A real
        // square has neither bit 3 nor bit 7 set: 7 passes, 8 to 15 are skipped, 16 starts the
        // next row, and 119 is the last square.
        if (index & 0x88) continue;
        const Piece& piece = chessMng->Board[index];
        if (!piece) continue;
        PieceUI* p = pieceArr_[n++];
        p->Init(piece.Type, index, piece.Color);
        // Slot 0 is white and slot 1 black, the same order as the strips and turn icons. The
        // engine's type letter is lower case for both colours, so the colour has to come from
        // piece.Color.
        if (piece.Type == 'k') kings_[piece.Color ? 0 : 1] = p;
    }
    // What the position does not need becomes spare stock for ResumeEatenPiece. With 20 pieces on
    // the board, entries 20 to 31 are hidden as unused and stacked, without being counted as
    // captured.
    for (int i = n; i < 32; ++i) {
        pieceArr_[i]->Unused();
        capturedPieceStack_.push_back(pieceArr_[i]);
    }
}

// Keeps the two numberings in step: the piece remembers its index on the engine's 128 board, while
// boardPiece_ is addressed by the view cell 0 to 63. Only the destination entry is written; the
// cell the piece came from is left to the caller.
void BoardUIMng::UpdatePiece(PieceUI* piece, BoardIndex square) {
    piece->Index = square.value;
    const int view = ToViewCell(square).value;
    boardPiece_[view] = nullptr;
    boardPiece_[view] = piece;
}

// The position is relative to the parent, so it is zeroed only after the piece hangs under its new
// cell.
void BoardUIMng::PlaceInCell(PieceUI* piece, int viewIndex) {
    piece->mTransform->SetParent(nodes_.ChessGridTrans[viewIndex], true);
    piece->mTransform->anchoredPosition = {0, 0};
}

void BoardUIMng::ChangeTheme() {
    UpdateUIRes();
    // The log's pictures are read from the engine's history: under review it
    // holds the whole game meanwhile, then the move shown again.
    const int shown = review_.Active() ? review_.Ply() : -1;
    // Ply 0, the start of the game, is a valid place in a review, which is why -1 stands for no
    // review and the test is >= 0.
    if (shown >= 0) review_.Show(review_.Plies());
    UpdateLogUIRes();
    if (shown >= 0) ReviewShow(shown);
}

void BoardUIMng::UpdateUIRes() {
    if (nodes_.chessBoardUI && nodes_.chessBoardUI->image()) {
        nodes_.chessBoardUI->image()->sprite =
            Res::GetSprite("ChessBoard", GameSceneBoardSpriteName(Data().Theme));
    }
    GameSceneApplyTheme(nodes_, Data().Theme);
    for (PieceUI* p : pieceArr_) {
        if (p) p->UpdateUI(p->pieceType);
    }
}

void BoardUIMng::UpdateLogUIRes() {
    UpdateIcons();
    bool is3D = Data().IsTheme3D();
    for (int i = 0; i < 10; ++i) {
        eng::Node* slot = nodes_.CapturedUIArr[i];
        if (!slot || !slot->image()) continue;
        // Slots 0 to 4 are in white's strip and show the black pieces white took; slots 5 to 9 are
        // in black's and show white pieces. Hence the colour passed is white from 5 on.
        slot->image()->sprite = Res::GetSprite("ChessPiece", GetPieceUIPath(TypeIndex[i], i >= 5));
        // The flat pictures a little smaller, low and left, clear of the count badge.
        slot->sizeDelta = is3D ? eng::Vec2{30, 60} : eng::Vec2{35, 35};
        slot->anchoredPosition = is3D ? eng::Vec2{0, 0} : eng::Vec2{-2, -4};
    }
    Page().UpdateLogUI();
}

void BoardUIMng::UpdateIcons() {
    bool is3D = Data().IsTheme3D();
    for (int side = 0; side < 2; ++side) {
        eng::Node* icon = nodes_.ShowPiece[side];
        if (!icon) continue;
        if (icon->image()) icon->image()->sprite = Res::GetSprite("ChessPiece", GetPieceUIPath(last2Move_[side], side == 0));
        icon->sizeDelta = is3D ? eng::Vec2{36, 72} : eng::Vec2{60, 60};
    }
}

std::string BoardUIMng::GetPieceUIPath(char pieceType, bool isWhite) const {
    return Res::GetPieceUIPath(Data().Theme, pieceType, isWhite);
}

// The turn is a float, so anything within one degree of 180 counts as rotated. The board's own
// rotation is the only record of the flip; the strip layout reads it from here.
bool BoardUIMng::BoardRotated() const {
    return nodes_.BoardGroup && std::fabs(nodes_.BoardGroup->rotation - 180.0f) < 1.0f;
}

// The order matters. The pieces are set upright in world terms after the board under them has
// turned, ApplyStripLayout reads the board's new rotation, and ApplyDrawOrder compares that
// rotation with the pieces' new one.
void BoardUIMng::BoardRotate(bool isRotate) {
    if (nodes_.BoardGroup) nodes_.BoardGroup->rotation = isRotate ? 180.0f : 0.0f;
    if (nodes_.CoordGroup) nodes_.CoordGroup->rotation = 0;
    for (PieceUI* p : pieceArr_) {
        if (p) p->mTransform->SetWorldRotation(0);
    }
    // ChangeColumnOrder toggles, so it may run only when the wanted state differs; a second call
    // with the same value would turn the labels back round.
    if (isRotate != isColumnRotated_) ChangeColumnOrder();
    ApplyStripLayout();
    ApplyDrawOrder();
}

bool BoardUIMng::CanFlipBoard() const { return session_.CanFlipBoard(); }

void BoardUIMng::FlipBoard() {
    if (!CanFlipBoard()) return;
    BoardRotate(!BoardRotated());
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
    // Both at 0 gives 360, which wraps to 0: order 0. A flipped board with upright pieces gives
    // 180 + 360 = 540, which wraps to 180: order 1. Pieces turned to black on an unturned board
    // also give 180, so both cases draw alike.
    float relative = std::fmod(std::fabs(pieceTurn - nodes_.BoardGroup->rotation) + 360.0f, 360.0f);
    int order = relative > 90.0f && relative < 270.0f ? 1 : 0;
    // Re-sorting 64 cells is skipped when the direction is unchanged. Anything else that reorders
    // the cells would have to reset drawOrder_ too.
    if (order == drawOrder_) return;
    drawOrder_ = order;
    // Cells are in file order already; within a file the far ranks go first.
    int position = 0;
    for (int file = 0; file < 8; ++file) {
        for (int k = 0; k < 8; ++k) {
            // With order 0 a file's cells go in from rank index 7 down to 0, with order 1 from 0
            // up to 7. Tall pictures of nearer pieces then come later than the ones behind them.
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
        // Each child moved away makes the next one the first, so GetChild(0) walks the whole
        // column while childCount shrinks.
        for (int i = 0; i < 8 && column->childCount() > 0; ++i) {
            eng::Node* child = column->GetChild(0);
            stack.push_back(child);
            child->SetParent(nodes_.SelectTransform, true);
        }
        // Taking from the back reverses the order: labels a to h were pushed with h last, so h
        // returns first and a last.
        while (!stack.empty()) {
            stack.back()->SetParent(column, true);
            stack.pop_back();
        }
    }
    // Reversing the children moves nothing on screen by itself; the positions are worked out from
    // the child order afterwards.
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
            // Labels stand 90 units apart. The fourth one (i = 3) has along = 270, so it sits at
            // (346, 17) in the files' row and at (14, 343) in the ranks' column.
            label->anchoredPosition = c == 0 ? eng::Vec2{along + 76, 17} : eng::Vec2{14, along + 73};
            label->rotation = 0;
        }
    }
    GameSceneApplyTheme(nodes_, Data().Theme);
}

// Only a two-player game that is neither a challenge nor a kept game can have its top strip
// turned, and only when the stored setting is 1. A setting never stored reads as 0, so the strip
// stays unturned.
bool BoardUIMng::TopStripTurned() const {
    const GameData& gd = Data();
    return !gd.IsOnePlayer && !gd.IsChallenge && !keptGame_ && context_->Store().GetInt(AcrossTableKey, 0) == 1;
}

void BoardUIMng::ApplyStripLayout() {
    // The side seen at the bottom of the board has its strip under it.
    bool blackBelow = BoardRotated();
    const bool turnTop = TopStripTurned();
    for (int side = 0; side < 2; ++side) {
        eng::Node* strip = nodes_.Strips[side];
        if (!strip) continue;
        // Side 0 is white. On an unturned board white's test is true and black's false; on a
        // rotated board both swap, so exactly one strip is below.
        bool below = (side == 0) != blackBelow;
        // A turned top strip is laid out as a bottom one and then turned
        // half round about its middle: its texts keep clear of the board's
        // edge (where tall pieces reach) and read from the far side.
        const bool turned = turnTop && !below;
        const bool layoutBelow = below || turned;
        // A half turn keeps the strip in place only about its middle, so the pivot moves from the
        // top left corner to the centre and the position moves with it. A strip 200 wide and 100
        // high with StripY 0 goes from (0, 0) to (100, -50) and covers the same area.
        strip->pivot = turned ? eng::Vec2{0.5f, 0.5f} : eng::Vec2{0, 1};
        strip->anchoredPosition.x = turned ? strip->sizeDelta.x / 2 : 0;
        strip->anchoredPosition.y = nodes_.StripY[below ? 1 : 0] - (turned ? strip->sizeDelta.y / 2 : 0);
        strip->rotation = turned ? 180.0f : 0.0f;
        for (int k = 0; k < 5; ++k) {
            eng::Node* slot = nodes_.CapturedUIArr[side * 5 + k];
            // The height goes to the slot's parent because UpdateLogUIRes overwrites the slot's
            // own position at each theme change.
            if (slot && slot->parent()) slot->parent()->anchoredPosition.y = nodes_.TrayY[layoutBelow ? 1 : 0];
        }
        if (eng::Node* name = side == 0 ? nodes_.Player1 : nodes_.Player2)
            name->anchoredPosition.y = nodes_.NameY[layoutBelow ? 1 : 0];
        if (eng::Node* ring = nodes_.ClockFrames[side]; ring && ring->parent())
            ring->parent()->anchoredPosition.y = nodes_.ClockY[layoutBelow ? 1 : 0];
    }
    // The colour line beside the top strip stays with the board's side; the
    // turned strip's own turn icon shows the colour instead.
    if (nodes_.PvPTransform)
        if (eng::Node* top = nodes_.PvPTransform->Find("BlackSide")) top->SetActive(!turnTop);
}

eng::Task BoardUIMng::FlipPieces(bool isWhite) {
    co_await eng::WaitForSeconds(MoveTime);
    FlipPiecesNow(isWhite);
}

// The angle is a world rotation, so the pieces face the player whichever way the board is turned.
// The draw order depends on the angle between pieces and board and is worked out again at the end.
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
    // The turn icon stops too. When ChangePlayer calls this for the computer's turn, its later
    // RotateIcon call starts the icon of the side to move again.
    StopRotate();
}

// True is the normal state: TryGetMove passes false while a hint search runs and true when it is
// done, as do the paths that cancel a hint.
void BoardUIMng::PiecesBlock(bool isBlock) {
    for (PieceUI* p : pieceArr_) {
        if (p) p->SetRayBlock(isBlock);
    }
}

void BoardUIMng::StopRotate() {
    if (wRotate) wRotate->Pause();
    if (bRotate) bRotate->Pause();
    for (eng::Node* icon : nodes_.ShowPiece) {
        // Pausing leaves an icon at whatever angle it had reached, so it is set straight by hand.
        if (icon) icon->rotation = 0;
    }
}

// Expects the side to move. The last record in the history then belongs to the other side, and the
// one before it to this side. A side that has not moved yet shows a king: after a single white
// move, white's icon has that piece and black's the king.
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
        // Restarted and then held at its start when the play panel is not in front;
        // CheckIconRotate lets it run once the panel is back.
        if (!iconRotate_) seq->Pause();
    }
    for (int s = 0; s < 2; ++s) {
        if (nodes_.ClockFrames[s]) nodes_.ClockFrames[s]->SetActive(s == side);
    }
    ShowTimer(true);
    ShowTimer(false);
}

void BoardUIMng::CheckIconRotate(bool isStart) {
    // UpdateTimer calls this on every update during play, so only a change goes further. The new
    // state is stored before the sequence is looked up, because RotateIcon reads it even when
    // there was no sequence to act on.
    if (isStart == iconRotate_) return;
    iconRotate_ = isStart;
    // The side that was handed the turn: during a search the engine's Turn
    // belongs to the search.
    eng::SequencePtr& seq = isWhiteMove_ ? wRotate : bRotate;
    if (!seq) return;
    if (isStart) seq->Play();
    else seq->Pause();
}

// ---------------------------------------------------------------- move log

void BoardUIMng::ShowGameLog(const Move& move) {
    ShowGameLog(move, GameData::CurPlayer(*chessMng) ? std::string() : std::to_string(GameData::CurMove(*chessMng)));
}

void BoardUIMng::ShowGameLog(const Move& played, const std::string& moveIndex) {
    // A copy: the move may be one of the engine's undo records, and the check
    // test of MoveToSan makes and takes back moves, which can move them.
    const Move move = played;
    std::string log = chessMng->MoveToSan(move);
    if (Has(move, MoveType::Capture)) {
        Page().ShowLog(move.color, moveIndex, move.Piece, move.CapturePiece, log);
    } else {
        Page().ShowLog(move.color, moveIndex, move.Piece, log);
    }
}

// ---------------------------------------------------------------- square marking

void BoardUIMng::ResetCell(int viewIndex) {
    eng::Node* cell = nodes_.ChessGridTrans[viewIndex];
    if (!cell || !cell->image()) return;
    // The cell's tag stays as it was. That does no harm with the cell out of the hit test, and the
    // next list of targets writes the tags anew before using them.
    cell->image()->raycastTarget = false;
    cell->image()->color = kNoTint;
}

// Works in two passes: first each cell catches taps as a wrong target, then the squares in the
// list are marked as right ones. ClearRange also drops the selected piece, so a selection must be
// set after this call, not before.
void BoardUIMng::ShowRangeInBoard(const std::vector<Move>& targets) {
    ClearRange();
    for (eng::Node* cell : nodes_.ChessGridTrans) {
        if (!cell) continue;
        if (cell->image()) cell->image()->raycastTarget = true;
        cell->tag = "BoardGrid_error";
    }
    bool tips = Data().MoveTips;
    for (const Move& m : targets) {
        int key = Helper::Index128ToUIBoard(m.to);
        // Moves that share a target, such as a pawn's four promotions on one square, leave one
        // entry: the first in the list. The dictionary tells where a piece can go, not which
        // promotion was chosen.
        if (moveDic_.count(key)) continue;
        moveDic_.emplace(key, m);
        eng::Node* cell = nodes_.ChessGridTrans[key];
        if (!cell) continue;
        cell->tag = "BoardGrid";
        // The setting for move tips governs the colour alone. With tips off the cell still has its
        // tag and its move, so the move can be played without being shown.
        if (tips && cell->image()) cell->image()->color = kMoveColor;
    }
}

// A hint is only painted: the cells do not start catching taps and moveDic_ stays empty. The
// squares are remembered in the engine's numbering, not as view cells.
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
    // View cells are numbered file by file: column 4, row 3 is 4 * 8 + 3 = 35.
    int view = column * 8 + row;
    if (view < 0 || view >= 64) return;
    if (eng::Node* cell = nodes_.ChessGridTrans[view]; cell && cell->image()) cell->image()->color = kSelectColor;
}

void BoardUIMng::UpdateBoardMarks() {
    const auto& history = chessMng->History;
    // After a take-back to the start there is no last move, and the empty value hides both marks
    // below.
    if (history.empty()) lastMove_.reset();
    else lastMove_ = std::make_pair(history.back().move.from, history.back().move.to);
    checkSquare_.reset();
    // Only the king of the side to move is looked at, and the board is searched for it only when
    // it is attacked.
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
        // A mark with no square, or whose cell is absent, is switched off, so marks of an earlier
        // position do not linger.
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

// ---------------------------------------------------------------- captured pieces

void BoardUIMng::CheckChessEat(ViewCell cell) {
    // Must run before the capturing piece is entered in this cell, since the piece to remove is
    // found through boardPiece_. The removed object goes on the spare stack, from which
    // ResumeEatenPiece takes it back.
    const int index = cell.value;
    PieceUI* p = boardPiece_[index];
    if (!p) {
        eng::Log::Error("nothing to capture on " + Helper::GetGrid(index) + " in the board view");
        return;
    }
    capturedPieceStack_.push_back(p);
    // The count is kept by letter, upper case for white: a captured white queen adds one to Q, a
    // black one to q.
    session_.CountCaptured(ColourCased(p->pieceType, p->IsWhite), 1);
    p->InGame = false;
    p->mTransform->SetActive(false);
    boardPiece_[index] = nullptr;
}

void BoardUIMng::ResumeEatenPiece(BoardIndex square, char pieceType) {
    const int index = square.value;
    if (capturedPieceStack_.empty()) {
        eng::Log::Error("no spare piece to put back on " + NameOf(square).text);
        return;
    }
    // Any spare will do, whatever it was before, because Init gives it its type, square and colour
    // again.
    PieceUI* p = capturedPieceStack_.back();
    capturedPieceStack_.pop_back();
    // UndoOnePly takes the move back in the engine first, so Turn is already the capturing side
    // again. If white made the capture, Turn is true and the piece returns as black.
    p->Init(pieceType, index, !chessMng->Turn);
    session_.CountCaptured(ColourCased(pieceType, p->IsWhite), -1);
}

void BoardUIMng::UpdateCapturedLog() {
    for (int i = 0; i < 10; ++i) {
        eng::Node* slot = nodes_.CapturedUIArr[i];
        if (!slot) continue;
        // The slot's place in TypeIndex names the piece it counts. A slot with nothing taken stays
        // visible but faint, with 0 on its label.
        const int count = session_.CapturedCount(TypeIndex[i]);
        if (slot->canvasGroup()) slot->canvasGroup()->alpha = count > 0 ? 1.0f : 0.3f;
        eng::Node* label = slot->GetChild(0);
        SetText(label, count > 0 ? std::to_string(count) : "0");
    }
    // The material lead: the pieces each side took, by their usual values.
    const int lead = MaterialLead();
    for (int side = 0; side < 2; ++side) {
        // The lead is counted from white's side and negated for black, so at most one strip shows
        // it. A lead of -3 gives black +3 and white an empty text; level material leaves both
        // empty.
        const int mine = side == 0 ? lead : -lead;
        std::string text;
        if (mine > 0) {
            text = std::to_string(mine);
            text.insert(text.begin(), '+');  // (not "+" + ...: a false -Wrestrict of GCC 12 at -O3)
        }
        SetText(nodes_.MaterialLead[side], text);
    }
}

// White having taken a queen and a pawn (10) and black a rook and a bishop (8) gives 2; a negative
// result means black leads. Only captures are counted, so a promotion by itself does not change
// the lead.
int BoardUIMng::MaterialLead() const {
    static constexpr std::array<int, 5> kValues{9, 5, 3, 3, 1};  // q r b n p, the order of TypeIndex
    int lead = 0;
    for (int k = 0; k < 5; ++k) {
        lead += kValues[k] * session_.CapturedCount(TypeIndex[k]);       // black pieces white took
        lead -= kValues[k] * session_.CapturedCount(TypeIndex[5 + k]);   // white pieces black took
    }
    return lead;
}

void BoardUIMng::SaveCapturedDict() { session_.SaveCapturedDict(); }

void BoardUIMng::LoadCapturedDict() { session_.LoadCapturedDict(); }
