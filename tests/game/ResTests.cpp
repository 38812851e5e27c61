// Piece image names, the sprite cache and the sound player.
#include <gtest/gtest.h>

#include <stdexcept>

#include "../common/TestContext.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "resources/AudioMng.h"
#include "resources/Res.h"
#include "storage/GameData.h"

namespace {

// Each test starts from an empty log and a reset Res, because the tests compare exact log lines
// and load counts.
class Resources : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        context_.Start();
        // Clearing comes after Start, so nothing logged during start-up can end up in those
        // comparisons.
        eng::Log::Clear();
        Res::Reset();
    }
    TestContext context_;
};

TEST_F(Resources, PieceImageNamesFollowThemeAndColourNotLetterCase) {
    struct Case {
        int theme;
        char type;
        bool white;
        const char* name;
    };
    // 'q' and 'Q' with white false must both give 2_bQ@2x: the colour comes from the flag alone,
    // and the letter is always written in upper case.
    for (const Case& c : {Case{2, 'q', false, "2_bQ@2x"}, Case{2, 'Q', false, "2_bQ@2x"},
                          Case{4, 'k', true, "4_wK@2x"}, Case{1, 'p', true, "1_wP@2x"}}) {
        EXPECT_EQ(Res::GetPieceUIPath(c.theme, c.type, c.white), c.name);
    }
}

TEST_F(Resources, DirectoriesLoadOnceAndUnknownOnesLogAnError) {
    Res::GetSprite("ChessPiece", "1_wP@2x");
    Res::GetSprite("ChessPiece", "1_wP@2x");
    Res::GetSprite("ChessPiece", "9_wP@2x");  // a missing name does not reload
    Res::GetSprite("ChessPiece", "9_wP@2x");
    // Two hits and two misses in the same directory add up to one load.
    EXPECT_EQ(Res::DirectoryLoads(), 1);
    // A missing picture or sound is said once each.
    EXPECT_EQ(Res::GetAudioClip("NoSuchSound"), nullptr);
    EXPECT_EQ(Res::GetAudioClip("NoSuchSound"), nullptr);
    // The whole log is compared, so order and number count: four failed lookups leave two lines,
    // the picture's first.
    EXPECT_EQ(eng::Log::Lines(), (std::vector<std::string>{"warning: missing picture ChessPiece/9_wP@2x in the assets",
                                                           "warning: missing sound Sounds/NoSuchSound in the assets"}));
    eng::Log::Clear();

    EXPECT_EQ(Res::GetSprite("Nowhere", "x"), nullptr);
    EXPECT_TRUE(eng::Log::Has("error: reading Nowhere error", true));
    eng::Log::Clear();
    // An empty directory or name gives null without logging, unlike an unknown one; the log was
    // cleared just above so that this shows.
    EXPECT_EQ(Res::GetSprite("", "1_wP@2x"), nullptr);
    EXPECT_EQ(Res::GetSprite("ChessPiece", ""), nullptr);
    EXPECT_TRUE(eng::Log::Lines().empty());
}

TEST_F(Resources, SoundPlayerHonoursTheSettingAndTheEnumeration) {
    GameData& settings = context_->Data();
    // The player is built once and must follow later changes to SoundOpen in these same settings.
    AudioMng audio(settings);
    settings.SoundOpen = true;
    int before = audio.PlayedCount();
    audio.PlayOneShot(SoundType::ButtonClick);
    // ButtonClick does not raise the count even with sound on.
    EXPECT_EQ(audio.PlayedCount(), before);
    audio.PlayOneShot(SoundType::MoveCapture);
    EXPECT_EQ(audio.LastPlayed(), SoundType::MoveCapture);
    EXPECT_THROW(audio.PlayOneShot(static_cast<SoundType>(11)), std::out_of_range);

    settings.SoundOpen = false;
    before = audio.PlayedCount();
    audio.PlayOneShot(SoundType::Move);
    // The value that threw above passes here, so with sound off the setting must take effect
    // before the value is checked.
    EXPECT_NO_THROW(audio.PlayOneShot(static_cast<SoundType>(11)));
    EXPECT_EQ(audio.PlayedCount(), before);
}

}  // namespace
