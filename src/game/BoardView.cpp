/*
 * Keeps a record of which pooled piece stands in which of the 64 cells and brings the scene's
 * nodes in line with it as the engine's position changes. A new game runs ResetPool, MakePool and
 * then InitChessPiece, which reads the engine's board. PlayMoveOnBoard makes the move on the
 * engine first and then updates record, nodes, log and marks, while UndoShowMove expects the
 * engine to have taken the move back already. The engine counts squares as rank * 16 + file (0x88)
 * and the cells as file * 8 + rank, so squares are converted before they reach boardPiece_ or
 * ChessGridTrans. A captured piece stays in the pool, inactive, on a stack from which a take-back
 * draws.
 */
#include "game/BoardView.h"

#include <cmath>
#include <exception>

#include "ai/ChessAIMng.h"
#include "context/AppContext.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "game/BoardUIMngShared.h"
#include "game/GamePageMng.h"
#include "game/GameScene.h"
#include "game/GameSession.h"
#include "game/MoveInput.h"
#include "game/PieceUI.h"
#include "game/PlayerStrips.h"
#include "resources/AudioMng.h"
#include "resources/Res.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"

using namespace boardui;

BoardView::BoardView(eng::SceneObject& host, const BoardNodes& nodes, AppContext& context, GameSession& session,
                     PlayerStrips& strips)
    : host_(&host), nodes_(&nodes), context_(&context), session_(&session), strips_(&strips) {}

// Playing and taking back a move both write to the log through here, so SetPage has to run before
// the first of them. The sound player, in contrast, may be missing.
GamePageMng& BoardView::Page() const { return HandedIn(page_, "the GamePageMng of BoardView"); }

ChessMng& BoardView::Chess() const { return context_->Chess(); }

GameData& BoardView::Data() const { return context_->Data(); }

int BoardView::Theme() const { return Data().Theme; }

bool BoardView::Theme3D() const { return Data().IsTheme3D(); }

// ---------------------------------------------------------------- the pool

void BoardView::ResetPool() {
    // This drops the pointers without touching the nodes, so MakePool has to follow before
    // InitChessPiece uses the pool.
    pieceArr_.fill(nullptr);
    kings_.fill(nullptr);
    boardPiece_.fill(nullptr);
    moveDic_.clear();
    capturedPieceStack_.clear();
    session_->ClearCaptured();
    if (nodes_->chessBoardUI && nodes_->chessBoardUI->image()) {
        nodes_->chessBoardUI->image()->sprite = Res::GetSprite("ChessBoard", GameSceneBoardSpriteName(Data().Theme));
    }
}

// The cells' listeners and the pieces keep a reference to input, so it has to outlive them.
void BoardView::MakePool(MoveInput& input) {
    for (int i = 0; i < 32; ++i) {
        eng::Node* n = eng::Node::Instantiate(*nodes_->pieceTemplate, nodes_->unusedPieces);
        n->name = "Piece" + std::to_string(i);
        PieceUI* p = n->GetSceneObject<PieceUI>();
        p->view = this;
        p->input = &input;
        pieceArr_[i] = p;
        n->SetActive(false);
    }
    for (int i = 0; i < 64; ++i) {
        eng::Node* cell = nodes_->ChessGridTrans[i];
        if (!cell || !cell->button()) continue;
        // Old listeners go first; otherwise a second call would leave one tap reaching TapCell
        // twice.
        cell->button()->RemoveAllListeners();
        cell->button()->AddListener([&input, i] { input.TapCell(i); });
    }
}

// Sets up the piece, the record and the node together. Index 52 (e4: rank 3 * 16 + file 4) becomes
// cell 35 (file 4 * 8 + rank 3), and CellSquare turns 35 back into 52.
void BoardView::PutPiece(PieceUI* piece, char type, int index, bool isWhite) {
    piece->Init(type, index, isWhite);
    int view = Helper::Index128ToUIBoard(index);
    boardPiece_[view] = piece;
    PlaceInCell(piece, view);
}

