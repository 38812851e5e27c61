/*
 * Checks how the language service picks a language, loads its string files and answers lookups,
 * and how numbered placeholders are filled. Most tests build the service from a named resource set
 * and a device language, then compare its public lists, its texts and its log lines. Expected
 * texts mostly differ from the fallback passed in, so a match shows that the files were read.
 * Faulty resources must leave a log line and a working service, with fallbacks for whatever did
 * not load.
 */
#include <gtest/gtest.h>

#include "LocalizationFixture.h"
#include "localization/TextFormat.h"

TEST_F(LocalizationTest, DeviceLanguageWithoutEntryFallsBackToDefault) {
    auto& service = Build("basic", "French");
    EXPECT_EQ(service.Language().Name, "English");
    // Two names here but three entries below: English is put ahead of the configuration's members,
    // so the two lists do not share indexes.
    EXPECT_EQ(service.LanguageNames, (std::vector<std::string>{"English", "Chinese"}));
    ASSERT_EQ(service.Languages.size(), 3u);  // English first, then the configuration's members
    EXPECT_EQ(service.Languages[0], LanguageInfo::English);
    EXPECT_EQ(service.Files, (std::vector<std::string>{"Game", "UI"}));
    EXPECT_EQ(service.GetFromFile("UI", "UI.Title", "fallback"), "Chess");
}

TEST_F(LocalizationTest, DeviceLanguageWithEntryLoadsItsFolder) {
    auto& service = Build("basic", "Chinese");
    EXPECT_EQ(service.Language().Name, "Chinese");
    // Files follows the chosen language alone: the English set has Game and UI, the Chinese one
    // just UI.
    EXPECT_EQ(service.Files, (std::vector<std::string>{"UI"}));
    EXPECT_EQ(service.GetFromFile("UI", "UI.Title", "Chess"), "国际象棋");
    // A key only the English files have answers with the fallback.
    EXPECT_EQ(service.GetFromFile("UI", "UI.Score", "Score"), "Score");
    EXPECT_TRUE(HasLine("warning: Localization Key Not Found : UI.Score"));
}

// German has no entry, and this configuration names Chinese as its default, so the fallback is not
// fixed to English.
TEST_F(LocalizationTest, DefaultMemberChoosesWhenDeviceHasNoEntry) {
    EXPECT_EQ(Build("chinese_default", "German").Language().Name, "Chinese");
}

TEST_F(LocalizationTest, ShippedLanguagesFollowTheDevice) {
    eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    for (const char* name : {"English", "Chinese", "Traditional"}) {
        // The device language has to be set before Refresh, which makes the service choose again;
        // otherwise a pass could still see the previous language.
        CurrentLanguage::Reset();
        CurrentLanguage::SetDeviceLanguage(name);
        LanguageService::Refresh();
        auto& service = LanguageService::Instance();
        EXPECT_EQ(service.Language().Name, name);
        EXPECT_FALSE(service.StringsByFile["UI"].empty()) << name;
    }
    EXPECT_EQ(CountLines("error: "), 0);
}

TEST_F(LocalizationTest, KeyInTwoFiles) {
    auto& service = Build("basic", "English");
    EXPECT_EQ(service.GetFromFile("Game", "Shared", "x"), "Shared from Game");
    EXPECT_EQ(service.GetFromFile("UI", "Shared", "x"), "Shared from UI");
    // A lookup without a file name sees one value per key. Game comes before UI, so its value
    // stays and the warning names UI as the duplicate, while lookups by file still reach both.
    EXPECT_EQ(service.GetStringByKey("Shared", "x"), "Shared from Game");
    EXPECT_EQ(CountLines("warning: Duplicate string : "), 1);
    EXPECT_TRUE(HasLine("warning: Duplicate string : UI : Shared"));
}

TEST_F(LocalizationTest, LookupsAndTheirWarnings) {
    auto& service = Build("basic", "English");
    // With no arguments the text is returned untouched, doubled braces included. One argument
    // turns formatting on: {0} becomes A and {{1}} shrinks to {1}.
    EXPECT_EQ(service.GetFromFile("UI", "UI.Braces", "x", {}), "keep {0} and {{1}}");
    EXPECT_EQ(service.GetFromFile("UI", "UI.Braces", "x", {"A"}), "keep A and {1}");
    EXPECT_EQ(service.GetFromFile("UI", "UI.Score", "x", {"Ann", "3", "5"}), "Ann won 3 of 5");
    EXPECT_EQ(service.GetFromFile("UI", "UI.Count", "x"), "3");

    // Starts from an empty log, so the warnings matched below come from these lookups.
    eng::Log::Clear();
    EXPECT_EQ(service.GetFromFile("Menu", "UI.Title", "Chess!"), "Chess!");
    EXPECT_TRUE(HasLine("warning: Localization File Not Found : Menu"));
    EXPECT_EQ(service.GetFromFile("UI", "Nope", "fb"), "fb");
    EXPECT_TRUE(HasLine("warning: Localization Key Not Found : Nope"));
    EXPECT_EQ(service.GetStringByKey("Nope", "fb2"), "fb2");
    // The lookup by key alone has its own wording, with the language's name and a trailing space.
    EXPECT_TRUE(HasLine("warning: Localization Key Not Found English : Nope "));
    EXPECT_EQ(service.GetStringByKey("Game.Only", "fb"), "Game only");
}

