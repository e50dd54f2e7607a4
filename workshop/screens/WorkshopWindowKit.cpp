/*
 * Holds the shared pieces the workshop's windows are built from: placing a window under a fixed
 * name, reacting to finished touches, spacing out presses, limiting typed text, and converting ids
 * and times. Both bindEnded forms end in the widget one, and the text field's tip, button state
 * and fits all rest on remainingLength, so they agree on what is too long.
 */
#include "workshop/screens/WorkshopWindowKit.h"

#include <charconv>

#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/WorkshopEvents.h"

namespace workshop::kit {

ui::common::AskKind<LogicEventArgs>& mapDownloadAsk() {
    using ui::common::AskKindBase;
    static ui::common::AskKind<LogicEventArgs> kind(
        "a map's download", &LogicEventSystem::WorkshopDownloadUpdate,
        [](const LogicEventArgs& a) -> std::optional<ui::common::Answers> {
            std::string url = workshop::downloadEndUrl(a);
            if (url.empty()) return std::nullopt;
            return ui::common::Answers::of({0, std::move(url)});
        },
        AskKindBase::Reach::kEvery, AskKindBase::Channel::kOther);
    return kind;
}

bool addWindow(engine::Node* parent, engine::Node* window, const std::string& name, int z) {
    if (parent == nullptr || window == nullptr) return false;
    // The older window may be the one being added again: keep it alive across the removal.
    engine::RefPtr<engine::Node> keep(window);
    // If the window itself is the child of that name, this already detaches it and the next test
    // finds no parent. Otherwise the next line takes it from its present parent without cleanup,
    // since it goes on living under the new one.
    parent->removeChildByName(name, true);
    if (window->getParent() != nullptr) window->removeFromParentAndCleanup(false);
    parent->addChild(window, z, name);
    return true;
}

bool bindEnded(engine::Node* widget, std::function<void(engine::Ref*)> fn) {
    // An empty function is refused here, because calling it on a touch would throw.
    if (!fn) return false;
    return nodes::bindTouch(widget, [fn = std::move(fn)](engine::Ref* sender, engine::ui::TouchEventType type) {
        if (type == engine::ui::TouchEventType::Ended) fn(sender);
    });
}

bool bindEnded(const engine::Node* root, const std::string& path, std::function<void(engine::Ref*)> fn) {
    return bindEnded(nodes::child(root, path), std::move(fn));
}

bool PressGuard::take(engine::Node* owner) {
    if (!*open_) return false;
    *open_ = false;
    // The schedule holds only a weak reference, so it does nothing once the guard is gone. With a
    // delay of 0.5, a press at 0 passes, one at 0.3 is refused and one at 0.6 passes again; a null
    // owner schedules no reopening.
    std::weak_ptr<bool> flag = open_;
    if (owner != nullptr)
        owner->scheduleOnce([flag](float) {
            if (auto f = flag.lock()) *f = true;
        }, delay_, key_);
    return true;
}

// With a limit of 12, a length of 9 gives 3 and 15 gives -3; malformed text gives -1, the same as
// one over.
int remainingLength(const std::string& text, int limit) {
    const int used = HelpFunc::calcCharCountOfUTF8String(text.c_str());
    if (used == HelpFunc::kMalformedWidth) return -1;
    return limit - used;
}

void LimitedTextField::attach(engine::ui::TextField* field, engine::Node* limitTips, engine::Node* confirm, int limit,
                              int tipTextId) {
    field_ = field;
    limitTips_ = limitTips;
    confirm_ = confirm;
    limit_ = limit;
    tipTextId_ = tipTextId;
    // The listener captures this object's address, so the object must stay in place while the
    // field can still send events.
    if (field_ != nullptr) field_->addEventListener([this](engine::Ref*, engine::ui::TextField::EventType) { refresh(); });
    refresh();
}

void LimitedTextField::refresh() {
    // For 13 used of 10, left is -3: the over tip shows 3 when one is set, otherwise the plain tip
    // shows 0. At exactly 10 the button stays enabled.
    const int left = remainingLength(text(), limit_);
    if (left < 0 && overTextId_ != 0)
        nodes::setText(limitTips_, TextFormatUtil::getSingleton()->formatText(nodes::text(overTextId_), -left));
    else
        nodes::setText(limitTips_, TextFormatUtil::getSingleton()->formatText(nodes::text(tipTextId_), left > 0 ? left : 0));
    if (auto* button = dynamic_cast<engine::ui::Widget*>(confirm_)) {
        button->setTouchEnabled(left >= 0);
        HelpFunc::SetButtonBright(button, left >= 0);
    }
}

int LimitedTextField::remaining() const { return remainingLength(text(), limit_); }

bool LimitedTextField::fits() const { return remainingLength(text(), limit_) >= 0; }

std::string LimitedTextField::text() const { return field_ != nullptr ? field_->getString() : std::string(); }

bool mapIdOfTag(const std::string& tag, uint64_t* id) {
    if (id == nullptr || tag.empty()) return false;
    for (char c : tag)
        if (c < '0' || c > '9') return false;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), value);
    // A value past 64 bits, such as 18446744073709551616, fails here and leaves id untouched;
    // 18446744073709551615 still fits.
    if (ec != std::errc() || end != tag.data() + tag.size()) return false;
    *id = value;
    return true;
}

bool mapIdOfNode(const engine::Node* node, uint64_t* id) { return node != nullptr && mapIdOfTag(node->getStringTag(), id); }

std::string localTimeText(int64_t seconds, const char* format, const std::string& keep) {
    if (format == nullptr) return keep;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return keep;
    char out[128];
    // strftime gives 0 when the text and its terminator do not fit in 128 bytes, or when the text
    // is empty; both fall back to keep.
    const size_t n = std::strftime(out, sizeof out, format, &local);
    return n == 0 ? keep : std::string(out, n);
}

}  // namespace workshop::kit
