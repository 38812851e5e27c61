#pragma once
// The one screen manager of the game scene: a table from screen kind to the
// panel that shows it, and the screen stack that the back key pops.
// An empty stack means the board view is in front.
#include <any>
#include <map>
#include <string>
#include <vector>

#include "screens/BasePanel.h"
#include "screens/PanelContainer.h"
#include "screens/PanelType.h"

class PanelUIMng {
public:
    PanelUIMng();
    virtual ~PanelUIMng();

    // The manager of the running scene (set when it is created); a fresh
    // standalone one is made on first use when no scene made one.
    static PanelUIMng& Instance();
    static PanelUIMng* instance;

    // Opens the panel registered for the kind (its virtual Show(arg)); an
    // unregistered kind does nothing.
    void Show(PanelType panel, std::any arg = {});
    // The registered panel's virtual Hide(); an unregistered kind does nothing.
    void Hide(PanelType panel);
    BasePanel* GetPanel(PanelType panel) const;

    // Registers a panel under its kind (the scene set-up calls this for every
    // panel, the game's PromotionPanel and HistoryPanel included).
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
    void ChangeCanvasSettingbyScreen();
    int GetAdsWidth() const;

    // The screen stack, bottom first.
    const std::vector<PanelContainer>& Panels() const { return panels_; }
    // PanelType names of the stack, bottom first (the `panels` dump key).
    std::vector<std::string> StackNames() const;

private:
    std::vector<PanelContainer> panels_;
    std::map<PanelType, BasePanel*> panelDict_;
};
