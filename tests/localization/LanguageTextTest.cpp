/*
 * Checks how a text field gets its wording from language files and how upper-casing follows the
 * device language. The LanguageText tests build English data, bind a component to a fake field and
 * compare the field after OnEnable or SetText. The others use CurrentLanguage, whose state is
 * static, so each sets the device language first.
 */
#include <gtest/gtest.h>

#include "LocalizationFixture.h"
#include "localization/ChangeUpper.h"
#include "localization/LanguageText.h"

TEST_F(LocalizationTest, LanguageTextShowsItsKeyOnEnable) {
    Build("basic", "English");
    FakeField field("layout");
    LanguageText text(field, LanguageService::Instance());
    text.File = "UI";
    text.Key = "UI.Title";
    text.OnEnable();
    EXPECT_EQ(field.text, "Chess");

    FakeField missing("layout");
    LanguageText missingText(missing, LanguageService::Instance());
    missingText.File = "UI";
    missingText.Key = "Nope";
    missingText.OnEnable();
    EXPECT_EQ(missing.text, "layout");
}

TEST_F(LocalizationTest, LanguageTextWithEmptyFileOrKeyKeepsTheLayoutText) {
    Build("basic", "English");
    for (auto [file, key] : {std::pair{"", "UI.Title"}, std::pair{"UI", ""}}) {
        FakeField field("layout");
        LanguageText text(field, LanguageService::Instance());
        text.File = file;
        text.Key = key;
        text.OnEnable();
        EXPECT_EQ(field.text, "layout");
        // Writing "layout" again would also give an equal text; a count of 0 rules that out.
        EXPECT_EQ(field.sets, 0);
    }
}

TEST_F(LocalizationTest, LanguageTextSetByCodeStaysOnEnable) {
    Build("basic", "English");
    FakeField field("layout");
    LanguageText text(field, LanguageService::Instance());
    text.File = "UI";
    text.Key = "UI.Title";
    EXPECT_EQ(text.SetText("UI", "UI.Score", {"Ann", "1", "2"}), "Ann won 1 of 2");
    EXPECT_TRUE(text.IsSetText());
    // Enabling after SetText must not bring back the "UI.Title" entry.
    text.OnEnable();
    EXPECT_EQ(field.text, "Ann won 1 of 2");
    EXPECT_EQ(text.Key, "UI.Score");
    // A missing key keeps the current text as the fallback.
    EXPECT_EQ(text.SetText("UI", "Nope"), "Ann won 1 of 2");
}

TEST_F(LocalizationTest, ChangeUpperCapitalisesEachField) {
    CurrentLanguage::SetDeviceLanguage("English");
    // The byte 0xFF occurs in no UTF-8 text, so it must pass through unchanged; the blank after it
    // also ends the hex escape.
    FakeField a("Play again"), b("重新开始"), c("déjà vu ÿ straße"), d("привет αβγς"), e(std::string("bad \xff byte"));
    ChangeUpper upper;
    upper.BtnName = {&a, &b, &c, &d, &e, nullptr};
    upper.Start();
    EXPECT_EQ(a.text, "PLAY AGAIN");
    EXPECT_EQ(b.text, "重新开始");
    // ß stays, as its full upper case would be two letters.
    EXPECT_EQ(c.text, "DÉJÀ VU Ÿ STRAßE");
    EXPECT_EQ(d.text, "ПРИВЕТ ΑΒΓΣ");
    EXPECT_EQ(e.text, std::string("BAD \xff BYTE"));
}

TEST_F(LocalizationTest, ChangeUpperFollowsTheDeviceLanguage) {
    CurrentLanguage::SetDeviceLanguage("Turkish");
    // Turkish pairs i with the dotted İ, not with plain I.
    EXPECT_EQ(ChangeUpper::ToUpper("istanbul"), "İSTANBUL");
}

TEST_F(LocalizationTest, DeviceLanguageIsReadOnce) {
    int reads = 0;
    CurrentLanguage::SetDeviceLanguageProvider([&] {
        ++reads;
        return std::string("Chinese");
    });
    EXPECT_EQ(CurrentLanguage::Language(), "Chinese");
    // Choosing a language must neither change the device's one nor ask the provider again.
    CurrentLanguage::SetLanguage("English");
    EXPECT_EQ(CurrentLanguage::Language(), "Chinese");
    EXPECT_EQ(reads, 1);
}
