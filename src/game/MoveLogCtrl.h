#pragma once
// One entry of the move log: the move number (white's entries only), the
// moving piece, the captured piece (captures only) and the move text.
#include <string>

#include "engine/SceneObject.h"

namespace eng {
class Node;
class Text;
class Image;
}  // namespace eng

class MoveLogCtrl : public eng::SceneObject {
public:
    eng::Text* index = nullptr;
    eng::Image* Piece1 = nullptr;
    eng::Image* Piece2 = nullptr;
    eng::Text* Log = nullptr;
    eng::Node* mTransform = nullptr;

    void Awake() override;
    eng::SceneObject* Clone() const override { return new MoveLogCtrl(*this); }

    void ShowLog(const std::string& moveIndex, bool isWhite, char piece1, const std::string& log);
    void ShowLog(const std::string& moveIndex, bool color, char piece1, char piece2, const std::string& log);
    // Replaces the move text.
    void SetText(const std::string& log);
    // Pictures again for the current theme.
    void Reskin(bool isWhite, char piece1, char piece2);

    // What the entry shows (dumps, tests).
    bool white = true;
    char piece = '\0';
    char captured = '\0';
    std::string moveIndexText;
    std::string text;

private:
    void Fill(const std::string& moveIndex, bool isWhite, char piece1, char piece2, const std::string& log);
    void Layout();
};
