// Runs every script under this folder through the headless game and checks its
// #expect lines against the dumps it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "ScriptChecker.h"
#include "../common/ReadFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using testfiles::ReadFile;

std::vector<std::string> AllScripts() {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(CHESS_SCRIPTS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
            entry.path().filename() != "CMakeLists.txt") {
            out.push_back(fs::relative(entry.path(), CHESS_SCRIPTS_DIR).generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class Script : public testing::TestWithParam<std::string> {};

TEST_P(Script, DumpsMatchExpectations) {
    const fs::path script = fs::path(CHESS_SCRIPTS_DIR) / GetParam();
    std::string error;
    auto plan = ParseScript(ReadFile(script), error);
    ASSERT_TRUE(plan) << GetParam() << ": " << error;

    const fs::path work = fs::temp_directory_path() / ("chess_script_" + TestName({GetParam(), 0}) + "_" +
                                                       std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "data");
    std::string extra;
    for (const auto& a : plan->args) extra += " '" + a + "'";

    for (size_t i = 0; i < plan->segments.size(); ++i) {
        const fs::path seg = work / ("segment" + std::to_string(i) + ".txt");
        std::ofstream(seg) << plan->segments[i];
        const fs::path out = work / ("segment" + std::to_string(i) + ".out");
        std::string cmd = "cd '" + work.string() + "' && SDL_AUDIODRIVER=dummy '" CHESS_EXE
                          "' --headless --data-dir '" + (work / "data").string() + "' --script '" + seg.string() +
                          "'" + extra + " > '" + out.string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        int want = i + 1 == plan->segments.size() ? plan->exitCode : 0;
        ASSERT_EQ(code, want) << GetParam() << " segment " << i << " output:\n" << ReadFile(out);
    }

    std::map<std::string, json> dumps;
    for (const auto& e : plan->expects) {
        auto it = dumps.find(e.dumpFile);
        if (it == dumps.end()) {
            json parsed = json::parse(ReadFile(work / e.dumpFile), nullptr, false);
            ASSERT_FALSE(parsed.is_discarded()) << GetParam() << ": " << e.dumpFile << " is not JSON";
            it = dumps.emplace(e.dumpFile, std::move(parsed)).first;
        }
        std::string failure = CheckExpectation(it->second, e);
        if (!failure.empty()) ADD_FAILURE() << GetParam() << " " << failure;
    }
    if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(All, Script, testing::ValuesIn(AllScripts()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Script);

// The checker itself: paths, the object match and malformed directives.
TEST(ScriptChecker, ResolvesPathsAndMatchesSubsets) {
    json dump = json::parse(R"({"pieces":[{"square":"e1","sprite":"4_wK@2x","rotation":0}],
                               "timers":["05 : 00","05 : 05"],"hint":null})");
    EXPECT_EQ(*ResolvePath(dump, "pieces/square=e1/sprite"), "4_wK@2x");
    EXPECT_EQ(*ResolvePath(dump, "timers/1"), "05 : 05");
    EXPECT_FALSE(ResolvePath(dump, "timers/2"));
    EXPECT_FALSE(ResolvePath(dump, "pieces/square=e2"));

    auto check = [&](const std::string& path, const std::string& op, const std::string& value) {
        ScriptExpectation e{1, "d.json", path, op, json::parse(value)};
        return CheckExpectation(dump, e);
    };
    EXPECT_EQ(check("pieces", "has", R"({"square":"e1","rotation":0})"), "");
    EXPECT_NE(check("pieces", "has", R"({"square":"e1","rotation":180})"), "");
    EXPECT_EQ(check("timers", "len", "2"), "");
    EXPECT_EQ(check("hint", "==", "null"), "");
    EXPECT_EQ(check("timers/0", "has", R"("05")"), "");
    EXPECT_NE(check("missing", "==", "1"), "");
    EXPECT_EQ(check("missing", "lacks", "1"), "");
    // '*' spans a varying run of one line, never a line break.
    EXPECT_EQ(check("timers/1", "like", R"("0* : 0*")"), "");
    EXPECT_EQ(check("timers/1", "like", R"("*05")"), "");
    EXPECT_NE(check("timers/1", "like", R"("05 : 0")"), "");
    json lines = {{"text", "[Date \"2026.12.22\"]\n[Round \"-\"]\n"}};
    ScriptExpectation date{1, "d.json", "text", "like", json("[Date \"*\"]\n[Round \"-\"]\n")};
    EXPECT_EQ(CheckExpectation(lines, date), "");
    date.value = "[Date \"*\"]\n";
    EXPECT_NE(CheckExpectation(lines, date), "");
}

TEST(ScriptChecker, RejectsMalformedDirectives) {
    std::string error;
    EXPECT_FALSE(ParseScript("#expect fen == \"x\"\n", error));  // no dump yet
    EXPECT_FALSE(ParseScript("dump a.json\n#expect fen ~~ 1\n", error));
    EXPECT_FALSE(ParseScript("dump a.json\n#expect fen == {bad\n", error));
    auto plan = ParseScript("wait 1\ndump a.json\n#expect fen != \"\"\n#restart\ndump b.json\n", error);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->segments.size(), 2u);
    EXPECT_EQ(plan->expects[0].dumpFile, "a.json");
}

}  // namespace
