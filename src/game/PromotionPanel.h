#pragma once
// The promotion chooser: four pieces (knight, bishop, rook, queen) in the
// colour of the side to move; the back key cannot close it.
#include <array>

#include "panelcore/BasePanel.h"
#include "rules/Move.h"

namespace eng {
class Image;
class Node;
}  // namespace eng

class AppContext;
class BoardUIMng;

class PromotionPanel : public BasePanel {
public:
    // The chooser of board's game, on context's engine and records.
    PromotionPanel(AppContext& context, BoardUIMng& board);

    void Awake() override;
    void Show(const PanelArg& arg) override;
    void Hide() override;
    void Register() override;
    void Init();
    // 1 knight, 2 bishop, 3 rook, 4 queen; any other index keeps the queen.
    void ClickPiece(int index);

    std::array<eng::Node*, 4> PieceImage{};
    Move move{};

private:
    AppContext* context_;
    BoardUIMng* board_;
};
