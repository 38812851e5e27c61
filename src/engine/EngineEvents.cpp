// The engine's SDL events: the window's mouse, touch, wheel, keys and
// visibility turned into pointer events, the back key and the other keys
// screens use, and the pause notices.
#include <SDL.h>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"

namespace eng {
namespace {
// Escape and the back button of Android (SDLK_AC_BACK) share one path. Repeats of a held key are
// dropped there, so holding it down gives one PressBackKey, not a run of them.
void PressKeyOf(Engine& engine, const SDL_KeyboardEvent& key) {
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!key.repeat) engine.PressBackKey();
            break;
        // A held arrow keeps stepping; Home and End once a press.
        case SDLK_LEFT: engine.PressKey(NavKey::Left); break;
        case SDLK_RIGHT: engine.PressKey(NavKey::Right); break;
        case SDLK_HOME:
            if (!key.repeat) engine.PressKey(NavKey::Home);
            break;
        case SDLK_END:
            if (!key.repeat) engine.PressKey(NavKey::End);
            break;
        default: break;
    }
}
}  // namespace

// Window y grows downwards and canvas y upwards, so without a renderer y is only flipped: py 0
// gives kCanvasHeight. With one, the point is first scaled to output pixels and PixelToCanvas does
// the rest.
Vec2 Engine::WindowToCanvas(float px, float py) const {
    if (!renderer_) return {px, kCanvasHeight - py};
    float sx = px, sy = py;
    if (window_) {
        // Window coordinates -> output pixels (they differ on high-DPI screens).
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // A size of zero would divide by zero; the point then goes on unscaled. Otherwise, with a
        // window 800 wide and an output 1600 wide, px 100 becomes 200.
        if (ww > 0 && wh > 0) {
            sx = px * renderer_->OutputWidth() / ww;
            sy = py * renderer_->OutputHeight() / wh;
        }
    }
    return renderer_->PixelToCanvas({sx, sy});
}

void Engine::HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: RequestQuit(); break;
        case SDL_APP_WILLENTERBACKGROUND: SendPause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SendPause(false); break;
        case SDL_KEYDOWN:
            PressKeyOf(*this, e.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event, marked SDL_TOUCH_MOUSEID. The finger
            // cases below handle touches, so without this test one tap could press twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerDown(WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerUp(WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEWHEEL:
            pointer_.Wheel(e.wheel.preciseY);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                PointerMove(WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger at a time drives the pointer: the first one down is taken while fingerId_
            // is negative, and events of other fingers are dropped until it lifts. It must be
            // taken before the comparison below, or no press would pass.
            if (e.type == SDL_FINGERDOWN && fingerId_ < 0) fingerId_ = static_cast<long long>(e.tfinger.fingerId);
            if (static_cast<long long>(e.tfinger.fingerId) != fingerId_) break;
            int ww = options_.width, wh = options_.height;
            if (window_) SDL_GetWindowSize(window_, &ww, &wh);
            // Finger positions are fractions of the window, while WindowToCanvas wants window
            // coordinates: 0.5 across a window 800 wide becomes 400.
            Vec2 p = WindowToCanvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            if (e.type == SDL_FINGERDOWN) PointerDown(p);
            else if (e.type == SDL_FINGERMOTION) PointerMove(p);
            else {
                PointerUp(p);
                // Frees the pointer for the next finger that goes down; one already resting on the
                // screen stays ignored.
                fingerId_ = -1;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
#ifndef __EMSCRIPTEN__
                // In a browser the page's own visibility notices pause and
                // resume at once (these come only with the next frame).
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: SendPause(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: SendPause(false); break;
#endif
                case SDL_WINDOWEVENT_CLOSE: RequestQuit(); break;
                case SDL_WINDOWEVENT_EXPOSED: fullRedraw_ = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    fullRedraw_ = true;
                    // The event carries the size in window coordinates; the renderer is asked for
                    // its own output size below, as the two can differ.
                    Device::SetScreenSize(e.window.data1, e.window.data2);
                    if (renderer_) {
                        int w = 0, h = 0;
                        SDL_GetRendererOutputSize(renderer_->sdl(), &w, &h);
                        renderer_->SetOutputSize(w, h);
                    }
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

// Drains the queue in order of arrival, including events added while an earlier one is being
// handled.
void Engine::PumpSdlEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleSdlEvent(e);
}

}  // namespace eng
