#include "screens/HomePanel.h"

#include <algorithm>
#include <memory>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "game/GameActions.h"
#include "localization/LanguageService.h"
#include "notation/PgnReader.h"
#include "panelcore/PanelUIMng.h"
#include "panelcore/UiKit.h"
#include "rules/ChessMng.h"
#include "rules/FenProblem.h"
#include "storage/GameData.h"

namespace {

// Cuts white space from both ends and leaves what is inside. For "  e4\n" b is 2 and e is 3, so
// two characters are kept. Text of nothing but white space comes back empty, which
// ClipboardProblem() reports as an empty clipboard.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The last part of the language key for a position's fault, added to "Clipboard.Problem." by
// ClipboardProblem(). The strings are lookup keys, so changing one here without changing the
// language entry loses the translation. A new FenProblem value needs its own case, or it ends at
// the empty key below.
const char* ProblemKey(FenProblem p) {
    switch (p) {
        case FenProblem::None: return "";
        case FenProblem::TooFewFields: return "TooFewFields";
        case FenProblem::RankCount: return "RankCount";
        case FenProblem::RankLength: return "RankLength";
        case FenProblem::UnknownLetter: return "UnknownLetter";
        case FenProblem::WhiteNoKing: return "WhiteNoKing";
        case FenProblem::BlackNoKing: return "BlackNoKing";
        case FenProblem::WhiteManyKings: return "WhiteManyKings";
        case FenProblem::BlackManyKings: return "BlackManyKings";
        case FenProblem::WhiteTooManyPieces: return "WhiteTooManyPieces";
        case FenProblem::BlackTooManyPieces: return "BlackTooManyPieces";
        case FenProblem::WhiteTooManyPawns: return "WhiteTooManyPawns";
        case FenProblem::BlackTooManyPawns: return "BlackTooManyPawns";
        case FenProblem::PawnOnFirstRank: return "PawnOnFirstRank";
        case FenProblem::PawnOnEighthRank: return "PawnOnEighthRank";
        case FenProblem::BadSideToMove: return "BadSideToMove";
        case FenProblem::BadCastlingField: return "BadCastlingField";
        case FenProblem::CastlingPiecesMissing: return "CastlingPiecesMissing";
        case FenProblem::BadEnPassantField: return "BadEnPassantField";
        case FenProblem::BadEnPassantSquare: return "BadEnPassantSquare";
        case FenProblem::BadHalfMoveCounter: return "BadHalfMoveCounter";
        case FenProblem::BadFullMoveNumber: return "BadFullMoveNumber";
        case FenProblem::SideNotToMoveInCheck: return "SideNotToMoveInCheck";
    }
    return "";
}

// The same for a game in PGN, with keys added to "Clipboard.Pgn.". None is not looked up, as
// ClipboardProblem() returns before that for a game that reads well.
const char* PgnProblemKey(PgnReader::Problem p) {
    switch (p) {
        case PgnReader::Problem::None: return "";
        case PgnReader::Problem::Empty: return "Empty";
        case PgnReader::Problem::TooLong: return "TooLong";
        case PgnReader::Problem::BadFen: return "BadFen";
        case PgnReader::Problem::BadTag: return "BadTag";
        case PgnReader::Problem::Unclosed: return "Unclosed";
        case PgnReader::Problem::Unreadable: return "Unreadable";
        case PgnReader::Problem::UnknownPiece: return "UnknownPiece";
        case PgnReader::Problem::Illegal: return "Illegal";
        case PgnReader::Problem::Ambiguous: return "Ambiguous";
    }
    return "";
}

// Why the rules ended a pasted game before its text did, in the player's words.
std::string PgnEndText(LanguageService& lang, PgnReader::Game::End end) {
    using End = PgnReader::Game::End;
    switch (end) {
        case End::ThreefoldRepeat:
            return lang.GetFromFile("Screens", "Clipboard.PgnEnd.ThreefoldRepeat",
                                    "the same position came up for the third time.");
        case End::FiftyMoves:
            return lang.GetFromFile("Screens", "Clipboard.PgnEnd.FiftyMoves",
                                    "fifty moves went by without a capture or a pawn move.");
        case End::InsufficientMaterial:
            return lang.GetFromFile("Screens", "Clipboard.PgnEnd.InsufficientMaterial",
                                    "neither side has the pieces left to give mate.");
        case End::None: break;
    }
    return "";
}

}  // namespace

HomePanel::HomePanel(GameActions& game) : BasePanel(PanelType::HomePanel, "HomePanel"), game_(game) {}

