#include "game/MoveLogCtrl.h"

#include <algorithm>
#include <vector>

#include "engine/FontSet.h"
#include "engine/Node.h"
#include "game/GamePageMng.h"
#include "resources/Res.h"
#include "storage/GameData.h"

// What the entries of one log share: the template's parts, the part sets
// that no entry uses now, and the entries that use one.
struct MoveLogCtrl::Shared {
    eng::Node* parts = nullptr;  // the template's parts, under a hidden node beside it
    eng::Node* spare = nullptr;  // a hidden node holding the unused sets
    std::vector<std::vector<eng::Node*>> unused;
    std::vector<MoveLogCtrl*> withParts;
};

void MoveLogCtrl::Awake() {
    mTransform = node();
    eng::Node* content = mTransform->parent();
    if (!shared_ && content) {
        // The first entry made is the log's template. Its parts move to a
        // hidden node beside it, so that an entry is copied without them and
        // gets a set only while it is near the view.
        shared_ = std::make_shared<Shared>();
        shared_->parts = content->AddChild(mTransform->name + "Parts");
        shared_->parts->SetActive(false);
        shared_->spare = content->AddChild(mTransform->name + "SpareParts");
        shared_->spare->SetActive(false);
        while (mTransform->childCount() > 0) mTransform->GetChild(0)->SetParent(shared_->parts, false);
        template_ = true;
        hasParts_ = false;
    }
    FindParts();
}

eng::SceneObject* MoveLogCtrl::Clone() const {
    auto* copy = new MoveLogCtrl(*this);
    copy->template_ = false;
    copy->hasParts_ = false;
    return copy;
}

void MoveLogCtrl::OnDestroy() {
    if (!shared_) return;
    auto& list = shared_->withParts;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

eng::Node* MoveLogCtrl::Part(const char* name) const {
    if (!hasParts_) return nullptr;
    for (eng::Node* child : mTransform->children())
        if (child->name == name) return child;
    return nullptr;
}

void MoveLogCtrl::FindParts() {
    eng::Node* n = Part("Index");
    index = n ? &n->AddText() : nullptr;
    n = Part("Piece1");
    Piece1 = n ? &n->AddImage() : nullptr;
    n = Part("Piece2");
    Piece2 = n ? &n->AddImage() : nullptr;
    n = Part("Log");
    Log = n ? &n->AddText() : nullptr;
}

void MoveLogCtrl::Update() { KeepNearView(); }

void MoveLogCtrl::KeepNearView() {
    const bool near = NearView();
    if (near != hasParts_) SetDrawn(near);
}

bool MoveLogCtrl::NearView() const {
    // Entries hang from the top of the scrolled content, which is scrolled
    // up by its anchored y; the view is its parent.
    const eng::Node* content = mTransform->parent();
    const eng::Node* view = content ? content->parent() : nullptr;
    if (!view) return true;
    const float viewTop = -content->anchoredPosition.y;
    const float viewHeight = std::max(view->sizeDelta.y, 0.0f) + 2 * GamePageMng::LogHeight;
    const float y = mTransform->anchoredPosition.y;
    return y <= viewTop + KeptBeyondView && y >= viewTop - viewHeight - KeptBeyondView;
}

void MoveLogCtrl::SetDrawn(bool drawn) {
    if (template_ || !shared_ || drawn == hasParts_) return;
    Shared& s = *shared_;
    if (!drawn) {
        // The set goes back to the unused ones, without its text pictures;
        // what others hung on the entry stays.
        std::vector<eng::Node*> set;
        for (const eng::Node* kind : s.parts->children())
            if (eng::Node* part = Part(kind->name.c_str())) set.push_back(part);
        for (eng::Node* part : set) {
            part->ReleaseRenderCache();
            part->SetParent(s.spare, false);
        }
        s.unused.push_back(std::move(set));
        s.withParts.erase(std::remove(s.withParts.begin(), s.withParts.end(), this), s.withParts.end());
        hasParts_ = false;
        FindParts();
        return;
    }
    // An unused set, else a new one from the template; in the template's
    // order, under whatever else hangs on the entry.
    std::vector<eng::Node*> set;
    if (!s.unused.empty()) {
        set = std::move(s.unused.back());
        s.unused.pop_back();
        for (eng::Node* part : set) part->SetParent(mTransform, false);
    } else {
        for (const eng::Node* kind : s.parts->children()) set.push_back(eng::Node::Instantiate(*kind, mTransform));
    }
    for (std::size_t i = 0; i < set.size(); ++i) set[i]->SetSiblingIndex(static_cast<int>(i));
    hasParts_ = true;
    s.withParts.push_back(this);
    FindParts();
    // The set may come from another entry: everything it shows is set anew.
    if (const eng::Node* kind = s.parts->Find("Log"); kind && kind->text() && Log) {
        Log->color = kind->text()->color;
        Log->bold = kind->text()->bold;
    }
    Fill();
}

void MoveLogCtrl::Fill() {
    if (index) index->text = moveIndexText;
    if (Log) Log->text = text;
    if (eng::Node* second = Part("Piece2")) second->SetActive(captured != '\0');
    Reskin(white, piece, captured);
}

void MoveLogCtrl::Reskin(bool isWhite, char piece1, char piece2) {
    const GameData& data = *data_;
    eng::Vec2 size = data.IsTheme3D() ? eng::Vec2{32, 64} : eng::Vec2{40, 40};
    if (Piece1) {
        Piece1->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(data.Theme, piece1, isWhite));
        Part("Piece1")->sizeDelta = size;
    }
    if (Piece2 && piece2 != '\0') {
        Piece2->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(data.Theme, piece2, !isWhite));
        Part("Piece2")->sizeDelta = size;
    }
    Layout();
}

