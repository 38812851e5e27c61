#pragma once
// The platform's key-value store: string and integer entries by key, flushed
// to disk by Save(). The in-memory store serves tests and is the fallback when
// the disk store cannot be opened.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace eng {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Writes every change since the last Save in one step; false on failure.
    [[nodiscard]] virtual bool Save() = 0;
    // Why the last Save failed, in words; empty when it did not.
    virtual std::string LastError() const { return {}; }
    // Where the saved data found unreadable when this store opened was put
    // (the player is told once); empty when there was none.
    virtual std::string SetAside() const { return {}; }
    // A store whose writes end after Save returned (the browser's) tells the
    // listener how a later write ended, on the main thread between frames:
    // the reason when writing starts to fail, empty when it works again.
    // Other stores know the outcome when Save returns and never call it.
    using LateResult = std::function<void(const std::string& error)>;
    virtual void OnLateResult(LateResult listener) { (void)listener; }

    // The store the game uses: the one the application runner (or a test's
    // context) installed; with none installed the process stops with a
    // message.
    static KeyValueStore& Instance();
    // The same store, shared, or nullptr when none is installed (the
    // application context keeps the one it is handed).
    static std::shared_ptr<KeyValueStore> Shared();
    // Installs store (nullptr: none).
    static void SetInstance(std::shared_ptr<KeyValueStore> store);
};

class MemoryKeyValueStore : public KeyValueStore {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    [[nodiscard]] bool Save() override;
    int SaveCount() const { return saveCount_; }

protected:
    using Value = std::variant<std::string, int>;
    std::map<std::string, Value> values_;
    int saveCount_ = 0;
};

}  // namespace eng
