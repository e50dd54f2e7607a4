/*
 * Holds creators' profiles in memory and turns incoming server messages into stored lists plus the
 * events that windows redraw from. init links two message handlers and one bus callback; a profile
 * then reaches this object through the message the workshop manager holds, and goes either into
 * the player's own fields or into a short list of other creators. Feed pages replace one held
 * page, and visibility answers patch the own map list in place. Requests merely queue a message:
 * sending changes nothing held here. clearData drops the links along with the data, so init has to
 * run again before new messages are heard.
 */
#include "workshop/model/CreativePlayerInfoMgr.h"

#include <algorithm>

#include "data/StoreEvents.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "workshop/model/WorkshopMgr.h"

namespace me = pto::mapeditor;

CreativePlayerInfoMgr& CreativePlayerInfoMgr::Instance() {
    static CreativePlayerInfoMgr instance;
    return instance;
}

// Both registrations were made with this object's address, so they are taken off before the object
// goes.
CreativePlayerInfoMgr::~CreativePlayerInfoMgr() {
    data::LogicLink::off(engine::doors::key(), m_subscribeHandler);
    data::LogicLink::off(engine::doors::key(), m_visibleHandler);
}

void CreativePlayerInfoMgr::init() {
    // Taking the old links off first lets init run again: the new ones replace them, and a message
    // is not handled twice.
    data::LogicLink::off(engine::doors::key(), m_subscribeHandler);
    data::LogicLink::off(engine::doors::key(), m_visibleHandler);
    m_subscribeHandler = data::LogicLink::on(engine::doors::key(), this, &CreativePlayerInfoMgr::processAllSubscribePublishInfo);
    m_visibleHandler = data::LogicLink::on(engine::doors::key(), this, &CreativePlayerInfoMgr::processSSetMapVisible);
    // Without the bus the two message links above still stand; just the profile callback is left
    // out.
    LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
    if (bus == nullptr) return;
    if (bus->CustomMapInfoForCreator) {
        bus->CustomMapInfoForCreator->UnRegisterCallback(engine::doors::key(), this);
        bus->CustomMapInfoForCreator->RegisterCallback(engine::doors::key(),
            this, [this](const LogicEventArgs& a) { return processSCreativePlayerInfo(a); });
    }
}

// The data goes first and the events come last, because a listener that redraws on them reads
// these members and must find them empty.
void CreativePlayerInfoMgr::clearData() {
    m_vecOwnReleaseMaps.clear();
    m_vecOwnDynamics.clear();
    m_vecOwnSubscribes.clear();
    m_iPrivateSetting = kDefaultPrivacy;
    // The next account must not see this one's profile.
    m_ownInfo = CreativePlayerInfo();
    m_others.clear();
    m_pSubscribePublishInfo.reset();
    data::LogicLink::off(engine::doors::key(), m_subscribeHandler);
    data::LogicLink::off(engine::doors::key(), m_visibleHandler);
    if (LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton) {
        if (bus->CustomMapInfoForCreator) bus->CustomMapInfoForCreator->UnRegisterCallback(engine::doors::key(), this);
    }
    // The room lobby's feed and author list, still up for the rest of the logout's frame,
    // draw the last account's posts and subscriptions until told.
    IntArgs page;
    data::fireEvent(&LogicEventSystem::SubscribePublishInfo, page);
    data::fireEvent(&LogicEventSystem::PlayerSubscribeUpdate);
    // And the workshop page's level block the own profile just dropped.
    fireTaken("");
}

// The text is the id of the creator whose profile was just stored; clearData passes an empty one,
// as no profile is left to name.
void CreativePlayerInfoMgr::fireTaken(const std::string& userId) {
    StringArgs args;
    args.text = userId;
    data::fireEvent(&LogicEventSystem::CreatorProfileUpdate, args);
}

