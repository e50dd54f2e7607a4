/*
 * Holds the player's cards in records, keyed by config id, and derives the other views from them:
 * a sorted list per card type, five pet lists and the playable heroes. These views hold pointers
 * into records, so code that erases records must rebuild them before they are read, first with
 * UpdateEnhanceInfoArray and then with setOwnedHeroEnhances, which looks into the type lists.
 * Requests only send a message; the store changes when a handler receives the server's answer.
 * Handlers update the records, rebuild what depends on them and fire an event last, so windows
 * redraw from finished data.
 */
#include "data/enhance/CEnhanceMgr.h"

#include <algorithm>
#include <string>

#include "activity/activity.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/StoreTips.h"
#include "data/WindowNotices.h"
#include "data/enhance/CEnhanceParts.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"

using config::item::BaseItemConfig;
using config::skill::EnhanceConfig;
using config::skill::EnhanceLevelConfig;
using enhance_detail::cardInt;
using enhance_detail::enhanceNowMs;
using enhance_detail::isPiece;
using enhance_detail::kMaxSiteLevel;
using Record = SEnhanceInfoWithConfig;

CEnhanceMgr* CEnhanceMgr::s_pInstance = nullptr;

namespace {

// The two constants share a number but belong to different fields: this one is the config's
// ListState, the next the server's opentype.
constexpr int kWithdrawnState = 2;
constexpr uint32_t kDroppedOpenType = 2;

const char* text(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }
void tip(const std::string& t) { data::showTip(engine::doors::key(), t); }

// The end time is in milliseconds and exclusive; a card without one has 0 and so no running trial.
bool trialRuns(const Record* r, int64_t now) { return now < r->info.validtime(); }


// levels[Level - 1] (levels[0] at level 0); null beyond the entries.
const EnhanceLevelConfig* currentLevel(const Record* r) {
    if (r == nullptr || r->config == nullptr) return nullptr;
    const auto& levels = r->config->Levels;
    const uint32_t lv = r->info.level();
    const size_t i = lv == 0 ? 0 : lv - 1;
    return i < levels.size() ? levels[i] : nullptr;
}

// levels[Level] (the last one beyond the entries); null without entries.
const EnhanceLevelConfig* priceLevel(const Record* r) {
    if (r == nullptr || r->config == nullptr || r->config->Levels.empty()) return nullptr;
    const auto& levels = r->config->Levels;
    // currentLevel describes the level reached, this one the step to pay for next: with ten
    // entries, level 3 reads entry 3 here and entry 2 there, and level 10 stays at entry 9.
    return levels[std::min<size_t>(r->info.level(), levels.size() - 1)];
}

const EnhanceLevelConfig* firstLevel(const EnhanceConfig* c) {
    return c != nullptr && !c->Levels.empty() ? c->Levels.front() : nullptr;
}

// A card without level entries asks for level 0, which puts it ahead of cards with a requirement
// where less_len compares this.
int needPlayerLevel(const EnhanceConfig* c) {
    const EnhanceLevelConfig* l = firstLevel(c);
    return l != nullptr ? l->RequiredLevel : 0;
}

// Piece progress in percent; a card that needs no pieces counts as not complete.
double progress(const Record* r) {
    if (r->needPieces <= 0) return 0;
    // 30 of 40 pieces give 75; surplus pieces take it above 100, so completeness is tested with >=
    // 100.
    return r->ownPieces * 100.0 / r->needPieces;
}
// The float counterpart of progress, read by getEnhanceLockFlag, while less_len compares the
// double.
float progressF(const Record* r) {
    if (r->needPieces <= 0) return 0;
    return static_cast<float>(r->ownPieces) * 100.0f / static_cast<float>(r->needPieces);
}

// The recipe of a piece item's linked item: pieces needed (first cell) and its coins.
void recipeOf(const BaseItemConfig* piece, int& need, int& coin) {
    // Cleared first, so that an item without a recipe leaves zeros and not the caller's old
    // numbers.
    need = 0;
    coin = 0;
    const BaseItemConfig* target = piece != nullptr ? piece->ComposeTarget : nullptr;
    if (target == nullptr || target->Compose == nullptr) return;
    const auto& cells = target->Compose->Cells;
    if (!cells.empty() && cells.front() != nullptr) need = cells.front()->Count;
    coin = target->Compose->Param3;
}

// Coins or booty held above the level's price (priced by divisor); false without a price.
bool affords(const Record* r, const EnhanceLevelConfig* l) {
    // Costs holds different things by position: quality, grade, coin price, booty price. Booty is
    // looked at only when the coin price per pour is below 1. The amount held must be larger than
    // the price, so 500 coins do not cover 500, and a card that already has a level gives false.
    // The caller must pass a non-null level.
    const int coinCost = data::costPerPour(l->Costs[2], l->PourCount);
    const auto& bag = ItemManager::s_pItemManager;
    if (coinCost >= 1) return r->info.level() == 0 && bag.getCoinNum() > coinCost;
    const int bootyCost = data::costPerPour(l->Costs[3], l->PourCount);
    if (bootyCost >= 1) return r->info.level() == 0 && bag.getBootyNum() > bootyCost;
    return false;
}

int orderOf(const Record* r) { return r->config != nullptr ? r->config->SortOrder : 0; }

// The grade that groups a pet: its piece item's, or its current level's; 0 for none.
int petGrade(const Record* r) {
    // A card not held has no level of its own to read, so its piece item supplies the grade.
    if (!r->hasCard) return r->pieceItem != nullptr ? r->pieceItem->Classification[4] : 0;
    const EnhanceLevelConfig* l = currentLevel(r);
    return l != nullptr ? l->Costs[1] : 0;
}

bool playable(const Record* r, int64_t now) {
    // A held card at level 0 is not playable by itself; a running trial or a free period makes it
    // so even without the card.
    return (r->hasCard && r->info.level() != 0) || trialRuns(r, now) || r->limitFree;
}

// Ids too large for int become -1 instead of wrapping round to the id of another card.
int clampId(uint64_t v) { return v > static_cast<uint64_t>(INT32_MAX) ? -1 : static_cast<int>(v); }

// Building a std::string from a null pointer is undefined, so dictionary texts pass through here
// where one is built directly.
const char* orEmpty(const char* s) { return s != nullptr ? s : ""; }

}  // namespace

