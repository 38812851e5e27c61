/*
 * Carries a panel through being shown and hidden: its node is switched, its captions are read
 * again and the screen manager's stack is told. Show and Hide reach the stack through the virtual
 * Register and Signout, so a derived panel can change how it is entered there. The context is
 * taken at construction and the manager handed in later; both are checked only when used.
 */
#include "panelcore/BasePanel.h"

#include "context/AppContext.h"
#include "engine/Invariant.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "localization/LanguageText.h"
#include "panelcore/NodeTextField.h"
#include "panelcore/PanelUIMng.h"

struct BasePanel::Binding {
    // text is built on field, so field must stay declared first: members are initialised in
    // declaration order.
    Binding(eng::Node* n, const LanguageService& language) : field(n), text(field, language) {}
    NodeTextField field;
    LanguageText text;
};

BasePanel::BasePanel(PanelType type, std::string className)
    : type_(type), className_(std::move(className)), context_(AppContext::Installed()) {}

AppContext& BasePanel::Context() const {
    if (!context_) eng::NotHandedIn("the application context of a panel (none was running when it was made)");
    return *context_;
}

GameData& BasePanel::Data() const { return Context().Data(); }
PlayerData& BasePanel::Players() const { return Context().Player(); }
LanguageService& BasePanel::Language() const { return Context().Language(); }

PanelUIMng& BasePanel::Panels() const {
    if (!panels_) eng::NotHandedIn(("the screen manager of " + className_).c_str());
    return *panels_;
}

// Defined here because destroying bindings_ needs the complete Binding, which the header only
// declares.
BasePanel::~BasePanel() = default;

void BasePanel::Show(const PanelArg& /*arg*/) {
    SetActive(true);
    RefreshTexts();
    FadeIn();
    Register();
}

void BasePanel::FadeIn() {
    if (!node() || !FadesIn()) return;
    // A short fade in real time (menus open while the game's time may be
    // stopped); it starts half visible so that the screen never blinks.
    eng::CanvasGroup* group = node()->canvasGroup();
    if (!group) group = &node()->AddCanvasGroup();
    // Set on every Show, so a panel shown again starts its fade from half visible instead of from
    // the alpha it last had.
    group->alpha = 0.5f;
    eng::Tweens::FadeGroup(node(), 1.0f, 0.18f)->SetUpdate(true);
}

void BasePanel::Hide() {
    SetActive(false);
    Signout();
}

void BasePanel::Register() { Panels().PanelOpen(this, true); }

void BasePanel::Signout() { Panels().PanelClose(this); }

void BasePanel::RegisterNotClosable() {
    eng::Log::Info("register : " + className_);
    Panels().PanelOpen(this, false);
}

// A panel without a node keeps its state in a flag of its own, so SetActive and IsActive still
// agree.
bool BasePanel::IsActive() const { return node() ? node()->activeSelf() : activeWithoutNode_; }

void BasePanel::SetActive(bool on) {
    if (node())
        node()->SetActive(on);
    else
        activeWithoutNode_ = on;
}

LanguageText* BasePanel::BindText(eng::Node* textNode, const std::string& file, const std::string& key) {
    auto binding = std::make_unique<Binding>(textNode, Language());
    binding->text.File = file;
    binding->text.Key = key;
    // File and Key have to be set before this first reading; RefreshTexts later repeats the same
    // call.
    binding->text.OnEnable();
    bindings_.push_back(std::move(binding));
    // The pointer stays valid while more captions are bound: the vector may move its unique_ptrs,
    // but not the Binding they own. It lasts as long as the panel.
    return &bindings_.back()->text;
}

void BasePanel::RefreshTexts() {
    for (auto& b : bindings_) b->text.OnEnable();
}
