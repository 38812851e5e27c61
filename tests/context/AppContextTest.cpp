// The application context: what it installs, what is refused without it, a
// new context starting from fresh records, the search stopped before the
// position it plays on goes (built under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/TestContext.h"
#include "context/AppContext.h"
#include "context/GameSearchInputs.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "localization/CurrentLanguage.h"

namespace {

// Checks the life of the application context through the static accessors the program uses: they
// answer the context's own objects while it lives and end the process when there is none. Most
// tests go through TestContext, where Start takes a new store and Restart keeps the old one, which
// separates what was saved from what was only in memory. The last test owns an AppContext
// directly, to destroy it at a chosen moment during a search.
struct Accessor {
    const char* name;
    std::function<void()> call;
};

// Building the table calls none of the accessors; each lambda runs only when a test invokes it. A
// name has to match the class name in the accessor's death message, which for AppContext reads
// "Instance" although the call is Current.
const std::vector<Accessor>& Accessors() {
    static const std::vector<Accessor> all = {
        {"LanguageService", [] { (void)LanguageService::Instance(); }},
        {"GameData", [] { (void)GameData::Instance(); }},
        {"PlayerData", [] { (void)PlayerData::Instance(); }},
        {"ChessMng", [] { (void)ChessMng::Instance(); }},
        {"ChessAIMng", [] { (void)ChessAIMng::Instance(); }},
        {"KeyValueStore", [] { (void)eng::KeyValueStore::Instance(); }},
        {"AppContext", [] { (void)AppContext::Current(); }},
    };
    return all;
}

class Context : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        // The threadsafe style starts the test binary anew for each death check and runs the test
        // again up to that statement, instead of going on in a bare fork, which is unreliable once
        // threads exist.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(Context, InstanceAnswersTheContextsObjectsAndIsRefusedBeforeAndAfterIt) {
    for (const Accessor& a : Accessors()) {
        // The message is matched as a regular expression, hence the escaped parentheses. The call
        // dies in a child process, so the loop goes on to the next accessor.
        EXPECT_DEATH(a.call(), std::string(a.name) + "::Instance\\(\\): none is installed") << a.name;
    }
    {
        TestContext context;
        context.Start();
        EXPECT_EQ(&AppContext::Current(), &*context);
        EXPECT_EQ(&LanguageService::Instance(), &context->Language());
        EXPECT_EQ(&GameData::Instance(), &context->Data());
        EXPECT_EQ(&PlayerData::Instance(), &context->Player());
        EXPECT_EQ(&ChessMng::Instance(), &context->Chess());
        EXPECT_EQ(&ChessAIMng::Instance(), &context->AI());
        EXPECT_EQ(context->AI().chessMng, &context->Chess());
        EXPECT_EQ(&eng::KeyValueStore::Instance(), &context.Store());
        // The refusal also happens in a child process; the first context stays installed here.
        EXPECT_DEATH(AppContext second(nullptr), "a second application context");
    }
    for (const Accessor& a : Accessors()) {
        EXPECT_DEATH(a.call(), std::string(a.name) + "::Instance\\(\\): none is installed") << a.name;
    }
}

TEST_F(Context, TheStoreInUseBeforeComesBackWhenTheContextGoes) {
    auto before = std::make_shared<eng::MemoryKeyValueStore>();
    eng::KeyValueStore::SetInstance(before);
    {
        TestContext context;
        context.Start();
        EXPECT_NE(&eng::KeyValueStore::Instance(), before.get());
    }
    EXPECT_EQ(&eng::KeyValueStore::Instance(), before.get());
    // The installed store is static and would outlast this test; the accessor checks above need a
    // process with none installed.
    eng::KeyValueStore::SetInstance(nullptr);
}

