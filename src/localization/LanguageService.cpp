/*
 * Picks one language and serves its strings from two maps, one kept per file and one merged over
 * the files. Construction reads the configuration, lets the device language override the
 * configured default and ends in SetLanguage, which stores the choice and has ReadJosnFiles empty
 * the maps and refill them through ReadStringFile. Lookups only read those maps; a miss logs a
 * warning and yields the caller's fallback.
 */
#include "localization/LanguageService.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Invariant.h"
#include "engine/Log.h"
#include "engine/TextResources.h"
#include "localization/CurrentLanguage.h"
#include "localization/TextField.h"
#include "localization/TextFormat.h"

using nlohmann::ordered_json;

namespace {
LanguageService* g_installed = nullptr;

// A member's value as text: strings as they are, anything else in JSON form.
std::string ValueText(const ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Parses text as JSON and reports the first member name that occurs twice in
// the top-level object (the reader itself would keep the last one silently).
ordered_json ParseObject(const std::string& text, std::string& repeatedKey) {
    // The parser reports a key before its value, at depth 1 for the outer object, so nested
    // objects may reuse a name. For {"a":1,"a":2} the second insert fails, repeatedKey becomes "a"
    // and returning false drops the 2.
    std::set<std::string> seen;
    repeatedKey.clear();
    auto callback = [&](int depth, ordered_json::parse_event_t event, ordered_json& parsed) {
        if (depth == 1 && event == ordered_json::parse_event_t::key) {
            std::string key = parsed.get<std::string>();
            if (!seen.insert(key).second) {
                if (repeatedKey.empty()) repeatedKey = key;
                return false;  // keep the first text of a repeated key
            }
        }
        return true;
    };
    return ordered_json::parse(text, callback);
}
}  // namespace

LanguageService& LanguageService::Instance() {
    if (!g_installed) eng::NoneInstalled("LanguageService");
    return *g_installed;
}

// Stores the bare pointer without taking ownership: the caller must keep the service alive for as
// long as it is installed.
void LanguageService::Install(LanguageService* service) { g_installed = service; }

void LanguageService::Refresh() { Instance() = LanguageService(); }

LanguageService::LanguageService() {
    // English goes in before the configuration is read, so the list is never empty and whatever is
    // chosen below is in it; the final SetLanguage therefore accepts the choice.
    Languages.push_back(LanguageInfo::English);
    LanguageInfo chosen = LanguageInfo::English;

    std::optional<std::string> config = eng::TextResources::Load("LocalizationConfig");
    if (!config) {
        eng::Log::Error("LocalizationConfig not found");
    } else {
        try {
            std::string repeated;
            ordered_json json = ParseObject(*config, repeated);
            // Thrown to share the handler below: a configuration of the wrong shape leaves English
            // as the one language, just like one that does not parse.
            if (!json.is_object()) throw std::runtime_error("not a JSON object");
            for (const auto& [member, value] : json.items()) {
                LanguageInfo info(ValueText(value));
                LanguageNames.push_back(info.Name);
                Languages.push_back(info);
                if (member == "Default") chosen = info;
            }
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("LocalizationConfig could not be read: ") + e.what());
        }
    }

    const std::string device = CurrentLanguage::Language();
    // A device match beats "Default". With {"Default":"English","Second":"Chinese"} the list is
    // English, English, Chinese: the device name "Chinese" picks the last, while "French" matches
    // nothing and leaves English.
    for (const LanguageInfo& info : Languages) {
        if (info.Name == device) chosen = info;
    }
    SetLanguage(chosen);
}

void LanguageService::SetLanguage(const LanguageInfo& value) {
    if (HasLanguage(value)) {
        _language = value;
    } else {
        eng::Log::Error("Invalid Language: " + value.ToString());
        _language = LanguageInfo("English");
    }
    ReadJosnFiles();
}

bool LanguageService::HasLanguage(const LanguageInfo& language) const {
    for (const LanguageInfo& info : Languages) {
        if (info.Equals(language)) return true;
    }
    return false;
}

void LanguageService::ReadJosnFiles() {
    // Emptied before loading, so a language without files gives fallbacks, not the previous
    // language's strings.
    Strings.clear();
    StringsByFile.clear();
    Files.clear();
    auto resources = eng::TextResources::LoadAll("Localization/" + _language.Name + "/");
    if (resources.empty()) {
        eng::Log::Error("Localization Files Not Found : " + _language.Name);
        return;
    }
    for (const auto& [name, text] : resources) ReadStringFile(name, text);
}

void LanguageService::ReadStringFile(const std::string& name, const std::string& text) {
    // A broken file is left out (or, for a repeated key, keeps its first
    // text) with an error line; the other files still serve.
    if (StringsByFile.count(name)) {
        eng::Log::Error("Localization file " + name + " found twice in " + _language.Name);
        return;
    }
    ordered_json json;
    std::string repeated;
    try {
        json = ParseObject(text, repeated);
    } catch (const std::exception& e) {
        eng::Log::Error("Localization file " + name + " could not be read: " + e.what());
        return;
    }
    if (!json.is_object()) {
        eng::Log::Error("Localization file " + name + " is not a JSON object");
        return;
    }
    if (!repeated.empty()) eng::Log::Error("Localization file " + name + " holds the key " + repeated + " twice");

    // Registered only after the checks above have passed: a file rejected as unreadable leaves no
    // entry, and lookups in it report the file as missing.
    Files.push_back(name);
    auto& own = StringsByFile[name];
    for (const auto& [key, value] : json.items()) {
        std::string textValue = ValueText(value);
        own.emplace(key, textValue);
        // Each file keeps its own text, while the merged map keeps the first one read. If UI is
        // read first with "ok" as "OK" and Menu has "ok" as "Fine", GetFromFile on Menu gives
        // "Fine" and GetStringByKey gives "OK".
        if (Strings.count(key)) {
            eng::Log::Warning("Duplicate string : " + name + " : " + key);
        } else {
            Strings.emplace(key, std::move(textValue));
        }
    }
}

// With no args the text skips FormatNumbered, so "{0}" and doubled braces come back as written.
std::string LanguageService::GetFromFile(const std::string& groupId, const std::string& key,
                                         const std::string& fallback, const std::vector<std::string>& args) const {
    // The fallback is the same text in English: it is filled in like the
    // text it stands for.
    auto formatted = [&args](const std::string& text) { return args.empty() ? text : FormatNumbered(text, args); };
    auto file = StringsByFile.find(groupId);
    if (file == StringsByFile.end()) {
        eng::Log::Warning("Localization File Not Found : " + groupId);
        return formatted(fallback);
    }
    auto entry = file->second.find(key);
    if (entry == file->second.end()) {
        eng::Log::Warning("Localization Key Not Found : " + key);
        return formatted(fallback);
    }
    return formatted(entry->second);
}

std::string LanguageService::GetStringByKey(const std::string& key, const std::string& fallback) const {
    auto entry = Strings.find(key);
    if (entry == Strings.end()) {
        eng::Log::Warning("Localization Key Not Found " + _language.Name + " : " + key + " ");
        return fallback;
    }
    return entry->second;
}

void LanguageService::UpdateText(TextField& textObj, const std::string& key,
                                 const std::vector<std::string>& values) const {
    // The field's present text is read before it is overwritten, so a missing key keeps that text
    // as the one to fill in.
    std::string text = GetStringByKey(key, textObj.GetText());
    for (const std::string& value : values) text = FormatNumbered(text, {value});
    textObj.SetText(text);
}