void BoardView::Lift(PieceUI* piece) { piece->mTransform->SetParent(nodes_->SelectTransform, true); }


// Has to run before InitChessPiece lays out another position with the same pool: that method adds
// its spares to the captured stack, and old entries would otherwise stay below them.
void BoardView::ClearChessBoard() {
    capturedPieceStack_.clear();
    session_->ClearCaptured();
    for (int i = 0; i < 64; ++i) {
        if (PieceUI* p = boardPiece_[i]) {
            p->InGame = false;
            p->mTransform->SetActive(false);
        }
        boardPiece_[i] = nullptr;
    }
}

// Walks the engine's board and hands out pool pieces in square order, so which piece object gets
// which square depends on the position alone. The pool must already be made, since its entries are
// used without a null check.
void BoardView::InitChessPiece() {
    int n = 0;
    for (int index = 0; index < 128 && n < 32; ++index) {
        // 0x88 squares have bit 3 and bit 7 clear: 7 (h1) passes, 8 has bit 3 set and is skipped,
        // as is everything from 128 up.
        if (index & 0x88) continue;
        const Piece& piece = Chess().Board[index];
        if (!piece) continue;
        PieceUI* p = pieceArr_[n++];
        PutPiece(p, piece.Type, index, piece.Color);
        // Slot 0 holds the white king and slot 1 the black one; ShowShake picks by the same rule.
        if (piece.Type == 'k') kings_[piece.Color ? 0 : 1] = p;
    }
    // A position with 30 pieces leaves two spares on the stack. Taking back a capture from before
    // that position can then still find a piece, and ResumeEatenPiece gives it its type and colour
    // afresh.
    for (int i = n; i < 32; ++i) {
        pieceArr_[i]->Unused();
        capturedPieceStack_.push_back(pieceArr_[i]);
    }
}

void BoardView::UpdatePiece(PieceUI* piece, BoardIndex square) {
    piece->Index = square.value;
    const int view = ToViewCell(square).value;
    boardPiece_[view] = nullptr;
    boardPiece_[view] = piece;
}

void BoardView::PlaceInCell(PieceUI* piece, int viewIndex) {
    piece->mTransform->SetParent(nodes_->ChessGridTrans[viewIndex], true);
    piece->mTransform->anchoredPosition = {0, 0};
}

// ---------------------------------------------------------------- themes and turning

void BoardView::ApplyTheme() {
    if (nodes_->chessBoardUI && nodes_->chessBoardUI->image()) {
        nodes_->chessBoardUI->image()->sprite =
            Res::GetSprite("ChessBoard", GameSceneBoardSpriteName(Data().Theme));
    }
    GameSceneApplyTheme(*nodes_, Data().Theme);
    // Goes through the whole pool, so captured and spare pieces change their picture too.
    for (PieceUI* p : pieceArr_) {
        if (p) p->UpdateUI(p->pieceType);
    }
}

// Compares with a tolerance of one degree: 179.5 counts as turned, 0 does not. The value -180
// would not count either, being 360 away.
bool BoardView::BoardRotated() const {
    return nodes_->BoardGroup && std::fabs(nodes_->BoardGroup->rotation - 180.0f) < 1.0f;
}

// Turns the board as a whole, so cell numbers and the record stay as they are. The pieces are set
// upright again in world terms after the board has turned, and ApplyDrawOrder comes last because
// it compares the two rotations.
void BoardView::BoardRotate(bool isRotate) {
    if (nodes_->BoardGroup) nodes_->BoardGroup->rotation = isRotate ? 180.0f : 0.0f;
    if (nodes_->CoordGroup) nodes_->CoordGroup->rotation = 0;
    for (PieceUI* p : pieceArr_) {
        if (p) p->mTransform->SetWorldRotation(0);
    }
    if (isRotate != isColumnRotated_) ChangeColumnOrder();
    strips_->ApplyLayout();
    ApplyDrawOrder();
}

