// The script interpreter of headless runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {

// Runs small scripts against a live engine and checks the exit code, the log and the JSON dump,
// then covers the command line, language and URL helpers. The fixture builds one button that can
// be pressed, with a caption, and one that is hidden; scripts reach them by name through
// RunScript, which answers 0 on success and 1 once a line fails. Registered commands, the log and
// the clipboard are reached through static calls and are shared by all tests in the process, so
// SetUp resets them before each run.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        eng::ScriptRunner::ClearRegistrations();
        eng::Device::SetClipboard("");
        dir = std::filesystem::temp_directory_path() / ("engine-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Scripts and the dump's button list use this name whole, slash included, while the
        // caption added below is listed as plain "Caption".
        button = engine.Root().AddChild("HomePanel/Click1playerGame");
        button->PlaceTopLeft(100, 100, 300, 100);
        button->AddImage();
        button->AddButton().AddListener([this] { ++presses; });
        eng::Node* label = button->AddChild("Caption");
        label->AddText().text = "Play";
        hidden = engine.Root().AddChild("HomePanel/ClickHidden");
        hidden->AddImage();
        hidden->AddButton();
        // Being inactive takes it out of the dump's button list and makes a press fail with the
        // same message as a name that does not exist.
        hidden->SetActive(false);
    }
    void TearDown() override {
        // A registered command may hold references to a test's local variables, which are gone by
        // now, so none may stay registered.
        eng::ScriptRunner::ClearRegistrations();
        std::filesystem::remove_all(dir);
    }
    // A file that cannot be opened gives an empty string, on which the JSON parser throws, so a
    // missing dump still fails the test.
    std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    eng::Engine engine;
    eng::Node* button = nullptr;
    eng::Node* hidden = nullptr;
    int presses = 0;
    std::filesystem::path dir;
};

TEST_F(ScriptTest, BuiltInLinesRunAndDumpShowsTheEngineState) {
    std::string dump = (dir / "state.json").string();
    // The dump comes last because it records the state left by the lines before it. The clipboard
    // line takes the rest of its line, spaces included, while the text after # on the back line is
    // dropped.
    std::string script =
        "# a comment\n"
        "wait 0.5\n"
        "press HomePanel/Click1playerGame\n"
        "clipboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
        "pause\n"
        "resume\n"
        "back   # the back key\n"
        "dump " + dump + "\n";
    EXPECT_EQ(eng::ScriptRunner::RunScript(engine, script), 0);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(eng::Device::GetClipboard(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    auto j = nlohmann::ordered_json::parse(Read(dump));
    EXPECT_EQ(j["buttons"], nlohmann::ordered_json::array({"HomePanel/Click1playerGame"}));
    ASSERT_EQ(j["texts"].size(), 1u);
    EXPECT_EQ(j["texts"][0]["node"], "Caption");
    EXPECT_EQ(j["texts"][0]["text"], "Play");
    EXPECT_EQ(j["clipboard"], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // Looks for a whole log line, with its level in front, as an element of the array.
    EXPECT_NE(std::find(j["logLines"].begin(), j["logLines"].end(), "info: application paused"), j["logLines"].end());
    // Waiting has to run frames, not just let time pass: at 60 frames a second, half a second
    // makes 30.
    EXPECT_GE(eng::Time::frameCount, 30);
}

TEST_F(ScriptTest, RegisteredCommandsAndDumpKeysJoinIn) {
    std::vector<std::string> seen;
    // The words leave out the command itself, so "tap e2" arrives as the single word "e2". A
    // command reports failure by returning false with the reason in error.
    eng::ScriptRunner::AddCommand("tap", [&](eng::Engine&, const eng::ScriptRunner::Args& a, std::string& error) {
        if (a.words.size() != 1) {
            error = "tap needs a square";
            return false;
        }
        seen.push_back(a.words[0]);
        return true;
    });
    eng::ScriptRunner::AddDumpProvider([](nlohmann::ordered_json& j) { j["fen"] = "8/8/8/8/8/8/8/8 w - - 0 1"; });
    EXPECT_EQ(eng::ScriptRunner::RunScript(engine, "tap e2\ntap e4\n"), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"e2", "e4"}));
    auto j = eng::ScriptRunner::Dump(engine);
    // The JSON type keeps keys in the order they were added, so this shows that registered
    // providers write before the built-in keys.
    EXPECT_EQ(j.begin().key(), "fen");
    EXPECT_TRUE(j.contains("buttons") && j.contains("texts") && j.contains("clipboard") && j.contains("logLines"));
}

struct BadLine {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits or
    // underscores.
    std::string name;  // of the test case
    std::string script;
    std::string message;  // part of the error naming the line
};

// Adds the parameter interface to the existing fixture. TestWithParam would bring in a second Test
// base beside the one ScriptTest already has.
class ScriptFailureTest : public ScriptTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(ScriptFailureTest, ALineThatCannotBeDoneStopsTheRunNamingIt) {
    const BadLine& c = GetParam();
    EXPECT_EQ(eng::ScriptRunner::RunScript(engine, c.script + "\npress HomePanel/Click1playerGame\n"), 1);
    EXPECT_EQ(presses, 0);  // nothing after the failing line runs
    EXPECT_TRUE(eng::Log::Has(c.message, true)) << eng::Log::Lines().back();
}

// The wait cases pin the format to plain decimal numbers: the C library's strtod would also take
// 0x10, 1e1 and inf. The two dump cases fail at different points: /dev/full can be opened but
// refuses the data, so the result of writing has to be checked, while the other path cannot be
// opened at all. The closing lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptFailureTest,
    ::testing::Values(
        BadLine{"UnknownCommand", "wait 0.1\njump e4", "script line 2 \"jump e4\": unknown command jump"},
        BadLine{"NoSuchButton", "press Nowhere/ClickIt", "no button named Nowhere/ClickIt"},
        BadLine{"HiddenButton", "press HomePanel/ClickHidden", "no button named HomePanel/ClickHidden"},
        BadLine{"WaitNotANumber", "wait soon", "bad number of seconds soon"},
        BadLine{"WaitNegative", "wait -1", "bad number of seconds"},
        BadLine{"WaitHexadecimal", "wait 0x10", "bad number of seconds 0x10"},
        BadLine{"WaitExponent", "wait 1e1", "bad number of seconds 1e1"},
        BadLine{"WaitInfinity", "wait inf", "bad number of seconds inf"},
        BadLine{"DumpToAFullDevice", "dump /dev/full", "cannot write /dev/full"},
        BadLine{"DumpUnwritable", "dump /nonexistent-dir/x/state.json", "cannot write /nonexistent-dir/x/state.json"},
        BadLine{"ScreenshotWithoutRenderer", "screenshot /tmp/shot.png", "script line 1"}),
    [](const ::testing::TestParamInfo<BadLine>& infoArg) { return infoArg.param.name; });