// ---------------------------------------------------------------- the record

int SEnhanceInfoWithConfig::storeId() const { return config != nullptr ? config->Id : clampId(info.uid()); }

bool SEnhanceInfoWithConfig::unlocked() const {
    const EnhanceLevelConfig* first = firstLevel(config);
    if (!hasCard || first == nullptr) return false;
    // A card that already has a level stays unlocked whatever the player's level; at level 0 the
    // player must reach the first entry's requirement.
    return info.level() != 0 ||
           static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.level) >= first->RequiredLevel;
}

bool SEnhanceInfoWithConfig::isEnoughStarCard() const {
    // Needs a running trial with exactly two attached effects, both at trial level 10; 10 and 9 do
    // not qualify. GetChooseAttachEffects then lets the trial levels count.
    if (!(enhanceNowMs() < info.validtime())) return false;
    const auto& effects = info.attacheffect();
    return effects.size() == 2 && effects[0].experlvl() == 10 && effects[1].experlvl() == 10;
}

// ---------------------------------------------------------------- order

bool less_len(const Record* a, const Record* b, int64_t now) {
    // The order is decided by the first difference found: running trials come first, then free
    // cards, then held cards before piece cards. Taking `now` from the caller keeps the trial test
    // the same for a whole sort.
    const bool ta = now < a->info.validtime();
    const bool tb = now < b->info.validtime();
    if (ta != tb) return ta;
    if (a->limitFree != b->limitFree) return a->limitFree;
    bool byLevel = false;
    if (a->hasCard && !b->hasCard) return true;
    if (!a->hasCard) {
        if (b->hasCard) return false;
        const double pa = progress(a);
        const double pb = progress(b);
        // Between two cards not held, only complete against incomplete matters here: 40 of 40 and
        // 50 of 40 are equal, as are 10 and 30 percent, and go on to the player level below.
        if (pa >= 100 && pb < 100) return true;
        if (pa < 100 && pb >= 100) return false;
        byLevel = true;
    }
    if (!byLevel) {
        const bool la = a->info.level() != 0;
        const bool lb = b->info.level() != 0;
        // Two cards with a level follow the config's SortOrder; one with a level goes ahead of one
        // without.
        if (la && lb) return orderOf(a) < orderOf(b);
        if (la != lb) return la;
        if (EnhanceInfoEnoughCost(a)) return true;
        if (EnhanceInfoEnoughCost(b)) return false;
        if (a->unlocked() != b->unlocked()) return a->unlocked();
    }
    // Reached by two cards not held and by held level 0 cards still undecided: the lower player
    // level requirement goes first, then the lower SortOrder.
    const int na = needPlayerLevel(a->config);
    const int nb = needPlayerLevel(b->config);
    if (na != nb) return na < nb;
    return orderOf(a) < orderOf(b);
}

// For a single comparison, as it reads the clock at each call.
bool less_len(const Record* a, const Record* b) { return less_len(a, b, enhanceNowMs()); }

bool EnhanceInfoEnoughCost(const Record* r) {
    const EnhanceLevelConfig* l = priceLevel(r);
    // Covers a null record, a missing config and an empty level table, since priceLevel returns
    // null for each.
    if (l == nullptr) return false;
    if (r->info.level() != 0 && r->config->CardType >= CEnhanceMgr::kChoiceTypes) return false;
    return affords(r, l);
}

bool sortByChoosedSite(const Record* a, const Record* b) {
    if (a->info.choosedsite() != b->info.choosedsite()) return a->info.choosedsite() < b->info.choosedsite();
    // Cards on the same site compare by id without its last four digits: 1010003 and 1010007 both
    // give 101 and count as equal. Both records need a config, which the type lists ensure.
    return a->config->Id / 10000 < b->config->Id / 10000;
}

// ---------------------------------------------------------------- life

CEnhanceMgr* CEnhanceMgr::Instance() {
    if (s_pInstance == nullptr) {
        // The pointer is set before Init, so a call to Instance during Init finds this object and
        // does not build a second one.
        s_pInstance = new CEnhanceMgr();
        s_pInstance->Init();
    }
    return s_pInstance;
}

void CEnhanceMgr::destroyInstance() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

// Each starting value is passed along with its setting key, and all three are read ahead of Init.
CEnhanceMgr::CEnhanceMgr() {
    petFightOpenCount = data::serverSettingInt(kPetFightSetting, petFightOpenCount);
    petWeaponOpenCount = data::serverSettingInt(kPetWeaponSetting, petWeaponOpenCount);
    workshopOpenLevel = data::serverSettingInt(kWorkshopSetting, workshopOpenLevel);
}

// The popups' timer on the lobby stops itself at its next pass once the store is gone.
CEnhanceMgr::~CEnhanceMgr() { Deinit(); }

// Drops earlier registrations first, so a repeated Init does not handle a message twice. A new
// handler needs its own line here, and keeping the registration in the vector is what lets Deinit
// remove it.
bool CEnhanceMgr::Init() {
    Deinit();
    using data::LogicLink;
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSEnhance));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSChooseEnhance));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSEnhanceCode));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSSyncEnhanceInfo));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSGetLimitTimeFree));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSSyncHolyPet));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSEnhanceOpenInfo));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSPetGrowthInfo));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSPetLvup));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSPetStepup));
    m_registrations.push_back(LogicLink::on(engine::doors::key(), this, &CEnhanceMgr::processSPetGrowthRepeatCostPiece));
    // The answer to a period asked about goes with a closed connection: it is asked again.
    m_closedWatch.start(engine::doors::key(), [this] { m_askedPeriods.clear(); });
    return true;
}

// The handlers and the watch's callback use this object, so they are detached before it goes.
// Emptying the vector makes a second call harmless.
void CEnhanceMgr::Deinit() {
    for (auto& r : m_registrations) data::LogicLink::off(engine::doors::key(), r);
    m_registrations.clear();
    m_closedWatch.stop();
}

