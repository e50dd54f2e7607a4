#pragma once

// Mushrooms: small score pick-ups that are neither bodies nor entities. Producers placed on
// the map spawn them near themselves at a steady rate up to a maximum; heroes find them by
// box overlap. Positions and choices come only from the battle random source and every list
// is scanned in order.

#include <box2d/box2d.h>

#include <functional>
#include <vector>

namespace config::hero {
struct MushroomConfig;
}

class CMushroomProducer;

struct MushroomBox {
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    // Touching boxes overlap.
    bool overlaps(const MushroomBox& o) const {
        return !(minX - o.maxX > 0.0f || minY - o.maxY > 0.0f || o.minX - maxX > 0.0f ||
                 o.minY - maxY > 0.0f);
    }
};

// Told about every position change of the mushroom it watches (the view).
class IMushroomListener {
public:
    virtual ~IMushroomListener() = default;
    virtual void onMushroomMoved(float x, float y) = 0;
};

class CMushroom {
public:
    CMushroom(CMushroomProducer* producer, const config::hero::MushroomConfig* config, int index, int value,
              b2Vec2 position, int layer);
    ~CMushroom();
    CMushroom(const CMushroom&) = delete;
    CMushroom& operator=(const CMushroom&) = delete;

    // Mushrooms are made and ended through these: the manager keeps the storage of ended
    // ones and builds new ones in it, so a steady game makes them without allocating. End
    // also takes a mushroom made by a plain new.
    static CMushroom* Make(CMushroomProducer* producer, const config::hero::MushroomConfig* config, int index,
                           int value, b2Vec2 position, int layer);
    static void End(CMushroom* m);

    void RemoveFromProducer();
    void SetPos(b2Vec2 p);

    MushroomBox box;
    CMushroomProducer* producer = nullptr;
    int index = 0;
    int value = 1;
    float size = 0.5f;
    int serialId = 0;
    float x = 0.0f;
    float y = 0.0f;
    const config::hero::MushroomConfig* config = nullptr;
    int layer = 0;
    IMushroomListener* viewListener = nullptr;
};

class CMushroomProducer {
public:
    CMushroomProducer(b2Vec2 position, int radius, int maxCount, int interval, int layer);
    ~CMushroomProducer();
    CMushroomProducer(const CMushroomProducer&) = delete;
    CMushroomProducer& operator=(const CMushroomProducer&) = delete;

    void ProduceMushroom();
    // The last mushroom takes the slot; the removed one is not deleted (its eater owns it).
    void DestoryMushroom(int index);
    void Update(int frame);

    MushroomBox box;
    int maxCount = 0;
    int interval = 0;
    int offset = 0;
    std::vector<CMushroom*> mushrooms;
    float x = 0.0f;
    float y = 0.0f;
    int radius = 0;
    int layer = 0;
};

class CMushroomMgr {
public:
    static CMushroomMgr* Instance();
    static void destroyInstance();
    CMushroomMgr() = default;
    ~CMushroomMgr();
    CMushroomMgr(const CMushroomMgr&) = delete;
    CMushroomMgr& operator=(const CMushroomMgr&) = delete;

    void Init();
    void Deinit();
    void CreateMushroomProducer(int configId, b2Vec2 position, int layer);
    void Update(int frame);
    // Every mushroom on the map whose box overlaps, producer by producer in order, each over a
    // copy of its list.
    void QueryAABB(std::function<void(CMushroom*)>* callback, const b2AABB& box);
    int takeSerial() { return serialCounter++; }
    const config::hero::MushroomConfig* kind(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < kinds.size()
                   ? kinds[static_cast<std::size_t>(index)]
                   : nullptr;
    }

    std::vector<CMushroomProducer*> producers;
    int serialCounter = 0;
    int kindCount = 0;
    std::vector<const config::hero::MushroomConfig*> kinds;

private:
    friend class CMushroom;
    static CMushroomMgr* s_instance;
    std::vector<CMushroom*> queryCopy_;
    bool querying_ = false;
    std::vector<void*> spare_;  // storage of ended mushrooms
    std::size_t reserved_ = 0;  // mushrooms this battle's producers keep storage for
};
