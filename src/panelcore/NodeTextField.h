#pragma once
// The text part of a UI node seen as a localization text field.
#include <string>

#include "localization/TextField.h"

namespace eng {
class Node;
}

class NodeTextField : public TextField {
public:
    explicit NodeTextField(eng::Node* node) : node_(node) {}
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    eng::Node* node() const { return node_; }

private:
    eng::Node* node_;
};
