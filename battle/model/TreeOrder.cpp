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
    // One pass: every leaf's box is checked, the owned ones are laid into their lanes as the
    // walk reports them. A leaf is a proxy, so the proxy count bounds the lanes needed.
    struct All {
        const b2BroadPhase* broadPhase;
        Group* groups;
        b2Fixture** fixtures;
        int32* ids;
        b2AABB* boxes;
        std::size_t room;
        std::size_t kept;
        int32 leaves;
        bool finite;
        bool QueryCallback(int32 proxyId) {
            const b2AABB& b = broadPhase->GetFatAABB(proxyId);
            finite &= finiteBox(b);
            if (static_cast<std::size_t>(leaves) < room) {
                ids[leaves] = proxyId;
                boxes[leaves] = b;
            }
            ++leaves;
            b2Fixture* f = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId))->fixture;
            if (owned(f) && kept < room) {
                const std::size_t lane = kept % 4;
                Group& g = groups[kept / 4];
                g.lx[lane] = b.lowerBound.x;
                g.ly[lane] = b.lowerBound.y;
                g.ux[lane] = b.upperBound.x;
                g.uy[lane] = b.upperBound.y;
                g.used |= 1u << lane;
                fixtures[kept++] = f;
            }
            return true;
        }
    };
    const int32 proxies = world.GetProxyCount();
    const std::size_t room = proxies > 0 ? static_cast<std::size_t>(proxies) : 0;
    groups_.assign((room + 3) / 4, Group{});
    fixtures_.resize(room);
    leafIds_.resize(room);
    leafBoxes_.resize(room);
    All all{&bp, groups_.data(), fixtures_.data(), leafIds_.data(), leafBoxes_.data(), room, 0, 0, true};
    b2AABB everything;
    everything.lowerBound.Set(-FLT_MAX, -FLT_MAX);
    everything.upperBound.Set(FLT_MAX, FLT_MAX);
    bp.Query(&all, everything);
    groups_.resize((all.kept + 3) / 4);
    fixtures_.resize(all.kept);
    // A leaf the full walk missed (a box outside even the largest one) leaves the order unknown;
    // so does one past the count, which found no lane.
    finite_ = all.finite && all.leaves == proxies;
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
    for (std::size_t i = 0; i < leafIds_.size(); ++i)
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
