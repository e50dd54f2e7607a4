#pragma once

// The player's mushroom-god components: display-ready records built from the server's
// components (grade, name, icon, score, skills with their texts), which component sits in each
// of the six positions, the red points of new components, the queue of popups announcing
// valuable ones, the combined mushroom god and the automatic mix selection.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "logic/logic.pb.h"

namespace config::pet {
struct MushRoomGodSkillToGrade;
}
namespace pto::common {
class SGetMushroomGodInfo;
}

// One skill of a component as the screens show it.
struct MushRoomGodItemSkill {
    // The skill row's id; 0 when the row is missing.
    int32_t skillId = 0;
    std::string name;
    // Template with the placeholders "#1" and "#2".
    std::string desc;
    // Display group; a component's skills are ordered by it.
    int32_t group = 0;
    int32_t score = 0;
    // 1 to 16 fill the description (and decide how skills combine); -1 without a row.
    int32_t effectType = -1;
    std::vector<int32_t> values;

    // The name (when asked for) directly followed by the description with its values filled in;
    // only the name for a type or value count that fills nothing.
    std::string getRealSkillDes(bool withName) const;
};

// One component.
struct MushRoomGodItemData {
    int32_t uid = -1;
    // Position 0 to 5 the component belongs to.
    int32_t slot = -1;
    int32_t grade = 0;
    int32_t score = 0;
    bool inUse = false;
    std::string name;
    std::string icon;
    int32_t fightValue = 0;
    // By group ascending, then skill id descending.
    std::vector<MushRoomGodItemSkill> skills;
};

class MushRoomGodItemDataManager {
public:
    static constexpr int kPositions = 6;
    static constexpr size_t kLooksKept = 8;
    static constexpr int kPopupGradeSetting = 7390240;
    static constexpr int kDefaultPopupGrade = 3;
    static constexpr int kAutoMixSkillsSetting = 7400240;
    static constexpr int kDefaultAutoMixSkills = 1;
    static constexpr int kAutoMixGroupSetting = 8140240;
    static constexpr int kPopupZ = 700;
    static constexpr const char* kPopupName = "CPetFightingShowMushComb";
    // How often the lobby checks whether the shown popup has gone and the next may come.
    static constexpr float kPopupPollInterval = 0.1f;

    static MushRoomGodItemDataManager* Instance();

    MushRoomGodItemDataManager() = default;
    ~MushRoomGodItemDataManager();
    MushRoomGodItemDataManager(const MushRoomGodItemDataManager&) = delete;
    MushRoomGodItemDataManager& operator=(const MushRoomGodItemDataManager&) = delete;

    void init();
    void deInit();
    // Logout: every component, placement, queued popup and red point goes; the hold too.
    void clear();

    void processSGetNewMushroomGodComponent(const pto::logic::SGetNewMushroomGodComponent& m);
    void processSMushroomGodComponentMixUse(const pto::logic::SMushroomGodComponentMixUse& m);
    void processSGetMushroomGodInfo(const pto::common::SGetMushroomGodInfo& m);
    // The full resynchronisation, handed over by the card store after it updated the pets.
    void updateSPetGrowthInfo(const pto::logic::SPetGrowthInfo& m);
    void updataUserMushRoomGodItemData(const pto::logic::SPetGrowthInfo& m);

    // Null for a negative uid. An unknown uid gets an empty record kept outside `items`
    // (reset on every miss), so a lookup never adds a blank component to the lists.
    MushRoomGodItemData* getMushRoomGodItemByUid(int uid);
    // The component placed in the position; null when none.
    MushRoomGodItemData* getMushRoomGodItemBySoltId(int position);
    // The position's components (all, or those not placed), highest score first; equal
    // scores in ascending uid. Empty outside 0 to 5.
    std::vector<int> getUidVecBySoltId(int position, bool all) const;
    static const config::pet::MushRoomGodSkillToGrade* getMushRoomGodConfig(int position, int skillCount);
    static void convertMushRoomGodComponentToMushRoomGodItemData(MushRoomGodItemData& record,
                                                                 const pto::logic::MushroomGodComponent& component);

    // Queues the record for a popup when its grade reaches the setting.
    void addMushGodCombData(const MushRoomGodItemData& record);
    // Shows the first queued popup in the lobby when nothing holds it and none is on the screen.
    // An entry leaves the queue when its popup opened, or when its popup could not be made.
    void showMushGodComb();
    // Posts the popup for the record; false when nobody showed it.
    bool realShowMushGodComb(const MushRoomGodItemData& record);
    // The popup tells it as it enters and leaves the screen: the store keeps whether one shows.
    void combPopupShown(bool shown);
    void clearMushGodCombDatas() { combQueue.clear(); }
    void addMushRoomGodRedPointData(int uid);
    void removeMushRoomGodRedPointByUid(int uid);
    // Asks for a player's mushroom god; false when the request was not queued.
    bool openMushRoomCommonView(const std::string& guid);
    // Another player's mushroom god as the last answer brought it, when that answer was about
    // `guid`; null otherwise. The answer names no player: it is taken as the one to the oldest
    // look still out (none: about "").
    const pto::common::SGetMushroomGodInfo* viewedMushroomGod(const std::string& guid) const;
    // The player the last answer was taken as about.
    const std::string& viewedMushroomGodGuid() const { return m_viewedGuid; }

    // The combined mushroom god of the placed components, in position order.
    MushRoomGodItemData getMushRoomGodNewMushRoomGodItem() const;
    // The combined mushroom god of the given components, merged in the order given.
    static MushRoomGodItemData getMushRoomGodNewMushRoomGodItem(const std::vector<MushRoomGodItemData>& components);
    // The next pair to mix automatically, lower uid first; false when no position has one.
    bool getAutoMixData(std::vector<int>& pair) const;

    std::map<int32_t, MushRoomGodItemData> items;
    std::map<int32_t, int32_t> slotUids;
    std::list<MushRoomGodItemData> combQueue;
    bool holdCombShow = false;
    int combPopupsShown = 0;
    std::vector<int32_t> redPointUids;
    bool repeatSkillTip = true;

private:
    MushRoomGodItemData m_missing;
    // The players looked at whose answer has not come, oldest first (a few at most).
    std::deque<std::string> m_lookedAt;
    std::string m_viewedGuid;
    std::shared_ptr<const pto::common::SGetMushroomGodInfo> m_viewedGod;
    std::vector<data::LogicLink::Registration> m_registrations;
};
