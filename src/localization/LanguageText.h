#pragma once
// Binds a text field to a localized string (File, Key) of a language service.
// Attach one to a text node and call OnEnable() whenever the node is enabled.
#include <string>
#include <vector>

class LanguageService;
class TextField;

class LanguageText {
public:
    LanguageText(TextField& field, const LanguageService& language) : lb(&field), Localization(&language) {}

    std::string File;
    std::string Key;

    TextField& Text() { return *lb; }
    // Shows file/key with args (current text as fallback) and from then on
    // OnEnable leaves the field alone. Returns the new text.
    std::string SetText(const std::string& file, const std::string& key, const std::vector<std::string>& args = {});
    // Unless code has set the text, shows File/Key when both are non-empty.
    void OnEnable();

    bool IsSetText() const { return issetText; }

private:
    TextField* lb;
    const LanguageService* Localization;
    std::vector<std::string> param;
    bool issetText = false;
};
