#include "battle/model/TreeOrder.h"

#include <cfloat>
#include <cstring>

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
// x - x is +0 for a finite x and NaN for an infinity or a NaN, which a sum then keeps.
bool finiteBox(const b2AABB& b) {
    const float z = (b.lowerBound.x - b.lowerBound.x) + (b.lowerBound.y - b.lowerBound.y) +
                    (b.upperBound.x - b.upperBound.x) + (b.upperBound.y - b.upperBound.y);
    return z == 0.0f;
}
}  // namespace

void TreeOrder::rebuild(const b2World& world) {
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    // The walk only lists the leaves; a loop then reads their boxes and lays the owned ones into
    // their lanes. A leaf is a proxy, so the proxy count bounds the room needed.
    struct Ids {
        int32* ids;
        std::size_t room;
        std::size_t count;
        bool QueryCallback(int32 proxyId) {
            if (count < room) ids[count] = proxyId;
            ++count;
            return true;
        }
    };
    const int32 proxies = world.GetProxyCount();
    const std::size_t room = proxies > 0 ? static_cast<std::size_t>(proxies) : 0;
    if (leafIds_.size() < room) {
        leafIds_.resize(room);
        leafBoxes_.resize(room);
        fixtures_.resize(room);
        groups_.resize((room + 3) / 4);
    }
    Ids all{leafIds_.data(), room, 0};
    b2AABB everything;
    everything.lowerBound.Set(-FLT_MAX, -FLT_MAX);
    everything.upperBound.Set(FLT_MAX, FLT_MAX);
    bp.Query(&all, everything);
    const std::size_t leaves = all.count < room ? all.count : room;
    bool finite = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < leaves; ++i) {
        const int32 id = leafIds_[i];
        const b2AABB& b = bp.GetFatAABB(id);
        leafBoxes_[i] = b;
        finite &= finiteBox(b);
        b2Fixture* f = static_cast<b2FixtureProxy*>(bp.GetUserData(id))->fixture;
        if (!owned(f)) continue;
        const std::size_t lane = kept % 4;
        Group& g = groups_[kept / 4];
        g.lx[lane] = b.lowerBound.x;
        g.ly[lane] = b.lowerBound.y;
        g.ux[lane] = b.upperBound.x;
        g.uy[lane] = b.upperBound.y;
        fixtures_[kept++] = f;
    }
    // Lanes past the last leaf keep whatever they held; `used` leaves them out.
    groupCount_ = (kept + 3) / 4;
    for (std::size_t g = 0; g < groupCount_; ++g) groups_[g].used = 0xFu;
    if (kept % 4) groups_[groupCount_ - 1].used = (1u << (kept % 4)) - 1;
    leafCount_ = leaves;
    // A leaf the full walk missed (a box outside even the largest one) leaves the order unknown;
    // so does one past the count, which found no room.
    finite_ = finite && all.count == room && proxies >= 0;
    world_ = &world;
    proxies_ = proxies;
    valid_ = true;
}

void TreeOrder::stepped(const b2World& world) {
    // While a box is not finite the queries walk the tree; the next rebuild looks again.
    if (!valid_ || !finite_ || world_ != &world || proxies_ != world.GetProxyCount()) {
        valid_ = false;
        return;
    }
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    for (std::size_t i = 0; i < leafCount_; ++i)
        if (std::memcmp(&bp.GetFatAABB(leafIds_[i]), &leafBoxes_[i], sizeof(b2AABB)) != 0) {
            valid_ = false;
            return;
        }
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
