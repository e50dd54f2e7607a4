#include "engine/base/ForkHeld.h"

#include <pthread.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace engine::forkheld {
namespace {

struct Registry {
    std::mutex lock;
    // By rank, then by joining: the order the fork takes them in.
    std::vector<std::pair<int, std::mutex*>> joined;
};

Registry& registry();

void takeAll() {
    Registry& g = registry();
    g.lock.lock();
    for (auto& [rank, m] : g.joined) m->lock();
}

// After the fork, in the parent and in the child alike.
void releaseAll() {
    Registry& g = registry();
    for (auto it = g.joined.rbegin(); it != g.joined.rend(); ++it) it->second->unlock();
    g.lock.unlock();
}

Registry& registry() {
    static Registry* r = [] {
        auto* made = new Registry;  // never destroyed: a fork may come from any static's end
        ::pthread_atfork(takeAll, releaseAll, releaseAll);
        return made;
    }();
    return *r;
}

}  // namespace

void join(std::mutex& m, Rank rank) {
    Registry& g = registry();
    std::lock_guard<std::mutex> hold(g.lock);
    const auto at = std::upper_bound(g.joined.begin(), g.joined.end(), static_cast<int>(rank),
                                     [](int r, const std::pair<int, std::mutex*>& e) { return r < e.first; });
    g.joined.insert(at, {static_cast<int>(rank), &m});
}

void leave(std::mutex& m) {
    Registry& g = registry();
    std::lock_guard<std::mutex> hold(g.lock);
    const auto it = std::find_if(g.joined.begin(), g.joined.end(), [&m](const auto& e) { return e.second == &m; });
    if (it != g.joined.end()) g.joined.erase(it);
}

}  // namespace engine::forkheld
