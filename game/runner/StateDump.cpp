/*
 * Walks the running scene and the engine's services and writes what it finds as JSON. dumpState
 * gathers the clock, player, store, visible texts, the newest screen's own account and the
 * recorded calls into one object. Reading the recordings empties them, so two dumps in a row can
 * differ even when the game has not moved. A missing screen or recording service still yields its
 * key, with null or an empty value.
 */
#include "runner/StateDump.h"

#include "core/Assets.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "scenes/Base.h"

#include <algorithm>
#include <cstring>

namespace {

// Letters hidden one by one (the story's typed lines, say) are letter nodes under the label.
int shownLetters(const eng::Label& label) {
    int hidden = 0;
    for (const auto& child : label.getChildren()) {
        if (std::strcmp(child->kind(), "LabelLetter") == 0 && (!child->isVisible() || child->getOpacity() == 0)) {
            ++hidden;
        }
    }
    // Counting down from the string's length means a letter without a node counts as shown: 10
    // letters with 4 hidden nodes give 6. The lower bound covers hidden nodes outnumbering the
    // string.
    return std::max(0, label.getStringLength() - hidden);
}

// Drawing order: children below 0 first, the node, the rest.
void collectInDrawOrder(eng::Node* node, std::vector<VisibleText>& out) {
    // An invisible node takes its whole subtree out; a label at opacity 0 loses only its own entry
    // below, and its children are still visited.
    if (!node->isVisible()) return;
    const std::vector<eng::Node*> children = node->sortedChildren();
    // The split needs the children in ascending z order: with -1, 0 and 2 the first is drawn
    // before the node and the other two after it.
    auto firstAbove = std::find_if(children.begin(), children.end(), [](eng::Node* c) { return c->getLocalZOrder() >= 0; });
    for (auto it = children.begin(); it != firstAbove; ++it) collectInDrawOrder(*it, out);
    if (auto* label = dynamic_cast<eng::Label*>(node); label && label->getDisplayedOpacity() > 0) {
        const eng::Rect box = label->worldBoundingBox();
        out.push_back({label->getString(), shownLetters(*label), {box.midX(), box.midY()}});
    }
    for (auto it = firstAbove; it != children.end(); ++it) collectInDrawOrder(*it, out);
}

nlohmann::json hostCallToJson(const eng::HostCall& c) {
    return nlohmann::json::array({c.command, c.text1, c.text2, c.text3, c.int1, c.int2, c.int3});
}

} // namespace

std::vector<VisibleText> visibleTexts(eng::Node* root) {
    std::vector<VisibleText> out;
    if (root) collectInDrawOrder(root, out);
    std::reverse(out.begin(), out.end());
    return out;
}

Base* newestScreen(eng::Director& director) { return Base::screenOf(director.getRunningScene()); }

nlohmann::json storeToJson(const eng::Store& store) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : store.all()) {
        const std::string& key = entry.first; // clang 14 (the page build) cannot capture a binding
        // Each stored type goes through its own JSON conversion, so a value keeps its type in the
        // dump.
        std::visit([&](const auto& v) { out[key] = v; }, entry.second);
    }
    return out;
}

nlohmann::json dumpState(DumpSources& sources, bool inBackground) {
    eng::Engine& engine = eng::engine();
    eng::Director& director = engine.director();
    Base* screen = newestScreen(director);

    nlohmann::json out;
    out["frame"] = director.frameCount();
    out["time"] = engine.clock().now();
    out["background"] = inBackground;
    out["transition"] = director.isInTransition();
    out["scene"] = screen ? nlohmann::json(screen->screenName()) : nlohmann::json(nullptr);
    out["player"] = PlayerData::getInstance()->toJson();
    out["store"] = storeToJson(engine.store());

    nlohmann::json texts = nlohmann::json::array();
    for (const auto& t : visibleTexts(director.getRunningScene())) {
        // texts is an array, so the braced pairs are appended as one object.
        texts.push_back({{"text", t.text}, {"shown", t.shown}, {"x", t.centre.x}, {"y", t.centre.y}});
    }
    out["texts"] = std::move(texts);

    nlohmann::json screenState = nlohmann::json::object();
    if (screen) screen->dumpScreen(screenState);
    // A screen with a popup open describes it under "popup"; it is reported on its own.
    out["popup"] = nullptr;
    if (auto it = screenState.find("popup"); it != screenState.end()) {
        // Copied before the erase, which destroys the original; "screen" then holds no popup of
        // its own.
        out["popup"] = *it;
        screenState.erase(it);
    }
    out["screen"] = std::move(screenState);

    nlohmann::json audio = {{"bgm", ""}, {"bgmPlaying", false}, {"se", nlohmann::json::array()}};
    if (sources.audio) {
        audio["bgm"] = assets::soundName(sources.audio->music());
        audio["bgmPlaying"] = sources.audio->isMusicPlaying();
        // Music is reported as it stands now, whereas the effects are those since the last dump
        // and are taken out here.
        for (const auto& e : sources.audio->takeEffects()) audio["se"].push_back(assets::soundName(e));
    }
    out["audio"] = std::move(audio);

    nlohmann::json host = nlohmann::json::array();
    if (sources.host) {
        for (const auto& c : sources.host->take()) host.push_back(hostCallToJson(c));
    }
    out["host"] = std::move(host);

    nlohmann::json ads = nlohmann::json::array();
    if (sources.ads) {
        for (const auto& a : sources.ads->take()) {
            nlohmann::json call = {{"call", a.what}};
            if (a.what == "banner") call["visible"] = a.visible;
            else call.update({{"key", a.key}, {"spot", a.spotId}});
            ads.push_back(std::move(call));
        }
    }
    out["ads"] = std::move(ads);

    nlohmann::json urls = nlohmann::json::array();
    if (sources.urls) {
        for (const auto& u : sources.urls->take()) urls.push_back(u);
    }
    out["urls"] = std::move(urls);
    return out;
}
