/*
 * Shows a localized text in a field, with the text already there as fallback; SetText raises
 * issetText, which makes OnEnable return early, so enabling the node again cannot overwrite that
 * text.
 */
#include "localization/LanguageText.h"

#include "localization/LanguageService.h"
#include "localization/TextField.h"

std::string LanguageText::SetText(const std::string& file, const std::string& key,
                                  const std::vector<std::string>& args) {
    File = file;
    Key = key;
    param = args;
    std::string text = Localization->GetFromFile(file, key, lb->GetText(), args);
    lb->SetText(text);
    issetText = true;
    return text;
}

void LanguageText::OnEnable() {
    if (issetText || File.empty() || Key.empty()) return;
    lb->SetText(Localization->GetFromFile(File, Key, lb->GetText()));
}
