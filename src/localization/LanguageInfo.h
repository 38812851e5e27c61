#pragma once
#include <string>

// A language by its one-word name, which is also its folder under
// "Localization/".
class LanguageInfo {
public:
    LanguageInfo() = default;
    explicit LanguageInfo(std::string name) : Name(std::move(name)) {}

    std::string Name;

    bool Equals(const LanguageInfo& other) const { return Name == other.Name; }
    bool operator==(const LanguageInfo& other) const { return Equals(other); }
    const std::string& ToString() const { return Name; }

    static const LanguageInfo English;
};
