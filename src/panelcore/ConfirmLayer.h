#pragma once
// A question asked over a screen: a dimmed layer that takes every touch, with
// a card holding a title, a line of explanation and two buttons (the first
// goes ahead, the second, or the back key through the screen's Hide, lets it
// be). The layer is made hidden; Ask() shows it with what to do on yes.
#include <functional>
#include <string>

class BasePanel;
namespace eng {
class Node;
}

class ConfirmLayer {
public:
    struct Texts {
        std::string titleKey, title;    // from the "Screens" file, with their fallbacks
        std::string descKey, desc;
        std::string yesKey, yes;
        std::string noKey = "Menu.Cancel", no = "Cancel";
    };
    // Builds the layer as the last child of parent (on top of the screen);
    // its buttons are named "<prefix>Confirm" and "<prefix>Cancel".
    ConfirmLayer(BasePanel* panel, eng::Node* parent, const std::string& prefix, const Texts& texts);

    void Ask(std::function<void()> onYes);
    // What the first button does: closes the layer, then goes ahead.
    void Confirm();
    // True once, in the call that the yes of the question made: the caller
    // then goes ahead without asking again.
    bool TakeConfirmed();
    bool IsOpen() const;
    // Closes the layer without going ahead.
    void Cancel();
    eng::Node* Root() const { return root_; }

private:
    eng::Node* root_ = nullptr;
    std::function<void()> onYes_;
    bool confirmed_ = false;
};

// The question before a new game replaces an unfinished one that is saved
// ("Start a new game? Your current game will count as a loss.").
ConfirmLayer::Texts ReplaceGameTexts();