TEST_F(Context, ANewContextStartsFromWhatTheStoreHoldsAndNothingElse) {
    TestContext context;
    context.Start();
    GameData::Instance().Theme = 3;
    PlayerData::Instance().Player2TotalGame = 7;
    ChessMng::Instance().GameStart(ChessMng::DefaultPos);
    ASSERT_TRUE(ChessMng::Instance().ExecuteMove(*ChessMng::Instance().MoveFromCoordinate("e2e4"), true));

    // Nothing saved: a context on a new store, or on the same one, has none of it.
    context.Start();
    // 1 is the theme of a record that was never saved, so the 3 set above has gone with its
    // context.
    EXPECT_EQ(GameData::Instance().Theme, 1);
    EXPECT_EQ(PlayerData::Instance().Player2TotalGame, 0);
    EXPECT_TRUE(ChessMng::Instance().History.empty());
    context.Restart();
    EXPECT_EQ(GameData::Instance().Theme, 1);

    // Saved: the next context on that store reads it back.
    GameData::Instance().Theme = 2;
    PlayerData::Instance().Player2TotalGame = 5;
    // Both records are written to the store before Restart, which destroys the objects holding
    // them. Instance is asked again afterwards, since a reference taken earlier would dangle.
    GameData::Instance().Save(context.Store());
    ASSERT_TRUE(PlayerData::Instance().Save(context.Store()));
    context.Restart();
    EXPECT_EQ(GameData::Instance().Theme, 2);
    EXPECT_EQ(PlayerData::Instance().Player2TotalGame, 5);
}

TEST_F(Context, RefreshRebuildsInPlaceSoHeldReferencesSeeTheNewObject) {
    TestContext context;
    context.Start();
    CurrentLanguage::Reset();
    CurrentLanguage::SetDeviceLanguage("English");
    LanguageService::Refresh();
    LanguageService& language = LanguageService::Instance();
    GameData& data = GameData::Instance();
    PlayerData& player = PlayerData::Instance();
    ASSERT_EQ(language.Language().Name, "English");

    CurrentLanguage::Reset();
    CurrentLanguage::SetDeviceLanguage("Chinese");
    // Setting the device language does not by itself rebuild the service; Refresh does, at the
    // same address, so the reference taken under English now reads Chinese.
    LanguageService::Refresh();
    EXPECT_EQ(&LanguageService::Instance(), &language);
    EXPECT_EQ(language.Language().Name, "Chinese");

    context.Store().SetString("GameData", "<GameData><Theme>4</Theme></GameData>");
    GameData::Refresh(context.Store());
    EXPECT_EQ(&GameData::Instance(), &data);
    EXPECT_EQ(data.Theme, 4);
    // The 9 is never saved and the store has no player record, so Refresh brings the count back to
    // 0.
    player.Player2TotalGame = 9;
    PlayerData::Refresh(context.Store());
    EXPECT_EQ(&PlayerData::Instance(), &player);
    EXPECT_EQ(player.Player2TotalGame, 0);
    CurrentLanguage::Reset();
}

// The context goes while the computer's search runs: its thread is stopped
// and joined before the engine it plays on is destroyed.
TEST_F(Context, ASearchUnderWayEndsBeforeTheEngineGoes) {
    auto context = std::make_unique<AppContext>(std::make_shared<eng::MemoryKeyValueStore>());
    ChessMng& engine = context->Chess();
    ChessAIMng& ai = context->AI();
    engine.GameStart(ChessMng::DefaultPos);
    SearchInputs endless = GameSearchInputs(GameData::Instance(), true, 0);
    endless.depth = ChessAIMng::MaxDepth;
    endless.noClock = true;  // the search runs until stopped
    // The hold is set before the search starts, and WaitUntilHeld returns once the search has
    // reached it. Without this the context could go before the search had begun, and the test
    // would prove nothing.
    ai.HoldSearch();
    ai.GetMove(endless);
    ASSERT_TRUE(ai.WaitUntilHeld());
    ASSERT_TRUE(ai.thinking.load());
    // Has to end a search that is held and has no clock; if it were not stopped, joining its
    // thread would hang here. From this line on engine and ai dangle, so the last check goes
    // through Instance.
    context.reset();
    EXPECT_DEATH((void)ChessMng::Instance(), "none is installed");
}

}  // namespace