void BoardView::ApplyDrawOrder() {
    if (!nodes_->BoardGroup) return;
    // The pieces stand upright towards rank 8 when their turn relative to the
    // board is 0 (white's view), towards rank 1 when it is 180 degrees.
    float pieceTurn = 0;
    // The first piece found speaks for all, since the turning methods give the whole pool one
    // angle.
    for (PieceUI* p : pieceArr_) {
        if (p) {
            pieceTurn = p->mTransform->WorldRotation();
            break;
        }
    }
    // Adding 360 before the remainder keeps the result in 0 to 360. Pieces at 0 on a board at 180
    // give 180 and so order 1; pieces and board both at 180 give 0 and so order 0.
    float relative = std::fmod(std::fabs(pieceTurn - nodes_->BoardGroup->rotation) + 360.0f, 360.0f);
    int order = relative > 90.0f && relative < 270.0f ? 1 : 0;
    if (order == drawOrder_) return;
    drawOrder_ = order;
    // Cells are in file order already; within a file the far ranks go first.
    int position = 0;
    // The position runs on across the files, so for order 0 the first file's ranks 8 to 1 take
    // places 0 to 7 and the next file starts at 8.
    for (int file = 0; file < 8; ++file) {
        for (int k = 0; k < 8; ++k) {
            int rank = order == 0 ? 7 - k : k;
            eng::Node* cell = nodes_->ChessGridTrans[file * 8 + rank];
            if (cell) cell->SetSiblingIndex(position++);
        }
    }
}

// Reverses the labels in each container by moving them to a holding layer and back, last one
// first, so a to h becomes h to a. Child 0 is taken each time because the rest move up when it
// leaves. The flag flips with every call, so callers compare it with the order they want first.
void BoardView::ChangeColumnOrder() {
    isColumnRotated_ = !isColumnRotated_;
    eng::Log::Warning("ChangeColumnOrder");
    for (eng::Node* column : nodes_->BoardColumn) {
        if (!column) continue;
        std::vector<eng::Node*> stack;
        for (int i = 0; i < 8 && column->childCount() > 0; ++i) {
            eng::Node* child = column->GetChild(0);
            stack.push_back(child);
            child->SetParent(nodes_->SelectTransform, true);
        }
        while (!stack.empty()) {
            stack.back()->SetParent(column, true);
            stack.pop_back();
        }
    }
    ApplyColumnLayout();
}

void BoardView::ApplyColumnLayout() {
    // The coordinate labels follow their containers' child order: the files
    // along the bottom edge from left to right, the ranks up the left edge.
    for (size_t c = 0; c < nodes_->BoardColumn.size(); ++c) {
        eng::Node* column = nodes_->BoardColumn[c];
        if (!column) continue;
        for (size_t i = 0; i < column->childCount(); ++i) {
            eng::Node* label = column->GetChild(i);
            float along = 90.0f * static_cast<float>(i);
            label->anchoredPosition = c == 0 ? eng::Vec2{along + 76, 17} : eng::Vec2{14, along + 73};
            label->rotation = 0;
        }
    }
    GameSceneApplyTheme(*nodes_, Data().Theme);
}

// The wait lets the slide finish before the pieces turn.
eng::Task BoardView::FlipPieces(bool isWhite) {
    co_await eng::WaitForSeconds(kMoveTime);
    FlipPiecesNow(isWhite);
}

// The angle is a world rotation, so the pieces face the player whatever way the board itself is
// turned. The draw order depends on that angle and is worked out again afterwards.
void BoardView::FlipPiecesNow(bool isWhite) {
    float angle = isWhite ? 0.0f : 180.0f;
    for (PieceUI* p : pieceArr_) {
        if (p) p->mTransform->SetWorldRotation(angle);
    }
    // The coordinates face the player to move as well.
    if (nodes_->CoordGroup) nodes_->CoordGroup->rotation = angle;
    ApplyDrawOrder();
}