void HomePanel::Awake() {
    eng::Node* root = node();
    UiKit::Page(root);

    // The splash's board-and-glow backdrop, the logo in the top third and a
    // line saying what the game offers.
    if (auto bg = eng::Resources::LoadSprite("Textures/Splash/SplashBackground")) {
        auto* back = root->AddChild("Background");
        back->Stretch();
        back->AddImage().sprite = bg;
        back->image()->raycastTarget = false;
    }
    auto* logo = UiKit::Box(root, "Logo", 90, 90, 540, 300);
    if (auto sprite = eng::Resources::LoadSprite("Textures/Splash/Logo")) {
        logo->AddImage().sprite = sprite;
        logo->image()->preserveAspect = true;
        logo->image()->raycastTarget = false;
    } else {
        UiKit::Caption(this, logo, "Title", 0, 0, 540, 300, "Screens", "Home.Title", "Chess", UiKit::TitleSize, true);
    }
    UiKit::Caption(this, root, "Subtitle", 48, 400, 624, 48, "Screens", "Home.Subtitle",
                   "Play the computer, a friend or a puzzle", UiKit::CaptionSize, false, UiKit::TextSecondary());

    using S = UiKit::Style;
    ResumeBtn = UiKit::Button(this, root, "HomePanel/ClickResumeGame", 48, 0, 624, 96, S::Primary, "Screens",
                              "Home.Resume", "Resume Game", [this] { ClickResumeGame(); });
    // The resume button stands out from the others: a green fill with a ring.
    ResumeBtn->image()->color = UiKit::Positive();
    ResumeBtn->Find("Fill")->image()->color = UiKit::Positive();
    auto* one = UiKit::Button(this, root, "HomePanel/Click1playerGame", 48, 0, 624, 96, S::Primary, "Screens",
                              "Home.OnePlayer", "One Player", [this] { Click1playerGame(); });
    auto* two = UiKit::Button(this, root, "HomePanel/Click2playerGame", 48, 0, 624, 96, S::Primary, "Screens",
                              "Home.TwoPlayers", "Two Players", [this] { Click2playerGame(); });
    auto* puzzles = UiKit::Button(this, root, "HomePanel/ClickChallenge", 48, 0, 624, 96, S::Primary, "Screens",
                                  "Home.Puzzles", "Puzzles", [this] { ClickChallenge(); });
    auto* trainer = UiKit::Button(this, root, "HomePanel/ClickTrainer", 48, 0, 624, 96, S::Primary, "Screens",
                                  "Home.Trainer", "Puzzle Trainer", [this] { ClickTrainer(); });
    auto* clip = UiKit::Button(this, root, "HomePanel/ClickCustomizedGame", 48, 0, 624, 96, S::Secondary,
                               "Screens", "Home.Clipboard", "Game from Clipboard",
                               [this] { ClickCustomizedGame(); });
    auto* settings = UiKit::Button(this, root, "HomePanel/ClickSetting", 48, 0, 624, 96, S::Secondary, "Screens",
                                   "Home.Settings", "Settings", [this] { ClickSetting(); });
    // My Games shares the last row with Settings (see Realign).
    MyGamesBtn = UiKit::Button(this, root, "HomePanel/ClickMyGames", 48, 0, 300, 96, S::Secondary, "Screens",
                               "Home.MyGames", "My Games", [this] { ClickMyGames(); });
    stack_ = {ResumeBtn, one, two, puzzles, trainer, clip, settings};
    const char* icons[] = {"IconResume", "IconOnePlayer", "IconTwoPlayers", "IconPuzzle", "IconStar", "IconClipboard",
                           "IconSettings"};
    for (size_t i = 0; i < stack_.size(); ++i) {
        const bool dark = i < 5;
        UiKit::Icon(stack_[i], "Icon", 32, 24, 48, 48, icons[i], dark ? UiKit::OnAccent() : UiKit::TextPrimary());
        UiKit::CaptionOf(stack_[i])->Stretch(96, 0, 96, 0);
    }
    UiKit::Icon(MyGamesBtn, "Icon", 24, 24, 48, 48, "IconHistory", UiKit::TextPrimary());
    UiKit::CaptionOf(MyGamesBtn)->Stretch(80, 0, 12, 0);
    Realign(false);
    ReplaceConfirm = std::make_unique<ConfirmLayer>(this, root, "HomePanel/ClickReplace", ReplaceGameTexts());
}

bool HomePanel::CloseQuestion() {
    if (!ReplaceConfirm || !ReplaceConfirm->IsOpen()) return false;
    ReplaceConfirm->Cancel();
    return true;
}

void HomePanel::Start() { Init(); }

void HomePanel::Show(const PanelArg& args) {
    ++clipboardAsk_;  // a clipboard answer asked for by an earlier showing is dropped
    BasePanel::Show(args);
    Init();
}

