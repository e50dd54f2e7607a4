#pragma once

// The physics tree's leaves in the order its box query reports them, kept until the tree may
// have changed. Fixtures whose body carries no user data (walls, the moving border: no selector
// reports them) are left out. An area query then tests the leaves' boxes, four at a time, in
// that order instead of walking the tree: the fixtures it reports, and their order, are those of
// b2World::QueryAABB (a leaf overlaps a box only if every node above it does, and pruning a walk
// keeps the order of what is left), for a fraction of the walk.
//
// A world step is followed by stepped(); whatever else can add, remove or move a proxy (a
// transform, a fixture or body made or destroyed, a body enabled, disabled or retyped) by
// NoteTreeChange(). A missed call would answer from a stale tree; the proxy count is checked as
// well, and the cross-check walks the tree beside every answer and counts the answers that
// differ (the tests turn it on).

#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

class TreeOrder {
public:
    void changed() {
        valid_ = scan_ = false;
        root_ = b2_nullNode;
    }
    // After a world step, which moves proxies but makes and destroys none. The tree keeps its
    // shape unless the library reinserted a leaf, and a reinserted leaf always gets a fat box
    // other than the one it had; so while every leaf keeps the box it had at the last rebuild,
    // the order holds. Looked at after every step, so a leaf cannot leave its box and come back
    // to it unseen across steps. Only within one step could a leaf be reinserted twice back
    // into the very box it had: the same leaves are reported then, in an order that is still
    // the same on every machine, and the cross-check would count it.
    void stepped(const b2World& world);
    // Calls report(fixture) for every fixture of a body with user data whose proxy's box
    // overlaps `box`, in the library's order, until report returns false. A report must not
    // query again, and is taken by value: one that counts must count through a pointer.
    template <class Report>
    void query(const b2World& world, const b2AABB& box, Report report) {
        const int32 proxies = world.GetContactManager().m_broadPhase.GetProxyCount();
        if (!scan_ || world_ != &world || proxies_ != proxies) {
            if (checking_) check(world, box);
            if (!valid_ || world_ != &world || proxies_ != proxies) rebuild(world);
            if (!finite_) {
                // A leaf box with an infinity or a NaN breaks the containment the order rests on.
                Walk<Report> w{&world.GetContactManager().m_broadPhase, &report};
                world.GetContactManager().m_broadPhase.Query(&w, box);
                return;
            }
        }
        // Read once: a report appends to lists of its own and never queries again, but the
        // compiler cannot know that and would read the members back after every one. The
        // report is taken by value for the same reason: what it holds then stays out of reach
        // of any append.
        const Box q(box);
        b2Fixture* const* leaf = fixtures_.data();
        const Group *k = groups_.data(), *const end = k + groupCount_;
        // Two groups a turn: most turns find no lane at all, and pay one test for eight.
        for (; end - k >= 2; k += 2, leaf += 8)
            for (unsigned hit = overlapping(k[0], q) | overlapping(k[1], q) << 4; hit; hit &= hit - 1)
                if (!report(leaf[__builtin_ctz(hit)])) return;
        if (k != end)
            for (unsigned hit = overlapping(*k, q); hit; hit &= hit - 1)
                if (!report(leaf[__builtin_ctz(hit)])) return;
    }

    // Turning it on or off starts the counts again.
    void setChecking(bool on) {
        checking_ = on;
        scan_ = valid_ && finite_ && !on;
        checks_ = mismatches_ = 0;
    }
    std::size_t checks() const { return checks_; }
    std::size_t mismatches() const { return mismatches_; }

private:
    // Four leaves' bounds, lane by lane; `used` marks the lanes that hold a leaf.
    struct alignas(16) Group {
        float lx[4], ly[4], ux[4], uy[4];
        unsigned used;
    };
#if defined(__SSE2__)
    // A query box's bounds, each in every lane.
    struct Box {
        explicit Box(const b2AABB& b)
            : lx(_mm_set1_ps(b.lowerBound.x)),
              ly(_mm_set1_ps(b.lowerBound.y)),
              ux(_mm_set1_ps(b.upperBound.x)),
              uy(_mm_set1_ps(b.upperBound.y)) {}
        __m128 lx, ly, ux, uy;
    };
#else
    using Box = b2AABB;
#endif
    // Bit i set when lane i overlaps `q`, by b2TestOverlap's test (apart when a difference of
    // bounds is > 0): with finite leaf boxes, x - y > 0 exactly when x > y, for any query box
    // (an infinity or a NaN in it included).
    static unsigned overlapping(const Group& k, const Box& q) {
#if defined(__SSE2__)
        const __m128 below =
            _mm_or_ps(_mm_cmpgt_ps(q.lx, _mm_load_ps(k.ux)), _mm_cmpgt_ps(q.ly, _mm_load_ps(k.uy)));
        const __m128 above =
            _mm_or_ps(_mm_cmpgt_ps(_mm_load_ps(k.lx), q.ux), _mm_cmpgt_ps(_mm_load_ps(k.ly), q.uy));
        const __m128 apart = _mm_or_ps(below, above);
        return ~static_cast<unsigned>(_mm_movemask_ps(apart)) & k.used;
#else
        unsigned hit = 0;
        for (unsigned i = 0; i < 4; ++i) {
            const bool apart = (q.lowerBound.x > k.ux[i]) | (q.lowerBound.y > k.uy[i]) |
                               (k.lx[i] > q.upperBound.x) | (k.ly[i] > q.upperBound.y);
            if (!apart) hit |= 1u << i;
        }
        return hit & k.used;
#endif
    }
    template <class Report>
    struct Walk {
        const b2BroadPhase* broadPhase;
        Report* report;
        bool QueryCallback(int32 proxyId) {
            b2Fixture* f = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId))->fixture;
            return !owned(f) || (*report)(f);
        }
    };
    static bool owned(b2Fixture* f) { return f->GetBody()->GetUserData().pointer != 0; }
    void rebuild(const b2World& world);
    void check(const b2World& world, const b2AABB& box);

    std::vector<Group> groups_;
    std::vector<b2Fixture*> fixtures_;
    // Every leaf at the last rebuild, owned or not: its fat box then, and where the tree keeps
    // that box (a place that holds while `nodes_` does). The vectors only grow; the counts say
    // how much of them holds the tree.
    struct Leaf {
        b2AABB box;
        const b2AABB* at;
    };
    std::vector<Leaf> leaves_;
    // The owned leaves' boxes in order, a multiple of four long: the rebuild gathers them and
    // then turns each four into a group's lanes at once.
    std::vector<b2AABB> keptBoxes_;
    std::vector<int32> stack_;  // the rebuild's walk
    std::size_t leafCount_ = 0;
    std::size_t groupCount_ = 0;
    std::vector<b2Fixture*> walked_, answered_;  // the cross-check's
    // The tree's root at the last rebuild, tried first by the next one: node ids outlive a
    // step, and a root that moved is looked up again. Anything but a step forgets it.
    int32 root_ = b2_nullNode;
    const b2World* world_ = nullptr;
    const b2AABB* nodes_ = nullptr;  // the first node's box at the last rebuild
    int32 proxies_ = -1;
    bool valid_ = false;
    bool finite_ = false;
    bool checking_ = false;
    // valid_ && finite_ && !checking_: a query tests one flag before its scan.
    bool scan_ = false;
    std::size_t checks_ = 0;
    std::size_t mismatches_ = 0;
};

// The running battle's tree may have changed (see above).
void NoteTreeChange();
