#pragma once
// Localized strings from the JSON text resources: "LocalizationConfig" lists
// the languages, "Localization/<Language>/" holds one string file per
// resource (key -> text). Lookups name a file ("UI") and a key and give a
// fallback text that is shown when either is missing.
#include <map>
#include <string>
#include <vector>

#include "localization/LanguageInfo.h"

class TextField;

class LanguageService {
public:
    // The installed service (the application context's); with none installed
    // the process stops with a message.
    static LanguageService& Instance();
    // Makes service the one Instance() answers (nullptr: none).
    static void Install(LanguageService* service);
    // Builds the installed service anew, in place (references stay valid):
    // the configuration read again, the language picked again from the
    // device language.
    static void Refresh();

    // The text of key in file groupId, formatted with args ({0}, {1}, ...)
    // when there are any; fallback, formatted the same way, (and a warning)
    // when file or key is missing.
    std::string GetFromFile(const std::string& groupId, const std::string& key, const std::string& fallback,
                            const std::vector<std::string>& args = {}) const;
    // The text of key from any file (the first file loaded wins), or fallback.
    std::string GetStringByKey(const std::string& key, const std::string& fallback) const;
    // Sets textObj to the text of key (its current text as fallback), filling
    // each value in turn as {0}.
    void UpdateText(TextField& textObj, const std::string& key, const std::vector<std::string>& values) const;

    const LanguageInfo& Language() const { return _language; }
    // Chooses a language (English when it is not in the list) and reloads.
    void SetLanguage(const LanguageInfo& value);
    bool HasLanguage(const LanguageInfo& language) const;

    std::vector<std::string> LanguageNames;
    std::vector<LanguageInfo> Languages;
    std::vector<std::string> Files;
    std::map<std::string, std::map<std::string, std::string>> StringsByFile;
    std::map<std::string, std::string> Strings;

    // Reads the configuration, picks the language from the device language
    // and loads its files.
    LanguageService();

private:
    void ReadJosnFiles();
    void ReadStringFile(const std::string& name, const std::string& text);

    LanguageInfo _language{"English"};
};