// An earlier turn still waiting is stopped first, or it could turn the pieces to the wrong side
// after this one. The label order changes at once, while the pieces wait for the slide. With white
// to move the labels are swapped back if they are rotated; with black to move they are swapped if
// they are not.
void BoardView::FaceSideToMove(bool white) {
    if (flipTask_) host_->StopTask(flipTask_);
    flipTask_ = host_->StartTask(FlipPieces(white));
    // The coordinates read from black's side exactly while black is to
    // move, also after a take-back to the start and after a resume.
    if (isColumnRotated_ == white) ChangeColumnOrder();
}

void BoardView::StopFacing() {
    if (flipTask_) host_->StopTask(flipTask_);
    flipTask_ = {};
}

// ---------------------------------------------------------------- who may touch

void BoardView::LetSideMove(bool white) {
    for (PieceUI* p : pieceArr_) {
        if (p) p->SetActive(p->IsWhite == white);
    }
}


void BoardView::PiecesInactive() {
    for (PieceUI* p : pieceArr_) {
        if (p) p->SetActive(false);
    }
    strips_->StopTurnIcons();
}

void BoardView::PiecesBlock(bool isBlock) {
    for (PieceUI* p : pieceArr_) {
        if (p) p->SetRayBlock(isBlock);
    }
}

// ---------------------------------------------------------------- moves

void BoardView::PlayMoveOnBoard(const Move& move) {
    // The engine goes first, so from here on Chess().Turn is the opponent of the side that moved.
    // StopShakeAll and the log line count on that.
    Chess().ExecuteMove(move, false);
    StopShakeAll(true, false);
    int target = Helper::Index128ToUIBoard(move.to);
    // Must be read before the record changes below.
    PieceUI* movePiece = boardPiece_[Helper::Index128ToUIBoard(move.from)];
    eng::Node* targetCell = nodes_->ChessGridTrans[target];
    // The captured piece has to leave before UpdatePiece enters the mover in the same cell; the
    // other way round the mover itself would be taken off.
    if (Has(move, MoveType::Capture)) CheckChessEat(ViewCell(target));
    // The pawn taken en passant stands one rank behind the target: white moving to e6 (84) takes
    // the pawn on e5 (68).
    if (Has(move, MoveType::EnPassant)) CheckChessEat(ToViewCell(BoardIndex(move.color ? move.to - 16 : move.to + 16)));
    if (movePiece) {
        // The type changes at once so that a count or a theme change during the slide sees the new
        // piece; the picture waits for the slide to end.
        if (Has(move, MoveType::Promotion)) movePiece->pieceType = move.promotion;
        Lift(movePiece);
        bool promote = Has(move, MoveType::Promotion);
        char promotion = move.promotion;
        eng::Tweens::Move(movePiece->mTransform, targetCell->Position(), kMoveTime)
            ->OnComplete([movePiece, targetCell, promote, promotion] {
                movePiece->mTransform->SetParent(targetCell, true);
                movePiece->mTransform->anchoredPosition = {0, 0};
                if (promote) movePiece->UpdateUI(promotion);
            });
        // The record is updated now, not when the slide ends, so the next move finds the piece
        // even if the node is still on its way.
        UpdatePiece(movePiece, BoardIndex(move.to));
    } else {
        eng::Log::Error("no piece on " + Helper::GetAlge(move.from) + " in the board view");
    }
    if (Has(move, MoveType::KSideCastle | MoveType::QSideCastle)) {
        const auto [rookFrom, rookTo] = Helper::CastlingRookSquares(move.to, Has(move, MoveType::KSideCastle));
        PieceUI* rook = boardPiece_[Helper::Index128ToUIBoard(rookFrom)];
        eng::Node* dest = nodes_->ChessGridTrans[Helper::Index128ToUIBoard(rookTo)];
        if (rook) {
            // With no duration and a delay of kMoveTime, the rook waits for the king's slide and
            // then jumps to its square. For white castling to g1 it goes from h1 to f1.
            eng::Tweens::Move(rook->mTransform, dest->Position(), 0)
                ->SetDelay(kMoveTime)
                ->OnComplete([rook, dest] {
                    rook->mTransform->SetParent(dest, true);
                    rook->mTransform->anchoredPosition = {0, 0};
                });
            UpdatePiece(rook, BoardIndex(rookTo));
        }
    }
    PlayMoveSound(move);
    ShowGameLog(move);
    // Comes after the last use of move, because a caller may pass an entry of MoveDic(), which
    // this clearing destroys.
    ClearRange();
    UpdateBoardMarks();
}

