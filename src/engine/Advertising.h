#pragma once
// The advertising service. The game only ever talks to this interface; the
// application runner installs the stand-in, which shows nothing and logs what
// it would show.
#include <memory>

namespace eng {

enum class BannerPosition { Top, Bottom };

class Advertising {
public:
    virtual ~Advertising() = default;
    virtual void Initialize() = 0;
    // A banner across the screen's width, in a height that suits the width.
    virtual void ShowBanner(BannerPosition position) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool BannerShown() const = 0;

    // The service installed; with none the process stops with a message.
    static Advertising& Instance();
    // Installs service (nullptr: none).
    static void SetInstance(std::shared_ptr<Advertising> service);
};

// Logs "ads: initialise", "ads: banner at top", "ads: hide banner",
// "ads: interstitial" at information level.
class LoggingAdvertising : public Advertising {
public:
    void Initialize() override;
    void ShowBanner(BannerPosition position) override;
    void HideBanner() override;
    void ShowInterstitial() override;
    bool BannerShown() const override { return banner_; }
    int InterstitialCount() const { return interstitials_; }

private:
    bool banner_ = false;
    int interstitials_ = 0;
};

}  // namespace eng
