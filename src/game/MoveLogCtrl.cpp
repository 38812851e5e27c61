/*
 * Lays out one entry of the move log. Both ShowLog forms go through Fill, which stores the values,
 * then calls Reskin for the pictures and their sizes, which in turn calls Layout for the
 * positions. Layout and PlaceTile work from the stored fields and the picture sizes, so that order
 * matters. Children the entry lacks are skipped.
 */
#include "game/MoveLogCtrl.h"

#include <algorithm>

#include "engine/FontSet.h"
#include "engine/Node.h"
#include "resources/Res.h"
#include "storage/GameData.h"

void MoveLogCtrl::Awake() {
    mTransform = node();
    auto child = [this](const char* name) { return mTransform->Find(name); };
    if (child("Index")) index = &child("Index")->AddText();
    if (child("Piece1")) Piece1 = &child("Piece1")->AddImage();
    if (child("Piece2")) Piece2 = &child("Piece2")->AddImage();
    if (child("Log")) Log = &child("Log")->AddText();
}

void MoveLogCtrl::Reskin(bool isWhite, char piece1, char piece2) {
    eng::Vec2 size = GameData::Instance().IsTheme3D() ? eng::Vec2{32, 64} : eng::Vec2{40, 40};
    if (Piece1) {
        Piece1->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(piece1, isWhite));
        mTransform->Find("Piece1")->sizeDelta = size;
    }
    if (Piece2 && piece2 != '\0') {
        // A captured piece belongs to the other side, hence the opposite colour.
        Piece2->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(piece2, !isWhite));
        mTransform->Find("Piece2")->sizeDelta = size;
    }
    Layout();
}

void MoveLogCtrl::ShowLog(const std::string& moveIndex, bool isWhite, char piece1, const std::string& log) {
    Fill(moveIndex, isWhite, piece1, '\0', log);
}

void MoveLogCtrl::ShowLog(const std::string& moveIndex, bool color, char piece1, char piece2,
                          const std::string& log) {
    Fill(moveIndex, color, piece1, piece2, log);
}

void MoveLogCtrl::Fill(const std::string& moveIndex, bool isWhite, char piece1, char piece2,
                       const std::string& log) {
    // Stored before Reskin runs, because Layout takes white, captured and text from the fields and
    // not from parameters.
    white = isWhite;
    piece = piece1;
    captured = piece2;
    moveIndexText = moveIndex;
    text = log;
    if (index) index->text = moveIndex;
    if (eng::Node* second = mTransform->Find("Piece2")) second->SetActive(piece2 != '\0');
    Reskin(isWhite, piece1, piece2);
    if (Log) Log->text = log;
}

void MoveLogCtrl::SetText(const std::string& log) {
    text = log;
    if (Log) Log->text = log;
}

void MoveLogCtrl::Layout() {
    // ColumnPitch is 44 + 236 + 44 + 40 = 364, so black's entries are drawn 364 - 240 = 124 to the
    // right of their anchor and white's at 0.
    const float shift = white ? 0.0f : ColumnPitch - RowStep;
    const float lift = GameData::Instance().IsTheme3D() ? TallPictureLift : 0.0f;
    if (eng::Node* first = mTransform->Find("Piece1")) first->anchoredPosition = {shift + PictureSlot / 2, lift};
    eng::Node* textNode = mTransform->Find("Log");
    if (textNode) textNode->anchoredPosition.x = shift + PictureSlot;
    // The captured piece follows the text, inside the column.
    float textW = TextWidth;
    if (Log && textNode) {
        const float measured = eng::FontSet::Instance().Measure(text, static_cast<int>(Log->fontSize), Log->bold, 0,
                                                                1, false).x;
        // A text measured at 60 puts white's captured piece at 44 + 60 + 4 + 22 = 130; one of 300
        // is cut to 236 and gives 306. A measure of zero keeps the full width.
        if (measured > 0) textW = std::min(measured, TextWidth);
    }
    if (eng::Node* second = mTransform->Find("Piece2"))
        second->anchoredPosition = {shift + PictureSlot + textW + CapturedGap + PictureSlot / 2, lift};
    // Black's pieces get the tile: the mover in black's entries, the captured piece in white's.
    // Both calls come last because a tile copies the position its picture has just been given.
    PlaceTile("Tile1", "Piece1", !white);
    PlaceTile("Tile2", "Piece2", white && captured != '\0');
}

void MoveLogCtrl::PlaceTile(const char* tileName, const char* pictureName, bool show) {
    eng::Node* tile = mTransform->Find(tileName);
    eng::Node* picture = mTransform->Find(pictureName);
    if (!tile || !picture) return;
    tile->SetActive(show);
    // Around the piece's art: a square under a flat piece, a taller shape
    // under a three-dimensional one.
    const bool tall = picture->sizeDelta.y > picture->sizeDelta.x;
    // With the constants above, the tall tile is 28 x 41 and sits 5 lower than its picture, which
    // cancels the lift; the flat one is 36 x 36 at the picture's own position.
    tile->sizeDelta = tall ? eng::Vec2{TallTileWidth, TileSize + TallPictureLift} : eng::Vec2{TileSize, TileSize};
    tile->anchoredPosition = {picture->anchoredPosition.x, tall ? picture->anchoredPosition.y - TallPictureLift
                                                                  : picture->anchoredPosition.y};
}