// Puts the pieces straight back into their cells without a slide. The engine must have taken the
// move back already: the colour of a returning piece and the marks are both read from its present
// state.
void BoardView::UndoShowMove(const Move& move) {
    StopShakeAll(true, true);
    // Fetched before a captured piece comes back, because that piece takes over the record of the
    // same cell.
    PieceUI* p = boardPiece_[Helper::Index128ToUIBoard(move.to)];
    if (Has(move, MoveType::Capture)) ResumeEatenPiece(BoardIndex(move.to), move.CapturePiece);
    if (Has(move, MoveType::EnPassant))
        ResumeEatenPiece(BoardIndex(move.color ? move.to - 16 : move.to + 16), move.CapturePiece);
    if (p) {
        PlaceInCell(p, Helper::Index128ToUIBoard(move.from));
        if (Has(move, MoveType::Promotion)) p->UpdateUI('p');
        UpdatePiece(p, BoardIndex(move.from));
    } else {
        eng::Log::Error("no piece on " + Helper::GetAlge(move.to) + " in the board view");
    }
    if (Has(move, MoveType::KSideCastle | MoveType::QSideCastle)) {
        const auto [rookHome, rookAt] = Helper::CastlingRookSquares(move.to, Has(move, MoveType::KSideCastle));
        if (PieceUI* rook = boardPiece_[Helper::Index128ToUIBoard(rookAt)]) {
            PlaceInCell(rook, Helper::Index128ToUIBoard(rookHome));
            UpdatePiece(rook, BoardIndex(rookHome));
        }
    }
    Page().DeleteLastLog();
    UpdateBoardMarks();
}

void BoardView::ShakeIfInCheck() {
    if (Chess().CheckKingAttacked(Chess().Turn)) host_->StartTask(ShowShake(Chess().Turn));
}

// Starts with a delay just longer than the slide, and no handle to it is kept. Instead it
// remembers shakeGeneration_, and if StopShakeAll has raised the number in the meantime, it ends
// without shaking.
eng::Task BoardView::ShowShake(bool isWhite) {
    PieceUI* king = kings_[isWhite ? 0 : 1];
    int generation = shakeGeneration_;
    co_await eng::WaitForSeconds(kMoveTime + 0.05f);
    // The check is tested again after the wait, but not while a search is running, when the
    // engine's board must not be read as the game's position.
    if (!king || generation != shakeGeneration_) co_return;
    // While a search runs the position is the search's; nothing has been
    // played since the check was seen, so it still holds.
    if (!context_->AI().thinking.load(std::memory_order_acquire) &&
        !Chess().CheckKingAttacked(Chess().Turn)) {
        co_return;
    }
    eng::Node* n = king->mTransform;
    // The swing is around the king's present rotation, so a king turned to 180 moves between 177
    // and 183. It repeats without end until StopShakeAll completes it.
    float rest = n->rotation;
    n->anchoredPosition = {0, 0};
    n->rotation = rest - 3;
    eng::Tweens::Rotate(n, rest + 3, 0.05f)->SetLoops(-1, eng::LoopType::Yoyo)->SetEase(eng::Ease::Linear);
}

