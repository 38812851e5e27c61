#pragma once
// A headless engine with the game page built on it, on an application context
// of its own (fresh in-memory store and records), for driving BoardUIMng
// directly.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/TestContext.h"
#include "ai/ChessAIMng.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TextResources.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "game/BoardUIMng.h"
#include "game/GamePageMng.h"
#include "game/GameScene.h"
#include "game/MoveLogCtrl.h"
#include "game/PieceUI.h"
#include "localization/LanguageService.h"
#include "panelcore/PanelUIMng.h"
#include "resources/AudioMng.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

class GameFixture : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        store_ = MakeStore();
        store_->SetInt("First", 1);  // keep theme 1 and the stored defaults
        context_.Start(store_);
        engine_ = std::make_unique<eng::Engine>();
        BuildScene(engine_->Root());
        board().Init();
        engine_->Step();
    }
    // The store the context is made on (a test of failing writes hands one that refuses).
    virtual std::shared_ptr<eng::MemoryKeyValueStore> MakeStore() {
        return std::make_shared<eng::MemoryKeyValueStore>();
    }
    // The game page alone (with its own screen manager for its two panels).
    virtual void BuildScene(eng::Node& root) { AddGameScene(&root, nullptr); }
    // The scene goes first (the board stops a search it runs), then the
    // context (its computer player joins whatever search is left).
    void TearDown() override {
        engine_.reset();
        context_.Stop();
    }

    // A new scene on the same store, as a new process would make it.
    void Restart() {
        engine_.reset();
        context_.Restart();
        engine_ = std::make_unique<eng::Engine>();
        BuildScene(engine_->Root());
        board().Init();
        engine_->Step();
    }

    BoardUIMng& board() { return BoardUIMng::Instance(); }
    GamePageMng& page() { return GamePageMng::Instance(); }
    ChessMng& chess() { return ChessMng::Instance(); }
    GameData& data() { return GameData::Instance(); }
    eng::Engine& engine() { return *engine_; }

    static int Sq(const std::string& name) { return ChessMng::Squares.at(name); }
    static int View(const std::string& name) { return Helper::Index128ToUIBoard(Sq(name)); }
    PieceUI* At(const std::string& name) { return board().BoardPiece()[View(name)]; }

    void Wait(double seconds) { engine_->AdvanceSeconds(seconds); }
    // Taps the cell of a square the way a finger would, then runs a frame.
    void Tap(const std::string& square) {
        engine_->Tap(board().Cell(View(square))->Position());
        engine_->Step();
    }
    // Plays a move by tapping its piece and its target.
    void Play(const std::string& from, const std::string& to) {
        Tap(from);
        Tap(to);
    }
    // Runs frames until the computer's turn, a hint or a take-back is over,
    // waiting for the search's thread before each frame (see ThinkUntilIdle).
    void Think() {
        std::string error;
        EXPECT_TRUE(ThinkUntilIdle(*engine_, ai(), error)) << error;
    }
    std::string LogText(size_t i) { return page().Entries().at(i)->text; }
    ChessAIMng& ai() { return ChessAIMng::Instance(); }
    // Every search from now on waits inside its search until Release(), so
    // the steps between run while it is running (see ChessAIMng::HoldSearch).
    void HoldSearch() { ai().HoldSearch(); }
    void Release() { ai().ReleaseSearch(); }
    // Runs frames until the computer's search has started; with searches
    // held, also waits until it waits at the hold with a root move made.
    bool UntilThinking() {
        for (int i = 0; i < 120 && !ai().thinking; ++i) engine_->Step();
        if (!ai().thinking) return false;
        return !ai().SearchHeld() || ai().WaitUntilHeld();
    }

    std::shared_ptr<eng::MemoryKeyValueStore> store_;
    TestContext context_;
    std::unique_ptr<eng::Engine> engine_;
};
