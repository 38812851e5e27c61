#pragma once
// Asks before the statistics are reset.
#include "panelcore/BasePanel.h"

class ConfirmPanel : public BasePanel {
public:
    ConfirmPanel();
    void Awake() override;
    void ClickReset();
    void ClickCancel();
};
