/*
 * Holds the player's equipment by piece id, together with lookups built from the equipment tables
 * and the property totals the server sends. init builds the lookups and then registers the
 * handlers; the full list replaces the store, change messages edit it, and both announce the
 * result with EquipBackChange. The compose and make checks work from the current pieces at each
 * call, and the two transform methods leave their text in members for sharing instead of returning
 * it.
 */
#include "data/equip/EquiDataMgr.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cstdio>
#include <set>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/StoreEvents.h"
#include "data/item/ItemManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "util/TextFormatUtil.h"

using zeph::xconf::TableConfigs;

namespace {

template <class T>
const std::map<int, zeph::xconf::IdConf*>& rows() {
    return TableConfigs::getTableConf_internal(T::runtime_typeid());
}

const config::equip::EquipBaseConfig* baseRow(uint32_t configId) {
    // Config ids arrive unsigned; one above INT32_MAX would turn negative in the cast, so it
    // counts as having no row.
    if (configId > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    return TableConfigs::get<config::equip::EquipBaseConfig>(static_cast<int>(configId));
}

// The piece id is 64 bits wide and goes out as decimal text, so no digits are lost.
void fireOpDone(StoreEventSet* LogicEventSystem::*set, uint64_t id) {
    StringArgs args;
    args.text = std::to_string(id);
    data::fireEvent(set, args);
}

void writeAffixes(rapidjson::Writer<rapidjson::StringBuffer>& w, const char* key,
                  const google::protobuf::RepeatedPtrField<pto::equip::EquipmentInfo_AffixInfo>& list) {
    w.Key(key);
    w.StartArray();
    for (const auto& a : list) {
        w.StartObject();
        w.Key("affix");
        w.Uint(a.affixprotype());
        w.Key("value");
        w.Uint(a.affixvalue());
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

EquiDataMgr* EquiDataMgr::s_pInstance = nullptr;

EquiDataMgr* EquiDataMgr::Instance() {
    // Made on first use. After destroyInstance the next call makes a new, empty manager, which
    // needs init again before it has lookups or handlers.
    if (s_pInstance == nullptr) s_pInstance = new EquiDataMgr();
    return s_pInstance;
}

void EquiDataMgr::destroyInstance() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

EquiDataMgr::~EquiDataMgr() { unregisterHandlers(); }

void EquiDataMgr::init() {
    initEquipPropertyCfg();
    // Drops what an earlier init registered, so that a message is not handled twice.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &EquiDataMgr::processSEquipBackChange));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &EquiDataMgr::processSEquipBackInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &EquiDataMgr::processSEquipProInfo));
}

void EquiDataMgr::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void EquiDataMgr::clear() {
    m_equipments.clear();
    // Nothing of this account's pieces or totals may show for the next one.
    m_equipBefore.reset();
    m_propertyValues.clear();
    m_shareEquipInfo.clear();
    m_shareEquipChatMsg.clear();
    // An open equipment window redraws from the emptied list instead of this account's pieces.
    data::fireEvent(&LogicEventSystem::EquipBackChange);
}

void EquiDataMgr::initEquipPropertyCfg() {
    m_propertyConfigs.clear();
    m_affixMaxima.clear();
    m_makingMaterials.clear();
    m_recipeTargets.clear();
    for (const auto& [id, rec] : rows<config::equip::EquipPropertyConfig>()) {
        const auto* r = static_cast<const config::equip::EquipPropertyConfig*>(rec);
        m_propertyConfigs.emplace(r->PropertyType, r);
    }
    for (const auto& [id, rec] : rows<config::equip::EquipGenAffixConfig>()) {
        // In each affix cell Values[0] is the property type and Values[2] the maximum kept for it;
        // Values[1] is not used here.
        for (const auto& cell : static_cast<const config::equip::EquipGenAffixConfig*>(rec)->Affixes)
            if (cell) m_affixMaxima.emplace(cell->Values[0], cell->Values[2]);
    }
    for (const auto& [id, rec] : rows<config::equip::EquipProduceConfig>()) {
        const auto* r = static_cast<const config::equip::EquipProduceConfig*>(rec);
        // A recipe without a product is filed under 0, which is also what getTargetEquipIdByCfgUid
        // gives for an unknown recipe. Going through uint32_t keeps a negative id within 32 bits
        // instead of filling the upper half with ones.
        const uint64_t target = r->Product != nullptr ? static_cast<uint64_t>(static_cast<uint32_t>(r->Product->Id)) : 0;
        m_recipeTargets.emplace(static_cast<uint64_t>(static_cast<uint32_t>(id)), target);
        std::vector<const Material*> cells;
        // These are plain pointers to cells the table owns, so they hold only as long as its rows
        // stay loaded. Null cells are kept here and skipped later in materialsCovered.
        for (const auto& m : r->Materials) cells.push_back(m.get());
        m_makingMaterials.emplace(target, std::move(cells));
    }
}

const pto::equip::EquipmentInfo* EquiDataMgr::getEquipInfoById(uint64_t id) const {
    auto it = m_equipments.find(id);
    return it != m_equipments.end() ? &it->second : nullptr;
}

const config::equip::EquipPropertyConfig* EquiDataMgr::getEquipAffixProCfgByType(SettingType type) const {
    auto it = m_propertyConfigs.find(type);
    return it != m_propertyConfigs.end() ? it->second : nullptr;
}

int EquiDataMgr::getEquipGenAffixMaxVlaueByType(SettingType type) const {
    auto it = m_affixMaxima.find(type);
    return it != m_affixMaxima.end() ? it->second : 0;
}

int EquiDataMgr::getPropertyValueByType(SettingType type) const {
    auto it = m_propertyValues.find(type);
    return it != m_propertyValues.end() ? it->second : 0;
}

std::string EquiDataMgr::getValueStrByAffix(SettingType type, double value) const {
    const auto* cfg = getEquipAffixProCfgByType(type);
    if (cfg == nullptr) return {};
    // A rule without a divisor shows the value as it is, not inf or nan.
    double divisor = cfg->Divisor;
    if (divisor == 0.0) {
        engine::log("EquiDataMgr: property rule %d has a divisor of 0; its value is shown undivided", cfg->Id);
        divisor = 1.0;
    }
    // With a Divisor of 1000, a value of 125 is shown as 12.5 under a percent rule and as 0.1
    // under a plain one.
    const double shown = cfg->IsPercent ? value * 100.0 / divisor : value / divisor;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", shown);
    if (!cfg->IsPercent) return buf;
    return TextFormatUtil::getSingleton()->formatText(TextConfigLoader::s_pInstance.getTextByID(kPercentText),
                                                      std::string(buf));
}

bool EquiDataMgr::getCanCompose() const {
    std::map<EquipMultipleType, int> groups;
    for (const auto& [id, piece] : m_equipments) {
        const auto* row = baseRow(piece.equipconfigid());
        if (row == nullptr) continue;
        // Pieces count together when Classification entries 0, 1 and 4 agree; the last of them is
        // the quality tested below.
        const EquipMultipleType key(row->Classification[0], row->Classification[1], row->Classification[4]);
        auto [it, added] = groups.emplace(key, 1);
        if (added) continue;
        // The count grows by one, so equality catches the moment a group becomes full: with
        // m_composeCount at 3, the third matching piece answers true. A group of quality above 4
        // does not count.
        if (++it->second == m_composeCount && key.quality <= 4) return true;
    }
    return false;
}

bool EquiDataMgr::materialsCovered(const std::vector<const Material*>& cells) const {
    // A piece serves one cell only: two cells asking for the same equipment need two pieces in the
    // store.
    std::set<uint64_t> used;
    for (const Material* cell : cells) {
        if (cell == nullptr) continue;
        const auto* item = cell->Item;
        if (item != nullptr && item->Classification[0] == kEquipMaterialBag) {
            bool found = false;
            for (const auto& [id, piece] : m_equipments) {
                if (used.count(id) != 0) continue;
                if (static_cast<int64_t>(piece.equipconfigid()) != item->EquipConfigId) continue;
                // The awake level is a minimum: a cell asking for 2 accepts a piece at 3.
                if (static_cast<int64_t>(piece.awakelevel()) < cell->AwakeLevel) continue;
                used.insert(id);
                found = true;
                break;
            }
            if (!found) return false;
        } else {
            // An item that cannot be resolved counts as none held, so a cell that asks for 1 or
            // more of it fails.
            const int owned = item != nullptr ? ItemManager::s_pItemManager.getItemNum(item->Id) : 0;
            if (owned < cell->Count) return false;
        }
    }
    return true;
}

bool EquiDataMgr::getCanMake() const {
    // One covered recipe is enough. Each is checked on its own against the whole store, so a true
    // answer does not mean that two recipes can be made.
    for (const auto& [target, cells] : m_makingMaterials)
        if (materialsCovered(cells)) return true;
    return false;
}

const std::vector<const EquiDataMgr::Material*>* EquiDataMgr::getMakingMaterialById(uint64_t targetItemId) const {
    auto it = m_makingMaterials.find(targetItemId);
    return it != m_makingMaterials.end() ? &it->second : nullptr;
}

uint64_t EquiDataMgr::getTargetEquipIdByCfgUid(uint64_t recipeId) const {
    auto it = m_recipeTargets.find(recipeId);
    return it != m_recipeTargets.end() ? it->second : 0;
}

void EquiDataMgr::transformEquipInfoToString(uint64_t id) {
    const auto* piece = getEquipInfoById(id);
    if (piece == nullptr) {
        m_shareEquipInfo.clear();
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("equipId");
    w.Uint64(piece->equipid());
    // Optional fields are written only when the record has them, so a reader must accept the
    // object without level or awakeLevel.
    if (piece->has_level()) {
        w.Key("level");
        w.Uint(piece->level());
    }
    w.Key("equipCfg");
    w.Int(static_cast<int32_t>(piece->equipconfigid()));
    if (piece->has_awakelevel()) {
        w.Key("awakeLevel");
        w.Uint(piece->awakelevel());
    }
    writeAffixes(w, "genaffixlist", piece->genaffixlist());
    writeAffixes(w, "upgradeaffixdlist", piece->upgradeaffixdlist());
    w.EndObject();
    m_shareEquipInfo = buffer.GetString();
}

void EquiDataMgr::transformEquipInfoToChatMsg(uint64_t id) {
    const auto* piece = getEquipInfoById(id);
    if (piece == nullptr) return;
    const auto* row = baseRow(piece->equipconfigid());
    if (row == nullptr) return;
    // Classification[4] of 6 and above takes the top quality text, 5 and below the usual one.
    const int textId = row->Classification[4] < 6 ? kShareText : kShareTextTopQuality;
    m_shareEquipChatMsg = TextFormatUtil::getSingleton()->formatText(
        TextConfigLoader::s_pInstance.getTextByID(textId), row->Name, static_cast<uint64_t>(piece->level()));
}

void EquiDataMgr::processSEquipBackInfo(const pto::equip::SEquipBackInfo& message) {
    m_equipments.clear();
    for (const auto& piece : message.equipmentinfos()) m_equipments[piece.equipid()] = piece;
    // The whole list again (a reconnect's sync): an open equipment window draws it.
    data::fireEvent(&LogicEventSystem::EquipBackChange);
}

void EquiDataMgr::processSEquipBackChange(const pto::equip::SEquipBackChange& message) {
    for (const auto& change : message.changeequipments()) {
        switch (change.changetype()) {
        case pto::equip::ChangeEquipmentType_2: m_equipments.erase(change.equipid()); break;
        case pto::equip::ChangeEquipmentType_1:
        case pto::equip::ChangeEquipmentType_3: {
            const pto::equip::EquipmentInfo& piece = change.equipmentinfos();
            const uint64_t id = piece.equipid();
            if (message.has_optype()) {
                // The copy must be taken before the store is overwritten below, as old points into
                // that entry. A piece that was not held leaves m_equipBefore null, and with
                // several pieces in a message each replaces the copy of the one before.
                m_equipBefore.reset();
                if (const auto* old = getEquipInfoById(id)) m_equipBefore = std::make_unique<pto::equip::EquipmentInfo>(*old);
            }
            m_equipments[id] = piece;
            // The piece is stored first and announced after, so a listener to these events finds
            // the new state under the id. Without an operation type the change gets no event of
            // its own.
            if (!message.has_optype()) break;
            switch (message.optype()) {
            case pto::equip::OperationEquipType_3: fireOpDone(&LogicEventSystem::EquipLevelUp, id); break;
            case pto::equip::OperationEquipType_4: fireOpDone(&LogicEventSystem::EquipComposeSuccess, id); break;
            case pto::equip::OperationEquipType_5: fireOpDone(&LogicEventSystem::EquipEnhance, id); break;
            case pto::equip::OperationEquipType_6: fireOpDone(&LogicEventSystem::EquipMaking, id); break;
            default: break;
            }
            break;
        }
        default: break;
        }
    }
    // Fired once after all changes are in, so a listener does not see a half-applied message.
    data::fireEvent(&LogicEventSystem::EquipBackChange);
}

void EquiDataMgr::processSEquipProInfo(const pto::equip::SEquipProInfo& message) {
    // The message replaces all totals; a type it does not name reads as 0 from then on.
    m_propertyValues.clear();
    for (const auto& p : message.proinfos())
        m_propertyValues.emplace(static_cast<SettingType>(p.protype()), static_cast<int>(p.provalue()));
    data::fireEvent(&LogicEventSystem::EquipProInfoChange);
}
