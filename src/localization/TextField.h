#pragma once
// The little the localization components need of a text field on screen.
// The screen layer wraps its text nodes in this.
#include <string>

class TextField {
public:
    virtual ~TextField() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
};
