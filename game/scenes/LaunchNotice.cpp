/*
 * Turns what the store reported at open into one player message and shows it a single time.
 * takeFromStore fills the slot behind kept() and showOn empties it, so the store must be open
 * before the first and the second must come later.
 */
#include "scenes/LaunchNotice.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "scenes/Base.h"
#include "core/PopupParams.h"

#include <fmt/format.h>

namespace launch_notice {
namespace {

// The popup's message box takes about 34 half-width letters a line; a path has no spaces to wrap
// at, so it is broken after its slashes.
constexpr std::size_t kLineLetters = 32;

// Each part keeps its leading slash, so a line ends before a slash: "/home/user" is joined from
// "/home" and "/user". An empty path gives an empty string.
std::string wrapPath(const std::string& path) {
    std::string out, line;
    std::size_t from = 0;
    while (from < path.size()) {
        // The search starts one past the slash that opens this part; from that slash itself it
        // would find an empty part and never advance.
        std::size_t slash = path.find('/', from + 1);
        std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        from = slash == std::string::npos ? path.size() : slash;
        if (!line.empty() && line.size() + part.size() > kLineLetters) {
            out += line + "\n";
            line.clear();
        }
        line += part;
        // A 70-letter part becomes lines of 32 and 32, and the last 6 stay open for the next part.
        while (line.size() > kLineLetters) { // one part longer than a line
            out += line.substr(0, kLineLetters) + "\n";
            line.erase(0, kLineLetters);
        }
    }
    return out + line;
}

std::optional<Notice>& kept() {
    static std::optional<Notice> notice;
    return notice;
}

} // namespace

std::optional<Notice> noticeFor(const eng::StoreOpening& o) {
    using Outcome = eng::StoreOpening::Outcome;
    switch (o.outcome) {
    case Outcome::Normal:
        return std::nullopt;
    case Outcome::ReadOnly:
        return Notice{"无法保存进度", "存档位置无法写入（只读或没有权限）。\n已读取之前的进度，但本次游戏的进度不会被保存。"};
    case Outcome::MemoryOnly:
        return Notice{"无法保存进度", "无法打开或建立存档。\n本次游戏的进度不会被保存。"};
    case Outcome::Damaged: {
        std::string message = "损坏的文件保存在：\n" + wrapPath(o.keptAs) + "\n";
        message += o.recovered > 0 ? fmt::format("已恢复其中仍可读取的 {} 项数据。", o.recovered)
                                   : std::string("没有可恢复的数据，游戏重新开始。");
        return Notice{"存档已损坏", message};
    }
    }
    return std::nullopt;
}

void takeFromStore() {
    kept() = noticeFor(eng::engine().store().opening());
}

void showOn(Base& screen) {
    auto& notice = kept();
    if (!notice) return;
    auto popup = PopupParams::create();
    popup->buttonCount = 1;
    popup->title = notice->title;
    popup->message = notice->message;
    popup->positiveLabel = "OK";
    eng::log::info("launch notice: {}", notice->title);
    // Emptied after the popup has its texts and the log its title; later screens then return
    // early.
    notice.reset();
    screen.showPopup(popup);
}

} // namespace launch_notice