// A text missing from the language's files shows the caller's English text,
// filled in as the found text would have been.
TEST_F(LocalizationTest, AMissingTextShowsItsFallbackFilledInLikeTheFoundOne) {
    auto& service = Build("basic", "English");
    const struct {
        const char* file;
        const char* key;
        std::vector<std::string> args;
        const char* shown;
    } cases[] = {
        {"UI", "UI.Score", {"Ann", "3", "5"}, "Ann won 3 of 5"},  // found
        {"UI", "Nope", {"Ann", "3", "5"}, "Ann won 3 of 5"},      // no such key
        {"Menu", "UI.Score", {"Ann", "3", "5"}, "Ann won 3 of 5"},  // no such file
        {"UI", "Nope", {}, "{0} won {1} of {2}"},                 // nothing to fill in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.key);
        // The fallback has the same pattern as the stored UI.Score, so the first three rows must
        // read alike wherever the text came from.
        EXPECT_EQ(service.GetFromFile(c.file, c.key, "{0} won {1} of {2}", c.args), c.shown);
    }
}

TEST_F(LocalizationTest, UpdateTextFillsEachValueAsTheFirstPlaceholder) {
    auto& service = Build("basic", "English");
    FakeField field("layout");
    service.UpdateText(field, "UI.Score", {"Ann", "Bob"});
    EXPECT_EQ(field.text, "Ann won {1} of {2}");  // "Bob" finds no {0} left
    // A key that is not found leaves the field's text as it was.
    service.UpdateText(field, "Missing", {"z"});
    EXPECT_EQ(field.text, "Ann won {1} of {2}");
}

TEST_F(LocalizationTest, InvalidLanguageFallsBackToEnglish) {
    auto& service = Build("basic", "Chinese");
    // The refused name does not keep Chinese in place: English is loaded instead, so the title
    // below changes to Chess.
    service.SetLanguage(LanguageInfo("Nope"));
    EXPECT_TRUE(HasLine("error: Invalid Language: Nope"));
    EXPECT_EQ(service.Language().Name, "English");
    EXPECT_EQ(service.GetFromFile("UI", "UI.Title", "x"), "Chess");
    EXPECT_TRUE(service.HasLanguage(LanguageInfo("Chinese")));
    // Names are compared with letter case here.
    EXPECT_FALSE(service.HasLanguage(LanguageInfo("chinese")));
}

// Faults of the resources are logged; the game keeps running with whatever
// could be read, and every other lookup answers with its fallback.
TEST_F(LocalizationTest, BrokenStringFilesAreLeftOut) {
    auto& service = Build("broken", "English");
    EXPECT_TRUE(HasLine("error: Localization file Array is not a JSON object"));
    EXPECT_TRUE(HasLineStarting("error: Localization file Broken could not be read"));
    EXPECT_TRUE(HasLine("error: Localization file Dup holds the key Dup.Key twice"));
    EXPECT_TRUE(HasLine("error: Localization file UI found twice in English"));
    // Array and Broken gave no usable object, so they are not listed. Dup and UI stay, each with
    // one value per key.
    EXPECT_EQ(service.Files, (std::vector<std::string>{"Dup", "UI"}));
    // The first value of a repeated key wins, and the file's other keys still load.
    EXPECT_EQ(service.GetFromFile("Dup", "Dup.Key", "x"), "first");
    EXPECT_EQ(service.GetFromFile("Dup", "Other", "x"), "other");
    EXPECT_EQ(service.GetFromFile("UI", "UI.Title", "x"), "from json");
    EXPECT_EQ(service.GetFromFile("Broken", "Broken", "fb"), "fb");
}

TEST_F(LocalizationTest, MissingFolderOrConfiguration) {
    struct Case {
        const char* fixture;
        const char* language;
        const char* error;
    };
    // A configured language whose folder is missing keeps its name and just has no strings;
    // without a readable configuration the device's Klingon gives way to English.
    for (const Case& c : {Case{"no_folder", "Klingon", "error: Localization Files Not Found : Klingon"},
                          Case{"no_config", "English", "error: LocalizationConfig not found"},
                          Case{"bad_config", "English", "error: LocalizationConfig could not be read: not a JSON object"}}) {
        // Each case must log its own error, not match one left by the case before.
        eng::Log::Clear();
        auto& service = Build(c.fixture, "Klingon");
        EXPECT_EQ(service.Language().Name, c.language) << c.fixture;
        EXPECT_TRUE(HasLine(c.error)) << c.fixture;
        EXPECT_TRUE(service.Strings.empty());
        EXPECT_EQ(service.GetFromFile("UI", "UI.Title", "Chess"), "Chess");
    }
}

TEST(TextFormat, NumberedPlaceholders) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* expected;
    };
    // A format or alignment after the number is dropped, so {0:0%} and {0,5} both give 7. An index
    // without an argument, one too large to hold, a name or an unclosed brace stays as written. In
    // {0{0}} the outer brace is plain text and only the inner {0} is filled, giving {0a}.
    const Case cases[] = {
        {"{0} and {1}", {"a", "b"}, "a and b"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{0}} {0}", {"a"}, "{0} a"},
        {"{0:0%} {0,5}", {"7"}, "7 7"},
        {"{2} missing", {"a"}, "{2} missing"},
        {"{99999999999999999999}", {"a"}, "{99999999999999999999}"},
        {"{x} {0", {"a"}, "{x} {0"},
        {"{0{0}}", {"a"}, "{0a}"},
        {"}{", {"a"}, "}{"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumbered(c.text, c.args), c.expected) << c.text;
}
