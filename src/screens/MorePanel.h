#pragma once
// A sheet that slides up from the bottom edge and back down when closed.

#include "panelcore/BasePanel.h"

class MorePanel : public BasePanel {
public:
    MorePanel();
    void Awake() override;
    void Show(const PanelArg& arg) override;
    void Hide() override;
    void ClickClose() { Hide(); }

protected:
    bool FadesIn() const override { return false; }  // it slides in instead
};
