// The screens' keys of `dump` (scene, panels, result, ads) and the
// `clipboardline` and `clipboardtext` lines of the headless runner.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Advertising.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "panelcore/AdManager.h"
#include "panelcore/PanelUIMng.h"
#include "screens/WinPanel.h"
#include "scripting/Scripting.h"

namespace {

using Json = nlohmann::ordered_json;

Json ResultShown() {
    WinPanel* win = PanelUIMng::instance ? PanelUIMng::instance->GetPanelAs<WinPanel>(PanelType::WinPanel) : nullptr;
    if (!win || !win->IsActive()) return nullptr;
    return {{"icon", win->IconIndex()}, {"title", win->Title()}, {"detail", win->Detail()}};
}

// The advertising pacer: whether an interstitial may show, the pause drawn
// last, how many the stand-in service has shown, and the last dropped request
// as the log tells it ("IntIsNotReady45").
Json AdsState() {
    auto* shown = dynamic_cast<eng::LoggingAdvertising*>(&eng::Advertising::Instance());
    Json ads = {{"canShow", AdManager::instance ? AdManager::instance->CanShow : false},
                {"runDumbTime", AdManager::instance ? AdManager::instance->runDumbTime : 0},
                {"interstitials", shown ? shown->InterstitialCount() : 0}};
    std::string notReady;
    for (const auto& line : eng::Log::Lines())
        if (line.rfind("info: IntIsNotReady", 0) == 0) notReady = line.substr(6);
    ads["notReady"] = notReady;
    return ads;
}

void DumpScreens(Json& j) {
    eng::Engine* e = eng::Engine::Current();
    j["scene"] = e ? e->CurrentSceneName() : "";
    Json stack = Json::array();
    if (PanelUIMng::instance)
        for (const auto& name : PanelUIMng::instance->StackNames()) stack.push_back(name);
    j["panels"] = stack;
    j["result"] = ResultShown();
    j["ads"] = AdsState();
}

}  // namespace

void RegisterScreenScripting(AppContext& context) {
    eng::ScriptRunner::AddDumpProvider(DumpScreens);
    RegisterTrainerScripting(context);
    // A copied line: the clipboard holds the rest of the line and a line break.
    eng::ScriptRunner::AddCommand("clipboardline", [](eng::Engine&, const eng::ScriptRunner::Args& a, std::string&) {
        eng::Device::SetClipboard(a.rest + "\n");
        return true;
    });
    // A pasted text of several lines: "\n", "\r", "\t" and "\\" in the rest of
    // the line stand for a line feed, a carriage return, a tab and a backslash.
    eng::ScriptRunner::AddCommand("clipboardtext", [](eng::Engine&, const eng::ScriptRunner::Args& a, std::string&) {
        std::string text;
        for (std::size_t i = 0; i < a.rest.size(); ++i) {
            const char c = a.rest[i];
            if (c != '\\' || i + 1 == a.rest.size()) {
                text += c;
                continue;
            }
            const char e = a.rest[++i];
            text += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        }
        eng::Device::SetClipboard(text);
        return true;
    });
}
