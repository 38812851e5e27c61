#pragma once
// The button part of a node: a tap on the node (or on a child that takes
// touches and has no button of its own) calls the handlers in the order
// they were added. The node needs something that takes touches (an image
// with raycastTarget) for taps to reach it.
#include <functional>
#include <vector>

namespace eng {

class Button {
public:
    bool interactable = true;  // false: still takes touches, but does nothing

    void AddListener(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
    void RemoveAllListeners() { handlers_.clear(); }
    std::size_t ListenerCount() const { return handlers_.size(); }
    // Calls the handlers as a tap would (also when not interactable).
    void Invoke() {
        // Copy: a handler may add or remove listeners.
        auto copy = handlers_;
        for (auto& h : copy) if (h) h();
    }
    bool pressed() const { return pressed_; }

private:
    friend class PointerInput;
    std::vector<std::function<void()>> handlers_;
    bool pressed_ = false;  // the finger is down on it (drawn 10% darker)
};

}  // namespace eng
