/*
 * Keeps the tutorial progress in step between the server, the local fields and the screens. A
 * single lazily created object registers for the server's messages; a sync overwrites the fields
 * and then fires an event that makes the screens read them. Local moves change the main step at
 * once and report it to the server, while feature steps are only sent. Two events divide the work:
 * UserGuideUpdate announces a step that starts, restarts or ends, UserGuidePartUpdate a move
 * within the tutorial. Fields are set before either event fires, since handlers read them
 * directly.
 */
#include "data/guide/CUserGuideMgr.h"

#include <climits>

#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "engine/base/DoorKeyRing.h"
#include "net/ini/ReadIniConfig.h"

namespace {

// Caps instead of wrapping: 3000000000 becomes 2147483647, not a negative step.
int toInt(uint32_t v) { return v > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(v); }

}  // namespace

CUserGuideMgr* CUserGuideMgr::s_pInstance = nullptr;

CUserGuideMgr* CUserGuideMgr::Instance() {
    if (s_pInstance == nullptr) {
        // The pointer is set before Init runs, so a call to Instance during Init finds this object
        // instead of creating another.
        s_pInstance = new CUserGuideMgr();
        s_pInstance->Init();
    }
    return s_pInstance;
}

void CUserGuideMgr::destroyInstance() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The registrations point at this object, so they must go before it does.
CUserGuideMgr::~CUserGuideMgr() { Deinit(); }

// Dropping the old registrations first keeps a repeated Init from handling each message twice. On
// a new object Deinit therefore runs on registrations that were never made.
void CUserGuideMgr::Init() {
    Deinit();
    m_sync = data::LogicLink::on(engine::doors::key(), this, &CUserGuideMgr::processSSyncUserGuide);
    m_fresherTask = data::LogicLink::on(engine::doors::key(), this, &CUserGuideMgr::processSUpdateFresherTask);
}

void CUserGuideMgr::Deinit() {
    data::LogicLink::off(engine::doors::key(), m_sync);
    data::LogicLink::off(engine::doors::key(), m_fresherTask);
}

// Only this message is held to rising values: Clear and a full sync assign fresherTask outright
// and can lower it.
void CUserGuideMgr::processSUpdateFresherTask(const pto::common::SUpdateFresherTask& message) {
    if (!message.has_value()) return;
    // The progress never goes back; a value beyond the int range is not a progress.
    if (message.value() <= static_cast<uint32_t>(INT_MAX) && static_cast<int>(message.value()) > fresherTask)
        fresherTask = static_cast<int>(message.value());
}

// Puts the fields back to the header's defaults, among them a count and a rename step of 1, not 0.
// The registrations stay, so the next sync still arrives. The event comes last, when the fields
// are already reset.
void CUserGuideMgr::Clear() {
    mainStep = kFinished;
    subStep = 0;
    newSkillItemUid = 0;
    newSkillItemCount = 1;
    heroUpgradeStep = 0;
    petUpgradeStep = 0;
    frameIconStep = 0;
    petFightStep = 0;
    fresherTask = 0;
    renameStep = 1;
    // The next account must not inherit the share step of this one.
    discordStep = 0;
    // The lobby takes its tutorial overlay down; no message rides along.
    UserGuideEventArgs args;
    args.guideType = mainStep;
    data::fireEvent(&LogicEventSystem::UserGuideUpdate, args);
}

// Only the tutorial's first step, not yet begun, holds them.
bool CUserGuideMgr::CheckUserGuideState() const { return mainStep != 0 || subStep != 0; }

// The guide steps sent from here all pass through this method, which stamps them with the client's
// version. For the main guide the type field stays unset instead of being sent as 0.
bool CUserGuideMgr::sendStep(int step, int type) {
    pto::common::CUpdateGuideStep m;
    m.set_step(static_cast<uint32_t>(step));
    if (type != 0) m.set_type(static_cast<pto::common::CUpdateGuideStep_GuideType>(type));
    m.set_guideversion(kGuideVersion);
    return data::LogicLink::send(m);
}

// With mainStep at 4, a step of -1 moves to 5 and starts at its first part; a step of 4 only sends
// 4 again, keeping the part and firing nothing. The local step moves on even if the send is
// refused, so false does not mean the progress went back.
bool CUserGuideMgr::UploadGuideStep(int step) {
    // Worked out before the branches below, which make step and mainStep equal.
    const bool moved = step < 0 || step != mainStep;
    if (step < 0) {
        step = mainStep + 1;
        subStep = 0;
        mainStep = step;
    } else if (step != mainStep) {
        subStep = 0;
        mainStep = step;
    }
    const bool sent = sendStep(step, 0);
    if (moved) data::fireEvent(&LogicEventSystem::UserGuidePartUpdate, LogicEventArgs());
    return sent;
}

