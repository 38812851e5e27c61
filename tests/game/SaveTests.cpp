// What reaches the store, and when: the end of a game, every move, every
// changed setting; a store that refuses a write; a saved game that the game
// itself made must come back.
#include <gtest/gtest.h>

#include <functional>

#include "GameFixture.h"
#include "screens/AlertPanel.h"
#include "screens/GameMenuPanel.h"
#include "screens/Screens.h"
#include "screens/SettingPanel.h"
#include "screens/Setting_ThemePanel.h"
#include "storage/SerializerManager.h"

namespace {

// An in-memory store whose writes to disk can be made to fail.
class RefusingStore : public eng::MemoryKeyValueStore {
public:
    bool refuse = false;
    bool Save() override { return !refuse && eng::MemoryKeyValueStore::Save(); }
    std::string LastError() const override { return refuse ? "database or disk is full" : ""; }
};

class Saving : public GameFixture {
protected:
    // With the screens over the page, as the game scene has them, for the
    // notices and the settings screens.
    void SetUp() override {
        GameFixture::SetUp();
        PanelUIMng::Instance().Hide(PanelType::HomePanel);  // the board takes the touches
    }
    void BuildScene(eng::Node& root) override {
        eng::Node* boardCanvas = root.AddChild("BoardCanvas");
        boardCanvas->Stretch();
        eng::Node* panelCanvas = root.AddChild("PanelCanvas");
        panelCanvas->AddSceneObject<PanelUIMng>();
        AddGameScene(boardCanvas, panelCanvas, BuildScreens);
    }
    // The settings and saved-game record as it is in the store now.
    GameData Stored() {
        auto read = SerializerManager::Deserialize<GameData>(store_->GetString("GameData"));
        return read ? *read : GameData();
    }
    void Pause() {
        engine().SendPause(true);
        engine().Step();
        engine().SendPause(false);
    }
    std::vector<std::string> Stack() { return PanelUIMng::Instance().StackNames(); }
};

struct EndCase {
    const char* name;
    const char* fen;                         // empty: a new two-player game
    std::vector<std::pair<const char*, const char*>> moves;  // the last one mates
};

class FinishedGame : public Saving, public testing::WithParamInterface<EndCase> {};

TEST_P(FinishedGame, LeavesNothingToResumeInMemoryOrInTheStore) {
    const EndCase& c = GetParam();
    if (*c.fen) ASSERT_TRUE(board().StartCustomizedGame(c.fen));
    else board().StartNewGame(3, true, 1, 1, false);
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
        Play(c.moves[i].first, c.moves[i].second);
        if (i == 0) {
            Pause();  // the phone locked once: the game was resumable then
            ASSERT_TRUE(Stored().CanRestore);
        }
    }
    ASSERT_EQ(data().GameState, GameState::GameEnd);
    EXPECT_FALSE(data().CanRestore);
    EXPECT_FALSE(Stored().CanRestore);  // at once, before any pause or quit
    const int games = PlayerData::Instance().Player2TotalGame;
    Restart();  // the process died right after the mate
    EXPECT_FALSE(data().CanRestore);
    EXPECT_EQ(PlayerData::Instance().Player2TotalGame, games);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishedGame,
    testing::Values(EndCase{"ClipboardGame", "7k/8/6K1/8/8/8/8/R7 w - - 0 1", {{"a1", "b1"}, {"h8", "g8"}, {"b1", "b8"}}},
                    EndCase{"TwoPlayers", "", {{"f2", "f3"}, {"e7", "e5"}, {"g2", "g4"}, {"d8", "h4"}}}),
    [](const testing::TestParamInfo<EndCase>& i) { return i.param.name; });

TEST_F(Saving, EveryMoveReachesTheStoreAfterItsSlideAndTheStoreIsNeverTwoMovesBehind) {
    board().StartNewGame(3, true, 1, 1, false);
    Play("e2", "e4");
    EXPECT_TRUE(board().MoveSavePending());
    EXPECT_FALSE(Stored().FenforRestore);  // not in the frame of the move
    Wait(BoardUIMng::MoveTime + 0.02);
    EXPECT_FALSE(board().MoveSavePending());
    EXPECT_EQ(Stored().FenforRestore.value_or(""), chess().GenerateFEN());
    EXPECT_TRUE(Stored().CanRestore);

    Play("e7", "e5");
    const std::string afterE5 = chess().GenerateFEN();
    Play("g1", "f3");  // before the save of e7-e5 was due: that one is written first
    EXPECT_EQ(Stored().FenforRestore.value_or(""), afterE5);
    Restart();  // killed before the save of g1-f3
    ASSERT_TRUE(data().CanRestore);
    ASSERT_TRUE(board().LoadGame());
    EXPECT_EQ(chess().GenerateFEN(), afterE5);
    EXPECT_EQ(page().Entries().size(), 2u);
}