// Empties the records together with the lists that point into them; clearing only the records
// would leave those pointers dangling.
void CEnhanceMgr::clear() {
    records.clear();
    typeLists.clear();
    petLists.clear();
    getQueue.clear();
    petSkins.clear();
    skinGradeIds.clear();
    heroSkinIds.clear();
    playableHeroes.clear();
    newPetShowCount = 0;
    collectRedPoint = true;
    petRedPoint = true;
    // The periods and openings are the account's too.
    limitTimeFrees.clear();
    openInfo.Clear();
    m_askedPeriods.clear();
    // An open window may hold ids of the records just dropped: it redraws from the empty store.
    fireRefresh();
}

// ---------------------------------------------------------------- requests

bool CEnhanceMgr::Enhance(int id) {
    // False means either an unknown card or a message that was not sent. The record keeps its
    // level until processSEnhance brings the new one.
    if (FindEnhanceInfoByID(id) == nullptr) return false;
    pto::logic::CEnhance m;
    m.set_uid(static_cast<uint32_t>(id));
    return data::LogicLink::send(m);
}

bool CEnhanceMgr::ChooseEnhance(int id, int pos, bool hero) {
    if (FindEnhanceInfoByID(id) == nullptr) return false;
    pto::logic::CChooseEnhance m;
    m.set_uid(static_cast<uint32_t>(id));
    // Position -1 takes the card off its site: the choosed flag goes out false, and the position
    // field carries -1 as an unsigned number.
    m.set_choosed(pos != -1);
    m.set_choosedpos(static_cast<uint32_t>(pos));
    m.set_choosehero(hero);
    return data::LogicLink::send(m);
}

void CEnhanceMgr::GetEnhanceInfo() {
    // The caller gets no result; a failed send is only logged.
    if (!data::LogicLink::send(pto::logic::CGetEnhanceInfo())) engine::log("CEnhanceMgr: CGetEnhanceInfo not sent");
}

// ---------------------------------------------------------------- lookups

Record* CEnhanceMgr::FindEnhanceInfoByID(int id) {
    // The pointer is good until the record is erased or the records are cleared, so it must not be
    // kept across a sync.
    auto it = records.find(id);
    return it != records.end() ? &it->second : nullptr;
}

const Record* CEnhanceMgr::FindEnhanceInfoByID(int id) const {
    auto it = records.find(id);
    return it != records.end() ? &it->second : nullptr;
}

// Null means that no list reaches this type yet, which callers treat differently from an empty
// list. A rebuild may resize typeLists, so fetch the pointer again after one.
std::vector<Record*>* CEnhanceMgr::GetEnhanceInfosByType(int type) {
    if (type < 0 || static_cast<size_t>(type) >= typeLists.size()) return nullptr;
    return &typeLists[static_cast<size_t>(type)];
}

// Index 0 holds the listed pets of any grade, 1 to 3 hold grades 6, 5 and 4, and 4 holds grades 1
// to 3.
std::vector<Record*>* CEnhanceMgr::GetPetEnhanceByIndex(int i) {
    if (i < 0 || i > 4 || static_cast<size_t>(i) >= petLists.size()) return nullptr;
    return &petLists[static_cast<size_t>(i)];
}

// Skins of different heroes share one list, so whoever reads it must also compare CardType.
std::vector<Record*>* CEnhanceMgr::choiceList(int type) {
    return GetEnhanceInfosByType(IsSkinType(type) ? kHeroSkinList : type);
}

// ---------------------------------------------------------------- building records

bool CEnhanceMgr::storeServerRecord(const pto::logic::EnhanceInfo& e) {
    const int id = clampId(e.uid());
    const auto* config = zeph::xconf::TableConfigs::get<EnhanceConfig>(id);
    // An id the card table does not know is refused; callers then skip the card.
    if (config == nullptr) return false;
    Record r;
    r.info = e;
    r.config = config;
    r.hasCard = true;
    // emplace keeps an existing record, so a card named twice in a sync keeps its first entry.
    records.emplace(id, std::move(r));
    return true;
}

// Stands for a card known only by its pieces: hasCard is not set and the record is keyed by the
// card's config id, not the item's. The caller must have checked that piece->Enhance is set.
void CEnhanceMgr::storePlaceholder(const BaseItemConfig* piece, int count) {
    Record r;
    r.config = piece->Enhance;
    r.ownPieces = count;
    recipeOf(piece, r.needPieces, r.composeCoin);
    r.pieceItem = piece;
    records.emplace(piece->Enhance->Id, std::move(r));
}

// Leaves stale pointers in the type lists and playableHeroes, so both callers rebuild them right
// afterwards.
void CEnhanceMgr::dropRecords() {
    for (auto it = records.begin(); it != records.end();) {
        const Record& r = it->second;
        if (r.info.opentype() == kDroppedOpenType || r.config == nullptr || r.config->ListState == kWithdrawnState)
            it = records.erase(it);
        else
            ++it;
    }
}

// Handles three cases: a held card gets the new data, a placeholder may turn into a held card, and
// an unknown card is stored as held. levelChanged is set only in the first case. The lists are
// left to the caller.
void CEnhanceMgr::applyUpdate(const pto::logic::EnhanceInfo& e, bool& levelChanged) {
    levelChanged = false;
    const int id = clampId(e.uid());
    if (Record* r = FindEnhanceInfoByID(id)) {
        if (r->hasCard) {
            // Compared before setInfo overwrites the old level; reaching level 1 has its own text.
            levelChanged = r->info.level() != e.level();
            if (levelChanged) tip(text(e.level() == 1 ? 219 : 220));
            r->setInfo(e);
        } else {
            // A trial that is not owned leaves hasCard false, so the card goes on counting pieces
            // while the trial data is stored.
            if (e.isowned() || e.validtime() <= 0) r->hasCard = true;
            r->setInfo(e);
            if (e.isowned()) showEnhanceGet(r->config->Id, false);
        }
        return;
    }
    if (storeServerRecord(e)) showEnhanceGet(id, false);
}