void MoveLogCtrl::ShowLog(const std::string& moveIndex, bool isWhite, char piece1, const std::string& log) {
    Show(moveIndex, isWhite, piece1, '\0', log);
}

void MoveLogCtrl::ShowLog(const std::string& moveIndex, bool color, char piece1, char piece2,
                          const std::string& log) {
    Show(moveIndex, color, piece1, piece2, log);
}

void MoveLogCtrl::Show(const std::string& moveIndex, bool isWhite, char piece1, char piece2,
                       const std::string& log) {
    white = isWhite;
    piece = piece1;
    captured = piece2;
    moveIndexText = moveIndex;
    text = log;
    // A set of parts for an entry in view (a row used again may have given
    // its set up); the entries that this one's coming pushed far from the
    // view give theirs up now, before a long game pasted in one frame has
    // made a set for every entry.
    if (NearView()) {
        if (hasParts_) Fill();
        else SetDrawn(true);
    } else {
        SetDrawn(false);
    }
    if (!shared_) return;
    const std::vector<MoveLogCtrl*> withParts = shared_->withParts;
    for (MoveLogCtrl* other : withParts)
        if (other != this && !other->NearView()) other->SetDrawn(false);
}

void MoveLogCtrl::SetText(const std::string& log) {
    text = log;
    if (Log) Log->text = log;
}

void MoveLogCtrl::Layout() {
    const float shift = white ? 0.0f : ColumnPitch - RowStep;
    const float lift = data_->IsTheme3D() ? TallPictureLift : 0.0f;
    if (eng::Node* first = Part("Piece1")) first->anchoredPosition = {shift + PictureSlot / 2, lift};
    eng::Node* textNode = Part("Log");
    if (textNode) textNode->anchoredPosition.x = shift + PictureSlot;
    // The captured piece follows the text, inside the column.
    float textW = TextWidth;
    if (Log && textNode) {
        const float measured = eng::FontSet::Instance().Measure(text, static_cast<int>(Log->fontSize), Log->bold, 0,
                                                                1, false).x;
        if (measured > 0) textW = std::min(measured, TextWidth);
    }
    if (eng::Node* second = Part("Piece2"))
        second->anchoredPosition = {shift + PictureSlot + textW + CapturedGap + PictureSlot / 2, lift};
    PlaceTile("Tile1", "Piece1", !white);
    PlaceTile("Tile2", "Piece2", white && captured != '\0');
}

void MoveLogCtrl::PlaceTile(const char* tileName, const char* pictureName, bool show) {
    eng::Node* tile = Part(tileName);
    eng::Node* picture = Part(pictureName);
    if (!tile || !picture) return;
    tile->SetActive(show);
    // Around the piece's art: a square under a flat piece, a taller shape
    // under a three-dimensional one.
    const bool tall = picture->sizeDelta.y > picture->sizeDelta.x;
    tile->sizeDelta = tall ? eng::Vec2{TallTileWidth, TileSize + TallPictureLift} : eng::Vec2{TileSize, TileSize};
    tile->anchoredPosition = {picture->anchoredPosition.x, tall ? picture->anchoredPosition.y - TallPictureLift
                                                                  : picture->anchoredPosition.y};
}
