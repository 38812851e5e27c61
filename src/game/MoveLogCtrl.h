#pragma once
// One entry of the move log: the move number (white's entries only), the
// moving piece, the captured piece (captures only) and the move text.
#include <memory>
#include <string>

#include "engine/SceneObject.h"

namespace eng {
class Node;
class Text;
class Image;
}  // namespace eng

class GameData;

class MoveLogCtrl : public eng::SceneObject {
public:
    // Pictures in the theme of data (copies keep it).
    explicit MoveLogCtrl(const GameData& data) : data_(&data) {}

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
    // Keeps the parts the entry draws with (the pictures, the texts and
    // their rendered pictures) only while it is in the log's view or near
    // it, and makes them again from the log's template when it comes back,
    // so that a long game's log costs little more memory than a short one's.
    // The entry itself, and what it shows, stays.
    void Update() override;
    void OnDestroy() override;
    eng::SceneObject* Clone() const override;

    // How far past the log's view, in log units, an entry keeps its parts.
    static constexpr float KeptBeyondView = 1000;
    // Whether the entry lies in the view or within KeptBeyondView of it, and
    // whether it has its parts now (index, Piece1, Piece2 and Log are null
    // while it has not).
    bool NearView() const;
    bool Drawn() const { return hasParts_; }
    // Takes or gives up the parts as the entry lies now (each frame does it
    // too), for code that has just scrolled the log and wants the parts.
    void KeepNearView();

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
    void Show(const std::string& moveIndex, bool isWhite, char piece1, char piece2, const std::string& log);
    // The parts show what the entry holds.
    void Fill();
    void Layout();
    void PlaceTile(const char* tileName, const char* pictureName, bool show);
    // Takes a set of parts and fills it, or gives the set up.
    void SetDrawn(bool drawn);
    // The part of that name while the entry has its parts.
    eng::Node* Part(const char* name) const;
    void FindParts();
    const GameData* data_;
    struct Shared;
    std::shared_ptr<Shared> shared_;  // the template's, copied with it
    bool template_ = false;
    bool hasParts_ = true;  // the template's own, until they move aside
};
