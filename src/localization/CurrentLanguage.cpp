/*
 * Answers with the device language, asking the installed provider on first need and keeping the
 * name in one shared record.
 */
#include "localization/CurrentLanguage.h"

#include <utility>

namespace {
struct DeviceLanguage {
    std::string name;
    std::function<std::string()> provider;
};

DeviceLanguage& State() {
    static DeviceLanguage state;
    return state;
}
}  // namespace

std::string CurrentLanguage::Language() {
    DeviceLanguage& state = State();
    // An empty answer is not kept: the next call asks again.
    if (state.name.empty() && state.provider) state.name = state.provider();
    return state.name;
}

void CurrentLanguage::SetLanguage(const std::string&) {}

// A name already read stays in force until Reset.
void CurrentLanguage::SetDeviceLanguageProvider(std::function<std::string()> provider) {
    State().provider = std::move(provider);
}

void CurrentLanguage::SetDeviceLanguage(const std::string& name) {
    SetDeviceLanguageProvider([name] { return name; });
}

void CurrentLanguage::Reset() { State() = DeviceLanguage{}; }