// The -1 values say that no single card is meant, whereas processSEnhance names the card it
// changed.
void CEnhanceMgr::fireRefresh(bool heroChoice) {
    EnhanceInfoUpdateEventArgs args;
    args.configId = -1;
    args.value1 = -1;
    args.value2 = -1;
    args.value3 = -1;
    args.flag2 = heroChoice;
    data::fireEvent(&LogicEventSystem::EnhanceInfoUpdate, args);
}

// ---------------------------------------------------------------- sync and update

void CEnhanceMgr::processSSyncEnhanceInfo(const pto::logic::SSyncEnhanceInfo& m) {
    // From here until the first rebuild below, the lists point at records that are gone, so the
    // steps in between work on records only.
    records.clear();
    std::vector<const pto::logic::EnhanceInfo*> trials;
    for (const auto& e : m.enhanceinfos()) {
        if (e.opentype() == kDroppedOpenType) continue;
        const auto* config = zeph::xconf::TableConfigs::get<EnhanceConfig>(clampId(e.uid()));
        // Storing an unowned level 0 trial directly would mark its card as held. It waits until
        // the placeholders exist and is then applied to one, which keeps its piece count.
        if (e.validtime() >= 1 && !e.isowned() && e.level() == 0 && (config == nullptr || !config->TrialAsCard)) {
            trials.push_back(&e);
            continue;
        }
        storeServerRecord(e);
    }
    // Placeholders are created with 0 pieces first, then the counts from the bag are filled in.
    InitEnhancePieces();
    findEnhancePieces();
    // Runs after the placeholders exist, so that they can be marked free too.
    updateLimitInfo();
    for (const auto* t : trials) initExperienceCarData(*t);
    // UpdateEnhanceChoose finds cards through the type lists, so these must be built before the
    // choices are applied.
    UpdateEnhanceInfoArray();
    for (const auto& f : m.freeenhance()) UpdateEnhanceChoose(f.freeenhanceid(), f.choosepos(), false);
    const int64_t nowS = enhanceNowMs() / 1000;
    // The new records have lost their opening state, so it is worked out again from the last
    // opening message.
    for (const auto& o : openInfo.enhanceopeninfos())
        if (Record* r = FindEnhanceInfoByID(clampId(o.enhanceid()))) r->opened = nowS >= o.opentime();
    dropRecords();
    // The second build leaves out cards dropped or closed since the first.
    UpdateEnhanceInfoArray();
    setOwnedHeroEnhances();
    fireRefresh();
}

void CEnhanceMgr::processSEnhance(const pto::logic::SEnhance& m) {
    const auto& e = m.enhanceinfo();
    bool levelChanged = false;
    applyUpdate(e, levelChanged);
    // The update may have marked the card as dropped, so records are filtered before the lists are
    // rebuilt.
    dropRecords();
    UpdateEnhanceInfoArray();
    setOwnedHeroEnhances();
    EnhanceInfoUpdateEventArgs args;
    args.configId = clampId(e.uid());
    // Capped because a uint32 above INT32_MAX would turn negative in the event's int fields.
    args.value1 = static_cast<int>(std::min<uint32_t>(e.level(), INT32_MAX));
    args.value2 = static_cast<int>(std::min<uint32_t>(e.curlevelpourtimes(), INT32_MAX));
    args.value3 = static_cast<int>(std::min<uint32_t>(m.critvalus(), INT32_MAX));
    args.flag1 = levelChanged;
    args.flag2 = false;
    data::fireEvent(&LogicEventSystem::EnhanceInfoUpdate, args);
}

// Ignores the level change, because the sync that calls this ends with one refresh for the whole
// store.
void CEnhanceMgr::initExperienceCarData(const pto::logic::EnhanceInfo& e) {
    if (e.opentype() == kDroppedOpenType) return;
    bool levelChanged = false;
    applyUpdate(e, levelChanged);
}

// ---------------------------------------------------------------- pieces

void CEnhanceMgr::InitEnhancePieces() {
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(BaseItemConfig::runtime_typeid())) {
        const auto* item = static_cast<const BaseItemConfig*>(conf);
        if (!isPiece(item) || item->Enhance == nullptr) continue;
        const EnhanceConfig* c = item->Enhance;
        // Withdrawn cards and those without a positive SortOrder get no placeholder from the
        // table.
        if (c->ListState == kWithdrawnState || c->SortOrder <= 0) continue;
        // A held card gets its recipe filled in as well; only a missing one needs a placeholder.
        if (Record* r = FindEnhanceInfoByID(c->Id))
            recipeOf(item, r->needPieces, r->composeCoin);
        else
            storePlaceholder(item, 0);
    }
}

void CEnhanceMgr::UpdateEnhancePieces(int itemId, int count) {
    // Unlike InitEnhancePieces this does not look at SortOrder, so a piece in the bag can bring in
    // a card that the table pass left out. A new placeholder enters the lists at the next rebuild.
    const auto* item = zeph::xconf::TableConfigs::get<BaseItemConfig>(itemId);
    if (!isPiece(item) || item->Enhance == nullptr || item->Enhance->ListState == kWithdrawnState) return;
    if (Record* r = FindEnhanceInfoByID(item->Enhance->Id)) {
        // Only a card not yet held takes the piece count.
        if (!r->hasCard) r->ownPieces = count;
        return;
    }
    storePlaceholder(item, count);
}

void CEnhanceMgr::findEnhancePieces() {
    for (const auto& [id, item] : ItemManager::s_pItemManager.m_items)
        if (item != nullptr) UpdateEnhancePieces(id, item->itemNum);
}

// ---------------------------------------------------------------- lists

