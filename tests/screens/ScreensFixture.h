#pragma once
// A headless engine with the shipped assets on an application context of its
// own (in-memory store, fresh records) in a chosen language; optionally the
// full set of screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/TestContext.h"
#include "FakeGame.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TextResources.h"
#include "engine/Time.h"
#include "game/GameScene.h"
#include "localization/CurrentLanguage.h"
#include "localization/LanguageService.h"
#include "panelcore/PanelUIMng.h"
#include "resources/AudioMng.h"
#include "screens/Screens.h"
#include "storage/GameData.h"
#include "storage/PlayerData.h"

class ScreensTest : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        eng::Time::Reset();
        CurrentLanguage::Reset();
        CurrentLanguage::SetDeviceLanguage("English");
        context.Start();
        game = std::make_unique<FakeGame>(context->Chess());
        engine = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        engine.reset();
        game.reset();
        context.Stop();
    }

    static void UseLanguage(const std::string& name) {
        CurrentLanguage::Reset();
        CurrentLanguage::SetDeviceLanguage(name);
        LanguageService::Refresh();
    }

    // Every screen of the game under the scene root, asking the stand-in
    // `game` of the game page, beside the scene's sound player; the first
    // frame run.
    PanelUIMng& BuildScreens() {
        auto* audio = engine->Root().AddChild("Sound")->AddSceneObject<AudioMng>(context->Data());
        auto* n = engine->Root().AddChild("PanelCanvas");
        mng = n->AddSceneObject<PanelUIMng>();
        ::BuildScreens(*mng, *n, GamePageServices{*game, nullptr, audio});
        engine->Step();
        return *mng;
    }
    // The same over the game page, as the game scene has them: for the
    // screens that start, save or resume a game through BoardUIMng.
    PanelUIMng& BuildScreensOverGamePage() {
        auto* board = engine->Root().AddChild("BoardCanvas");
        board->Stretch();
        auto* n = engine->Root().AddChild("PanelCanvas");
        mng = n->AddSceneObject<PanelUIMng>();
        AddGameScene(board, n, ::BuildScreens);
        engine->Step();
        return *mng;
    }

    template <class T>
    T* Panel(PanelType type) {
        return mng->GetPanelAs<T>(type);
    }

    // Taps the button node with that name, wherever it is in the scene.
    bool Press(const std::string& name) {
        eng::Node* n = engine->Root().FindDeep(name);
        eng::Vec2 p;
        if (!n || !engine->TapPointFor(n, &p)) return false;
        engine->Tap(p);
        engine->Step();
        return true;
    }

    // A log line written exactly so ("info: text").
    static bool HasLine(const std::string& line) {
        for (const auto& l : eng::Log::Lines())
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> Stack() const { return mng->StackNames(); }

    TestContext context;
    // What the screens built by BuildScreens() ask of the game page.
    std::unique_ptr<FakeGame> game;
    std::unique_ptr<eng::Engine> engine;
    PanelUIMng* mng = nullptr;
};
