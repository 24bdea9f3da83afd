/*
 * Turns each ad request into one debug log line and nothing more; the banner's ids come from the
 * constructor, the interstitial's from each call.
 */
#include "app/DesktopAds.h"

#include "engine/log.h"

void DesktopAds::showBanner(bool visible) {
    eng::log::debug("ads: banner {} key={} spot={}", visible ? "shown" : "hidden", bannerKey_, bannerSpotId_);
}

void DesktopAds::prepareInterstitial(const std::string& key, const std::string& spotId) {
    eng::log::debug("ads: prepare interstitial key={} spot={}", key, spotId);
}

void DesktopAds::showInterstitial(const std::string& key, const std::string& spotId) {
    eng::log::debug("ads: show interstitial key={} spot={}", key, spotId);
}
