/*
 * Gives the localization tests a running context, a way to rebuild the language service from a
 * chosen fixture folder and device language, helpers that search the log, and a text field that
 * records what is written to it. The resource root, the current language and the log are static
 * state shared by all tests in the process, so SetUp and TearDown bring them back to a known
 * state.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../common/TestContext.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "localization/CurrentLanguage.h"
#include "localization/LanguageService.h"
#include "localization/TextField.h"

// Points the text resources at one fixture folder and builds the service of
// the test's context again for a given device language.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        context.Start();
        // Comes after Start, so lines logged while the context starts are not counted by a test.
        eng::Log::Clear();
    }
    void TearDown() override {
        context.Stop();
        CurrentLanguage::Reset();
        eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    }
    TestContext context;

    static LanguageService& Build(const std::string& fixture, const std::string& device) {
        eng::TextResources::SetRoot(std::string(CHESS_SOURCE_DIR) + "/tests/localization/fixtures/" + fixture);
        CurrentLanguage::Reset();
        CurrentLanguage::SetDeviceLanguage(device);
        // Comes last because the service is built from the root and device language set above.
        LanguageService::Refresh();
        return LanguageService::Instance();
    }
    // An exact log line, level included ("warning: ...").
    static bool HasLine(const std::string& line) {
        for (const auto& l : eng::Log::Lines())
            if (l == line) return true;
        return false;
    }
    static bool HasLineStarting(const std::string& prefix) { return CountLines(prefix) > 0; }
    static int CountLines(const std::string& prefix) {
        int n = 0;
        // Searching backwards from position 0 can only match at the start of the line, and the
        // comparison adds 1 or 0.
        for (const auto& line : eng::Log::Lines()) n += line.rfind(prefix, 0) == 0;
        return n;
    }
};

class FakeField : public TextField {
public:
    explicit FakeField(std::string initial = "") : text(std::move(initial)) {}
    std::string GetText() const override { return text; }
    void SetText(const std::string& value) override {
        text = value;
        ++sets;
    }
    std::string text;
    // Counts each SetText call, even one with an equal text; the initial text does not count.
    int sets = 0;
};
