#pragma once
// One entry of the move log: the move number (white's entries only), the
// moving piece, the captured piece (captures only) and the move text.
#include <string>

#include "engine/SceneObject.h"

namespace eng {
class Node;
class Text;
class Image;
}  // namespace eng

class MoveLogCtrl : public eng::SceneObject {
public:
    // The entry's column, in log units from the entry's anchored position:
    // the moving piece's slot, the move text, and the captured piece right
    // after the text, so that the text stands in one place in every entry.
    // The text's room holds the longest move text ("e7xd8=Q#"). The log
    // places white's and black's entries RowStep apart; black's column is
    // drawn ColumnPitch - RowStep further right, so that the two columns are
    // ColumnPitch apart and never meet.
    static constexpr float PictureSlot = 44;
    static constexpr float TextWidth = 236;
    static constexpr float CapturedGap = 4;
    static constexpr float ColumnGap = 40;
    static constexpr float ColumnPitch = PictureSlot + TextWidth + PictureSlot + ColumnGap;
    static constexpr float RowStep = 240;
    // The number column, right-aligned against white's column.
    static constexpr float IndexWidth = 84, IndexGap = 6;
    // The three-dimensional pieces stand a little higher: their art fills
    // the lower part of their 32 x 64 pictures.
    static constexpr float TallPictureLift = 5;
    // The light tile under black's pictures.
    static constexpr float TileSize = 36, TallTileWidth = 28;

    eng::Text* index = nullptr;
    eng::Image* Piece1 = nullptr;
    eng::Image* Piece2 = nullptr;
    eng::Text* Log = nullptr;
    eng::Node* mTransform = nullptr;

    void Awake() override;
    eng::SceneObject* Clone() const override { return new MoveLogCtrl(*this); }

    void ShowLog(const std::string& moveIndex, bool isWhite, char piece1, const std::string& log);
    void ShowLog(const std::string& moveIndex, bool color, char piece1, char piece2, const std::string& log);
    // Replaces the move text.
    void SetText(const std::string& log);
    // Pictures again for the current theme.
    void Reskin(bool isWhite, char piece1, char piece2);

    // What the entry shows (dumps, tests).
    bool white = true;
    char piece = '\0';
    char captured = '\0';
    std::string moveIndexText;
    std::string text;

private:
    void Fill(const std::string& moveIndex, bool isWhite, char piece1, char piece2, const std::string& log);
    void Layout();
    void PlaceTile(const char* tileName, const char* pictureName, bool show);
};