void HomePanel::Register() { Panels().PanelOpen(this, false); }

void HomePanel::Init() { Realign(Data().CanRestore); }

void HomePanel::Realign(bool restore) {
    if (!ResumeBtn) return;
    ResumeBtn->SetActive(restore);
    // The column fills the lower part of the screen from under the
    // subtitle; resume, when offered, comes first. The more buttons, the
    // closer they stand (never lower than a touch target).
    int shown = 0;
    for (eng::Node* b : stack_) shown += b->activeSelf() ? 1 : 0;
    const float top = 464, bottom = 1256;
    const float pitch = std::min(120.0f, (bottom - top) / static_cast<float>(std::max(shown, 1)));
    const float height = std::max(88.0f, std::min(96.0f, pitch - 16));
    float y = std::max(top, bottom - pitch * static_cast<float>(shown) - (pitch - height) / 2 - 40);
    for (eng::Node* b : stack_) {
        if (!b->activeSelf()) continue;
        b->PlaceTopLeft(48, y, 624, height);
        if (auto* icon = b->Find("Icon")) icon->PlaceTopLeft(32, (height - 48) / 2, 48, 48);
        y += pitch;
    }
    // The last row: My Games on the left, Settings on the right.
    if (eng::Node* settings = stack_.back(); MyGamesBtn && settings) {
        const float row = y - pitch;
        MyGamesBtn->PlaceTopLeft(48, row, 306, height);
        if (eng::Node* icon = MyGamesBtn->Find("Icon")) icon->PlaceTopLeft(24, (height - 48) / 2, 48, 48);
        settings->PlaceTopLeft(48 + 306 + 12, row, 306, height);
        UiKit::CaptionOf(settings)->Stretch(80, 0, 12, 0);
        if (eng::Node* icon = settings->Find("Icon")) icon->PlaceTopLeft(24, (height - 48) / 2, 48, 48);
    }
}

void HomePanel::DelayInitBoard() {
    // The canvas is "off" while its node is off or its canvas group hides it.
    if (MainBoardCanvas) {
        eng::CanvasGroup* group = MainBoardCanvas->canvasGroup();
        const bool on = MainBoardCanvas->activeSelf() && (!group || group->alpha > 0);
        if (on) return;
        MainBoardCanvas->SetActive(true);
        if (group) {
            group->alpha = 1;
            group->blocksRaycasts = true;
        }
    }
    if (!game_.IsInit()) game_.Init();
}

void HomePanel::Click1playerGame() {
    DelayInitBoard();
    BasePanel::Hide();
    Panels().Show(PanelType::PvEstartPanel, {});
}

void HomePanel::Click2playerGame() {
    DelayInitBoard();
    BasePanel::Hide();
    Panels().Show(PanelType::PvPstartPanel, {});
}

void HomePanel::ClickChallenge() {
    DelayInitBoard();
    BasePanel::Hide();
    Panels().Show(PanelType::ChallengePanel, {});
}

void HomePanel::ClickMyGames() {
    DelayInitBoard();
    Panels().Show(PanelType::MyGamesPanel, {});
}

void HomePanel::ClickTrainer() {
    BasePanel::Hide();
    Panels().Show(PanelType::TrainerPanel, {});
}

void HomePanel::ClickSetting() {
    DelayInitBoard();
    Panels().Show(PanelType::SettingPanel, {});
}

void HomePanel::ClickResumeGame() {
    // Nothing to resume, nothing to do, even if the button was still on screen.
    if (!Data().CanRestore) return;
    DelayInitBoard();
    StartTask(StartLoadGame());
}

eng::Task HomePanel::StartLoadGame() {
    co_await eng::NextFrame();
    const bool resumed = game_.LoadGame();
    BasePanel::Hide();
    if (!resumed) {
        // The saved game could not be read back: home again (now without the
        // resume button), saying so.
        Panels().Show(PanelType::HomePanel, {});
        Panels().Show(
            PanelType::AlertPanel,
            Language().GetFromFile("Screens", "Resume.Failed",
                                                    "The saved game could not be read back. Start a new game."));
    }
}

