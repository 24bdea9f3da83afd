#pragma once
// Ads on the desktop: there is no advertising platform here, so each call is one log line with
// the key and spot id it would use.
#include "engine/host.h"

#include <string>

class DesktopAds : public eng::Ads {
public:
    // The banner's key and spot id (the banner call itself carries none).
    DesktopAds(std::string bannerKey, std::string bannerSpotId)
        : bannerKey_(std::move(bannerKey)), bannerSpotId_(std::move(bannerSpotId)) {}

    void showBanner(bool visible) override;
    void prepareInterstitial(const std::string& key, const std::string& spotId) override;
    void showInterstitial(const std::string& key, const std::string& spotId) override;

private:
    std::string bannerKey_;
    std::string bannerSpotId_;
};
