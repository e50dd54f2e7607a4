// The filled world's equipment: the pieces a player holds, and a recipe that takes a piece as
// the real tables have them (the sample's recipes take items alone, so no making screen's
// piece slot ever offers a choice).
#include <cstdint>
#include <memory>
#include <set>

#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/equip/EquipRecords.h"
#include "config/item/ItemRecords.h"
#include "data/equip/EquiDataMgr.h"
#include "equip/equip.pb.h"
#include "net/ProtocolMap.h"
#include "testkit/FreshOpenImpl.h"

namespace tresk::testkit {

namespace {

// The ids of the world's own pieces; above every id of the sample's tables.
constexpr uint64_t kFirstPieceId = 8800001;

bool isPiece(const config::item::BaseItemConfig& item) {
    return item.Classification[0] == EquiDataMgr::kEquipMaterialBag;
}

}  // namespace

// A recipe whose main material is a piece of equipment (the first item that is a piece), besides
// the first recipe's items, under an id past the table's last and in the first recipe's tab. It
// makes the first item no recipe makes: the making screen keeps one list of materials per
// product. Made once, as the cards: the filled world keeps it, the plain state never has it.
void FreshOpen::Impl::recipesAsPlayed() {
    using config::equip::EquipProduceConfig;
    using config::item::BaseItemConfig;
    const auto& recipes = zeph::xconf::TableConfigs::getTableConf_internal(EquipProduceConfig::runtime_typeid());
    const auto& items = zeph::xconf::TableConfigs::getTableConf_internal(BaseItemConfig::runtime_typeid());
    if (recipes.empty()) return;
    std::set<int> made;
    for (const auto& [id, conf] : recipes) {
        const auto* r = static_cast<const EquipProduceConfig*>(conf);
        if (r == nullptr) continue;
        if (r->Product != nullptr) made.insert(r->Product->Id);
        for (const auto& m : r->Materials)
            if (m && m->Item != nullptr && isPiece(*m->Item)) return;  // the tables have one already
    }
    const BaseItemConfig* piece = nullptr;
    const BaseItemConfig* product = nullptr;
    for (const auto& [id, conf] : items) {
        const auto* item = static_cast<const BaseItemConfig*>(conf);
        if (item == nullptr || id <= 0) continue;
        if (piece == nullptr && isPiece(*item) && item->EquipConfigId != 0) piece = item;
        if (product == nullptr && made.count(static_cast<int>(id)) == 0) product = item;
    }
    const auto* first = static_cast<const EquipProduceConfig*>(recipes.begin()->second);
    if (piece == nullptr || product == nullptr || first == nullptr) return;
    auto* r = configrows::row<EquipProduceConfig>(recipes.rbegin()->first + 1);
    r->Category = first->Category;
    r->Param3 = first->Param3;
    r->Param6 = first->Param6;
    r->Product = product;
    auto main = std::make_unique<EquipProduceConfig::ProduceMaterial>();
    main->Item = piece;
    main->Count = 1;
    main->AwakeLevel = 0;
    r->Materials.push_back(std::move(main));
    for (const auto& m : first->Materials) {
        if (!m || m->Item == nullptr || isPiece(*m->Item)) continue;
        auto copy = std::make_unique<EquipProduceConfig::ProduceMaterial>();
        copy->Item = m->Item;
        copy->Count = m->Count;
        copy->AwakeLevel = m->AwakeLevel;
        r->Materials.push_back(std::move(copy));
    }
    // The equipment store read the recipes at its start, as on a language's change it reads them again.
    EquiDataMgr::Instance()->initEquipPropertyCfg();
}

// Into the base: of every kind of piece the tables know, one held, at its first level and not
// awakened (the world's draw names kinds no table holds).
void FreshOpen::Impl::fillEquipment() {
    pto::equip::SEquipBackInfo pieces;
    uint64_t next = kFirstPieceId;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::equip::EquipBaseConfig::runtime_typeid())) {
        if (conf == nullptr || id <= 0) continue;
        pto::equip::EquipmentInfo* piece = pieces.add_equipmentinfos();
        piece->set_equipid(next++);
        piece->set_equipconfigid(static_cast<uint32_t>(id));
        piece->set_level(1);
        piece->set_awakelevel(0);
    }
    base.emplace_back(zeph::net::ProtocolMap::idOf<pto::equip::SEquipBackInfo>(), pieces.SerializePartialAsString());
}

}  // namespace tresk::testkit