// The arguments are not read: the profile is taken from the workshop manager, which must have
// stored it before the event fires. Own and foreign profiles are merged differently. Own counters
// change where the message carries them, while a foreign record is rebuilt whole. The result is
// true on each path, also when nothing was taken.
bool CreativePlayerInfoMgr::processSCreativePlayerInfo(const LogicEventArgs&) {
    const WorkshopMgr& workshop = WorkshopMgr::Instance();
    const me::SCustomMapInfo* profile = workshop.m_pCustomMapInfo.get();
    if (profile == nullptr || !profile->has_authorinfo()) return true;
    const me::BaseAuthorInfo& a = profile->authorinfo();
    // The workshop manager decided whose profile it is when it took it.
    const bool own = workshop.m_bCustomMapInfoIsOwn != 0;
    if (own) {
        // Id, name, icons and VIP state come from the role data the client already holds; the
        // message's author block supplies just level and experience here.
        const RoleInfo& role = RoleInfoManager::s_Instance.m_selfInfo;
        CreativePlayerInfo& r = m_ownInfo;
        r.userId = role.userId;
        r.name = RoleInfoManager::getSimpleName(role.nickName);
        r.headIcon = role.headIcon;
        r.customHeadIcon = role.customHeadIcon;
        // A field the message does not carry keeps its held value, so a partial profile does not
        // reset the counters.
        if (profile->has_buttetin()) r.bulletin = profile->buttetin();
        if (profile->has_playtimes()) r.playTimes = profile->playtimes();
        if (profile->has_fansnum()) r.fans = profile->fansnum();
        if (profile->has_collectnum()) r.collects = profile->collectnum();
        if (a.has_custommaplevel()) r.level = data::toInt32(a.custommaplevel());
        if (a.has_custommapexp()) r.exp = a.custommapexp();
        r.vipLevel = role.vipLevel;
        r.frozen = role.vipFrozen;
        if (profile->has_openstate()) m_iPrivateSetting = profile->openstate();

        // An empty repeated field cannot tell "no entries" from "not sent", so the data type
        // settles it. An empty publishlist with CreativeDataType_2 clears the dynamics; with no
        // type set, the held ones stay. has_datatype is asked first because an unset enum reads as
        // its default, which could pass for a real type.
        const bool hasType = profile->has_datatype();
        const bool dynamics = !profile->publishlist().empty() || (hasType && profile->datatype() == me::CreativeDataType_2);
        const bool subscribes = !profile->subscribelist().empty() || (hasType && profile->datatype() == me::CreativeDataType_1);
        if (dynamics) m_vecOwnDynamics.assign(profile->publishlist().begin(), profile->publishlist().end());
        if (subscribes) m_vecOwnSubscribes.assign(profile->subscribelist().begin(), profile->subscribelist().end());
        // An empty uploadlist leaves the held maps alone. Otherwise they are replaced by the
        // entries with VersionFlag_1: three uploads, one of them with another flag, give two held
        // maps.
        if (!profile->uploadlist().empty()) {
            m_vecOwnReleaseMaps.clear();
            for (const auto& m : profile->uploadlist())
                if (m.versionflag() == me::VersionFlag_1) m_vecOwnReleaseMaps.push_back(m);
        }
        // Once the whole profile is held: the creator page draws its lists together.
        if (dynamics) data::fireEvent(&LogicEventSystem::CreativeDynamicsUpdate);
        if (subscribes) data::fireEvent(&LogicEventSystem::PlayerSubscribeUpdate);
        if (profile->has_buttetin()) data::fireEvent(&LogicEventSystem::PlayerNoticeUpdate);
        fireTaken(r.userId);
        return true;
    }
    // A profile that names no author is nobody's page: kept, it would show on any page opened
    // with no creator yet.
    if (a.authoruserid().empty()) {
        engine::log("CreativePlayerInfoMgr: a creator's profile names no author; ignored");
        return true;
    }
    OtherCreator& o = keepOther(a.authoruserid());
    // Here a field the message lacks does not keep its old value: it falls to the protobuf
    // default, and the level to 1 as in a fresh record.
    o.info = CreativePlayerInfo(a.authoruserid(), a.authorname(), a.headicon(), a.customheadicon(),
                                profile->has_buttetin() ? profile->buttetin() : std::string(), profile->playtimes(),
                                profile->fansnum(), profile->collectnum(),
                                a.has_custommaplevel() ? data::toInt32(a.custommaplevel()) : 1, a.custommapexp(),
                                static_cast<int32_t>(a.viplevel()), a.frozen());
    // Privacy is the exception: when not sent, it stays as kept, or at kDefaultPrivacy for a
    // creator new to the list.
    if (profile->has_openstate()) o.privacy = profile->openstate();
    // Unlike the own lists, these follow the message even when it is empty, and maps of any
    // version flag are held.
    o.dynamics.assign(profile->publishlist().begin(), profile->publishlist().end());
    o.subscribes.assign(profile->subscribelist().begin(), profile->subscribelist().end());
    o.maps.assign(profile->uploadlist().begin(), profile->uploadlist().end());
    fireTaken(o.info.userId);
    return true;
}

// The result refers into m_others, or to one shared empty record when nothing matches. keepOther
// moves and erases entries, so do not hold the reference past the next profile taken.
const CreativePlayerInfoMgr::OtherCreator& CreativePlayerInfoMgr::other(const std::string& userId) const {
    static const OtherCreator kNone;
    if (userId.empty()) return kNone;
    for (const OtherCreator& o : m_others)
        if (o.info.userId == userId) return o;
    return kNone;
}

