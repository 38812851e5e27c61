#include "game/PlayerStrips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "context/AppContext.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "game/GameScene.h"
#include "game/GameSession.h"
#include "localization/LanguageService.h"
#include "localization/TextFormat.h"
#include "panelcore/UiKit.h"
#include "resources/Res.h"
#include "rules/ChessMng.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

PlayerStrips::PlayerStrips(const BoardNodes& nodes, AppContext& context, GameSession& session,
                           std::function<bool()> keptGameShown)
    : nodes_(&nodes), context_(&context), session_(&session), keptGameShown_(std::move(keptGameShown)) {}

void PlayerStrips::SetText(eng::Node* node, const std::string& text) {
    if (node && node->text()) node->text()->text = text;
}

std::string PlayerStrips::UiText(const std::string& key, const std::string& fallback) const {
    return context_->Language().GetFromFile("UI", key, fallback);
}

void PlayerStrips::MakeIconSpins() {
    // The turn icons spin while their side is to move.
    auto build = [](eng::Node* icon) {
        eng::SequencePtr seq = eng::Tweens::NewSequence();
        if (!icon) return seq;
        seq->AppendInterval(0.2f);
        seq->Append(eng::Tweens::Rotate(icon, 180, 0.5f));
        seq->AppendInterval(0.2f);
        seq->Append(eng::Tweens::Rotate(icon, 360, 0.5f));
        seq->SetLoops(-1);
        seq->SetAutoKill(false);
        seq->SetTarget(nullptr);
        seq->Pause();
        return seq;
    };
    wRotate_ = build(nodes_->ShowPiece[0]);
    bRotate_ = build(nodes_->ShowPiece[1]);
}

// ---------------------------------------------------------------- names and layout

void PlayerStrips::ShowPlayers() {
    last2Move_ = {'k', 'k'};
    const BoardNodes& n = *nodes_;
    const GameData& gd = context_->Data();
    const std::string player = UiText("Play.Player", "Player");
    const std::string com = UiText("Play.COM", "Computer");
    auto show = [](eng::Node* node, bool on) {
        if (node) node->SetActive(on);
    };
    if (gd.IsChallenge) {
        SetText(n.Player1, player);
        SetText(n.Player2, com);
        show(n.PvETransform, true);
        show(n.PvPTransform, false);
        SetText(n.ComLevel, UiText("Play.Challenge", "Challenge"));
        int id = gd.ChallengeID;
        int number = id < 200 ? id % 100 + 1 : id % 100 + 11;
        std::string kind = id < 200 ? UiText("Challenge.OneMoveDown", "One Move")
                                    : UiText("Challenge.TwoMoveDown", "Two Move");
        SetText(n.LevelWinRate,
                FormatNumbered(UiText("Play.PuzzleLevel", "Lvl. {0}: {1}"), {std::to_string(number), kind}));
    } else if (!gd.IsOnePlayer) {
        SetText(n.Player1, player + " 1");
        SetText(n.Player2, player + " 2");
        show(n.PvETransform, false);
        show(n.PvPTransform, true);
    } else {
        bool white = gd.PlayerColor();
        SetText(n.Player1, white ? player : com);
        SetText(n.Player2, white ? com : player);
        show(n.PvETransform, true);
        show(n.PvPTransform, false);
        int d = gd.Difficulty();
        SetText(n.ComLevel, UiText("Play.Level", "DIFFICULTY") + " " + std::to_string(d));
        const PlayerData& pd = context_->Player();
        int total = pd.P1LvTotalGame[d - 1];
        double rate = total == 0 ? 0.0 : static_cast<double>(pd.P1LvGameWon[d - 1]) / total;
        SetText(n.LevelWinRate,
                UiText("Play.Win", "WIN") + " " + std::to_string(static_cast<int>(std::lround(rate * 100))) + "%");
    }
    ApplyLayout();
}

