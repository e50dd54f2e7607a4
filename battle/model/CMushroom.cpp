#include "battle/model/CMushroom.h"

#include <algorithm>
#include <new>

#include "battle/model/CBattleSceneManager.h"
#include "battle/model/KorvoMathUtils.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"

using zeph::xconf::TableConfigs;

namespace {
}  // namespace

CMushroomMgr* CMushroomMgr::s_instance = nullptr;

CMushroom::CMushroom(CMushroomProducer* p, const config::hero::MushroomConfig* c, int i, int v, b2Vec2 pos,
                     int l)
    : producer(p), index(i), value(v), x(pos.x), y(pos.y), config(c), layer(l) {
    serialId = CMushroomMgr::Instance()->takeSerial();
    box = {x - size * 0.5f, y - size * 0.5f, x + size * 0.5f, y + size * 0.5f};
    CreateMushroomEventArgs a;
    a.mushroom = this;
    if (auto* es = events()) es->MushroomCreate.FireEvent(a, true);
}

CMushroom::~CMushroom() {
    DestroyMushroomEventArgs a;
    a.mushroomId = serialId;
    if (auto* es = events()) es->MushroomDestroy.FireEvent(a, true);
}

CMushroom* CMushroom::Make(CMushroomProducer* producer, const config::hero::MushroomConfig* config, int index,
                           int value, b2Vec2 position, int layer) {
    CMushroomMgr* mgr = CMushroomMgr::Instance();
    if (mgr->spare_.empty()) return new CMushroom(producer, config, index, value, position, layer);
    void* storage = mgr->spare_.back();
    mgr->spare_.pop_back();
    return new (storage) CMushroom(producer, config, index, value, position, layer);
}

void CMushroom::End(CMushroom* m) {
    if (!m) return;
    CMushroomMgr* mgr = CMushroomMgr::s_instance;
    if (!mgr) {
        delete m;
        return;
    }
    m->~CMushroom();
    mgr->spare_.push_back(m);
}

void CMushroom::RemoveFromProducer() {
    if (producer) producer->DestoryMushroom(index);
    producer = nullptr;
}

void CMushroom::SetPos(b2Vec2 p) {
    x = p.x;
    y = p.y;
    if (viewListener) viewListener->onMushroomMoved(x, y);
}

CMushroomProducer::CMushroomProducer(b2Vec2 p, int r, int m, int i, int l)
    : maxCount(m), interval(i), x(p.x), y(p.y), radius(r), layer(l) {
    const float fr = static_cast<float>(r);
    box = {x - fr, y - fr, x + fr, y + fr};
    RandNum::Instance().__NextInt(0, 0, interval, &offset);
}

CMushroomProducer::~CMushroomProducer() {
    for (CMushroom* m : mushrooms) CMushroom::End(m);
    mushrooms.clear();
}

void CMushroomProducer::Update(int frame) {
    // A full producer (most, once a game runs) makes none whatever the frame.
    if (static_cast<int>(mushrooms.size()) >= maxCount) return;
    const int g = frame < 60 ? interval / 50 : interval;
    const int64_t t = static_cast<int64_t>(frame) + offset;
    const bool passes = g == -1 || (g == 0 ? t == 0 : t % g == 0);
    if (passes) ProduceMushroom();
}

void CMushroomProducer::ProduceMushroom() {
    RandNum& rn = RandNum::Instance();
    int r = 0, a = 0;
    rn.__NextInt(0, 0, radius, &r);
    rn.__NextInt(0, 0, 360, &a);
    CBattleSceneManager* scene = CBattleSceneManager::Instance();
    const std::vector<int>& plans = scene->mushroomPlans;
    if (plans.empty()) return;
    int i = 0;
    rn.__NextInt(0, 0, static_cast<int>(plans.size()), &i);
    if (i < 0 || static_cast<std::size_t>(i) >= plans.size()) return;
    const config::hero::MushroomConfig* kind =
        CMushroomMgr::Instance()->kind(plans[static_cast<std::size_t>(i)] / 10000 - 1);
    const float fa = static_cast<float>(a);
    const b2Vec2 pos(static_cast<float>(r) * KorvoMathUtils::cosDeg(fa) + x,
                     y + KorvoMathUtils::sinDeg(fa) * static_cast<float>(r));
    mushrooms.push_back(CMushroom::Make(this, kind, static_cast<int>(mushrooms.size()), 1, pos, layer));
}