void CEnhanceMgr::UpdateEnhanceInfoArray() {
    // The lists are emptied but not removed, so a type seen before keeps a valid, possibly empty,
    // list.
    for (auto& list : typeLists) list.clear();
    for (auto& [id, r] : records) {
        if (r.config == nullptr) {
            tip("CEnhanceMgr::Enhance Config error");
            continue;
        }
        // A card that is not open yet stays in records but in no list, so lookups by id find it
        // and lookups by type do not.
        if (!r.opened) continue;
        const int t = r.config->CardType;
        // The type is used as an index, so a negative one cannot be listed.
        if (t < 0) {
            engine::log("CEnhanceMgr: card %d has type %d; not listed", id, t);
            continue;
        }
        if (typeLists.size() < static_cast<size_t>(t) + 1) typeLists.resize(static_cast<size_t>(t) + 1);
        typeLists[static_cast<size_t>(IsSkinType(t) ? kHeroSkinList : t)].push_back(&r);
    }
    // One clock reading for the whole sort, so a trial ending meanwhile cannot mix two orders.
    const int64_t now = enhanceNowMs();
    for (auto& list : typeLists)
        korvo_util::sort(list.begin(), list.end(), [now](const Record* a, const Record* b) { return less_len(a, b, now); });
    // The pet lists copy the order of the pet type list, so they follow after the sort.
    UpdatePetEnhanceArray();
}

void CEnhanceMgr::UpdatePetEnhanceArray() {
    // Creates the five lists before looking for pets, so that GetPetEnhanceByIndex returns empty
    // lists, not null, when there are none.
    petLists.assign(5, {});
    auto* pets = GetEnhanceInfosByType(kPetType);
    if (pets == nullptr) return;
    for (Record* r : *pets) {
        if (r->config == nullptr) continue;
        petLists[0].push_back(r);
        switch (petGrade(r)) {
        case 6: petLists[1].push_back(r); break;
        case 5: petLists[2].push_back(r); break;
        case 4: petLists[3].push_back(r); break;
        case 1:
        case 2:
        case 3: petLists[4].push_back(r); break;
        // A pet of grade 0 or above 6 appears in list 0 only.
        default: break;
        }
    }
}

// Gives each hero with a playable card one entry: the chosen main card of that type if it is
// playable, otherwise the hero's own card. It reads the type lists, so they must be current.
void CEnhanceMgr::setOwnedHeroEnhances() {
    playableHeroes.clear();
    const int64_t now = enhanceNowMs();
    for (const auto& [heroId, hero] : HeroUpgradeDataManager::s_Instance.heroes) {
        Record* r = FindEnhanceInfoByID(hero.heroCardId);
        if (r == nullptr || !playable(r, now)) continue;
        Record* m = r->config != nullptr ? GetMainChooseEnhanceInfo(r->config->CardType) : nullptr;
        playableHeroes.push_back(m != nullptr && playable(m, now) ? m : r);
    }
    korvo_util::sort(playableHeroes.begin(), playableHeroes.end(), [](const Record* a, const Record* b) {
        if (a == nullptr || b == nullptr || a->config == nullptr || b->config == nullptr) return false;
        return a->config->SortOrder < b->config->SortOrder;
    });
}

// ---------------------------------------------------------------- choices

void CEnhanceMgr::UpdateEnhanceChoose(int id, int site, bool hero) {
    Record* rec = FindEnhanceInfoByID(id);
    if (rec == nullptr || rec->config == nullptr) return;
    const int t = rec->config->CardType;
    std::vector<Record*>* list = choiceList(t);
    if (list == nullptr || t < kChoiceTypes) return;
    // The hero choice is kept apart from the site choice and changes only the card named.
    if (hero) {
        for (Record* r : *list)
            if (r->config->Id == id) r->info.set_herosite(site);
        return;
    }
    for (Record* r : *list) {
        // Frees the site before giving it away: card A on site 0 goes to -1 when B takes site 0.
        // The order of the two lines matters when A is put on site 0 again, as the second restores
        // what the first removed. With site -1 nothing is freed and the card is just taken off.
        if (site >= 0 && r->info.choosedsite() == site && r->config->CardType == t) r->info.set_choosedsite(-1);
        if (r->config->Id == id) r->info.set_choosedsite(site);
    }
}

void CEnhanceMgr::processSChooseEnhance(const pto::logic::SChooseEnhance& m) {
    const bool hero = m.choosehero();
    for (const auto& c : m.choosesite()) UpdateEnhanceChoose(clampId(c.uid()), c.choosedsite(), hero);
    // A new main skin can replace a hero's entry, so the heroes are rebuilt; the type lists keep
    // their order, which does not depend on choices.
    setOwnedHeroEnhances();
    fireRefresh(hero);
}

// ---------------------------------------------------------------- openings

void CEnhanceMgr::processSEnhanceOpenInfo(const pto::logic::SEnhanceOpenInfo& m) {
    // Stored even if no cards have arrived yet, since the sync reads it again for its new records.
    openInfo = m;
    UpdateEnhanceOpenInfo(true);
}

void CEnhanceMgr::UpdateEnhanceOpenInfo(bool fire) {
    if (openInfo.enhanceopeninfos_size() == 0) return;
    const int64_t nowS = enhanceNowMs() / 1000;
    bool flipped = false;
    // A card the list names twice takes its last entry, as the sync does: judged entry by entry,
    // one past and one to come flipped it at every call, and the lobby's every frame refreshed.
    // Called every frame, so nothing is allocated: the lists are short.
    const auto& entries = openInfo.enhanceopeninfos();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const int id = clampId(it->enhanceid());
        const bool later = std::any_of(std::next(it), entries.end(), [id](const auto& o) { return clampId(o.enhanceid()) == id; });
        Record* r = later ? nullptr : FindEnhanceInfoByID(id);
        if (r == nullptr) continue;
        // Opening times are in seconds, and the card is open from that second on.
        const bool open = nowS >= it->opentime();
        if (r->opened != open) {
            r->opened = open;
            flipped = true;
        }
    }
    // With `fire` false the flags change but the lists do not, so the caller has to rebuild them.
    if (flipped && fire) {
        UpdateEnhanceInfoArray();
        fireRefresh();
    }
}

// ---------------------------------------------------------------- limited-time free

void CEnhanceMgr::processSGetLimitTimeFree(const pto::activity::SGetLimitTimeFree& m) {
    limitTimeFrees.clear();
    for (const auto& l : m.limittimefree()) {
        SEnhanceLimitTimeFree p;
        p.curRoundTime = l.has_curroundtime() ? l.curroundtime() : 0;
        p.nextRoundTime = l.has_nextroundtime() ? l.nextroundtime() : 0;
        for (int64_t id : l.limitfreeid()) p.limitFreeIds.push_back(static_cast<int>(static_cast<uint32_t>(id)));
        limitTimeFrees.push_back(std::move(p));
    }
    // The free flags are set before the rebuild because less_len sorts by them.
    updateLimitInfo();
    UpdateEnhanceInfoArray();
    fireRefresh();
}

