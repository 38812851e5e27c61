#pragma once
// Base of every screen. A panel is a scene object on its own node, laid over
// the board view: the node is switched on to show the panel and off to hide
// it. Show and Hide push onto and pop from the screen manager's stack
// (through Register and Signout).
//
// "Base Hide()" in a derived panel is the qualified call BasePanel::Hide():
// buttons that leave a screen to start something call it so that the panel's
// own Hide (which may open another screen) does not run; the back key always
// goes through the virtual Hide().
//
// Derived panels build their look under node() in Awake() and bind their
// captions with BindText, which re-reads them every time the panel is shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "panelcore/PanelArg.h"
#include "panelcore/PanelType.h"

namespace eng {
class Node;
}
class AppContext;
class GameData;
class LanguageService;
class LanguageText;
class PanelUIMng;
class PlayerData;

class BasePanel : public eng::SceneObject {
public:
    // type: the kind this panel is registered under; className: the C++ class
    // name, used in log lines ("register : WinPanel").
    BasePanel(PanelType type, std::string className);
    ~BasePanel() override;

    // Switch the panel on, then Register(). The base ignores arg (what the
    // screens that take one read is in PanelArg.h).
    virtual void Show(const PanelArg& arg);
    // Switch the panel off, then Signout().
    virtual void Hide();
    // Pushes this panel onto the screen stack of its manager, closable by back.
    virtual void Register();
    // Pops it from its manager's stack (when the top entry is of its class).
    virtual void Signout();
    // The back key's first use: closes a question (or a look aside) the
    // screen shows over itself; false when it shows none, and the back key
    // then does what it does on the screen.
    virtual bool CloseQuestion() { return false; }

    // The screen manager whose stack the panel goes on (PanelUIMng::AddPanel
    // hands itself in; a panel shown without being registered is handed its
    // manager by whoever makes it).
    void SetPanels(PanelUIMng* panels) { panels_ = panels; }

    PanelType Type() const { return type_; }
    const std::string& ClassName() const { return className_; }
    // Whether the panel's node is switched on (false for a panel without node).
    bool IsActive() const;
    void SetActive(bool on);

    // Binds the text part of textNode to a localized string: shown now and
    // every time the panel is shown (LanguageText), the node's current text
    // being the fallback.
    LanguageText* BindText(eng::Node* textNode, const std::string& file, const std::string& key);
    // Re-reads every bound caption that code has not set itself.
    void RefreshTexts();

protected:
    // The application context the panel was made on (the one running then)
    // and its records and language service; a panel made with none stops the
    // process with a message at the first use.
    AppContext& Context() const;
    GameData& Data() const;
    PlayerData& Players() const;
    LanguageService& Language() const;
    // The screen manager it was handed; a panel never handed one stops the
    // process with a message at the first use.
    PanelUIMng& Panels() const;

    // Whether Show fades the panel in (a panel that animates itself says no).
    virtual bool FadesIn() const { return true; }
    void FadeIn();

    // Logs "register : <class name>" and pushes this panel as not closable by
    // back: the Register of the game end screen, the promotion chooser and the
    // loading screen.
    void RegisterNotClosable();

private:
    struct Binding;
    PanelType type_;
    std::string className_;
    AppContext* context_;
    PanelUIMng* panels_ = nullptr;
    bool activeWithoutNode_ = false;
    std::vector<std::unique_ptr<Binding>> bindings_;
};
