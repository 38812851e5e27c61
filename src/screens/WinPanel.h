#pragma once
// The game end screen: result picture and sound, a title and a detail line,
// and the next step (new game / home, or retry / the puzzle list). Not
// closable by back; changes no stored data.
#include <any>
#include <array>
#include <string>

#include "panelcore/BasePanel.h"
#include "storage/GameEndInfo.h"

namespace eng {
class Node;
}

class WinPanel : public BasePanel {
public:
    WinPanel();

    void Awake() override;
    void Show(std::any info) override;
    void Register() override;

    void Init(GameEndInfo info);
    void InitWinIcon(int index);
    void PlayGameEndSound(int index);
    std::string GetText(const std::string& text1, const std::string& text2, const std::string& text3) const;
    void ReloadGame();

    void ClickNewGame();
    void ClickMainMenu();
    void ClickRetry();
    void ClickOK();

    // What the screen shows now (the `result` dump key).
    int IconIndex() const { return iconIndex_; }
    std::string Title() const;
    std::string Detail() const;

    std::array<eng::Node*, 4> WinIcon{};
    eng::Node* WinInfo = nullptr;
    eng::Node* PlayerInfo = nullptr;
    eng::Node* OkButton = nullptr;
    eng::Node* TryUndoButton = nullptr;
    eng::Node* NewGameButton = nullptr;
    eng::Node* MainMenuButton = nullptr;

private:
    eng::Node* card_ = nullptr;
    int iconIndex_ = -1;
};
