#pragma once
// The application context of one test: made on an in-memory store (a new one,
// or the one the test seeded), gone at the end of the test, so that every
// test starts from fresh records, a fresh engine and a fresh computer player.
#include <memory>

#include "context/AppContext.h"
#include "engine/KeyValueStore.h"
#include "engine/TextResources.h"

class TestContext {
public:
    // The context on store (a new empty one when null), with the shipped
    // assets as text resources.
    void Start(std::shared_ptr<eng::MemoryKeyValueStore> store = nullptr) {
        Stop();
        store_ = store ? std::move(store) : std::make_shared<eng::MemoryKeyValueStore>();
        eng::TextResources::SetRoot(CHESS_ASSETS_DIR);
        context_ = std::make_unique<AppContext>(store_);
    }
    // The context goes (a search still running is stopped and its thread
    // joined by the computer player it owns).
    void Stop() { context_.reset(); }
    // A new context on the same store, as a new process would read it.
    void Restart() { Start(store_); }

    AppContext& operator*() const { return *context_; }
    AppContext* operator->() const { return context_.get(); }
    eng::MemoryKeyValueStore& Store() const { return *store_; }
    const std::shared_ptr<eng::MemoryKeyValueStore>& SharedStore() const { return store_; }

    ~TestContext() { Stop(); }

private:
    std::shared_ptr<eng::MemoryKeyValueStore> store_;
    std::unique_ptr<AppContext> context_;
};
