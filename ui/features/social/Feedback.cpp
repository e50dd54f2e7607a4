/*
 * Builds two forms from their layouts and, for the first, gathers the player's input into one
 * CReportMsg. Feedback::initLayer finds the text field and the counter, which update rewrites each
 * frame; onClickSendButton joins the field's text, the bits from ticked and the device data, and
 * closes the form only if the message was sent. FeedbackForPay sends nothing, so its handlers do
 * no more than remove it. Both forms play their opening clip through playFormBirth and also close
 * on the back key.
 */
#include "ui/features/social/Feedback.h"

#include <cstdio>

#include "common/common.pb.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "platform/DeviceManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"

namespace {

using engine::ui::TouchEventType;

// Turns null into an empty text, since building a std::string from a null pointer is undefined.
std::string deviceText(const char* s) { return s != nullptr ? s : ""; }

// A layout without a timeline is no failure: the form just appears without its clip.
void playFormBirth(engine::Node* root, const char* layout) {
    if (root == nullptr) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(layout)) {
        root->runAction(t);
        t->play("Birth", false);
    }
}

}  // namespace

// --- the feedback report

Feedback* Feedback::create() { return engine::createObject<Feedback>(); }

// Returns true even if the layout does not load; the form is then an empty layer with no counter
// updates and no back key.
bool Feedback::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("Feedback: %s does not load; no feedback form\n", kLayout);
        return true;
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Enter", this, &Feedback::onClickSendButton);
    nodes::bindTouchAt(m_root, "Root/Wnd/Top/Btn_Close", this, &Feedback::onClickCloseButton);
    // The space node shares the close button's handler, so a tap on it closes the form too.
    nodes::bindTouchAt(m_root, "Root/Space", this, &Feedback::onClickCloseButton);
    m_field = nodes::childAs<engine::ui::TextField>(m_root, "Root/Wnd/Input/Field");
    if (m_field != nullptr) {
        m_field->setMaxLengthEnabled(true);
        // The field stops at 99 while the counter is written against 100, so a full field reads
        // 99/100.
        m_field->setMaxLength(kMaxChars);
        m_field->setLineBreakWithoutSpace(true);
    }
    m_counter = nodes::child(m_root, "Root/Wnd/Tips/Num");
    // Without this update would not run, and the counter would never follow the typing.
    scheduleUpdate();
    ui::common::addBackKeyListener(this, [this] { removeFromParent(); });
    playFormBirth(m_root, kLayout);
    return true;
}

void Feedback::update(float) {
    const size_t n = m_field != nullptr ? m_field->getStringLength() : 0;
    // Two ints of at most 11 characters, the slash and the terminator need 24 bytes, so 32 always
    // suffice.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(n), kCounterOf);
    nodes::setText(m_counter, text);
}

// The fixed words take 28 bytes, which leaves 227 for brand and model together before anything is
// cut.
std::string Feedback::channelText(const std::string& brand, const std::string& model) {
    std::string text = "Phone Brand: " + brand + "   Phone Model:" + model;
    if (text.size() <= kChannelMaxBytes) return text;
    // text[end] is the first byte to be dropped. UTF-8 continuation bytes start with the bits 10,
    // so the cut steps back over them: for a three-byte character at 253 to 255, end goes from 255
    // to 253 and 253 whole bytes remain.
    size_t end = kChannelMaxBytes;
    // Back to the first byte of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// Read from the boxes at each call, with no state kept: ticks on boxes 1 and 3 give 1 + 4 = 5.
int Feedback::ticked() const {
    int bits = 0;
    for (int k = 1; k <= kBoxes; ++k) {
        auto* box = nodes::childAs<engine::ui::CheckBox>(m_root, "Root/Wnd/Select/Check_" + std::to_string(k));
        if (box != nullptr && box->isSelected()) bits |= 1 << (k - 1);
    }
    return bits;
}

void Feedback::onClickSendButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const std::string content = m_field != nullptr ? m_field->getString() : "";
    const int bits = ticked();
    // Either a tick or some text is enough to send; with neither, the form stays open and a tip
    // explains why.
    if (bits == 0 && content.empty()) {
        MessageTip::CreateTips(nodes::text(kTipNothingToSend));
        return;
    }
    DeviceManager& device = DeviceManager::s_Instance;
    pto::common::CReportMsg report;
    report.set_type(bits);
    report.set_content(content);
    report.set_deversion(deviceText(device.GetBuildVersion()));
    report.set_channel(channelText(deviceText(device.GetPhoneBrand()), deviceText(device.GetPhoneModel())));
    report.set_gameversion(deviceText(device.GetDetailVersionName()));
    // A refused report keeps the form and its text for another try.
    if (!activities::sendOrTip(report, kClassName, "CReportMsg")) return;
    // Comes last, because removal may destroy the form and no member may be touched after it.
    removeFromParent();
}

void Feedback::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParent();
}

// --- the payment help form

FeedbackForPay* FeedbackForPay::create() { return engine::createObject<FeedbackForPay>(); }

// m_root doubles as the mark that the form is built: a later call skips to the clip and binds
// nothing twice. After a failed load it is still null, so the next call tries again.
bool FeedbackForPay::initLayer() {
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            engine::log("FeedbackForPay: %s does not load; no payment help form\n", kLayout);
            return true;
        }
        // The child is named "Feedback" here and not kClassName, so a search by name has to use
        // that.
        addChild(m_root, 0, "Feedback");
        nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Enter", this, &FeedbackForPay::onClickSendButton);
        nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", this, &FeedbackForPay::onClickCloseButton);
        nodes::bindTouchAt(m_root, "Root/Space", this, &FeedbackForPay::onClickCloseButton);
        // The order fixes the index by which field(i) hands the fields out.
        constexpr const char* kPaths[kFields] = {"Root/Wnd/Input/Field", "Root/Wnd/Input_Time/Field",
                                                 "Root/Wnd/Input_Item/Field", "Root/Wnd/Input_Contact_1/Field",
                                                 "Root/Wnd/Input_Contact_2/Field"};
        for (int i = 0; i < kFields; ++i) {
            m_fields[i] = nodes::childAs<engine::ui::TextField>(m_root, kPaths[i]);
            // A field the layout lacks leaves null in its own slot; the others keep their indexes.
            if (m_fields[i] == nullptr) continue;
            m_fields[i]->setLineBreakWithoutSpace(true);
            // Only the first field keeps the vertical alignment its layout gave it.
            if (i > 0) m_fields[i]->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
        }
        ui::common::addBackKeyListener(this, [this] { removeFromParent(); });
    }
    playFormBirth(m_root, kLayout);
    return true;
}

// Nothing is sent: the form only closes.
void FeedbackForPay::onClickSendButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParent();
}

void FeedbackForPay::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParent();
}