void CUserGuideMgr::setSubStep(int sub) {
    // Without this, a handler that sets the same part again would fire the event over and over.
    if (sub == subStep) return;
    subStep = sub;
    data::fireEvent(&LogicEventSystem::UserGuidePartUpdate, LogicEventArgs());
}

// Fires UserGuideUpdate even when the part was already 0, because the windows have to start the
// step anew. Nothing goes to the server.
void CUserGuideMgr::restartStep() {
    subStep = 0;
    UserGuideEventArgs args;
    args.guideType = mainStep;
    data::fireEvent(&LogicEventSystem::UserGuideUpdate, args);
}

// These three only send. The matching fields keep their values until a sync brings new ones.
bool CUserGuideMgr::setHeroUpgradeStep(int step) { return sendStep(step, pto::common::CUpdateGuideStep_GuideType_HERO_UPGRADE); }
bool CUserGuideMgr::setFrameIconStep(int step) { return sendStep(step, pto::common::CUpdateGuideStep_GuideType_FRAME_ICON); }
bool CUserGuideMgr::sendRenameStep(int step) { return sendStep(step, pto::common::CUpdateGuideStep_GuideType_CHANGE_NAME); }

// Hands the item over once: a second call gives uid 0 and count 1 until another sync brings an
// item.
void CUserGuideMgr::GetNewSKillItemUidAndCleanup(int& uid, int& count) {
    uid = newSkillItemUid;
    count = newSkillItemCount;
    newSkillItemUid = 0;
    newSkillItemCount = 1;
}

void CUserGuideMgr::processSSyncUserGuide(const pto::common::SSyncUserGuide& message) {
    if (!ReadIniConfig::OPEN_USER_GUIDE) return;
    const int step = toInt(message.step());
    // A main tutorial begun under another version is closed: step 40 from version 2 is answered
    // with 100. Steps 0 and 100 pass whatever their version, as neither is partway through.
    if (step >= 1 && step <= 99 && message.guideversion() != static_cast<uint32_t>(kGuideVersion)) {
        const bool ended = mainStep != kFinished;
        if (ended) {
            mainStep = kFinished;
            subStep = 0;
        }
        sendStep(kFinished, 0);
        // A tutorial under way ends here: its overlay is told, as a sync of the end tells it.
        if (ended) {
            UserGuideEventArgs args;
            args.guideType = mainStep;
            data::fireEvent(&LogicEventSystem::UserGuideUpdate, args);
        }
        // The feature steps in such a message are not read.
        return;
    }
    // A sync that repeats the current step keeps the part the player has reached.
    if (step != mainStep) subStep = 0;
    mainStep = step;
    const bool discordShare = message.has_discordsharestep() && message.discordsharestep() != 0;
    if (message.iteminfo_size() > 0) {
        // With a share step the items are shown through ItemManager below, so they are not also
        // kept as a new skill item. A message without items leaves the earlier one waiting.
        newSkillItemUid = discordShare ? 0 : toInt(message.iteminfo(0).itemid());
        newSkillItemCount = discordShare ? 0 : toInt(message.iteminfo(0).itemnum());
    }
    // A field missing from the message keeps its old value; reading it unchecked would reset it to
    // the default.
    if (message.has_heroupgradestep()) heroUpgradeStep = toInt(message.heroupgradestep());
    if (message.has_petupgradestep()) petUpgradeStep = toInt(message.petupgradestep());
    if (message.has_frameiconstep()) frameIconStep = toInt(message.frameiconstep());
    if (message.has_petfightstep()) {
        petFightStep = toInt(message.petfightstep());
        data::Neighbour<data::PetFightingNeighbour>::get().setGuideFlag(petFightStep > 0);
    }
    if (message.has_freshertask()) fresherTask = toInt(message.freshertask());
    if (message.has_petweaponstep())
        data::Neighbour<data::PetGuideNeighbour>::get().setPetWeaponGuideStep(toInt(message.petweaponstep()));
    if (message.has_peteggstep())
        data::Neighbour<data::PetGuideNeighbour>::get().setPetEggGuideStep(toInt(message.peteggstep()));
    if (message.has_changenamestep()) renameStep = toInt(message.changenamestep());
    if (message.has_discordsharestep()) discordStep = toInt(message.discordsharestep());
    if (message.has_discordsharestep() && message.discordsharestep() > 0) {
        pto::backpack::SOptItemNotice notice;
        for (const auto& item : message.iteminfo()) {
            auto* entry = notice.add_itemlist();
            entry->set_itemid(item.itemid());
            entry->set_itemnums(item.itemnum());
        }
        ItemManager::s_pItemManager.clientShowItem(notice);
    }
    UserGuideEventArgs args;
    args.guideType = mainStep;
    // The handlers see the message itself while it is alive; null when it carried no items.
    args.value = message.iteminfo_size() > 0 ? static_cast<int64_t>(reinterpret_cast<intptr_t>(&message)) : 0;
    data::fireEvent(&LogicEventSystem::UserGuideUpdate, args);
}
