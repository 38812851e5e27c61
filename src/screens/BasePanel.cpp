/*
 * Switches a panel on or off and keeps PanelUIMng told of it, while holding the localized texts
 * bound to the panel's nodes. Show activates the panel, refreshes those texts and then registers
 * it; Hide deactivates it before signing out.
 */
#include "screens/BasePanel.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "localization/LanguageText.h"
#include "screens/NodeTextField.h"
#include "screens/PanelUIMng.h"

struct BasePanel::Binding {
    // text is built from field, so field must stay declared first.
    explicit Binding(eng::Node* n) : field(n), text(field) {}
    NodeTextField field;
    LanguageText text;
};

BasePanel::BasePanel(PanelType type, std::string className) : type_(type), className_(std::move(className)) {}

// Defined here because destroying a Binding needs its full type.
BasePanel::~BasePanel() = default;

void BasePanel::Show(std::any /*arg*/) {
    SetActive(true);
    RefreshTexts();
    Register();
}

void BasePanel::Hide() {
    SetActive(false);
    Signout();
}

void BasePanel::Register() { PanelUIMng::Instance().PanelOpen(this, true); }

void BasePanel::Signout() { PanelUIMng::Instance().PanelClose(this); }

void BasePanel::RegisterNotClosable() {
    eng::Log::Info("register : " + className_);
    PanelUIMng::Instance().PanelOpen(this, false);
}

bool BasePanel::IsActive() const { return node() ? node()->activeSelf() : activeWithoutNode_; }

void BasePanel::SetActive(bool on) {
    if (node())
        node()->SetActive(on);
    else
        activeWithoutNode_ = on;
}

LanguageText* BasePanel::BindText(eng::Node* textNode, const std::string& file, const std::string& key) {
    // Each binding is its own heap object, so the returned pointer survives growth of bindings_.
    auto binding = std::make_unique<Binding>(textNode);
    binding->text.File = file;
    binding->text.Key = key;
    binding->text.OnEnable();
    bindings_.push_back(std::move(binding));
    return &bindings_.back()->text;
}

void BasePanel::RefreshTexts() {
    for (auto& b : bindings_) b->text.OnEnable();
}
