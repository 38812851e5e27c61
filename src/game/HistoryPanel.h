#pragma once
// The move history: the whole game in short algebraic notation, two moves a
// line, scrolled to the end, with buttons that put the game (PGN) or the
// current position (FEN) on the clipboard.
#include <string>
#include <vector>

#include "notation/GameReplay.h"
#include "notation/PgnWriter.h"
#include "panelcore/BasePanel.h"

namespace eng {
class Node;
}

class BoardUIMng;

class HistoryPanel : public BasePanel {
public:
    // The history of the game on board (its review, its end, its players' labels).
    explicit HistoryPanel(const BoardUIMng& board);

    void Awake() override;
    void Show(const PanelArg& arg) override;
    void ClickClose();
    void ClickCopyPgn();
    void ClickCopyFen();

    // The game so far, replayed from the position before its first move.
    // While the computer searches, the copy it made before it began is used,
    // never the engine the search is working on; a game under review is the
    // whole game, whichever move the board shows.
    GameReplay CurrentGame() const;
    // The current position as FEN (the same care while a search runs).
    std::string CurrentFen() const;
    // The game as PGN with today's date and the players as the labels show them.
    std::string GamePgn() const;
    // The result of the game as it stands: checkmate and time-out give the
    // winner, every draw a draw, a game still played (or a puzzle given up)
    // is unfinished.
    PgnWriter::Result CurrentResult(const GameReplay& game) const;

    // The lines shown by the last Show, and the confirmation shown now ("" when none).
    const std::vector<std::string>& Lines() const { return lines_; }
    std::string Confirmation() const;
    // The scrolled list: its height and how far it is scrolled.
    const eng::Node* ListContent() const { return content_; }
    static constexpr float ListHeight = 680;

    // The column of white's moves.
    eng::Node* ListText = nullptr;

private:
    void Confirm(const std::string& key, const std::string& fallback);
    eng::Task HideConfirmation(int generation);
    std::string GameText(const std::string& key, const std::string& fallback) const;

    const BoardUIMng& board_;
    eng::Node* content_ = nullptr;
    eng::Node* columns_[3] = {nullptr, nullptr, nullptr};
    eng::Node* toast_ = nullptr;
    std::vector<std::string> lines_;
    int toastGeneration_ = 0;
};