void CEnhanceMgr::updateLimitInfo() {
    const int64_t nowS = enhanceNowMs() / 1000;
    bool stale = false;
    for (const auto& p : limitTimeFrees) {
        // Compared in whole seconds: a next round at 10500 ms is not stale at second 10 but is at
        // 11. Equal round times mean there is no next round, so such a period does not go stale.
        if (!(nowS > p.nextRoundTime / 1000 && p.nextRoundTime != p.curRoundTime)) continue;
        stale = true;
        // Ask once per stale period: a reply that still holds it must not ask again.
        if (!m_askedPeriods.emplace(p.curRoundTime, p.nextRoundTime).second) continue;
        if (!data::LogicLink::send(pto::activity::CGetLimitTimeFree())) {
            // Not asked at all: the next chance asks again.
            engine::log("CEnhanceMgr: CGetLimitTimeFree not sent");
            m_askedPeriods.erase({p.curRoundTime, p.nextRoundTime});
        }
        // One request per pass is enough, as the message names no period and the answer replaces
        // the whole list.
        break;
    }
    // While a period is stale the flags stay as they were, until a new answer replaces the
    // periods.
    if (stale) return;
    // Resets the flags before setting any, so a card named by two periods stays free and one no
    // longer named loses its mark.
    for (auto& [id, r] : records) r.limitFree = false;
    for (const auto& p : limitTimeFrees)
        for (int id : p.limitFreeIds)
            if (Record* r = FindEnhanceInfoByID(id)) r->limitFree = true;
}

// ---------------------------------------------------------------- holy pets, pet growth

void CEnhanceMgr::processSSyncHolyPet(const pto::logic::SOPerateEnhanceResult& m) {
    // Only cards already in the store are updated; unknown ones are not added.
    for (const auto& e : m.enhanceinfo())
        if (Record* r = FindEnhanceInfoByID(clampId(e.uid()))) r->setInfo(e);
    // A level or a trial the result moved moves the card in its list, as an update does.
    UpdateEnhanceInfoArray();
    setOwnedHeroEnhances();
    PointEventArgs args;
    // The event's field is not const, hence the cast. The message belongs to this handler's
    // caller, so a listener should copy what it wants to keep.
    args.pointer = const_cast<pto::logic::SOPerateEnhanceResult*>(&m);
    data::fireEvent(&LogicEventSystem::HolyPetSync, args);
}

// Finds only held pets with a level, so a placeholder or a pet on trial without the card gives
// null.
Record* CEnhanceMgr::petRecord(uint32_t configId) {
    auto* pets = GetEnhanceInfosByType(kPetType);
    if (pets == nullptr) return nullptr;
    for (Record* r : *pets)
        if (r->hasCard && r->info.level() != 0 && r->config != nullptr &&
            static_cast<uint32_t>(r->config->Id) == configId)
            return r;
    return nullptr;
}

void CEnhanceMgr::processSPetGrowthInfo(const pto::logic::SPetGrowthInfo& m) {
    // After a reconnect the card sync rebuilds the records without their growth, and this
    // message restores it: an open growth window must redraw from it.
    const bool took = updatePetGrowth(m);
    // The components come in the same message, whether or not a pet list exists yet; the
    // mushroom-god window redraws them on the refresh too.
    MushRoomGodItemDataManager& gods = *MushRoomGodItemDataManager::Instance();
    // Noted before the update, so that a message which empties the components still causes a
    // redraw.
    const bool hadComponents = !gods.items.empty();
    gods.updateSPetGrowthInfo(m);
    if (took || hadComponents || !gods.items.empty()) fireRefresh();
}

// Returns true when at least one entry matched a held pet; entries for other pets are skipped.
bool CEnhanceMgr::updatePetGrowth(const pto::logic::SPetGrowthInfo& m) {
    if (GetEnhanceInfosByType(kPetType) == nullptr) return false;
    bool any = false;
    for (const auto& g : m.petgrowth()) {
        Record* r = petRecord(g.enhanceuid());
        if (r == nullptr) continue;
        any = true;
        r->growthLv = cardInt(g.lv());
        r->growthStep = cardInt(g.step());
        r->growthSkillLv = cardInt(g.skilllv());
        r->growthExp = cardInt(g.exp());
        r->repeatCostNum = cardInt(g.repeatcostnum());
        r->growthSpeed = g.speed();
        r->growthDefence = g.defence();
        r->growthDodge = g.dodge();
        r->growthMorale = g.morale();
    }
    return any;
}

void CEnhanceMgr::processSPetLvup(const pto::logic::SPetLvup& m) {
    if (GetEnhanceInfosByType(kPetType) == nullptr) return;
    // The answer names its pet whether or not the store still holds it.
    PetGrowthArgs args;
    args.petId = cardInt(m.enhanceuid());
    if (Record* r = petRecord(m.enhanceuid())) {
        // Compared before the level is overwritten: going from 4 to 5 gives 1, while gained
        // experience alone gives 0.
        args.value = m.lv() > static_cast<uint32_t>(r->growthLv) ? 1 : 0;
        r->growthLv = cardInt(m.lv());
        r->growthExp = cardInt(m.exp());
    }
    data::fireEvent(&LogicEventSystem::PetLevelChange, args);
}

void CEnhanceMgr::processSPetStepup(const pto::logic::SPetStepup& m) {
    if (GetEnhanceInfosByType(kPetType) == nullptr) return;
    PetGrowthArgs args;
    args.petId = cardInt(m.enhanceuid());
    // The event is fired even when the pet is not found, so a waiting window still gets its
    // answer.
    if (Record* r = petRecord(m.enhanceuid())) r->growthStep = cardInt(m.step());
    data::fireEvent(&LogicEventSystem::PetStepChange, args);
}

