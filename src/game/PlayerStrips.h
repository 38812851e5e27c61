#pragma once
// The two player strips over and under the board: the players' names and the
// level line, the clocks as text, the turn icons that spin while their side
// is to move, the captured-piece trays with their counts and the material
// lead, and where the strips stand (the side seen at the bottom has its
// strip under the board; across a table the top one is turned round).
#include <array>
#include <functional>
#include <string>

#include "engine/Tween.h"
#include "game/BoardNodes.h"

class AppContext;
class GameSession;

class PlayerStrips {
public:
    static constexpr std::array<char, 10> TypeIndex{'q', 'r', 'b', 'n', 'p', 'Q', 'R', 'B', 'N', 'P'};

    // keptGameShown tells whether the review shows a game kept in My games
    // (whose strips are never turned). All outlive the strips.
    PlayerStrips(const BoardNodes& nodes, AppContext& context, GameSession& session,
                 std::function<bool()> keptGameShown);

    // Makes the turn icons' spins (once, when the scene object wakes).
    void MakeIconSpins();
    // The names, the level line and the win rate of the game now, in the
    // language of now, then the strips' layout.
    void ShowPlayers();
    // Puts the strips over and under the board as it is turned now.
    void ApplyLayout();
    // Two players across a table: the top strip (name, clock, captured
    // pieces) is turned to face the player on that side. A choice of the
    // two-player setup, kept under its own store key.
    static constexpr const char* AcrossTableKey = "AcrossTable";
    bool TopStripTurned() const;

    // ---- clocks ----
    // "{minutes:D2} : {seconds:D2}"; a negative value shows as 00 : 00.
    static std::string FormatTimer(float seconds);
    // One side's clock; the side to move has the bright one.
    void ShowClock(bool white, bool sideToMove);
    void ShowClocks(bool sideToMove);

    // ---- turn icons ----
    // The side to move: its icon spins (while the page is in front) and its
    // clock box shows; the icons show the last piece each side moved.
    void ShowTurn(bool white);
    void StopTurnIcons();
    // The page came to the front (or left it): the icon of the side to move
    // spins only while it is in front.
    void SpinIcons(bool inFront, bool sideToMove);
    void ForgetLastMoves() { last2Move_ = {'k', 'k'}; }
    std::array<char, 2> Last2Move() const { return last2Move_; }
    bool IconRotate() const { return iconRotate_; }

    // ---- themes and captured pieces ----
    // The icons' and the trays' pictures for the theme now.
    void ApplyTheme();
    void ShowCaptured();
    // White's material lead from the pieces taken (q 9, r 5, b 3, n 3, p 1);
    // negative when black leads.
    int MaterialLead() const;

    static void SetText(eng::Node* node, const std::string& text);

private:
    void UpdateIcons();
    std::string UiText(const std::string& key, const std::string& fallback) const;

    const BoardNodes* nodes_;
    AppContext* context_;
    GameSession* session_;
    std::function<bool()> keptGameShown_;
    eng::SequencePtr wRotate_, bRotate_;
    bool iconRotate_ = false;
    std::array<char, 2> last2Move_{'k', 'k'};
};