void BoardView::StopShakeAll(bool checkFlip, bool isUndo) {
    // Cancels shakes that are still waiting and so have no tween to complete yet.
    ++shakeGeneration_;
    const GameData& gd = Data();
    float angle = 0;
    // While a move is played the turn has already passed on: after white's move Turn is false,
    // equal to isUndo, and the pieces face white during the slide. On a take-back Turn is the side
    // that gets its move back, and the pieces face that side. One-player games and games without
    // flipping use 0.
    if (!gd.IsOnePlayer && gd.IsFlip) angle = isUndo == Chess().Turn ? 0.0f : 180.0f;
    for (PieceUI* p : pieceArr_) {
        if (!p) continue;
        // A completion may start a follow-up tween (the error slide's way back).
        for (int i = 0; i < 3 && eng::Tweens::Complete(p->mTransform) > 0; ++i) {
        }
        // Setting the angle outright also removes any tilt left by a shake.
        if (checkFlip) p->mTransform->SetWorldRotation(angle);
    }
}

// Promotion is tested first, so a pawn that captures and promotes plays the promotion sound.
void BoardView::PlayMoveSound(const Move& move) {
    if (Has(move, MoveType::Promotion)) PlaySound(SoundType::MovePromote);
    else if (Has(move, MoveType::Capture)) PlaySound(SoundType::MoveCapture);
    else PlaySound(SoundType::Move);
}

void BoardView::PlaySound(SoundType sound) {
    if (!audio_) return;
    // A failing sound is logged and goes no further, so the log line and the marks of the move
    // still follow.
    try {
        audio_->PlayOneShot(sound);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("sound: ") + e.what());
    }
}

void BoardView::ShowGameLog(const Move& move) {
    // Reads the engine as it stands at the call, which in PlayMoveOnBoard is after the move has
    // been made.
    ShowGameLog(move, GameData::CurPlayer(Chess()) ? std::string() : std::to_string(GameData::CurMove(Chess())));
}

void BoardView::ShowGameLog(const Move& played, const std::string& moveIndex) {
    // A copy: the move may be one of the engine's undo records, and the check
    // test of MoveToSan makes and takes back moves, which can move them.
    const Move move = played;
    std::string log = Chess().MoveToSan(move);
    if (Has(move, MoveType::Capture)) {
        Page().ShowLog(move.color, moveIndex, move.Piece, move.CapturePiece, log);
    } else {
        Page().ShowLog(move.color, moveIndex, move.Piece, log);
    }
}

// The piece is counted under its present type and colour, so a promoted pawn counts as what it
// became. ResumeEatenPiece takes the same count back.
void BoardView::CheckChessEat(ViewCell cell) {
    const int index = cell.value;
    PieceUI* p = boardPiece_[index];
    if (!p) {
        eng::Log::Error("nothing to capture on " + Helper::GetGrid(index) + " in the board view");
        return;
    }
    capturedPieceStack_.push_back(p);
    session_->CountCaptured(ColourCased(p->pieceType, p->IsWhite), 1);
    p->InGame = false;
    p->mTransform->SetActive(false);
    boardPiece_[index] = nullptr;
}

void BoardView::ResumeEatenPiece(BoardIndex square, char pieceType) {
    const int index = square.value;
    if (capturedPieceStack_.empty()) {
        eng::Log::Error("no spare piece to put back on " + NameOf(square).text);
        return;
    }
    // The last piece captured is the first to return. Its type comes from the move and PutPiece
    // sets it up anew, so a spare piece serves as well.
    PieceUI* p = capturedPieceStack_.back();
    capturedPieceStack_.pop_back();
    // With the move taken back, Turn is the side that captured, so the returning piece has the
    // other colour.
    PutPiece(p, pieceType, index, !Chess().Turn);
    session_->CountCaptured(ColourCased(pieceType, p->IsWhite), -1);
}

// ---------------------------------------------------------------- marks

void BoardView::ResetCell(int viewIndex) {
    eng::Node* cell = nodes_->ChessGridTrans[viewIndex];
    if (!cell || !cell->image()) return;
    cell->image()->raycastTarget = false;
    cell->image()->color = kNoTint;
}