// Moves the creator to the back, the newest place, with what was already held. With A, B, C, D
// kept, asking for B gives A, C, D, B; asking for E instead drops A and gives B, C, D, E. The
// returned reference lasts until m_others changes again.
CreativePlayerInfoMgr::OtherCreator& CreativePlayerInfoMgr::keepOther(const std::string& userId) {
    auto it = std::find_if(m_others.begin(), m_others.end(),
                           [&](const OtherCreator& o) { return o.info.userId == userId; });
    OtherCreator kept;
    if (it != m_others.end()) {
        kept = std::move(*it);
        m_others.erase(it);
    }
    kept.info.userId = userId;
    // A creator already held was erased above and so left room; it takes a new one to push the
    // oldest out.
    if (m_others.size() >= kKeptOthers) m_others.erase(m_others.begin());
    m_others.push_back(std::move(kept));
    return m_others.back();
}

std::string CreativePlayerInfoMgr::latestOtherId() const {
    return m_others.empty() ? std::string() : m_others.back().info.userId;
}

void CreativePlayerInfoMgr::processAllSubscribePublishInfo(const me::SSendSubscribePublishInfo& msg) {
    // Read before the held page is replaced. A page without a total inherits the previous one: if
    // the first page said 7 and the second says nothing, the second is stored with 7. With no page
    // held it becomes 0.
    const int32_t total =
        m_pSubscribePublishInfo != nullptr && m_pSubscribePublishInfo->has_totalpagenum() ? m_pSubscribePublishInfo->totalpagenum() : 0;
    auto copy = std::make_unique<me::SSendSubscribePublishInfo>(msg);
    if (!copy->has_totalpagenum()) copy->set_totalpagenum(total);
    m_pSubscribePublishInfo = std::move(copy);
    IntArgs args;
    args.value = m_pSubscribePublishInfo->pageindex();
    data::fireEvent(&LogicEventSystem::SubscribePublishInfo, args);
}

// Ids that are not among the own maps are passed over, and the event fires even when nothing
// matched.
void CreativePlayerInfoMgr::processSSetMapVisible(const me::SSetMapVisible& msg) {
    for (const auto& v : msg.mapvisibleinfo())
        for (auto& m : m_vecOwnReleaseMaps)
            if (m.mapid() == v.mapid()) {
                m.set_visible(v.visible());
                break;
            }
    data::fireEvent(&LogicEventSystem::MapVisibleChange);
}

// The page itself arrives later, through processAllSubscribePublishInfo.
bool CreativePlayerInfoMgr::requestSubscribePublishInfo(int page) {
    me::CGetSubscribePublishInfo msg;
    msg.set_pageindex(page);
    return data::LogicLink::send(msg);
}

bool CreativePlayerInfoMgr::isSubscribedPlayer(const std::string& userId) const {
    for (const auto& s : m_vecOwnSubscribes) {
        const std::string id = s.has_authorinfo() ? s.authorinfo().authoruserid() : std::string();
        if (id == userId) return true;
    }
    return false;
}

// The pointer leads into m_vecOwnDynamics and goes stale once a profile reassigns that list, so
// use it at once. With several dynamics about one map, the first wins.
const me::PublishInfo* CreativePlayerInfoMgr::ownDynamicAbout(uint64_t mapId) const {
    for (const auto& d : m_vecOwnDynamics)
        if (d.has_mapinfo() && d.mapinfo().mapid() == mapId) return &d;
    return nullptr;
}

// The message names the dynamic by its own id, so the map id is first turned into one. The held
// entry is not removed here; it stays until the list is replaced.
bool CreativePlayerInfoMgr::deleteDynamicByDeleteComment(uint64_t mapId) {
    const me::PublishInfo* d = ownDynamicAbout(mapId);
    if (d == nullptr) return false;
    me::CPublishMsg msg;
    msg.set_publishtype(me::PublishType_4);
    msg.set_id(d->id());
    return data::LogicLink::send(msg);
}

// As with deletion, the held dynamic keeps its old text and score until the list is replaced.
bool CreativePlayerInfoMgr::modifyDynamicByModifyComment(uint64_t mapId, const std::string& text, int score) {
    const me::PublishInfo* d = ownDynamicAbout(mapId);
    if (d == nullptr) return false;
    me::CPublishMsg msg;
    msg.set_publishtype(me::PublishType_2);
    msg.set_mapid(mapId);
    msg.set_id(d->id());
    msg.set_context(text);
    msg.set_score(score);
    return data::LogicLink::send(msg);
}
