/*
 * Checks the canvas height at each update and lays the page out again only when it has changed.
 * Sizes are worked out from the base geometry, not from the nodes' present ones, so repeated fits
 * do not add up.
 */
#include "game/PageHeight.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/GamePageMng.h"

void PageHeight::Update() { Fit(eng::Engine::CanvasHeight()); }

void PageHeight::Fit(float height) {
    if (height == fitted_) return;
    fitted_ = height;
    const float extra = std::max(0.0f, height - eng::Engine::kCanvasHeight);
    // With 320 extra units the log takes 256 and the bar the remaining 64, so rounding loses
    // nothing.
    const float logExtra = std::round(extra * 0.8f);
    const float barExtra = extra - logExtra;
    if (eng::Node* card = page_->Find("MoveLogCard")) {
        card->sizeDelta.y = g_.logH - 8 + logExtra;
        if (eng::Node* shadow = page_->Find("MoveLogCardShadow")) shadow->sizeDelta.y = g_.logH + logExtra;
        if (pageMng_) pageMng_->FitLogView(logExtra);
    }
    if (eng::Node* bar = page_->Find("BottomBar")) {
        bar->anchoredPosition.y = -(g_.barY + logExtra);
        bar->sizeDelta.y = g_.barH + barExtra;
    }
    // Half of the bar's growth keeps the buttons centred.
    for (const char* handler : {"ClickHint", "ClickUndo", "ClickHistoryButton", "ClickTheme", "ClickSettingPanel",
                                "ClickGameMenu"})
        if (eng::Node* b = page_->Find(std::string("GamePageMng/") + handler))
            b->anchoredPosition.y = -(g_.barY + logExtra + barExtra / 2);
}
