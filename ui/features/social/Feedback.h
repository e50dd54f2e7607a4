#pragma once

// The two customer-service forms: the feedback report (problem boxes as bits, a text of at
// most 99 characters and the device's build, brand, model and game version) and the payment
// help form, whose send button only closes it.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class TextField;
}

class Feedback : public engine::Layer {
public:
    static constexpr const char* kClassName = "Feedback";
    static constexpr const char* kLayout = "Gui/CustomerService.csb";
    static constexpr int kMaxChars = 99;
    static constexpr int kCounterOf = 100;
    static constexpr int kBoxes = 6;
    static constexpr int kTipNothingToSend = 2007;
    static constexpr size_t kChannelMaxBytes = 255;

    static Feedback* create();

    bool initLayer();
    void onClickSendButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void update(float dt) override;

    // "Phone Brand: B   Phone Model:M", at most 255 bytes, cut between characters.
    static std::string channelText(const std::string& brand, const std::string& model);
    // The ticked boxes as bits (box k is bit k-1); a missing box counts as not ticked.
    int ticked() const;

    engine::Node* root() const { return m_root; }

private:
    engine::Node* m_root = nullptr;
    engine::ui::TextField* m_field = nullptr;
    engine::Node* m_counter = nullptr;
};

class FeedbackForPay : public engine::Layer {
public:
    static constexpr const char* kClassName = "FeedbackForPay";
    static constexpr const char* kLayout = "Gui/Pay_HelpWnd.csb";
    static constexpr int kFields = 5;

    static FeedbackForPay* create();

    // Builds on the first call; every call replays the opening clip.
    bool initLayer();
    void onClickSendButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }
    engine::ui::TextField* field(int i) const { return i >= 0 && i < kFields ? m_fields[i] : nullptr; }

private:
    engine::Node* m_root = nullptr;
    engine::ui::TextField* m_fields[kFields] = {};
};
