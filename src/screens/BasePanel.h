#pragma once
// Base of every screen. A panel is a scene object laid over the board view:
// switched on to show it, switched off to hide it. Its show and hide push onto
// and pop from the screen manager's stack (through Register and Signout).
//
// "Base Hide()" in a derived panel is the qualified call BasePanel::Hide():
// buttons that leave a screen to start something call it so that the panel's
// own Hide (which may open another screen) does not run; the back key always
// goes through the virtual Hide().
//
// The scene-object side (the root UI node the panel draws into, frame tasks)
// is wired to the platform layer in this class; derived panels build their
// look under Root().
#include <any>
#include <string>

#include "screens/PanelType.h"

class BasePanel {
public:
    // type: the kind this panel is registered under; className: the C++ class
    // name, used in log lines ("register : WinPanel").
    BasePanel(PanelType type, std::string className);
    virtual ~BasePanel();
    BasePanel(const BasePanel&) = delete;
    BasePanel& operator=(const BasePanel&) = delete;

    // Switch the panel on, then Register(). The base ignores arg.
    virtual void Show(std::any arg);
    // Switch the panel off, then Signout().
    virtual void Hide();
    // PanelUIMng::Instance().PanelOpen(this, true).
    virtual void Register();
    // PanelUIMng::Instance().PanelClose(this).
    virtual void Signout();

    PanelType Type() const { return type_; }
    const std::string& ClassName() const { return className_; }
    // Whether the panel's scene object is switched on.
    bool IsActive() const;
    void SetActive(bool on);

protected:
    // Logs "register : <class name>" and pushes this panel as not closable by
    // back: the Register of the game end screen, the promotion chooser and the
    // loading screen.
    void RegisterNotClosable();

private:
    PanelType type_;
    std::string className_;
    bool active_ = false;
};
