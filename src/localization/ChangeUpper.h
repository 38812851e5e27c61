#pragma once
// Puts button captions into capitals on the first frame.
#include <string>
#include <vector>

class TextField;

class ChangeUpper {
public:
    std::vector<TextField*> BtnName;
    // Replaces each field's text by its upper-case form.
    void Start();

    // Upper case of UTF-8 text (Latin, Greek, Cyrillic letters; other text,
    // Chinese among it, unchanged), by the rules of the device language.
    static std::string ToUpper(const std::string& text);
};