TEST_F(Saving, ATakeBackToTheStartIsSavedAsNothingToResume) {
    board().StartNewGame(3, true, 1, 1, false);
    Play("e2", "e4");
    Wait(BoardUIMng::MoveTime + 0.02);
    ASSERT_TRUE(Stored().CanRestore);
    board().ClickUndo();
    Wait(BoardUIMng::MoveTime + 0.02);
    EXPECT_FALSE(Stored().CanRestore);
    EXPECT_EQ(PlayerData::Instance().Player2TotalGame, 1);  // only a pause takes the game off the count
}

struct SettingCase {
    const char* name;
    std::function<void()> change;
    std::function<bool(const GameData&)> stored;
};

class SettingWrite : public Saving, public testing::WithParamInterface<SettingCase> {};

TEST_P(SettingWrite, ReachesTheStoreWhenItChanges) {
    const SettingCase& c = GetParam();
    ASSERT_FALSE(c.stored(Stored()));
    c.change();
    EXPECT_TRUE(c.stored(Stored()));
    Restart();  // killed before any pause or quit
    EXPECT_TRUE(c.stored(data()));
}

template <class T>
T* PanelOf(PanelType type) {
    return PanelUIMng::Instance().GetPanelAs<T>(type);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingWrite,
    testing::Values(
        SettingCase{"SoundOff", [] { PanelOf<SettingPanel>(PanelType::SettingPanel)->ClickSoundOpen(false); },
                    [](const GameData& d) { return !d.SoundOpen; }},
        SettingCase{"MoveTipsOn", [] { PanelOf<SettingPanel>(PanelType::SettingPanel)->ClickMoveTipsOpen(true); },
                    [](const GameData& d) { return d.MoveTips; }},
        SettingCase{"ThemeChosen", [] { PanelOf<Setting_ThemePanel>(PanelType::ThemePanel)->ClickThemeBtn(3); },
                    [](const GameData& d) { return d.Theme == 3; }},
        SettingCase{"ThemeButtonOfTheBoard", [] { GamePageMng::Instance().ClickTheme(); },
                    [](const GameData& d) { return d.Theme == 2; }}),
    [](const testing::TestParamInfo<SettingCase>& i) { return i.param.name; });

TEST_F(Saving, AGameAtItsLargestMoveNumbersComesBack) {
    // A position from the clipboard at the last move number a typed FEN may
    // have: two moves later the game is past it.
    ASSERT_TRUE(board().StartCustomizedGame("k7/8/8/8/8/8/8/K6R w - - 0 9999"));
    Play("h1", "h2");
    Play("a8", "b8");
    ASSERT_EQ(chess().Round, 10000);
    Pause();
    Restart();
    ASSERT_TRUE(data().CanRestore);
    ASSERT_TRUE(board().LoadGame());
    EXPECT_EQ(chess().GenerateFEN(), "1k6/8/8/8/8/8/7R/K7 w - - 2 10000");
}

class RefusedSave : public Saving {
protected:
    std::shared_ptr<eng::MemoryKeyValueStore> MakeStore() override {
        refusing_ = std::make_shared<RefusingStore>();
        return refusing_;
    }
    std::shared_ptr<RefusingStore> refusing_;
};

TEST_F(RefusedSave, TellsThePlayerOnceAndWhyAndTheMenuDoesNotPromiseASave) {
    board().StartNewGame(3, true, 1, 1, false);
    refusing_->refuse = true;
    Play("e2", "e4");
    Wait(BoardUIMng::MoveTime + 0.02);
    ASSERT_FALSE(Stack().empty());
    EXPECT_EQ(Stack().back(), "AlertPanel");
    auto* alert = PanelOf<AlertPanel>(PanelType::AlertPanel);
    EXPECT_NE(alert->Desc->text()->text.find("database or disk is full"), std::string::npos);
    EXPECT_TRUE(eng::Log::Has("the game could not be saved", true));
    alert->Hide();
    Pause();  // still refused: no second notice on top of the first
    EXPECT_NE(Stack().empty() ? "" : Stack().back(), "AlertPanel");
    PanelUIMng::Instance().Show(PanelType::GameMenuPanel, {});
    eng::Node* caption = PanelOf<GameMenuPanel>(PanelType::GameMenuPanel)->node()->FindDeep("Saved");
    EXPECT_EQ(caption->text()->text, "Your game could not be saved.");
    PanelOf<GameMenuPanel>(PanelType::GameMenuPanel)->Hide();

    refusing_->refuse = false;  // room on the disk again
    Pause();
    EXPECT_TRUE(board().LastSaveError().empty());
    // Told once that saving works again; the next good save says nothing.
    ASSERT_FALSE(Stack().empty());
    EXPECT_EQ(Stack().back(), "AlertPanel");
    EXPECT_NE(alert->Desc->text()->text.find("Saving works again"), std::string::npos);
    alert->Hide();
    Pause();
    EXPECT_NE(Stack().empty() ? "" : Stack().back(), "AlertPanel");
}

}  // namespace
