#pragma once
// The one screen manager of the game scene: a table from screen kind to the
// panel that shows it, and the screen stack that the back key pops.
// An empty stack means the board view is in front.
//
// Made as a scene object (node->AddSceneObject<PanelUIMng>()), it starts with
// an empty table: the screens are built under its node and registered with
// AddPanel by whoever lays them out (the game scene builds the game page
// first, then the screens, which are handed its game actions, then the
// page's own promotion chooser and move history).
//
// It knows the screens by kind only: whatever opens one (the game's result
// screen, a screen's next screen) calls Show(PanelType, arg).
#include <map>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "panelcore/BasePanel.h"
#include "panelcore/PanelContainer.h"
#include "panelcore/PanelType.h"

namespace eng {
class Node;
}

class PanelUIMng : public eng::SceneObject {
public:
    // Reference resolution of the screens (portrait).
    static constexpr int ScreenWidth = 720;
    static constexpr int ScreenHeight = 1280;

    PanelUIMng();
    ~PanelUIMng() override;

    // The manager of the running scene (set when it is created); with none
    // the process stops with a message.
    static PanelUIMng& Instance();
    static PanelUIMng* instance;

    void Awake() override;  // sizes the screens' layer, locks portrait
    void Start() override;  // opens the home screen
    void Update() override; // watches the back key

    // Opens the panel registered for the kind (its virtual Show(arg)); an
    // unregistered kind does nothing.
    void Show(PanelType panel, const PanelArg& arg = {});
    // The registered panel's virtual Hide(); an unregistered kind does nothing.
    void Hide(PanelType panel);
    BasePanel* GetPanel(PanelType panel) const;
    template <class T>
    T* GetPanelAs(PanelType panel) const {
        return dynamic_cast<T*>(GetPanel(panel));
    }

    // Registers a panel under its kind and hands it this manager, whose stack
    // its Show and Hide then push onto and pop. The panel is switched off.
    void AddPanel(PanelType type, BasePanel* panel);

    // Push an entry; pop the top entry when its panel has the same class.
    void PanelOpen(BasePanel* panel, bool canBeEscape);
    void PanelClose(BasePanel* panel);

    // The back-key rule: close the top closable panel; quit on the home
    // screen; log "can not back, Promotion Panel" on a panel that cannot be
    // closed; open the game menu over the bare board.
    void ClickBackKey();

    // True when none of home, settings, puzzle list, the two setup screens and
    // the game menu is switched on (the game clocks run only then).
    bool CheckInPlayPanel() const;

    void LockScreenOrientation();
    // Tall screens (height / width at least 3 in whole numbers) match the
    // reference width and move the game page's bottom bar; others match height.
    void ChangeCanvasSettingbyScreen();
    int GetAdsWidth() const;
    // Screen height divided by width in whole-number division.
    static float GetScreenRatio();

    // The node the panels are built under (null for a standalone manager).
    eng::Node* PanelRoot() const { return node(); }
    // Canvas match values (0 = width, 1 = height) and the game page's bottom
    // bar, which the game's layout sets.
    float PlayCanvasMatch = 1;
    float PanelCanvasMatch = 1;
    float PanelCanvasScaleX = 1;
    eng::Node* BottomBtn = nullptr;

    // The screen stack, bottom first.
    const std::vector<PanelContainer>& Panels() const { return panels_; }
    // PanelType names of the stack, bottom first (the `panels` dump key).
    std::vector<std::string> StackNames() const;
    const std::map<PanelType, BasePanel*>& PanelDict() const { return panelDict_; }

private:
    void Init();
    void SizeRoot();

    std::vector<PanelContainer> panels_;
    std::map<PanelType, BasePanel*> panelDict_;
};
