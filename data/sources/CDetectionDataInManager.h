#pragma once

// Where an item can be obtained now: whether a source (first recharge, jewel box, the next
// achievement award, tasks, the seven-day sign-in, the store pages, the slot machine, the
// market shops, pet eggs) offers the item, an item it is a fragment of, or a fragment of it.
// No state: every answer is read from the tables and the stores holding the current offers.

namespace pto::logic {
enum PET_FIGHT_DIFFICULT : int;
}

class CDetectionDataInManager {
public:
    static constexpr int kFirstPaySetting = 2870240;
    static constexpr int kEggTypeA = 2;
    static constexpr int kEggTypeB = 4;

    static bool itemInDataForFirstPay(int item);
    static bool itemInDataForJewelBox(int item);
    static bool itemInDataForAchievement(int item);
    static bool itemInDataForAssignTask(int item, int type);
    static bool itemInDataForSevenDay(int item);
    static bool itemInDataForShopRecomment(int item);
    static bool itemInDataForShopRestrictions(int item);
    static bool itemInDataForShopBuy(int item);
    static bool itemInDataForShopGambling(int item);
    static bool itemInDataForShopMushroom(int item);
    static bool itemInDataForShopChicken(int item);
    static bool itemInDataForShopGoldRoom(int item);
    // 1 recommended page, 2 restricted offers, 3 store commodities, 4 slot machine,
    // 5 mushroom shop, 6 chicken shop, 7 gold room; 0 none.
    static int itemInDataForShop(int item);
    static bool itemInDataForPetEgg(int item);
    static bool itemInDataForJump(int item);
    // Whether the pet-fighting stage is open to the player.
    static bool checkpointInPVELegitimacy(int item, int map, int stage, pto::logic::PET_FIGHT_DIFFICULT difficulty);
};