// Stores the new cost count first, so a window handling the event reads the current number.
void CEnhanceMgr::processSPetGrowthRepeatCostPiece(const pto::logic::SPetGrowthRepeatCostPiece& m) {
    if (GetEnhanceInfosByType(kPetType) == nullptr) return;
    if (Record* r = petRecord(m.enhanceuid())) r->repeatCostNum = cardInt(m.costnum());
    PetGrowthArgs args;
    args.petId = cardInt(m.enhanceuid());
    data::fireEvent(&LogicEventSystem::PetGrowthExchange, args);
}

// ---------------------------------------------------------------- result codes

void CEnhanceMgr::processSEnhanceCode(const pto::logic::SEnhanceCode& m) {
    // Turns a result code into a tip and then, unless `fire` was cleared, into an event. Code 1
    // shows nothing but still fires the event.
    const int code = static_cast<int>(m.code());
    const bool hasUid = m.has_enhanceuid();
    const int uid = clampId(m.enhanceuid());
    const Record* r = hasUid ? FindEnhanceInfoByID(uid) : nullptr;
    auto& f = *TextFormatUtil::getSingleton();
    bool fire = true;
    switch (code) {
    case 1: break;
    case 2:
    case 3:
    case 4:
    case 5:
    // These codes map to consecutive texts: 2 shows text 201 and 6 shows text 205.
    case 6: tip(text(199 + code)); break;
    case 7:
        if (r != nullptr) {
            const auto& levels = r->config->Levels;
            const uint32_t lv = r->info.level();
            // The level serves as index of the next step: level 3 reads entry 3, the requirement
            // for level 4. Beyond the last entry it is 0.
            const int need = lv < levels.size() && levels[lv] != nullptr ? levels[lv]->RequiredLevel : 0;
            tip(f.formatText(text(212), need));
        } else {
            tip(text(206));
            fire = false;
        }
        break;
    case 8: tip(text(208)); break;
    case 9: tip(text(207)); break;
    case 10:
        if (!hasUid) {
            // Without a uid there is no card to speak of, so neither a tip nor an event follows.
            fire = false;
        } else if (r != nullptr) {
            const EnhanceConfig* linked = r->config->Substitute;
            const std::string name = linked != nullptr ? linked->Name : std::string();
            // The card type picks the sentence, and the config's linked card supplies the name in
            // it.
            switch (r->config->CardType) {
            case 100: tip(f.formatText(text(213), name)); break;
            case 105: tip(f.formatText(text(214), name)); break;
            case 106: tip(f.formatText(text(216), name)); break;
            case 107: tip(f.formatText(text(215), name)); break;
            default: tip(text(11)); break;
            }
        } else {
            // The store does not know the card, so its id stands where the name would be.
            tip(f.formatText(text(213), uid));
            fire = false;
        }
        break;
    case 11:
        // Posts a notice for the recharge box where the other codes show a tip.
        data::StoreNotices<data::RechargeBoxNotice>::post(engine::doors::key(), {orEmpty(text(217)), 2});
        break;
    case 12: tip(text(224)); break;
    case 13: tip(text(226)); break;
    // Neither the dictionary's text nor the code is ever read as a format.
    default: tip(std::string(orEmpty(text(11))) + " , code:" + std::to_string(code)); break;
    }
    if (!fire) return;
    EnhanceErrorCodeEventArgs args;
    args.errorCode = code;
    data::fireEvent(&LogicEventSystem::EnhanceErrorCode, args);
}

// ---------------------------------------------------------------- type tables

bool CEnhanceMgr::IsSkinType(int type) {
    return std::find(g_iHeroSkin.begin(), g_iHeroSkin.end(), type) != g_iHeroSkin.end();
}

int CEnhanceMgr::HeroId(int type) {
    // g_iHeroSkin and g_iHeroId are read with the same index, so a new skin type needs an entry at
    // the same place in both. A type that is no skin gives 0.
    for (size_t i = 0; i < g_iHeroSkin.size(); ++i)
        if (g_iHeroSkin[i] == type) return g_iHeroId[i];
    return 0;
}

int CEnhanceMgr::GetSkinTypeByIndex(int i) {
    // An index outside the table gives the shared skin list's own type instead of failing.
    return i >= 0 && static_cast<size_t>(i) < g_iHeroSkin.size() ? g_iHeroSkin[static_cast<size_t>(i)] : kHeroSkinList;
}

// ---------------------------------------------------------------- choices

int CEnhanceMgr::currentSkillId(const Record* record) {
    const EnhanceLevelConfig* l = currentLevel(record);
    // 0 stands for any missing link: no record, no level entry or no skill.
    return l != nullptr && l->SkillEntry != nullptr ? l->SkillEntry->BattleId : 0;
}

int CEnhanceMgr::cardQuality(const Record* record) {
    if (record == nullptr) return 1;
    // Mirrors petGrade with the neighbouring cells, piece item for a card not held and current
    // level otherwise, but falls back to 1 instead of 0.
    if (!record->hasCard) return record->pieceItem != nullptr ? record->pieceItem->Classification[3] : 1;
    const EnhanceLevelConfig* l = currentLevel(record);
    return l != nullptr ? l->Costs[0] : 1;
}

int CEnhanceMgr::cardGrade(const Record* record) { return record != nullptr ? petGrade(record) : 0; }

// The main card is the one on site 0. The type is compared as well, because in the shared skin
// list each hero may have a card there.
Record* CEnhanceMgr::GetMainChooseEnhanceInfo(int type) {
    std::vector<Record*>* list = choiceList(type);
    if (list == nullptr) return nullptr;
    for (Record* r : *list)
        if (r->info.choosedsite() == 0 && r->config->CardType == type) return r;
    return nullptr;
}

// With nothing chosen the null record passes through currentSkillId and gives 0.
int CEnhanceMgr::GetMainChooseId(int type) { return currentSkillId(GetMainChooseEnhanceInfo(type)); }

std::vector<Record*> CEnhanceMgr::GetChooseEnhanceInfos(int type) {
    std::vector<Record*> out;
    std::vector<Record*>* list = choiceList(type);
    if (list == nullptr) return out;
    for (Record* r : *list)
        if (r->info.choosedsite() >= 0 && r->config->CardType == type) out.push_back(r);
    // The type list is in display order, so the chosen cards are put in site order here.
    if (out.size() >= 2) korvo_util::sort(out.begin(), out.end(), sortByChoosedSite);
    return out;
}