std::string HomePanel::ClipboardProblem(const std::string& text, const LanguageService& lang) {
    const std::string fen = Trim(text);
    if (fen.empty())
        return lang.GetFromFile("Screens", "Clipboard.Empty",
                                "The clipboard is empty. Copy a position in FEN or a game in PGN, then try again.");
    const FenProblem problem = ChessMng::CheckFen(fen);
    if (problem == FenProblem::None) return "";
    if (PgnReader::LooksLikePgn(fen)) {
        const PgnReader::Game game = PgnReader::Read(fen);
        if (game.Ok()) return "";
        const std::string why = lang.GetFromFile("Screens", std::string("Clipboard.Pgn.") + PgnProblemKey(game.problem),
                                                 PgnReader::ProblemText(game.problem));
        // The tags and the text as a whole stand before any move: no move is named.
        using P = PgnReader::Problem;
        if (game.problem == P::Empty || game.problem == P::TooLong || game.problem == P::BadFen ||
            game.problem == P::BadTag)
            return lang.GetFromFile("Screens", "Clipboard.PgnUnreadable",
                                    "The game on the clipboard cannot be read: {0}", {why});
        return lang.GetFromFile("Screens", "Clipboard.PgnInvalid",
                                "The game on the clipboard cannot be read at move {0} \"{1}\": {2}",
                                {game.moveNumber, game.moveText, why});
    }
    const std::string reason =
        lang.GetFromFile("Screens", std::string("Clipboard.Problem.") + ProblemKey(problem), FenProblemText(problem));
    return lang.GetFromFile("Screens", "Clipboard.Invalid", "The clipboard does not hold a playable position:\n{0}",
                            {reason});
}

void HomePanel::ClickCustomizedGame() {
    // Some platforms answer later (a browser asks the page, perhaps behind a
    // permission prompt). A late answer is taken only while this request is
    // the last one and the home screen that made it is still the top screen:
    // after the home screen has gone (a game started meanwhile, another
    // screen opened), the answer must not start a game over what is there.
    const int ask = ++clipboardAsk_;
    auto synchronous = std::make_shared<bool>(true);
    eng::Device::ReadClipboard([this, synchronous, ask](const std::string& text) {
        if (*synchronous) {
            StartFromClipboard(text);
            return;
        }
        PanelUIMng* panels = PanelUIMng::instance;
        HomePanel* home = panels ? panels->GetPanelAs<HomePanel>(PanelType::HomePanel) : nullptr;
        const bool onTop = home && !panels->Panels().empty() && panels->Panels().back().Panel == home;
        if (!onTop || home->clipboardAsk_ != ask || !home->IsActive()) {
            eng::Log::Info("the clipboard answered after the home screen had gone; the answer is dropped");
            return;
        }
        home->StartFromClipboard(text);
    });
    *synchronous = false;
}

void HomePanel::StartFromClipboard(const std::string& text) {
    // The text is checked before anything changes: a bad clipboard keeps the
    // home screen and a saved game stays resumable.
    const std::string problem = ClipboardProblem(text, Language());
    if (!problem.empty()) {
        Panels().Show(PanelType::AlertPanel, problem);
        return;
    }
    // A saved unfinished game would be thrown away (and stays counted as
    // lost): the player says so first.
    if (Data().CanRestore && ReplaceConfirm && !ReplaceConfirm->TakeConfirmed()) {
        ReplaceConfirm->Ask([this, text] { StartFromClipboard(text); });
        return;
    }
    // A position, or else a game in PGN to replay and go on with.
    const std::string trimmed = Trim(text);
    PgnReader::Game game;
    if (ChessMng::CheckFen(trimmed) == FenProblem::None) {
        game.startFen = trimmed;
    } else {
        game = PgnReader::Read(trimmed);
    }
    DelayInitBoard();
    BasePanel::Hide();
    if (!game_.StartCustomizedGame(game.startFen, game.moves)) {
        // The controller refused the position after all: back to the home
        // screen with the reason.
        Panels().Show(PanelType::HomePanel, {});
        Panels().Show(
            PanelType::AlertPanel,
            Language().GetFromFile("Game", "Game.BadPosition", "That position cannot be played."));
        return;
    }
    if (game.endedBy != PgnReader::Game::End::None) {
        // The pasted game went on after the rules had ended it: it was played
        // up to that end, whose result the board shows; the note says why
        // the rest is missing.
        auto& lang = Language();
        StartTask(TellOverTheResult(lang.GetFromFile(
            "Screens", "Clipboard.PgnEnded",
            "The rules end the game on the clipboard before move {0} because {1} The moves from there on are left out.",
            {game.endedBefore, PgnEndText(lang, game.endedBy)})));
    }
}

eng::Task HomePanel::TellOverTheResult(std::string note) {
    // The result screen opens once the board has shown the end; a note
    // opened before it would stay under it.
    co_await eng::WaitUntil([this] {
        BasePanel* result = Panels().GetPanel(PanelType::WinPanel);
        return !result || result->IsActive() || game_.EndInfo() == std::nullopt;
    });
    Panels().Show(PanelType::AlertPanel, note);
}
