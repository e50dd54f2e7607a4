/*
 * Runs the short versus screen before a pet battle. The layer loads its layout, fills the
 * opponent's side once from the battle kind and checkpoint, and leaves the player's side to the
 * redraw door, whose callback is fillPlayer. Either the animation's last frame or a one-shot timer
 * leads to onAnimationEnd, which fires the start event and takes the layer off its parent. The
 * battle kind has to be stored before the opponent is filled, since both opponent steps branch on
 * it.
 */
#include "ui/features/petfight/CPetFightingBattleStart.h"

#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/features/petfight/PetFightingBattleResult.h"
#include "ui/store/RoleWidgets.h"

namespace {

constexpr int kHeadTag = 1;
constexpr const char* kEndTimer = "CPetFightingBattleStart::end";

// The name of the stage row the checkpoint names; null when there is none.
const std::string* stageName(int kind, const PetFightingCheckpoint& c) {
    CPetFightingModel& model = *CPetFightingModel::Instance();
    // This kind has its own stage table and its own config id; every other kind falls through to
    // the ordinary stage table, so the caller checks for a stage kind first.
    if (kind == kPetBattleMushGodStage) {
        const auto* r = zeph::xconf::TableConfigs::get<config::petfight::MushroomGodPveStageConfig>(
            model.getMushGodHurdlesConfigId(c));
        // The pointer leads into the table's row and is not a copy, so it is meant to be used at
        // once, not stored.
        return r != nullptr ? &r->Name : nullptr;
    }
    const auto* r = zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(model.getHurdlesConfigId(c));
    return r != nullptr ? &r->Name : nullptr;
}

}  // namespace

CPetFightingBattleStart* CPetFightingBattleStart::create() {
    return engine::createObject<CPetFightingBattleStart>();
}

bool CPetFightingBattleStart::initLayer(int kind, int enemyEnhanceId, const PetFightingCheckpoint& checkpoint) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    battleKind = kind;
    // fillPlayer looks up its nodes under rootNode, so the door opens only after the layout has
    // loaded.
    m_redraw.open();
    fillOpponentName(checkpoint);
    fillOpponentHead(enemyEnhanceId);
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout);
    // A missing timeline or a missing animation both end as null here, and a frame rate of zero
    // fails the test below; all three cases take the timer branch.
    const engine::Timeline::Animation* a = t != nullptr ? t->getAnimation(kAnimation) : nullptr;
    if (a != nullptr && t->getFrameRate() > 0.f) {
        // The callback is in place before the run starts, so the end of even a very short
        // animation is heard.
        t->setLastFrameCallFunc([this] { onAnimationEnd(); });
        rootNode->runAction(t);
        t->play(kAnimation, false);
    } else {
        // Without a playable animation the battle would wait for ever: end on the next frame.
        engine::log("%s: %s has no playable %s; ending on the next frame", kClassName, kLayout, kAnimation);
        scheduleOnce([this](float) { onAnimationEnd(); }, 0.f, kEndTimer);
    }
    return true;
}

void CPetFightingBattleStart::fillPlayer() {
    const RoleInfo self = RoleInfoManager::s_Instance.m_selfInfo;
    // No user id: the head offers no touch.
    storeview::setHeadIcon(RoleInfoManager::s_Instance, nodes::child(rootNode, "Root/Player_1/Head_1"), self.headIcon,
                           std::string(), self.customHeadIcon, kHeadTag, false, self.vipLevel, self.vipFrozen);
    nodes::setTextAt(rootNode, "Root/Player_1/Name_1", self.nickName);
}

void CPetFightingBattleStart::fillOpponentName(const PetFightingCheckpoint& checkpoint) {
    engine::Node* name = nodes::child(rootNode, "Root/Player_2/Name_2");
    if (name == nullptr) return;
    if (battleKind == kPetBattleMapStage || battleKind == kPetBattleMushGodStage) {
        // A stage without a table row leaves the layout's text as it is. The return that follows
        // keeps a stage battle from showing the PvP user's name.
        if (const std::string* s = stageName(battleKind, checkpoint)) nodes::setText(name, *s);
        return;
    }
    nodes::setText(name, CPetFightingModel::Instance()->mushGodPvpUser.nickName);
}

void CPetFightingBattleStart::fillOpponentHead(int enemyEnhanceId) {
    engine::Node* head = nodes::child(rootNode, "Root/Player_2/Head_2");
    if (head == nullptr) return;
    if (battleKind == kPetBattleMapStage || battleKind == kPetBattleMushGodStage) {
        const SEnhanceInfoWithConfig* enemy = CEnhanceMgr::Instance()->FindEnhanceInfoByID(enemyEnhanceId);
        // The head picture is reached from card to config to hero resource. A break at any link
        // gives null, and the head is then hidden instead of showing the layout's own picture.
        const config::resource::HeroResourceConfig* res =
            enemy != nullptr && enemy->config != nullptr ? enemy->config->Model : nullptr;
        if (res == nullptr) {
            head->setVisible(false);
            return;
        }
        nodes::loadFrame(head->getChildByName("Icon"), res->HeadIcon);
        return;
    }
    const MushroomGodPvpUserInfo& o = CPetFightingModel::Instance()->mushGodPvpUser;
    storeview::setHeadIcon(RoleInfoManager::s_Instance, head, o.headIcon, std::string(), o.customHeadIcon, kHeadTag,
                           false, o.vipLevel, o.frozen);
}

void CPetFightingBattleStart::onAnimationEnd() {
    if (ended) return;
    // Set before the event fires, so a second call, even one made from inside a handler, stops at
    // the test above and the start is announced once.
    ended = true;
    // The playback's answer may take this screen's parent with it: kept alive until it returns.
    retain();
    if (LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton)
        e->PetFightingBattleStart.FireEvent(LogicEventArgs(), true);
    // A handler may already have detached the screen, so the parent is asked for after the event,
    // not before.
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
    release();
}