void BoardView::ShowRangeInBoard(const std::vector<Move>& targets) {
    // This also forgets the selected piece, so a caller has to set the selection and its tint
    // after this call.
    ClearRange();
    // Every cell first takes taps and is marked as a wrong target; the targets are then marked as
    // right ones. With MoveTips off the tint is missing, but the tags are the same.
    for (eng::Node* cell : nodes_->ChessGridTrans) {
        if (!cell) continue;
        if (cell->image()) cell->image()->raycastTarget = true;
        cell->tag = "BoardGrid_error";
    }
    bool tips = Data().MoveTips;
    for (const Move& m : targets) {
        int key = Helper::Index128ToUIBoard(m.to);
        // Several moves can share a target, such as the four promotions on e8 (116, cell 39); the
        // first one in the list is kept.
        if (moveDic_.count(key)) continue;
        moveDic_.emplace(key, m);
        eng::Node* cell = nodes_->ChessGridTrans[key];
        if (!cell) continue;
        cell->tag = "BoardGrid";
        if (tips && cell->image()) cell->image()->color = kMoveColor;
    }
}

void BoardView::ShowRangeInBoard(const Move& hint) {
    // Clears MoveDic() before hint is read, so hint must not be one of its entries.
    ClearRange();
    int from = Helper::Index128ToUIBoard(hint.from), to = Helper::Index128ToUIBoard(hint.to);
    if (nodes_->ChessGridTrans[from] && nodes_->ChessGridTrans[from]->image())
        nodes_->ChessGridTrans[from]->image()->color = kSelectColor;
    if (nodes_->ChessGridTrans[to] && nodes_->ChessGridTrans[to]->image())
        nodes_->ChessGridTrans[to]->image()->color = kMoveColor;
    // Kept as 0x88 squares, unlike the cell numbers used for the tints above.
    hintSquares_ = std::make_pair(hint.from, hint.to);
}

void BoardView::ShowSelect(int column, int row) {
    int view = column * 8 + row;
    if (view < 0 || view >= 64) return;
    if (eng::Node* cell = nodes_->ChessGridTrans[view]; cell && cell->image()) cell->image()->color = kSelectColor;
}

void BoardView::UpdateBoardMarks() {
    const auto& history = Chess().History;
    if (history.empty()) lastMove_.reset();
    else lastMove_ = std::make_pair(history.back().move.from, history.back().move.to);
    checkSquare_.reset();
    if (Chess().CheckKingAttacked(Chess().Turn)) {
        // The king is looked up on the engine's board, so the glow does not depend on the view's
        // record.
        for (int index = 0; index < 128; ++index) {
            if (index & 0x88) continue;
            const Piece& piece = Chess().Board[index];
            if (piece && piece.Type == 'k' && piece.Color == Chess().Turn) checkSquare_ = index;
        }
    }
    // The marks sit where the cells of their squares sit, in the same turned
    // board, so they turn with it.
    auto place = [this](eng::Node* mark, std::optional<int> square) {
        if (!mark) return;
        // Without a square, or without a cell for it, the mark is hidden; this is how old marks go
        // away at the start or once the check is over.
        eng::Node* cell = square ? nodes_->ChessGridTrans[Helper::Index128ToUIBoard(*square)] : nullptr;
        mark->SetActive(cell != nullptr);
        if (cell) mark->anchoredPosition = cell->anchoredPosition;
    };
    place(nodes_->LastMoveMarks[0], lastMove_ ? std::optional<int>(lastMove_->first) : std::nullopt);
    place(nodes_->LastMoveMarks[1], lastMove_ ? std::optional<int>(lastMove_->second) : std::nullopt);
    place(nodes_->CheckGlow, checkSquare_);
}

void BoardView::ClearRange() {
    for (int i = 0; i < 64; ++i) ResetCell(i);
    moveDic_ = {};
    hintSquares_.reset();
    selectPiece_ = nullptr;
}