std::vector<int> CEnhanceMgr::GetChooseIds(int type) {
    std::vector<int> out;
    // A card without a skill still adds its 0, so positions match those of GetChooseEnhanceInfos.
    for (const Record* r : GetChooseEnhanceInfos(type)) out.push_back(currentSkillId(r));
    return out;
}

// Adds one skill and rate per attached card to `out`, which is not cleared first. A card that is
// on no site adds nothing.
void CEnhanceMgr::GetChooseAttachEffects(const Record* record, std::vector<SkillArgs>& out) {
    if (record == nullptr || record->info.choosedsite() < 0) return;
    const bool trial = record->isEnoughStarCard();
    const EnhanceLevelConfig* own = currentLevel(record);
    const std::vector<int>* ownRates = own != nullptr && own->SkillEntry != nullptr ? &own->SkillEntry->AttachStrength
                                                                                     : nullptr;
    for (const auto& e : record->info.attacheffect()) {
        const Record* s = FindEnhanceInfoByID(clampId(e.uid()));
        if (s == nullptr) continue;
        const EnhanceLevelConfig* sl = currentLevel(s);
        const std::vector<int>* rates = sl != nullptr && sl->SkillEntry != nullptr ? &sl->SkillEntry->AttachStrength
                                                                                   : nullptr;
        const int level = std::min(e.sitelevel(), kMaxSiteLevel);
        const int trialLevel = std::min(e.experlvl(), kMaxSiteLevel);
        int d = level;
        if (rates != nullptr) {
            // Outside a full trial, a site level beyond the attached card's own rate table is left
            // out.
            if (!trial && d > static_cast<int>(rates->size())) continue;
            // A full trial uses the better of the two levels: site level 3 with trial level 10
            // counts as 10.
            if (trial) d = std::max(d, trialLevel);
        } else {
            // An attached card without a rate table counts only during a full trial.
            if (!trial) continue;
            d = std::max(level, trialLevel);
        }
        // Site level 0 has no element: full rate, as for a missing one.
        int rate = 100;
        if (ownRates != nullptr && d >= 1 && static_cast<size_t>(d) <= ownRates->size())
            rate = (*ownRates)[static_cast<size_t>(d - 1)];
        out.push_back({currentSkillId(s), std::min(rate, 100)});
    }
}

int CEnhanceMgr::getCurSelectHeroEnhanceId() {
    // 0 means that the skin list does not exist yet, unlike the default id, which means that no
    // hero choice leads to a main card.
    if (typeLists.size() < kHeroSkinList + 1) return 0;
    for (const Record* r : typeLists[kHeroSkinList]) {
        if (r->info.herosite() < 0) continue;
        // herosite only tells which hero is selected; the id returned is that of the card on site
        // 0 of the same type.
        const Record* m = GetMainChooseEnhanceInfo(r->config->CardType);
        if (m == nullptr) continue;
        return m->config->Id <= 0 ? kDefaultHeroEnhance : m->config->Id;
    }
    return kDefaultHeroEnhance;
}

bool CEnhanceMgr::checkCarryHeroUpdate(int id) {
    // getCurSelectHeroEnhanceId gives 0 in this state, so an id other than 0 counts as a change.
    if (typeLists.size() < kHeroSkinList + 1) return id != 0;
    return id != getCurSelectHeroEnhanceId();
}

int CEnhanceMgr::getCurSelectDiEnhanceId() {
    auto chosen = GetChooseEnhanceInfos(kDiType);
    // The chosen cards are sorted by site, so the front one has the lowest site; -1 means none is
    // chosen.
    return chosen.empty() ? -1 : chosen.front()->config->Id;
}

bool CEnhanceMgr::checkCarryDiUpdate(int id) { return id != getCurSelectDiEnhanceId(); }

// ---------------------------------------------------------------- marks, counts, gates

bool CEnhanceMgr::getEnhanceLockFlag(const Record* record, bool withCost) {
    // Answers one of two questions. For a held card it tells whether the price can be paid, and
    // only when `withCost` is set; for one not held, whether the pieces are complete and the coins
    // suffice.
    if (record == nullptr || record->config == nullptr) return false;
    if (record->hasCard) {
        const EnhanceLevelConfig* l = priceLevel(record);
        if (l == nullptr) return false;
        if (record->info.level() != 0 && record->config->CardType >= kChoiceTypes) return false;
        return withCost && affords(record, l);
    }
    const EnhanceLevelConfig* first = firstLevel(record->config);
    // Composing and the first level are paid together: 200 and 300 coins need at least 501 held.
    // Added in 64 bits so that two large prices cannot overflow.
    const int64_t price = static_cast<int64_t>(record->composeCoin) + (first != nullptr ? first->Costs[2] : 0);
    return progressF(record) >= 100.0f && price < ItemManager::s_pItemManager.getCoinNum();
}

int CEnhanceMgr::getEnhanceNewCount(const std::vector<Record*>* list) {
    if (list == nullptr) return 0;
    // Counts with cost, so held cards are included when their price can be paid.
    return static_cast<int>(std::count_if(list->begin(), list->end(), [](const Record* r) { return getEnhanceLockFlag(r, true); }));
}

std::vector<Record*> CEnhanceMgr::GetOpenEnhanceInfos(int type) {
    std::vector<Record*> out;
    if (auto* list = GetEnhanceInfosByType(type))
        for (Record* r : *list)
            if (r->unlocked()) out.push_back(r);
    return out;
}

int CEnhanceMgr::getHasOwnedPetsCount() const {
    // Counts from records and not from the pet list, so an owned pet that is not open yet is
    // included.
    return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& kv) {
        const Record& r = kv.second;
        return r.config != nullptr && r.config->CardClass == kPetType && r.hasCard && r.info.level() != 0;
    }));
}

bool CEnhanceMgr::workShopCanOpen() const {
    // Compares the fight level, not the player level, and reaching the limit exactly is enough.
    return static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.fightLevel) >= workshopOpenLevel;
}