// Bytes that are not UTF-8 anywhere in the dump (a clipboard, a text, a log
// line) are written replaced; a byte-order mark before the script is skipped.
TEST_F(ScriptTest, DumpReplacesBytesThatAreNotUtf8AndAByteOrderMarkIsSkipped) {
    const std::string dump = (dir / "bad.json").string();
    // The literal is split because the a of "ay" is a hex digit and would be read as part of the
    // escape. The byte C3 opens a two-byte sequence that a plain letter cannot complete.
    button->Find("Caption")->text()->text = "Pl\xC3" "ay";
    eng::Log::Info("a log line \xFF\xFE");
    // EF BB BF is the UTF-8 byte-order mark; if it were kept, the first word would not match the
    // press command. E9 at the end of the clipboard text is a lone byte that is not valid UTF-8.
    const std::string script = "\xEF\xBB\xBFpress HomePanel/Click1playerGame\nclipboard caf\xE9\ndump " + dump + "\n";
    EXPECT_EQ(eng::ScriptRunner::RunScript(engine, script), 0);
    EXPECT_EQ(presses, 1);
    auto j = nlohmann::ordered_json::parse(Read(dump));
    // EF BF BD is U+FFFD, the replacement character, here standing for the one bad byte.
    EXPECT_EQ(j["clipboard"], "caf\xEF\xBF\xBD");
    EXPECT_EQ(j["texts"][0]["text"], "Pl\xEF\xBF\xBD" "ay");
}

TEST_F(ScriptTest, CoveredButtonDoesNotTakeATap) {
    eng::Node* cover = engine.Root().AddChild("Cover");
    // Added to the root after the button and stretched over it, the image takes the tap. The
    // button is still active, so the error differs from that of a hidden one.
    cover->Stretch();
    cover->AddImage();
    EXPECT_EQ(eng::ScriptRunner::RunScript(engine, "press HomePanel/Click1playerGame\n"), 1);
    EXPECT_TRUE(eng::Log::Has("does not take a tap now", true));
    EXPECT_EQ(presses, 0);
}

TEST_F(ScriptTest, QuitEndsTheScriptAfterTheQuitNotices) {
    // The press names no existing button and would make the result 1, so 0 proves that the script
    // ended at quit.
    EXPECT_EQ(eng::ScriptRunner::RunScript(engine, "quit\npress Nowhere\n"), 0);
    EXPECT_TRUE(engine.QuitRequested());
}

