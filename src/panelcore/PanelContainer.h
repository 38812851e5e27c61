#pragma once
// One entry of the screen stack: the panel that was opened and whether the
// back key may close it.
class BasePanel;

struct PanelContainer {
    BasePanel* Panel = nullptr;
    bool CanbeBack = true;
};
