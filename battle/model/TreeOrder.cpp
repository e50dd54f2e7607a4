#include "battle/model/TreeOrder.h"

#include <cfloat>
#include <cmath>

namespace {
struct Collect {
    const b2BroadPhase* broadPhase;
    std::vector<b2Fixture*>* fixtures;
    bool QueryCallback(int32 proxyId) {
        b2Fixture* f = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId))->fixture;
        if (f->GetBody()->GetUserData().pointer != 0) fixtures->push_back(f);
        return true;
    }
};
bool finite(const b2AABB& b) {
    return std::isfinite(b.lowerBound.x) && std::isfinite(b.lowerBound.y) && std::isfinite(b.upperBound.x) &&
           std::isfinite(b.upperBound.y);
}
}  // namespace

void TreeOrder::rebuild(const b2World& world) {
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    struct All {
        const b2BroadPhase* broadPhase;
        std::vector<b2AABB>* boxes;
        std::vector<b2Fixture*>* fixtures;
        bool QueryCallback(int32 proxyId) {
            boxes->push_back(broadPhase->GetFatAABB(proxyId));
            fixtures->push_back(static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId))->fixture);
            return true;
        }
    };
    boxes_.clear();
    fixtures_.clear();
    All all{&bp, &boxes_, &fixtures_};
    b2AABB everything;
    everything.lowerBound.Set(-FLT_MAX, -FLT_MAX);
    everything.upperBound.Set(FLT_MAX, FLT_MAX);
    bp.Query(&all, everything);
    finite_ = true;
    for (const b2AABB& b : boxes_) finite_ = finite_ && finite(b);
    // A leaf the full walk missed (a box outside even the largest one) leaves the order unknown.
    if (static_cast<int32>(boxes_.size()) != world.GetProxyCount()) finite_ = false;
    groups_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fixtures_.size(); ++i) {
        if (!owned(fixtures_[i])) continue;
        const std::size_t lane = kept % 4;
        if (lane == 0) groups_.push_back(Group{});
        Group& g = groups_.back();
        const b2AABB& b = boxes_[i];
        g.lx[lane] = b.lowerBound.x;
        g.ly[lane] = b.lowerBound.y;
        g.ux[lane] = b.upperBound.x;
        g.uy[lane] = b.upperBound.y;
        g.used |= 1u << lane;
        fixtures_[kept++] = fixtures_[i];
    }
    fixtures_.resize(kept);
    world_ = &world;
    proxies_ = world.GetProxyCount();
    valid_ = true;
}

void TreeOrder::check(const b2World& world, const b2AABB& box) {
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    walked_.clear();
    Collect c{&bp, &walked_};
    bp.Query(&c, box);
    answered_.clear();
    checking_ = false;
    query(world, box, [this](b2Fixture* f) {
        answered_.push_back(f);
        return true;
    });
    checking_ = true;
    ++checks_;
    if (walked_ != answered_) ++mismatches_;
}
