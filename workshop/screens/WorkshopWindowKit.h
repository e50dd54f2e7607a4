#pragma once

// What every workshop window shares: one window per fixed child name, touch-ended buttons,
// the press guard, the limited text field, decimal id tags, local-time texts and a liveness
// token for callbacks that may outlive their window.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class TextField;
}
namespace ui::common {
template <class A>
class AskKind;
}
class LogicEventArgs;

namespace workshop::kit {

// A map file's download, asked about by its address: its end reaches every window that asked
// for that file; an end naming no address answers none.
ui::common::AskKind<LogicEventArgs>& mapDownloadAsk();

// Adds `window` to `parent` under `name` at `z` after removing (with cleanup) the parent's older
// child of that name. False, with nothing added, for a null parent or window.
bool addWindow(engine::Node* parent, engine::Node* window, const std::string& name, int z = 0);

// Binds `fn` to the end of a touch on the widget at `path` under `root`; false when there is no
// widget there.
bool bindEnded(const engine::Node* root, const std::string& path, std::function<void(engine::Ref*)> fn);
bool bindEnded(engine::Node* widget, std::function<void(engine::Ref*)> fn);

// Holds off rapid repeated presses: `take` answers true and closes the guard, which opens again
// `delay` seconds later through a one-shot schedule of `owner` under `key`.
class PressGuard {
public:
    PressGuard(std::string key, float delay) : key_(std::move(key)), delay_(delay) {}
    bool take(engine::Node* owner);
    bool open() const { return *open_; }

private:
    std::string key_;
    float delay_;
    // Shared with the schedule, which may outlive a guard kept apart from its owner.
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

// Remaining display length of `text` under `limit`, negative when over; a malformed text counts
// as over the limit.
int remainingLength(const std::string& text, int limit);

// A text field held to a display length: after every field event its "LimitTips" text shows
// the remaining length (text `tipTextId` with "#1", 0 when over) and the confirm button is
// disabled and dimmed while the text is too long. `fits` is asked again at confirm.
class LimitedTextField {
public:
    static constexpr int kLimitTipText = 100192;

    void attach(engine::ui::TextField* field, engine::Node* limitTips, engine::Node* confirm, int limit,
                int tipTextId = kLimitTipText);
    // While the text is too long, "LimitTips" shows this text with "#1" = the excess instead.
    void setOverTip(int textId) { overTextId_ = textId; }
    // The display length still free, negative when over.
    int remaining() const;
    void refresh();
    bool fits() const;
    std::string text() const;
    engine::ui::TextField* field() const { return field_; }

private:
    engine::ui::TextField* field_ = nullptr;
    engine::Node* limitTips_ = nullptr;
    engine::Node* confirm_ = nullptr;
    int limit_ = 0;
    int tipTextId_ = kLimitTipText;
    int overTextId_ = 0;
};

// A decimal string tag read back as a map id: digits only, within 64 bits; false otherwise.
bool mapIdOfTag(const std::string& tag, uint64_t* id);
bool mapIdOfNode(const engine::Node* node, uint64_t* id);

// `seconds` as local time with the strftime `format`; `keep` when the C library gives no local
// time for it.
std::string localTimeText(int64_t seconds, const char* format, const std::string& keep);

// Cleared when its window goes: reply callbacks and confirm closures test `alive()` first.
class Liveness {
public:
    using Watch = std::weak_ptr<const int>;
    Liveness() : token_(std::make_shared<const int>(0)) {}
    ~Liveness() { token_.reset(); }
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;
    Watch watch() const { return token_; }
    static bool alive(const Watch& w) { return !w.expired(); }

private:
    std::shared_ptr<const int> token_;
};

}  // namespace workshop::kit
