/*
 * Builds the battle grid. A scene record or an editor level settles the block size and block
 * counts, then units are placed block by block: specified objects first, random ones in the blocks
 * still unflagged. Both kinds end in SetBattleSceneData, which keeps the unit lists sorted by
 * layer and cell, while blockFlags marks the blocks in use. The random choices made here come from
 * RandNum, so changing the number or order of draws changes the map and whatever is drawn after
 * it. The conversions between cells and world positions rest on the background size, which is
 * loaded last.
 */
#include "battle/model/CBattleSceneManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "mapinfo/GroundMapHeader.h"
#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/model/KorvoMathUtils.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "events/LogicLog.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/SaturatingCast.h"

using zeph::xconf::TableConfigs;
using korvo_util::saturatingToInt;

namespace {
// Created by the first Instance() call. After destroyInstance() the next call builds a new object,
// which reads the scene weights from the tables again; pointers taken earlier are then dangling.
CBattleSceneManager* g_instance = nullptr;

// Fallback records for InitSceneWithId: the first serves map type 7, the second every other type.
constexpr int kPveDefaultScene = 10000090;
constexpr int kDefaultScene = 20000090;
// Rows of EnumTypeParamConfig that turn an editor level's choice indexes into texts, which are
// then parsed as numbers.
constexpr int kGroundEnum = 100040382;
constexpr int kBgmEnum = 100030382;
constexpr int kMushroomEnum = 100050382;
// Workshop counts and rates above this are not numbers a map can mean; they are refused
// before any arithmetic on them can wrap.
constexpr uint32_t kMaxWorkshopCount = 1000000;

// The generator's upper bound is exclusive, hence the added one. INT_MAX is passed unchanged
// because adding one to it would overflow.
int drawIn(int lo, int hiInclusive) {
    int v = 0;
    const int hi = hiInclusive == INT_MAX ? INT_MAX : hiInclusive + 1;
    RandNum::Instance().__NextInt(0, lo, hi, &v);
    return v;
}

int drawBelow(int n) {
    int v = 0;
    RandNum::Instance().__NextInt(0, 0, n, &v);
    return v;
}

// Takes a percentage of n and rounds halves up: pct(7, 50) is 3.5 + 0.5, so 4.
int pct(int n, int percent) {
    return saturatingToInt(static_cast<float>(n) * (static_cast<float>(percent) / 100.0f) + 0.5f);
}

// Skips leading white space, takes one optional sign and stops at the first character that is not
// a digit. Text without digits gives 0, which SetMushroomPlans relies on to drop empty pieces.
int atoiText(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long v = 0;
    // Capping at 2^31 on each step keeps the product far from the 64-bit limit however long the
    // text is. The cap is one above INT_MAX so that a negated value can still reach INT_MIN.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<long long>(v * 10 + (s[i] - '0'), 1LL << 31);
    v = neg ? -v : v;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The value text of an enum parameter's entry, or none.
const std::string* enumText(int enumId, int index) {
    // The index comes from level data, so a missing row, an index out of range and an empty entry
    // all give null. The pointer returned points into the config record and is not a copy.
    const auto* row = TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(enumId);
    if (!row || index < 0 || index >= static_cast<int>(row->Choices.size()) || !row->Choices[index]) return nullptr;
    return &row->Choices[static_cast<std::size_t>(index)]->Value;
}

int battleMapType() {
    const BattleManager* bm = BattleManager::ConstInstance();
    // Without a battle manager the type is 101, which leads InitSceneWithId to the ordinary
    // default scene.
    return bm ? bm->getMapInfo().GetMapType() : 101;
}

// A workshop unit list built from entity entries, with the camp parameter applied.
CBattleSceneManager::UnitList workshopUnits(const google::protobuf::RepeatedPtrField<pto::mapeditor::MapEditor_EntityInfo>& list,
                                            bool withExtra, const char* where) {
    // Entities without a config record are logged and left out while the rest of the list is kept,
    // so the result can be shorter than the input or empty.
    CBattleSceneManager::UnitList units;
    for (const auto& e : list) {
        const int id = static_cast<int>(static_cast<uint32_t>(e.id()));
        const auto* rec = TableConfigs::get<config::mapeditor::MapEditorEntityConfig>(id);
        if (!rec) {
            LogicLogInterface::Log("CBattleSceneManager::%s can not find entity config: %d", where, id);
            continue;
        }
        CBattleSceneManager::SUnitData u;
        // The unit carries the EntityId from the record, not the editor's own id, because
        // SetBattleSceneData looks it up in another table.
        u.entityId = rec->EntityId;
        u.level = 1;
        u.camp = CBattleSceneManager::kDefaultCamp;
        if (withExtra && e.has_attrilist()) {
            // One const copy of the attributes is shared by the unit's copies, so it outlives the
            // level message and no holder can change it for the others. The camp is read from it
            // as well: if several parameters match, the last one wins.
            u.extra = std::make_shared<const pto::mapeditor::DataInfo>(e.attrilist());
            for (const auto& p : e.attrilist().paramlist())
                if (p.id() == static_cast<uint64_t>(CBattleSceneManager::kCampParamId) && p.type() == 1)
                    u.camp = LogicWorkshopMgr::GetIntEnumValue(p);
        }
        units.push_back(std::move(u));
    }
    return units;
}
}  // namespace

CBattleSceneManager* CBattleSceneManager::Instance() {
    if (!g_instance) g_instance = new CBattleSceneManager();
    return g_instance;
}

void CBattleSceneManager::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// Each of the three pools maps scene id to weight, with the pool's total under key 0. Two scenes
// of weight 30 and 70 give a total of 100, which RandomMapUid uses as the range of its draw.
CBattleSceneManager::CBattleSceneManager() : weightsByType(3) {
    int totals[3] = {0, 0, 0};
    for (const auto& [id, conf] : TableConfigs::getTableConf_internal(config::map::SceneInitConfig::runtime_typeid())) {
        const auto* rec = static_cast<const config::map::SceneInitConfig*>(conf);
        if (rec->MapPool >= 1 && rec->MapPool <= 3) {
            weightsByType[static_cast<std::size_t>(rec->MapPool - 1)][id] = rec->Weight;
            // Adding as unsigned makes an excessive total wrap instead of being a signed overflow,
            // which is undefined.
            totals[rec->MapPool - 1] = static_cast<int>(static_cast<uint32_t>(totals[rec->MapPool - 1]) + static_cast<uint32_t>(rec->Weight));
        }
    }
    // Written after the loop so that the total is what ends up under key 0, whatever ids the table
    // holds.
    for (int t = 0; t < 3; ++t) weightsByType[static_cast<std::size_t>(t)][0] = totals[t];
}

CBattleSceneManager::~CBattleSceneManager() {
    ClearBattleSceneData();
    ClearAreaList();
    blockFlags.clear();
}

// InitSceneWithId fills in just those sizes and names that are still zero or empty, so values left
// here carry over into the next scene. Placed units, block flags and areas are not touched.
void CBattleSceneManager::resetSizes() {
    blockSize = blockNumX = blockNumY = unitNumX = unitNumY = 0;
    groundMap.clear();
    borderSheet.clear();
    borderFramePrefix.clear();
    mushroomPlans.clear();
    bgmList.clear();
    sceneConfig = nullptr;
}

bool CBattleSceneManager::sizesValid() const {
    // The products are taken in 64 bits so that huge sizes cannot wrap past the check. The signs
    // are tested separately, since two negative factors give a positive product.
    const int64_t ux = static_cast<int64_t>(blockSize) * blockNumX;
    const int64_t uy = static_cast<int64_t>(blockSize) * blockNumY;
    // More than kFlagKeyFactor blocks across would make flag keys collide: column kFlagKeyFactor
    // of row 0 has the same key as column 0 of row 1.
    if (blockSize < 1 || blockNumX < 1 || blockNumY < 1 || blockNumX > kFlagKeyFactor || ux > kMaxCells || uy > kMaxCells) {
        engine::log("battle scene: map of %d x %d blocks of %d cells is beyond %d x %d cells or %d blocks across; refused",
                    blockNumX, blockNumY, blockSize, kMaxCells, kMaxCells, kFlagKeyFactor);
        return false;
    }
    return true;
}

// The fixed scene takes precedence, then a non-empty list of kind 2, then the weighted pool for
// the type. On failure the old units, areas and flags are already gone.
bool CBattleSceneManager::InitBattleScene(const SParseValueInfo* uids, int type, bool fixed) {
    blockFlags.clear();
    ClearBattleSceneData();
    ClearAreaList();
    fixedScene = fixed;
    int id;
    if (fixed)
        id = kFixedScene;
    else if (uids && uids->kind == 2 && uids->array && !uids->array->empty())
        id = RandomMapUid(uids);
    else
        id = RandomMapUid(type);
    // InitSceneWithId would replace an unknown id with a default scene, so this lookup is what
    // makes a failed draw (-1) or a bad list entry refuse the battle.
    const auto* record = TableConfigs::get<config::map::SceneInitConfig>(id);
    if (!record) {
        engine::log("battle scene: scene id %d names no scene record; battle refused", id);
        return false;
    }
    // Sizes must be settled first, because InitMapBlock turns percentages and shares into blocks
    // and cells with them.
    if (!InitSceneWithId(id)) return false;
    InitMapBlock(record);
    bgmList = record->Tracks;
    loadBackgroundSize();
    return true;
}

bool CBattleSceneManager::InitBattleScene(const pto::mapeditor::MapEditorLevelData& level) {
    blockFlags.clear();
    ClearBattleSceneData();
    ClearAreaList();
    // An editor level is never the practice scene, whatever was built before it.
    fixedScene = false;
    // The level stores an index into an enum row; the text found there is parsed as the id of the
    // real record. If a step finds nothing, the ground fields are left as they were.
    const int gab = static_cast<int>(level.gabconfig());
    if (const std::string* t = enumText(kGroundEnum, gab)) {
        if (const auto* g = TableConfigs::get<config::mapeditor::GroundAndBorderConfig>(atoiText(*t))) {
            groundMap = g->TileMap;
            borderSheet = g->BorderPlist;
            borderFramePrefix = g->BorderFramePrefix;
        }
    }
    if (const std::string* t = enumText(kBgmEnum, static_cast<int>(level.bgmconfig()))) {
        if (const auto* b = TableConfigs::get<config::mapeditor::BGMConfig>(atoiText(*t))) bgmList = b->Tracks;
    }
    // Tested before the casts: a value above INT_MAX would turn negative, and InitSceneWithId
    // would take it for a size not chosen and draw one. Zero passes here and does get a drawn
    // size.
    if (level.blocknumx() > static_cast<uint32_t>(kMaxCells) || level.blocknumy() > static_cast<uint32_t>(kMaxCells) ||
        level.blocksize() > static_cast<uint32_t>(kMaxCells)) {
        engine::log("battle scene: workshop map of %u x %u blocks of %u cells is beyond the model; refused",
                    level.blocknumx(), level.blocknumy(), level.blocksize());
        return false;
    }
    blockNumX = static_cast<int>(level.blocknumx());
    blockNumY = static_cast<int>(level.blocknumy());
    blockSize = static_cast<int>(level.blocksize());
    // If no entry of the level resolves, the list stays empty and InitSceneWithId takes the plans
    // of the scene record.
    mushroomPlans.clear();
    for (uint32_t m : level.mushrooms())
        if (const std::string* t = enumText(kMushroomEnum, static_cast<int>(std::min<uint32_t>(m, INT_MAX))))
            mushroomPlans.push_back(atoiText(*t));
    // Id 0 leads to the default record unless the table itself has a record 0.
    if (!InitSceneWithId(0)) return false;
    InitMapBlock(&level);
    loadBackgroundSize();
    return true;
}

bool CBattleSceneManager::InitSceneWithId(int id) {
    sceneConfig = TableConfigs::get<config::map::SceneInitConfig>(id);
    if (!sceneConfig)
        sceneConfig = TableConfigs::get<config::map::SceneInitConfig>(battleMapType() == 7 ? kPveDefaultScene : kDefaultScene);
    if (!sceneConfig) {
        engine::log("battle scene: neither scene %d nor the default scene record exists; refused", id);
        return false;
    }
    const auto& s = *sceneConfig;
    // A size is drawn when it is not yet set, so a level that gives all three uses no random
    // numbers here. The order is part of the result: block size, blocks across, blocks down.
    if (blockSize < 1) blockSize = drawIn(s.BlockSizeMin, s.BlockSizeMax);
    if (blockNumX < 1) blockNumX = drawIn(s.BlocksAcrossMin, s.BlocksAcrossMax);
    if (blockNumY < 1) blockNumY = drawIn(s.BlocksDownMin, s.BlocksDownMax);
    if (!sizesValid()) {
        // With zero units in both directions SetBattleSceneData rejects every cell, so nothing can
        // be placed on a refused map.
        unitNumX = unitNumY = 0;
        return false;
    }
    unitNumX = blockSize * blockNumX;
    unitNumY = blockSize * blockNumY;
    if (groundMap.empty()) groundMap = s.TileMap;
    if (borderSheet.empty()) borderSheet = s.BorderPlist;
    if (borderFramePrefix.empty()) borderFramePrefix = s.BorderFramePrefix;
    if (mushroomPlans.empty()) SetMushroomPlans(s.MushroomPlans);
    return true;
}

// Splits at '&' and keeps the positive numbers: "3&0&&5" gives 3 and 5. The last piece has no '&'
// after it and is handled before the loop ends.
void CBattleSceneManager::SetMushroomPlans(const std::string& text) {
    mushroomPlans.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t amp = text.find('&', start);
        const int v = atoiText(text.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
        if (v > 0) mushroomPlans.push_back(v);
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
}

int CBattleSceneManager::RandomMapUid(int type) {
    // Types outside 1..3 use the first pool.
    const std::map<int, int>& m = weightsByType[static_cast<std::size_t>((type >= 1 && type <= 3) ? type - 1 : 0)];
    auto totalIt = m.find(0);
    // The draw is walked down by the weights in id order. With weights 30 and 70, a draw of 29
    // picks the first scene and 30 leaves 0, which is not negative, so the second is picked. An
    // empty pool falls through to -1.
    int r = drawBelow(totalIt == m.end() ? 0 : totalIt->second);
    for (const auto& [id, w] : m) {
        if (id == 0) continue;
        r -= w;
        if (r < 0) return id;
    }
    return -1;
}

int CBattleSceneManager::RandomMapUid(const SParseValueInfo* uids) {
    if (!uids || !uids->array || uids->array->empty()) return -1;
    std::vector<int> weights;
    int total = 0;
    // Weights are kept by list position, so an id listed twice counts with double weight and the
    // chosen position maps straight back to its id.
    for (int id : *uids->array) {
        const auto* rec = TableConfigs::get<config::map::SceneInitConfig>(id);
        const int w = rec ? rec->Weight : 0;  // a missing record keeps its place with no weight
        if (!rec) engine::log("battle scene: listed scene %d names no scene record", id);
        weights.push_back(w);
        total = static_cast<int>(static_cast<uint32_t>(total) + static_cast<uint32_t>(w));
    }
    int r = drawBelow(total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        r -= weights[i];
        if (r < 0) return (*uids->array)[i];
    }
    return -1;
}

void CBattleSceneManager::InitMapBlock(const config::map::SceneInitConfig* record) {
    if (!record) return;
    std::vector<int> randomIds;
    int specified = 0;
    for (int id : record->Layouts) {
        // Layout ids ending in 2 belong to the specified table and are placed at once; the others
        // wait, because the random pass must see the flags of the specified blocks.
        if (id % 10 == 2) {
            InitSpecifiedBlock(id);
            ++specified;
        } else {
            randomIds.push_back(id);
        }
    }
    // A map of 4 x 3 blocks with two specified layouts leaves 10 for the random pass. The count is
    // of layouts, not of flagged blocks.
    InitRandomBlock(&randomIds, blockNumX * blockNumY - specified);
}

void CBattleSceneManager::InitMapBlock(const pto::mapeditor::MapEditorLevelData* level) {
    if (!level) return;
    for (const auto& s : level->specifiedobjectlist()) InitSpecifiedBlock(s);
    // Without random objects the random pass is left out altogether, along with its shuffle draws.
    // The overload for scene records runs it even with an empty list.
    if (level->randomobjectlist_size() > 0) {
        const std::vector<pto::mapeditor::MapEditor_RandomObject> list(level->randomobjectlist().begin(),
                                                                       level->randomobjectlist().end());
        InitRandomBlock(&list, blockNumX * blockNumY - level->specifiedobjectlist_size());
    }
    // Areas are copied, so they do not depend on the level message after this call.
    for (const auto& a : level->arealist()) areas.push_back(std::make_unique<pto::mapeditor::MapEditor_AreaInfo>(a));
}

void CBattleSceneManager::InitSpecifiedBlock(int layoutId) {
    const auto* rec = TableConfigs::get<config::map::SceneLayoutSchemeSpecified>(layoutId);
    if (!rec) {
        engine::log("battle scene: layout %d names no specified layout record; skipped", layoutId);
        return;
    }
    SSpecifiedObject obj;
    // Positions are percentages of the map and of the block. 100 percent gives blockNumX itself,
    // one past the last block, and such an object is dropped by the range check in the
    // SSpecifiedObject overload.
    obj.blockX = pct(blockNumX, rec->BlockX);
    obj.blockY = pct(blockNumY, rec->BlockY);
    obj.unitX = pct(blockSize, rec->CellX);
    obj.unitY = pct(blockSize, rec->CellY);
    // A layout without an entity gets id 0, and its block is flagged whether or not that id can be
    // placed.
    obj.units.push_back(SUnitData{rec->Entity ? rec->Entity->Id : 0, rec->Level, kDefaultCamp, nullptr});
    InitSpecifiedBlock(obj);
}

void CBattleSceneManager::InitSpecifiedBlock(const pto::mapeditor::MapEditor_SpecifiedObject& o) {
    SSpecifiedObject obj;
    // Values that do not fit an int become -1, which the range check then drops.
    auto coord = [](uint32_t v) { return v > static_cast<uint32_t>(INT_MAX) ? -1 : static_cast<int>(v); };
    obj.blockX = coord(o.blockposx());
    obj.blockY = coord(o.blockposy());
    obj.unitX = coord(o.unitposx());
    obj.unitY = coord(o.unitposy());
    obj.units = workshopUnits(o.entitylist(), true, "InitSpecifiedBlock");
    InitSpecifiedBlock(obj);
}

void CBattleSceneManager::InitSpecifiedBlock(const SSpecifiedObject& o) {
    if (o.blockX < 0 || o.blockX >= blockNumX || o.blockY < 0 || o.blockY >= blockNumY || o.unitX < 0 ||
        o.unitX >= blockSize || o.unitY < 0 || o.unitY >= blockSize)
        return;
    // Flagged before any unit is placed and whatever comes of that, so an object with no usable
    // units still keeps random units out of its block.
    SetMapFlag(o.blockX, o.blockY, true);
    // Block 2 of size 10 with unit cell 3 gives map cell 23. The units of one object share that
    // cell.
    for (const SUnitData& u : o.units) SetBattleSceneData(o.unitX + o.blockX * blockSize, o.unitY + o.blockY * blockSize, u);
}

void CBattleSceneManager::InitRandomBlock(const std::vector<int>* layoutIds, int freeBlocks) {
    std::vector<SRandomObject> objects;
    if (layoutIds) {
        for (int id : *layoutIds) {
            const auto* rec = TableConfigs::get<config::map::SceneLayoutSchemeRandom>(id);
            if (!rec) {
                engine::log("battle scene: layout %d names no random layout record; skipped", id);
                continue;
            }
            SRandomObject o{rec->ShareMin, rec->ShareMax, rec->CountMin, rec->CountMax, {}};
            o.units.push_back(SUnitData{rec->Entity ? rec->Entity->Id : 0, rec->Level, kDefaultCamp, nullptr});
            objects.push_back(std::move(o));
        }
    }
    InitRandomBlock(&objects, freeBlocks);
}

void CBattleSceneManager::InitRandomBlock(const std::vector<pto::mapeditor::MapEditor_RandomObject>* list, int freeBlocks) {
    std::vector<SRandomObject> objects;
    if (list) {
        for (const auto& r : *list) {
            if (r.minblockrate() > kMaxWorkshopCount || r.maxblockrate() > kMaxWorkshopCount ||
                r.minunitnum() > kMaxWorkshopCount || r.maxunitnum() > kMaxWorkshopCount) {
                engine::log("battle scene: random object with rates %u..%u and counts %u..%u is beyond the model; skipped",
                            r.minblockrate(), r.maxblockrate(), r.minunitnum(), r.maxunitnum());
                continue;
            }
            SRandomObject o{static_cast<int>(r.minblockrate()), static_cast<int>(r.maxblockrate()),
                            static_cast<int>(r.minunitnum()), static_cast<int>(r.maxunitnum()), {}};
            // Random objects do not carry entity attributes, so their units stay in the default
            // camp.
            o.units = workshopUnits(r.entitylist(), false, "InitRandomBlock");
            objects.push_back(std::move(o));
        }
    }
    InitRandomBlock(&objects, freeBlocks);
}

void CBattleSceneManager::InitRandomBlock(const std::vector<SRandomObject>* objects, int freeBlocks) {
    // Static because the block list below holds pointers; an entry pointing here stands for an
    // empty block.
    static const SRandomObject kEmpty{};
    std::vector<int> rates;
    uint32_t total = 0;
    for (const SRandomObject& o : *objects) {
        // One share is drawn per object, in list order, before any block is handed out.
        const int r = drawIn(o.minBlockRate, o.maxBlockRate);
        rates.push_back(r);
        total += static_cast<uint32_t>(r);
    }
    const int totalRate = static_cast<int>(total);
    // Shares adding up to less than 100 are percentages and the rest stays empty: 30 and 20 over
    // 20 free blocks give 6 and 4 blocks and 10 empty ones. From 100 up they are relative: 150 and
    // 50 give 15 and 5.
    const float f = totalRate < 100 ? 100.0f : static_cast<float>(totalRate);
    // Rounding lets the copies pass freeBlocks by at most one per object; rates that do more
    // (negative ones from a hand-made table) are cut there.
    const std::size_t cap = static_cast<std::size_t>(std::max(freeBlocks, 0)) + objects->size();
    std::vector<const SRandomObject*> blocks;
    bool cut = false;
    for (std::size_t i = 0; i < objects->size(); ++i) {
        // Each object rounds by itself: two equal shares of 50 over 3 free blocks give 2 each, so
        // 4 entries for 3 blocks. After the shuffle the surplus entry is whichever comes last.
        const int n = saturatingToInt(static_cast<float>(freeBlocks) * (static_cast<float>(rates[i]) / f) + 0.5f);
        for (int k = 0; k < n; ++k) {
            if (blocks.size() >= cap) {
                cut = true;
                break;
            }
            blocks.push_back(&(*objects)[i]);
        }
    }
    if (cut) engine::log("battle scene: random layout shares give more than %zu blocks; cut", cap);
    while (static_cast<int>(blocks.size()) < freeBlocks) blocks.push_back(&kEmpty);
    const int m = static_cast<int>(blocks.size());
    // Each entry is swapped with one drawn from the whole list, possibly itself, which costs one
    // draw per entry.
    for (int j = 0; j < m; ++j) {
        const int k = drawBelow(m);
        KorvoMathUtils::swap(blocks[static_cast<std::size_t>(j)], blocks[static_cast<std::size_t>(k)]);
    }
    std::size_t next = 0;
    for (int by = 0; by < blockNumY; ++by) {
        for (int bx = 0; bx < blockNumX; ++bx) {
            // A flagged block is passed over without using up an entry.
            if (GetMapFlag(bx, by)) continue;
            // Entries can run out before blocks do, for example when two specified objects share a
            // block; the remaining blocks stay empty.
            if (next >= blocks.size()) return;
            const SRandomObject* e = blocks[next++];
            // An entry without units uses up its block but makes no draws and leaves it unflagged.
            if (!e->units.empty()) InitRandomUnitInRandomBlock(*e, bx, by);
        }
    }
}

void CBattleSceneManager::InitRandomUnitInRandomBlock(const SRandomObject& obj, int bx, int by) {
    if (GetMapFlag(bx, by)) return;
    // Drawn before the fit is checked, so a block refused below has still used one random number.
    const int n = drawIn(obj.minUnitNum, obj.maxUnitNum);
    const int s = blockSize;
    const int cellsInBlock = s * s;  // at most 200 x 200: sizes are checked when chosen
    if (n > cellsInBlock) {
        engine::log("battle scene: %d units do not fit a block of %d cells; block (%d, %d) left empty", n, cellsInBlock, bx, by);
        return;
    }
    // Shuffling all cell numbers and taking the first n gives n different cells, so no cell is
    // picked twice. The shuffle costs one draw per cell of the block, however small n is.
    std::vector<int> order(static_cast<std::size_t>(cellsInBlock));
    for (int i = 0; i < cellsInBlock; ++i) order[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < cellsInBlock; ++i) {
        const int k = drawBelow(cellsInBlock);
        KorvoMathUtils::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < n; ++i) {
        const int c = order[static_cast<std::size_t>(i)];
        // Cell number 23 in a block of size 10 is column 3, row 2; in block (2, 1) that is map
        // cell (23, 12). Each chosen cell receives the object's whole unit list.
        for (const SUnitData& u : obj.units) SetBattleSceneData(c % s + s * bx, c / s + s * by, u);
    }
    SetMapFlag(bx, by, true);
}

// Cells off the map and entities without a record are dropped silently, a layer out of range with
// a log line. Units on the same layer and cell are appended in the order of placement, duplicates
// included.
void CBattleSceneManager::SetBattleSceneData(int x, int y, const SUnitData& unit) {
    if (x < 0 || y < 0 || x >= unitNumX || y >= unitNumY || x >= kMaxCells || y >= kMaxCells) return;
    const auto* rec = TableConfigs::get<config::hero::EntityConfig>(unit.entityId);
    if (!rec) return;
    if (rec->Layer < 0 || rec->Layer >= kLayers) {
        engine::log("battle scene: entity %d has layer %d outside 0..%d; not placed", unit.entityId, rec->Layer, kLayers - 1);
        return;
    }
    const std::size_t i = index(rec->Layer, x, y);
    const std::size_t cell = static_cast<std::size_t>(y) * kMaxCells + static_cast<std::size_t>(x);
    // Grows by whole rows up to y, with new cells zeroed, so maps that use few rows stay small.
    if (cell >= layerBits_.size()) layerBits_.resize(static_cast<std::size_t>(y + 1) * kMaxCells);
    // cells_ is kept sorted by key. The search gives either the existing entry or the place to
    // insert, and inserting anywhere else would break the lookup in placed().
    auto at = std::lower_bound(cells_.begin(), cells_.end(), i, [](const auto& c, std::size_t k) { return c.first < k; });
    if (at == cells_.end() || at->first != i) {
        at = cells_.emplace(at, i, std::make_unique<UnitList>());
        // One bit per layer, set when the layer gets its first unit in this cell. The cast keeps
        // eight bits, so a layer above 7 would be lost.
        layerBits_[cell] = static_cast<uint8_t>(layerBits_[cell] | (1u << rec->Layer));
    }
    at->second->push_back(unit);
}

// Null when nothing is placed there. The list is held through its own pointer, so its address
// stays valid while other cells are inserted, until ClearBattleSceneData.
const CBattleSceneManager::UnitList* CBattleSceneManager::placed(std::size_t i) const {
    auto at = std::lower_bound(cells_.begin(), cells_.end(), i, [](const auto& c, std::size_t k) { return c.first < k; });
    return at != cells_.end() && at->first == i ? at->second.get() : nullptr;
}

int CBattleSceneManager::GetTopLayerOfUnit(int x, int y) const {
    // Searched from the top layer down, so the first hit is the answer; -1 means an empty cell.
    for (int l = kLayers - 1; l >= 0; --l)
        if (GetBattleSceneData(l, x, y)) return l;
    return -1;
}

int CBattleSceneManager::GetTopLayerOfBlock(int bx, int by) const {
    if (bx < 0 || bx >= blockNumX || by >= blockNumY) return -1;
    int top = -1;
    for (int y = by * blockSize; y < (by + 1) * blockSize; ++y)
        for (int x = bx * blockSize; x < (bx + 1) * blockSize; ++x) top = std::max(top, GetTopLayerOfUnit(x, y));
    // Stays at -1 when no cell of the block holds a unit, which SetMapFlag takes as leave to drop
    // the flag.
    return top;
}

void CBattleSceneManager::SetMapFlag(int bx, int by, bool on) {
    const int key = bx + by * kFlagKeyFactor;
    // Switching on is unconditional and harmless to repeat. Switching off is ignored while the
    // block still holds a unit, so units have to be cleared before the flag.
    if (on)
        blockFlags.emplace(key, true);
    else if (GetTopLayerOfBlock(bx, by) < 0)
        blockFlags.erase(key);
}

// The presence of the key is the flag; the stored bool is not read.
bool CBattleSceneManager::GetMapFlag(int bx, int by) const { return blockFlags.count(bx + by * kFlagKeyFactor) != 0; }

std::pair<int, int> CBattleSceneManager::offset() const {
    // Cells are 64 px wide, and 0.015625 is 1/64. A background of 2560 px is 40 cells, so a grid
    // of 30 cells is centred at offset 5. A background smaller than the grid gives a negative
    // offset.
    const int ox = saturatingToInt((static_cast<float>(bgWidth) * 0.015625f - static_cast<float>(unitNumX)) * 0.5f);
    const int oy = saturatingToInt((static_cast<float>(bgHeight) * 0.015625f - static_cast<float>(unitNumY)) * 0.5f);
    return {ox, oy};
}

std::pair<float, float> CBattleSceneManager::UnitToWorldPosition(int x, int y) const {
    const auto [ox, oy] = offset();
    // Gives the centre of the cell: with offset 5, cell 0 lies at 5.5 * 64 = 352.
    return {(static_cast<float>(ox + x) + 0.5f) * 64.0f, (static_cast<float>(oy + y) + 0.5f) * 64.0f};
}

std::pair<float, float> CBattleSceneManager::WorldToUnitPosition(float px, float py) const {
    const auto [ox, oy] = offset();
    // The reverse step: 352 / 64 is 5 in whole numbers, less the offset 5 gives cell 0. The result
    // is not clamped, so a position outside the map gives a cell outside the grid.
    return {static_cast<float>(saturatingToInt(px) / 64 - ox), static_cast<float>(saturatingToInt(py) / 64 - oy)};
}

// The bounds are in cells of the background, not pixels, and the maximum is the edge after the
// last cell: offset 5 with 30 cells gives 5 to 35.
void CBattleSceneManager::GetSceneBound(float& minX, float& minY, float& maxX, float& maxY) const {
    const auto [ox, oy] = offset();
    minX = static_cast<float>(ox);
    minY = static_cast<float>(oy);
    maxX = static_cast<float>(ox + unitNumX);
    maxY = static_cast<float>(oy + unitNumY);
}

void CBattleSceneManager::GetSceneBound_temp(float& minX, float& minY, float& maxX, float& maxY) const {
    const auto [ox, oy] = offset();
    minX = static_cast<float>(ox) * 0.5f - 3.0f;
    minY = static_cast<float>(oy) * 0.5f - 3.0f;
    // Taken from the minimum before scaling, so the order of these lines matters. Offset 5 with 30
    // cells gives -0.5 and 41.5, which the factor turns into -0.32 and 26.56.
    maxX = minX + static_cast<float>(unitNumX) + 12.0f;
    maxY = minY + static_cast<float>(unitNumY) + 12.0f;
    minX *= 0.64f;
    minY *= 0.64f;
    maxX *= 0.64f;
    maxY *= 0.64f;
}

// The two are cleared together because layerBits_ mirrors which layers have an entry in cells_.
// Pointers obtained from placed() are invalid afterwards.
void CBattleSceneManager::ClearBattleSceneData() {
    cells_.clear();
    layerBits_.clear();
}

void CBattleSceneManager::ClearAreaList() { areas.clear(); }

// Needs groundMap to be filled in first. On failure the previous background size stays in force,
// and both InitBattleScene overloads carry on regardless of the result.
bool CBattleSceneManager::loadBackgroundSize() {
    if (groundMap.empty()) return false;
    auto size = ReadGroundMapSize(groundMap);
    if (!size) {
        engine::log("battle scene: ground map %s gives no size; the grid keeps %d x %d px", groundMap.c_str(), bgWidth, bgHeight);
        return false;
    }
    setBackgroundSize(size->width, size->height);
    return true;
}
