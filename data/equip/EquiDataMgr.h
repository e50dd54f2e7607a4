#pragma once

// The player's equipment pieces as the server sends them, the equipment property totals, and
// the tables derived once from the equipment data: property display settings, affix maxima and
// making recipes. Answers the compose and making checks and writes the share text of a piece.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "config/equip/EquipRecords.h"
#include "data/LogicLink.h"
#include "equip/equip.pb.h"

// Pieces that compose together: same position type, standard type and quality.
struct EquipMultipleType {
    EquipMultipleType(int position, int standard, int quality)
        : positionType(position), standardType(standard), quality(quality) {}
    bool operator<(const EquipMultipleType& o) const {
        return std::tie(positionType, standardType, quality) < std::tie(o.positionType, o.standardType, o.quality);
    }
    int positionType;
    int standardType;
    int quality;
};

class EquiDataMgr {
public:
    using SettingType = int;
    using Material = config::equip::EquipProduceConfig::ProduceMaterial;
    static constexpr int kEquipMaterialBag = 10;
    static constexpr int kPercentText = 470;
    static constexpr int kShareText = 120037;
    static constexpr int kShareTextTopQuality = 120036;
    // Server settings of the cell highlights (awake levels above which they show) and the level cap.
    static constexpr int kFirstHighlightSetting = 12120240;
    static constexpr int kSecondHighlightSetting = 12090240;
    static constexpr int kLevelCapSetting = 12060240;
    static constexpr int kLevelText = 15033;
    static constexpr int kNextSkillText = 120041;
    static constexpr int kCurrentAndNextSkillText = 120042;

    static EquiDataMgr* Instance();
    static void destroyInstance();

    virtual ~EquiDataMgr();

    void init();
    // Rebuilds the lookups derived from the equipment tables (after the tables were reloaded).
    void initEquipPropertyCfg();
    void clear();
    void unregisterHandlers();

    const pto::equip::EquipmentInfo* getEquipInfoById(uint64_t id) const;
    virtual const pto::equip::EquipmentInfo* getEuipInfoBefore() const { return m_equipBefore.get(); }
    const config::equip::EquipPropertyConfig* getEquipAffixProCfgByType(SettingType type) const;
    int getEquipGenAffixMaxVlaueByType(SettingType type) const;
    int getPropertyValueByType(SettingType type) const;
    std::string getValueStrByAffix(SettingType type, double value) const;
    bool getCanCompose() const;
    bool getCanMake() const;
    const std::vector<const Material*>* getMakingMaterialById(uint64_t targetItemId) const;
    uint64_t getTargetEquipIdByCfgUid(uint64_t recipeId) const;

    void transformEquipInfoToString(uint64_t id);
    void transformEquipInfoToChatMsg(uint64_t id);
    virtual const std::string& getShareEquipInfo() const { return m_shareEquipInfo; }
    virtual void setShareEquipInfo(const std::string& text) { m_shareEquipInfo = text; }
    virtual const std::string& getShareEquipChatMsg() const { return m_shareEquipChatMsg; }
    virtual void setShareEquipChatMsg(const std::string& text) { m_shareEquipChatMsg = text; }

    void processSEquipBackChange(const pto::equip::SEquipBackChange& message);
    void processSEquipBackInfo(const pto::equip::SEquipBackInfo& message);
    void processSEquipProInfo(const pto::equip::SEquipProInfo& message);

    int m_composeCount = 3;
    std::map<uint64_t, pto::equip::EquipmentInfo> m_equipments;
    std::unique_ptr<pto::equip::EquipmentInfo> m_equipBefore;
    std::map<SettingType, const config::equip::EquipPropertyConfig*> m_propertyConfigs;
    std::map<SettingType, int> m_affixMaxima;
    std::map<SettingType, int> m_propertyValues;
    std::string m_shareEquipInfo;
    std::string m_shareEquipChatMsg;
    std::map<uint64_t, std::vector<const Material*>> m_makingMaterials;
    std::map<uint64_t, uint64_t> m_recipeTargets;

private:
    EquiDataMgr() = default;
    bool materialsCovered(const std::vector<const Material*>& cells) const;

    static EquiDataMgr* s_pInstance;
    std::vector<data::LogicLink::Registration> m_handlers;
};
