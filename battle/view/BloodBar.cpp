/*
 * Creates the bar node with a hidden flag child, and stores the identity and height offset it is
 * given.
 */
#include "battle/view/BloodBar.h"

#include "engine/media/Sprite.h"
#include "util/JsonValue.h"

BloodBar* BloodBar::create() {
    auto* b = new BloodBar();
    if (!b->init()) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool BloodBar::init() {
    flag_ = engine::Node::create();
    flag_->setName("Flag");
    auto* icon = engine::Sprite::create();
    icon->setName("Icon");
    flag_->addChild(icon);
    // The flag stays hidden until a caller shows it through getFlagNode.
    flag_->setVisible(false);
    addChild(flag_);
    return true;
}

void BloodBar::initWith(int barType, int camp, int entityKey, int bloodType) {
    barType_ = barType;
    camp_ = camp;
    entityKey_ = entityKey;
    bloodType_ = bloodType;
}

// Unparsable text, or text without the key, leaves the former offset and hasOffset_ as they were.
void BloodBar::setProperty(const std::string& json) {
    auto doc = korvo_util::jsonParse(json);
    if (!doc) return;
    if (auto y = korvo_util::jsonInt(doc.get(), "bloodOffSetY")) {
        hasOffset_ = true;
        offset_ = static_cast<float>(*y);
    }
}
