/*
 * Builds the game's shared objects in order of dependence and publishes each through its class's
 * Install. The destructor walks back in reverse, withdrawing each pointer before deleting its
 * object, so no installed pointer outlives what it points to. A file-level pointer marks the one
 * living context.
 */
#include "context/AppContext.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/Invariant.h"

namespace {
AppContext* g_current = nullptr;
}  // namespace

AppContext::AppContext(std::shared_ptr<eng::KeyValueStore> store) {
    if (g_current) {
        std::fprintf(stderr, "a second application context while one lives\n");
        std::abort();
    }
    if (!store) store = std::make_shared<eng::MemoryKeyValueStore>();
    // Must be read before SetInstance replaces it; the destructor puts this store back.
    previousStore_ = eng::KeyValueStore::Shared();
    store_ = std::move(store);
    eng::KeyValueStore::SetInstance(store_);

    language_ = std::make_unique<LanguageService>();
    LanguageService::Install(language_.get());
    gameData_ = std::make_unique<GameData>(GameData::Read(*store_));
    GameData::Install(gameData_.get());
    playerData_ = std::make_unique<PlayerData>(PlayerData::Read(*store_));
    PlayerData::Install(playerData_.get());
    chess_ = std::make_unique<ChessMng>();
    ChessMng::Install(chess_.get());
    // Holds a reference to the rules engine, which therefore has to be built before it and
    // destroyed after it.
    ai_ = std::make_unique<ChessAIMng>(*chess_);
    ChessAIMng::Install(ai_.get());
    // Set last, so Current() never hands out a half-built context.
    g_current = this;
}

AppContext::~AppContext() {
    g_current = nullptr;
    ChessAIMng::Install(nullptr);
    ai_.reset();  // stops a running search and joins its thread
    ChessMng::Install(nullptr);
    chess_.reset();
    PlayerData::Install(nullptr);
    playerData_.reset();
    GameData::Install(nullptr);
    gameData_.reset();
    LanguageService::Install(nullptr);
    language_.reset();
    eng::KeyValueStore::SetInstance(std::move(previousStore_));
    store_.reset();
}

AppContext& AppContext::Current() {
    if (!g_current) eng::NoneInstalled("AppContext");
    return *g_current;
}

AppContext* AppContext::Installed() { return g_current; }
