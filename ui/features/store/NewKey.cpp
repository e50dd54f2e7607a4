/*
 * Builds a popup layer from one layout and fires PanelClosed when it is dismissed. A caller
 * creates the layer and then runs one of the two init methods, which both load the tree through
 * build(), choose which nodes under Root/Item show, and start the sound and entrance through
 * birth(). The key variant also schedules its particles and halo for later, and those callbacks
 * look their nodes up again under m_root. A touch on Root/Space and the back key both end in
 * close(), which m_closed lets through once.
 */
#include "ui/features/store/NewKey.h"

#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/store/RewardCells.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

namespace {

// A skeleton centred on `at`, its animation queued on track 0.
void addBannerSkeleton(engine::Node* at, const char* base, const char* animation, bool loop, float delay) {
    if (at == nullptr) return;
    // One base name gives both files: "Spine/LightHalo" loads Spine/LightHalo.json and
    // Spine/LightHalo.atlas.
    const std::string b = base;
    if (auto* s = engine::SkeletonAnimation::createWithJsonFile(b + ".json", b + ".atlas", 1.f)) {
        s->setPosition(rewards::centreOf(at));
        at->addChild(s);
        s->addAnimation(0, animation, loop, delay);
    }
}

}  // namespace

NewKey* NewKey::create() { return engine::createObject<NewKey>(); }

// Must succeed before anything looks a node up under m_root. On false nothing was added to the
// layer, and the init method that called it returns false too.
bool NewKey::build() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("NewKey: %s did not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "NewKey");
    nodes::bindTouchAt(m_root, "Root/Space", [this](engine::Ref* sender, engine::ui::TouchEventType type) {
        onClickCloseButton(sender, type);
    });
    return true;
}

void NewKey::birth() {
    data::StoreSlots::sceneManager().playSoundEffect(kSound);
    // Without a timeline the banner simply stands there; the sound has already been started.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play("Birth", false);
    }
}

bool NewKey::initLayer(int keyCount) {
    if (!build()) return false;
    nodes::showAt(m_root, "Root/Item/Key", true);
    nodes::showAt(m_root, "Root/Item/Item", false);
    nodes::showAt(m_root, "Root/Item/Card", false);
    nodes::setTextAt(m_root, "Root/Num", "x" + std::to_string(keyCount));
    nodes::showAt(m_root, "Root/Num", true);
    addBannerSkeleton(nodes::child(m_root, "Root/Title"), "Spine/Banner_glow", "animation", false, 0.6f);
    birth();
    // Both effects wait for the entrance to get under way; the halo starts at 0.6 s, the same
    // delay the title's glow was queued with.
    scheduleOnce([this](float dt) { delayParticle(dt); }, 0.4f, "delayParticle");
    scheduleOnce([this](float dt) { delayGrowAnim(dt); }, 0.6f, "delayGrowAnim");
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

void NewKey::delayParticle(float) {
    engine::Node* item = nodes::child(m_root, "Root/Item");
    if (item == nullptr) return;
    if (auto* p = engine::ParticleSystem::create("Particle/huodewupin/huodewupin.plist")) {
        p->setPosition(rewards::centreOf(item));
        item->addChild(p, 0);
    }
}

void NewKey::delayGrowAnim(float) {
    addBannerSkeleton(nodes::child(m_root, "Root/Halo"), "Spine/LightHalo", "idle", true, 0.f);
}

bool NewKey::initEnhanceRewardLayer(int itemId, int count, bool guildReward) {
    m_guildReward = guildReward;
    if (!build()) return false;
    // Only a count of exactly 1 hides the number, so 3 shows "x3" and 0 would show "x0".
    nodes::showAt(m_root, "Root/Num", count != 1);
    nodes::setTextAt(m_root, "Root/Num", "x" + std::to_string(count));
    // An id without a config record leaves the item nodes and the title as the layout has them,
    // and the banner still opens.
    if (const auto* r = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId)) {
        nodes::showAt(m_root, "Root/Item/Key", false);
        // Classes 4 and 5 are drawn in the Card node and the rest in the Item node; the same flag
        // picks the node that is filled below.
        const bool card = r->Classification[0] == 4 || r->Classification[0] == 5;
        nodes::showAt(m_root, "Root/Item/Card", card);
        nodes::showAt(m_root, "Root/Item/Item", !card);
        storeview::setItemView(ItemManager::s_pItemManager, nodes::child(m_root, card ? "Root/Item/Card" : "Root/Item/Item"),
                               itemId, count, true);
        if (engine::Node* tag = nodes::child(m_root, "Root/Title/Tag"))
            nodes::setText(tag, TextFormatUtil::getSingleton()->formatText(nodes::text(kTitleText), r->Name));
    }
    birth();
    return true;
}

void NewKey::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) close();
}

void NewKey::close() {
    // A back key that follows a touch must not fire PanelClosed a second time.
    if (m_closed) return;
    m_closed = true;
    // The flag is read and the event fired before the layer leaves its parent, which may free it.
    StringArgs closed;
    closed.text = m_guildReward ? "GuildReward" : "NewKey";
    ui::common::fireUi(&LogicEventSystem::PanelClosed, closed);
    removeFromParentAndCleanup(true);
}