TEST(AppOptions, ParsesTheCommandLine) {
    const char* argv[] = {"chess", "--data-dir", "/tmp/d", "--assets", "/tmp/a", "--lang", "Chinese",
                          "--headless", "--script", "s.txt", "--size", "360x640"};
    eng::AppOptions o;
    std::string error;
    // The array has 12 entries and no null at its end, so the parser must stop by the count.
    ASSERT_TRUE(eng::ParseAppOptions(12, const_cast<char**>(argv), &o, &error)) << error;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_EQ(o.language, "Chinese");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.width, 360);
    EXPECT_EQ(o.height, 640);

    // In turn: a size that is not WxH, an option without its value, an empty value and an unknown
    // option.
    for (std::vector<const char*> bad : {std::vector<const char*>{"chess", "--size", "big"},
                                         std::vector<const char*>{"chess", "--data-dir"},
                                         std::vector<const char*>{"chess", "--data-dir", ""},
                                         std::vector<const char*>{"chess", "--fly"}}) {
        eng::AppOptions o2;
        EXPECT_FALSE(eng::ParseAppOptions(static_cast<int>(bad.size()), const_cast<char**>(bad.data()), &o2, &error));
    }
    for (const char* help : {"--help", "-h"}) {
        eng::AppOptions asked;
        const char* args[] = {"chess", help};
        // Asking for help is a successful parse that sets a flag, not an error.
        ASSERT_TRUE(eng::ParseAppOptions(2, const_cast<char**>(args), &asked, &error)) << help;
        EXPECT_TRUE(asked.help) << help;
    }
    eng::AppOptions headless;
    const char* h[] = {"chess", "--headless"};
    ASSERT_TRUE(eng::ParseAppOptions(2, const_cast<char**>(h), &headless, &error));
    // The first command line was headless too, but its --size gave 360; the default applies only
    // when no size is given.
    EXPECT_EQ(headless.width, 720);  // headless frames are at the reference size
}

TEST(DeviceLanguage, LocalesMapToOneWord) {
    struct Case { const char* lang; const char* country; const char* word; };
    // Chinese depends on more than the language: TW, HK or the Hant script give Traditional, and
    // no country gives Chinese. An unknown language such as xx falls back to English.
    const Case cases[] = {{"zh", "CN", "Chinese"}, {"zh", "", "Chinese"}, {"zh", "TW", "Traditional"},
                          {"zh", "HK", "Traditional"}, {"zh-Hant", "", "Traditional"}, {"en", "US", "English"},
                          {"fr", "FR", "French"}, {"xx", "", "English"}};
    for (const Case& c : cases) EXPECT_EQ(eng::Device::LanguageFromLocale(c.lang, c.country), c.word) << c.lang;
    // The override wins over the system's language and lasts beyond this test unless it is
    // replaced.
    eng::Device::SetLanguageOverride("Traditional");
    EXPECT_EQ(eng::Device::SystemLanguage(), "Traditional");
    eng::Device::SetLanguageOverride("");
}

TEST(DeviceLanguage, BrowserTagsMapToOneWord) {
    struct Case { const char* tag; const char* word; };
    // A script subtag outranks the region: zh-HK is Traditional but zh-Hans-HK is Chinese, and
    // zh-Hant-CN stays Traditional. Letter case, an underscore as separator and trailing
    // extensions make no difference, and an empty or unknown tag gives English.
    const Case cases[] = {{"zh-CN", "Chinese"},        {"zh-Hans", "Chinese"},    {"zh-Hans-HK", "Chinese"},
                          {"zh", "Chinese"},           {"zh-SG", "Chinese"},      {"zh-TW", "Traditional"},
                          {"zh-HK", "Traditional"},    {"zh-Hant", "Traditional"}, {"zh-Hant-CN", "Traditional"},
                          {"zh_TW", "Traditional"},    {"ZH-tw", "Traditional"},  {"en-US", "English"},
                          {"fr", "French"},            {"de-DE-u-co-phonebk", "German"}, {"", "English"},
                          {"x-klingon", "English"}};
    for (const Case& c : cases) EXPECT_EQ(eng::Device::LanguageFromTag(c.tag), c.word) << c.tag;
}

TEST(DeviceUrl, OnlyWebPagesOpen) {
    eng::Log::SetEcho(false);
    EXPECT_TRUE(eng::Device::OpenURL("https://example.org/privacy"));
    EXPECT_EQ(eng::Device::LastOpenedURL(), "https://example.org/privacy");
    EXPECT_FALSE(eng::Device::OpenURL("file:///etc/passwd"));
    // The https prefix alone is not enough: a quote, spaces and a semicolon in the address get it
    // refused.
    EXPECT_FALSE(eng::Device::OpenURL("https://example.org/\" ; rm -rf"));
    // Refused addresses are not recorded, so the last accepted one remains.
    EXPECT_EQ(eng::Device::LastOpenedURL(), "https://example.org/privacy");
}

}  // namespace
