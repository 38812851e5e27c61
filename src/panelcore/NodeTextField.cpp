/*
 * Reads and writes a node's text part, adding one on the first write; without a node, reads give
 * an empty string and writes do nothing.
 */
#include "panelcore/NodeTextField.h"

#include "engine/Node.h"

std::string NodeTextField::GetText() const {
    return node_ && node_->text() ? node_->text()->text : std::string();
}

void NodeTextField::SetText(const std::string& text) {
    if (!node_) return;
    if (!node_->text()) node_->AddText();
    node_->text()->text = text;
}
