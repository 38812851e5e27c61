/*
 * Lets the player pick the piece a pawn becomes and then passes the finished move to the board.
 * Awake builds the four buttons once and leaves the panel inactive. Each Show refreshes the
 * pictures and stores the move it is given; a tap writes the promotion letter into that stored
 * move, hands it to the board and hides the panel.
 */
#include "game/PromotionPanel.h"

#include "context/AppContext.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "game/BoardUIMng.h"
#include "panelcore/UiKit.h"
#include "resources/Res.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"

namespace {
// The three tables share one order, which ClickPiece's cases follow counted from 1; reorder them
// together.
constexpr char kLetters[4] = {'N', 'B', 'R', 'Q'};
const char* kKeys[4] = {"Game.Knight", "Game.Bishop", "Game.Rook", "Game.Queen"};
const char* kNames[4] = {"Knight", "Bishop", "Rook", "Queen"};
}  // namespace

PromotionPanel::PromotionPanel(AppContext& context, BoardUIMng& board)
    : BasePanel(PanelType::PromotionPanel, "PromotionPanel"), context_(&context), board_(&board) {}

void PromotionPanel::Awake() {
    eng::Node* root = node();
    UiKit::Dim(root);
    eng::Node* card = UiKit::Card(root, "Card", 40, 440, 640, 380);
    UiKit::Caption(this, card, "Title", 0, 24, 640, 48, "Game", "Game.PromotionTitle", "Promote to",
                   UiKit::HeadingSize, true);
    for (int i = 0; i < 4; ++i) {
        // Buttons 136 wide at a pitch of 152 leave gaps of 16: x is 24, 176, 328, 480, and the
        // last ends at 616, 24 short of the card's 640.
        float x = 24 + i * 152.0f;
        eng::Node* button = UiKit::Box(card, "PromotionPanel/ClickPiece(" + std::to_string(i + 1) + ")", x, 100, 136,
                                       240);
        auto& face = button->AddImage();
        face.color = UiKit::SurfaceRaised();
        face.cornerRadius = 12;
        int choice = i + 1;
        button->AddButton().AddListener([this, choice] { ClickPiece(choice); });
        eng::Node* holder = UiKit::Box(button, "Picture", 8, 16, 120, 140);
        eng::Node* picture = holder->AddChild("Piece");
        picture->SetAnchor({0.5f, 0.5f});
        // The picture lets taps through to the button beneath it.
        picture->AddImage().raycastTarget = false;
        picture->image()->preserveAspect = true;
        PieceImage[i] = picture;
        UiKit::Caption(this, button, "Caption", 0, 172, 136, 48, "Game", kKeys[i], kNames[i], UiKit::CaptionSize);
    }
    root->SetActive(false);
}

// Runs at each Show because the side to move and the theme may have changed since the last one.
void PromotionPanel::Init() {
    bool white = context_->Chess().Turn;
    bool is3D = context_->Data().IsTheme3D();
    for (int i = 0; i < 4; ++i) {
        if (!PieceImage[i]) continue;
        PieceImage[i]->image()->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(context_->Data().Theme, kLetters[i], white));
        PieceImage[i]->sizeDelta = is3D ? eng::Vec2{60, 120} : eng::Vec2{90, 90};
    }
}

void PromotionPanel::Show(const PanelArg& arg) {
    Init();
    // An argument without a Move leaves the stored one as it was.
    if (const Move* m = std::get_if<Move>(&arg)) move = *m;
    BasePanel::Show(arg);
}

void PromotionPanel::Register() { RegisterNotClosable(); }

void PromotionPanel::Hide() { BasePanel::Hide(); }

void PromotionPanel::ClickPiece(int index) {
    switch (index) {
        case 1: move.promotion = 'n'; break;
        case 2: move.promotion = 'b'; break;
        case 3: move.promotion = 'r'; break;
        case 4: move.promotion = 'q'; break;
        default: break;
    }
    BoardUIMng& board = *board_;
    board.ShowMove(move);
    board.ClearRange();
    Hide();
}