void CMushroomProducer::DestoryMushroom(int k) {
    if (k < 0 || static_cast<std::size_t>(k) >= mushrooms.size()) return;
    CMushroom* last = mushrooms.back();
    mushrooms[static_cast<std::size_t>(k)] = last;
    last->index = k;
    mushrooms.pop_back();
}

CMushroomMgr* CMushroomMgr::Instance() {
    if (!s_instance) {
        s_instance = new CMushroomMgr();
        s_instance->Init();
    }
    return s_instance;
}

CMushroomMgr::~CMushroomMgr() {
    for (void* p : spare_) ::operator delete(p);
}

void CMushroomMgr::destroyInstance() {
    if (s_instance) s_instance->Deinit();
    delete s_instance;
    s_instance = nullptr;
}

void CMushroomMgr::Init() {
    serialCounter = 0;
    reserved_ = 0;
    producers.clear();
    kinds.clear();
    const auto& rows = TableConfigs::getTableConf_internal(config::hero::MushroomConfig::runtime_typeid());
    kindCount = rows.empty() ? 0 : std::max(0, rows.rbegin()->first / 10000);
    kinds.assign(static_cast<std::size_t>(kindCount), nullptr);
    for (const auto& [id, row] : rows) {
        const int slot = id / 10000 - 1;
        if (slot >= 0 && slot < kindCount)
            kinds[static_cast<std::size_t>(slot)] = static_cast<const config::hero::MushroomConfig*>(row);
    }
}

void CMushroomMgr::Deinit() {
    for (std::size_t i = producers.size(); i-- > 0;) {
        delete producers[i];
        producers[i] = nullptr;
    }
    producers.clear();
}

void CMushroomMgr::CreateMushroomProducer(int configId, b2Vec2 position, int layer) {
    const auto* r = TableConfigs::get<config::hero::MushroomProducerConfig>(configId);
    if (!r) return;
    producers.push_back(new CMushroomProducer(position, r->Radius, r->MaxCount, r->Interval, layer));
    // Storage for the producer's maximum on the map and as many again eaten and still in
    // flight, so that filling up to the maximum allocates nothing once the battle runs.
    // The storage is topped up, not added to: a battle's Init finds every earlier mushroom
    // ended, so the spare list then holds all the storage made before.
    const auto most = static_cast<std::size_t>(std::max(0, r->MaxCount));
    producers.back()->mushrooms.reserve(most);
    queryCopy_.reserve(most);
    reserved_ += 2 * most;
    spare_.reserve(reserved_);
    while (spare_.size() < reserved_) spare_.push_back(::operator new(sizeof(CMushroom)));
}

void CMushroomMgr::Update(int frame) {
    for (std::size_t i = 0; i < producers.size(); ++i) producers[i]->Update(frame);
}

void CMushroomMgr::QueryAABB(std::function<void(CMushroom*)>* callback, const b2AABB& b) {
    if (!callback) return;
    const MushroomBox q{b.lowerBound.x, b.lowerBound.y, b.upperBound.x, b.upperBound.y};
    // A producer's list is walked from a copy, since a callback may change it. The copy's
    // buffer is kept between queries; a query from inside a callback makes its own.
    std::vector<CMushroom*> nested;
    std::vector<CMushroom*>& copy = querying_ ? nested : queryCopy_;
    const bool outer = !querying_;
    querying_ = true;
    for (std::size_t i = 0; i < producers.size(); ++i) {
        CMushroomProducer* p = producers[i];
        if (!p->box.overlaps(q)) continue;
        // Up to the first mushroom in the box no callback has run, so the list still is what
        // its copy would be; only the rest is copied, and most lists have no such mushroom.
        const std::vector<CMushroom*>& list = p->mushrooms;
        std::size_t first = 0;
        while (first < list.size() && !list[first]->box.overlaps(q)) ++first;
        if (first == list.size()) continue;
        copy.assign(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
        for (CMushroom* m : copy)
            if (m->box.overlaps(q)) (*callback)(m);
    }
    if (outer) querying_ = false;
}
