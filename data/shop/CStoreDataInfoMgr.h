#pragma once

// The in-game store's model: commodities on sale, the pages that show them and the lookups
// other screens use to learn whether an item is sold and at what price.

#include <cstdint>
#include <map>

#include "events/LogicEventSet.h"

class CStoreDataInfoMgr : public ILogicEventHandler {
public:
    static CStoreDataInfoMgr* Instance();
    static void destroyInstance();
    static CStoreDataInfoMgr* s_pInstance;

    ~CStoreDataInfoMgr() override;

    bool Init() { return true; }
    void Deinit() {}
    void Clear();

    // The page kind of a commodity id (1 recommended, 2 discount, 3 sold, 6 market goods); 0 when unknown.
    int getShopTypeByID(int id) const;

    std::map<int32_t, int32_t> m_shopTypes;

private:
    CStoreDataInfoMgr();
};
