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
#if !defined(__SSE2__)
// x - x is +0 for a finite x and NaN for an infinity or a NaN, which a sum then keeps.
bool finiteBox(const b2AABB& b) {
    const float z = (b.lowerBound.x - b.lowerBound.x) + (b.lowerBound.y - b.lowerBound.y) +
                    (b.upperBound.x - b.upperBound.x) + (b.upperBound.y - b.upperBound.y);
    return z == 0.0f;
}
#endif
// The tree's nodes are read through the fat box the library hands out, the first member of its
// public node record: with the children at hand the walk needs no overlap test.
const b2TreeNode& nodeOf(const b2BroadPhase& bp, int32 id) {
    return *reinterpret_cast<const b2TreeNode*>(&bp.GetFatAABB(id));
}
// Any leaf: the first one a query reaches, which stops there.
struct First {
    int32 id = b2_nullNode;
    bool QueryCallback(int32 proxyId) {
        id = proxyId;
        return false;
    }
};
}  // namespace

void TreeOrder::rebuild(const b2World& world) {
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    // The broad phase's count, as the world's own call gives it, read inline.
    const int32 proxies = bp.GetProxyCount();
    const std::size_t room = proxies > 0 ? static_cast<std::size_t>(proxies) : 0;
    if (leaves_.size() < room) {
        leaves_.resize(room);
        keptBoxes_.resize((room + 3) / 4 * 4);
        fixtures_.resize(room);
        groups_.resize((room + 3) / 4);
        // A binary tree of `room` leaves is never deeper than that.
        stack_.resize(room + 1);
    }
    // The root the last rebuild found, while it still is one (a node in use, heights from 0,
    // without a parent); else the top above any leaf the library's query reaches first.
    int32 root = world_ == &world ? root_ : b2_nullNode;
    if (root != b2_nullNode && (nodeOf(bp, root).height < 0 || nodeOf(bp, root).parent != b2_nullNode))
        root = b2_nullNode;
    if (root == b2_nullNode && room) {
        b2AABB everything;
        everything.lowerBound.Set(-FLT_MAX, -FLT_MAX);
        everything.upperBound.Set(FLT_MAX, FLT_MAX);
        First first;
        bp.Query(&first, everything);
        root = first.id;
        if (root != b2_nullNode)
            while (nodeOf(bp, root).parent != b2_nullNode) root = nodeOf(bp, root).parent;
    }
    // The order of the library's own walk with a box every finite one overlaps: depth first,
    // the second child before the first. Locals: the stores below could alias the members.
    int32* const stack = stack_.data();
    const std::size_t stackRoom = stack_.size();
    Leaf* const leafs = leaves_.data();
    b2AABB* const keptBoxes = keptBoxes_.data();
    b2Fixture** const fixtures = fixtures_.data();
    std::size_t leaves = 0, kept = 0, depth = 0;
#if defined(__SSE2__)
    // Sums x - x over every bound: +0 while all are finite, NaN after an infinity or a NaN.
    __m128 zeros = _mm_setzero_ps();
#else
    bool finite = true;
#endif
    // The second child is taken at once, the first kept for later: the pops of that walk.
    for (int32 id = root; id != b2_nullNode; id = depth ? stack[--depth] : b2_nullNode) {
        const b2TreeNode* n = &nodeOf(bp, id);
        while (n->child1 != b2_nullNode) {
            // Deeper than the leaves allow: not a tree this walk can trust.
            if (depth + 1 > stackRoom) break;
            stack[depth++] = n->child1;
            id = n->child2;
            n = &nodeOf(bp, id);
        }
        if (n->child1 != b2_nullNode) {
            leaves = room + 1;
            break;
        }
        if (leaves == room) {
            ++leaves;
            break;
        }
        const b2AABB& b = n->aabb;
        Leaf& l = leafs[leaves++];
        l.box = b;
        l.at = &b;
#if defined(__SSE2__)
        const __m128 v = _mm_loadu_ps(&b.lowerBound.x);
        zeros = _mm_add_ps(zeros, _mm_sub_ps(v, v));
#else
        finite &= finiteBox(b);
#endif
        b2Fixture* f = static_cast<const b2FixtureProxy*>(n->userData)->fixture;
        if (!owned(f)) continue;
        keptBoxes[kept] = b;
        fixtures[kept++] = f;
    }
#if defined(__SSE2__)
    const bool finite = _mm_movemask_ps(_mm_cmpneq_ps(zeros, _mm_setzero_ps())) == 0;
#endif
    // Four boxes at a time into a group's lanes. Lanes past the last leaf take whatever the
    // gathered boxes held; `used` leaves them out.
    const std::size_t groupCount = (kept + 3) / 4;
    Group* const groups = groups_.data();
    for (std::size_t g = 0; g < groupCount; ++g) {
        const b2AABB* four = keptBoxes + 4 * g;
        Group& k = groups[g];
#if defined(__SSE2__)
        // Rows of lower x, lower y, upper x, upper y, turned into columns: moves, no arithmetic.
        __m128 r0 = _mm_loadu_ps(&four[0].lowerBound.x), r1 = _mm_loadu_ps(&four[1].lowerBound.x),
               r2 = _mm_loadu_ps(&four[2].lowerBound.x), r3 = _mm_loadu_ps(&four[3].lowerBound.x);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_store_ps(k.lx, r0);
        _mm_store_ps(k.ly, r1);
        _mm_store_ps(k.ux, r2);
        _mm_store_ps(k.uy, r3);
#else
        for (std::size_t lane = 0; lane < 4; ++lane) {
            k.lx[lane] = four[lane].lowerBound.x;
            k.ly[lane] = four[lane].lowerBound.y;
            k.ux[lane] = four[lane].upperBound.x;
            k.uy[lane] = four[lane].upperBound.y;
        }
#endif
        k.used = 0xFu;
    }
    if (kept % 4) groups[groupCount - 1].used = (1u << (kept % 4)) - 1;
    groupCount_ = groupCount;
    // A count other than the proxies' leaves the order unknown: the queries walk the tree.
    const bool counted = leaves == room && proxies >= 0;
    leafCount_ = counted ? leaves : 0;
    finite_ = finite && counted;
    root_ = root;
    world_ = &world;
    nodes_ = &nodeOf(bp, 0).aabb;
    proxies_ = proxies;
    valid_ = true;
    scan_ = finite_ && !checking_;
}

void TreeOrder::stepped(const b2World& world) {
    // While a box is not finite the queries walk the tree; the next rebuild looks again.
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    if (!valid_ || !finite_ || world_ != &world || proxies_ != bp.GetProxyCount()) {
        valid_ = scan_ = false;
        return;
    }
    // A tree that grew has moved its nodes: the places read below would be stale.
    if (&nodeOf(bp, 0).aabb != nodes_) {
        valid_ = scan_ = false;
        return;
    }
    const Leaf* const leafs = leaves_.data();
    for (std::size_t i = 0; i < leafCount_; ++i)
        if (std::memcmp(leafs[i].at, &leafs[i].box, sizeof(b2AABB)) != 0) {
            valid_ = scan_ = false;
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
    scan_ = valid_ && finite_;
    query(world, box, [this](b2Fixture* f) {
        answered_.push_back(f);
        return true;
    });
    checking_ = true;
    scan_ = false;
    ++checks_;
    if (walked_ != answered_) ++mismatches_;
}