bool PlayerStrips::TopStripTurned() const {
    const GameData& gd = context_->Data();
    return !gd.IsOnePlayer && !gd.IsChallenge && !keptGameShown_() &&
           context_->Store().GetInt(AcrossTableKey, 0) == 1;
}

void PlayerStrips::ApplyLayout() {
    const BoardNodes& n = *nodes_;
    // The side seen at the bottom of the board has its strip under it.
    const bool blackBelow = n.BoardGroup && std::fabs(n.BoardGroup->rotation - 180.0f) < 1.0f;
    const bool turnTop = TopStripTurned();
    for (int side = 0; side < 2; ++side) {
        eng::Node* strip = n.Strips[side];
        if (!strip) continue;
        bool below = (side == 0) != blackBelow;
        // A turned top strip is laid out as a bottom one and then turned
        // half round about its middle: its texts keep clear of the board's
        // edge (where tall pieces reach) and read from the far side.
        const bool turned = turnTop && !below;
        const bool layoutBelow = below || turned;
        strip->pivot = turned ? eng::Vec2{0.5f, 0.5f} : eng::Vec2{0, 1};
        strip->anchoredPosition.x = turned ? strip->sizeDelta.x / 2 : 0;
        strip->anchoredPosition.y = n.StripY[below ? 1 : 0] - (turned ? strip->sizeDelta.y / 2 : 0);
        strip->rotation = turned ? 180.0f : 0.0f;
        for (int k = 0; k < 5; ++k) {
            eng::Node* slot = n.CapturedUIArr[side * 5 + k];
            if (slot && slot->parent()) slot->parent()->anchoredPosition.y = n.TrayY[layoutBelow ? 1 : 0];
        }
        if (eng::Node* name = side == 0 ? n.Player1 : n.Player2) name->anchoredPosition.y = n.NameY[layoutBelow ? 1 : 0];
        if (eng::Node* ring = n.ClockFrames[side]; ring && ring->parent())
            ring->parent()->anchoredPosition.y = n.ClockY[layoutBelow ? 1 : 0];
    }
    // The colour line beside the top strip stays with the board's side; the
    // turned strip's own turn icon shows the colour instead.
    if (n.PvPTransform)
        if (eng::Node* top = n.PvPTransform->Find("BlackSide")) top->SetActive(!turnTop);
}

// ---------------------------------------------------------------- clocks

