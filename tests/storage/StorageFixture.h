/*
 * Gives the storage tests a common starting state and the helpers they share. SetUp builds a new
 * in-memory store, starts the context on it and puts the engine at the standard start. Tests then
 * write texts into the store, refresh the records from it and count the log lines this causes.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../common/TestContext.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "rules/ChessMng.h"
#include "storage/ChessMngSnapshot.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

// Every test starts on an application context of its own: an empty in-memory
// store, records read from it, the engine at the standard start and an empty
// log.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        store = std::make_shared<eng::MemoryKeyValueStore>();
        context.Start(store);
        ChessMng::Instance().GameStart(ChessMng::DefaultPos);
    }
    // The resource root is global and some tests point it elsewhere, so it is set back for
    // whatever runs next.
    void TearDown() override {
        context.Stop();
        eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
    }

    // Drops one final newline, which editors tend to add. A file that can't be opened gives an
    // empty string.
    static std::string Fixture(const std::string& name) {
        std::ifstream in(std::string(CHESS_SOURCE_DIR) + "/tests/storage/fixtures/" + name, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    static bool HasLine(const std::string& line) {
        for (const auto& l : eng::Log::Lines())
            if (l == line) return true;
        return false;
    }
    static int CountLines(const std::string& prefix) {
        int n = 0;
        // rfind with position 0 matches at the start of a line only, and the comparison adds 0 or
        // 1.
        for (const auto& l : eng::Log::Lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // Plays moves in coordinate notation on the engine.
    static void Play(std::initializer_list<const char*> moves) {
        ChessMng& e = ChessMng::Instance();
        for (const char* text : moves) {
            auto m = e.MoveFromCoordinate(text);
            // A failed assertion ends Play but not the test that called it.
            ASSERT_TRUE(m) << text;
            ASSERT_TRUE(e.ExecuteMove(*m, true)) << text;
        }
    }

    std::shared_ptr<eng::MemoryKeyValueStore> store;
    TestContext context;
};
