#pragma once
// The device's language as a one-word name ("English", "Chinese" for
// simplified, "Traditional" for traditional Chinese). This library does not
// talk to the system: the application installs a provider (or the name)
// before the first lookup.
#include <functional>
#include <string>

class CurrentLanguage {
public:
    // The device language, read from the provider on first need and kept for
    // the rest of the run.
    static std::string Language();
    // Does nothing: the language follows the device.
    static void SetLanguage(const std::string& value);

    static void SetDeviceLanguageProvider(std::function<std::string()> provider);
    // Shorthand for a provider answering name.
    static void SetDeviceLanguage(const std::string& name);
    // Forgets the name read (and the provider); for tests.
    static void Reset();
};