std::string PlayerStrips::FormatTimer(float seconds) {
    if (!(seconds > 0)) seconds = 0;
    seconds = std::min(seconds, 6000000.0f);  // far past any clock; keeps the int conversion defined
    int minutes = static_cast<int>(seconds / 60.0f);
    int rest = static_cast<int>(std::fmod(seconds, 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d : %02d", minutes, rest);
    return buf;
}

void PlayerStrips::ShowClock(bool white, bool sideToMove) {
    const GameData& gd = context_->Data();
    eng::Node* field = white ? nodes_->TimerUI1 : nodes_->TimerUI2;
    float value = white ? gd.Timer1 : gd.Timer2;
    bool noClock = gd.TimerSetting() == 1;
    SetText(field, noClock ? std::string("——") : FormatTimer(value));
    if (field && field->text()) {
        // The clock of the side to move is bright, the other dimmed; the
        // running clock turns red in its last ten seconds.
        bool running = white == sideToMove;
        field->text()->color = !running                     ? UiKit::TextSecondary()
                               : !noClock && value < 10.0f ? UiKit::Danger()
                                                           : UiKit::TextPrimary();
    }
}

void PlayerStrips::ShowClocks(bool sideToMove) {
    ShowClock(true, sideToMove);
    ShowClock(false, sideToMove);
}

// ---------------------------------------------------------------- turn icons

void PlayerStrips::StopTurnIcons() {
    if (wRotate_) wRotate_->Pause();
    if (bRotate_) bRotate_->Pause();
    for (eng::Node* icon : nodes_->ShowPiece) {
        if (icon) icon->rotation = 0;
    }
}

void PlayerStrips::ShowTurn(bool white) {
    StopTurnIcons();
    const auto& history = context_->Chess().History;
    int side = white ? 0 : 1, other = 1 - side;
    if (history.empty()) {
        last2Move_ = {'k', 'k'};
    } else {
        last2Move_[other] = history.back().move.Piece;
        last2Move_[side] = history.size() > 1 ? history[history.size() - 2].move.Piece : 'k';
    }
    UpdateIcons();
    eng::SequencePtr& seq = white ? wRotate_ : bRotate_;
    if (seq) {
        seq->Restart();
        if (!iconRotate_) seq->Pause();
    }
    for (int s = 0; s < 2; ++s) {
        if (nodes_->ClockFrames[s]) nodes_->ClockFrames[s]->SetActive(s == side);
    }
    ShowClocks(white);
}

void PlayerStrips::SpinIcons(bool inFront, bool sideToMove) {
    if (inFront == iconRotate_) return;
    iconRotate_ = inFront;
    // The side that was handed the turn: during a search the engine's Turn
    // belongs to the search.
    eng::SequencePtr& seq = sideToMove ? wRotate_ : bRotate_;
    if (!seq) return;
    if (inFront) seq->Play();
    else seq->Pause();
}

// ---------------------------------------------------------------- themes and captured pieces

void PlayerStrips::UpdateIcons() {
    bool is3D = context_->Data().IsTheme3D();
    for (int side = 0; side < 2; ++side) {
        eng::Node* icon = nodes_->ShowPiece[side];
        if (!icon) continue;
        if (icon->image())
            icon->image()->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(context_->Data().Theme, last2Move_[side], side == 0));
        icon->sizeDelta = is3D ? eng::Vec2{36, 72} : eng::Vec2{60, 60};
    }
}

void PlayerStrips::ApplyTheme() {
    UpdateIcons();
    bool is3D = context_->Data().IsTheme3D();
    for (int i = 0; i < 10; ++i) {
        eng::Node* slot = nodes_->CapturedUIArr[i];
        if (!slot || !slot->image()) continue;
        slot->image()->sprite = Res::GetSprite("ChessPiece", Res::GetPieceUIPath(context_->Data().Theme, TypeIndex[i], i >= 5));
        // The flat pictures a little smaller, low and left, clear of the count badge.
        slot->sizeDelta = is3D ? eng::Vec2{30, 60} : eng::Vec2{35, 35};
        slot->anchoredPosition = is3D ? eng::Vec2{0, 0} : eng::Vec2{-2, -4};
    }
}

void PlayerStrips::ShowCaptured() {
    for (int i = 0; i < 10; ++i) {
        eng::Node* slot = nodes_->CapturedUIArr[i];
        if (!slot) continue;
        const int count = session_->CapturedCount(TypeIndex[i]);
        if (slot->canvasGroup()) slot->canvasGroup()->alpha = count > 0 ? 1.0f : 0.3f;
        eng::Node* label = slot->GetChild(0);
        SetText(label, count > 0 ? std::to_string(count) : "0");
    }
    // The material lead: the pieces each side took, by their usual values.
    const int lead = MaterialLead();
    for (int side = 0; side < 2; ++side) {
        const int mine = side == 0 ? lead : -lead;
        std::string text;
        if (mine > 0) {
            text = std::to_string(mine);
            text.insert(text.begin(), '+');  // (not "+" + ...: a false -Wrestrict of GCC 12 at -O3)
        }
        SetText(nodes_->MaterialLead[side], text);
    }
}

int PlayerStrips::MaterialLead() const {
    static constexpr std::array<int, 5> kValues{9, 5, 3, 3, 1};  // q r b n p, the order of TypeIndex
    int lead = 0;
    for (int k = 0; k < 5; ++k) {
        lead += kValues[k] * session_->CapturedCount(TypeIndex[k]);       // black pieces white took
        lead -= kValues[k] * session_->CapturedCount(TypeIndex[5 + k]);   // white pieces black took
    }
    return lead;
}
