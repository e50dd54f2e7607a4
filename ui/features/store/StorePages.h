#pragma once

// The contents of the store window's pages that the window creates and calls: the recommended
// offers, the buy page, the gold house, the time-limited offers and the exchange shop. Each page
// class derives from StorePage and is made through StorePageMakers; until a page's class is
// installed, the store makes a plain StorePage, which shows nothing and records the calls.

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "util/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

class StorePage : public engine::Layer, public ui::neighbours::WindowPart {
public:
    static StorePage* create() { return engine::createObject<StorePage>(); }

    // The recommended page for a target id.
    virtual void initLayer(int id) { record("initLayer " + std::to_string(id)); }
    // The buy and gold-house pages on a sub-tab with a target id.
    virtual void initLayer(int subTab, int id) {
        record("initLayer " + std::to_string(subTab) + " " + std::to_string(id));
    }
    virtual void initPage(int subTab) { record("initPage " + std::to_string(subTab)); }
    virtual void refreshPageView() { record("refreshPageView"); }
    virtual void freshTableView(bool flag) { record(std::string("freshTableView ") + (flag ? "1" : "0")); }
    virtual void onClickItemButton(int id) { record("onClickItemButton " + std::to_string(id)); }

    // What the store called, in order.
    const std::vector<std::string>& calls() const { return m_calls; }

protected:
    void record(std::string call) { m_calls.push_back(std::move(call)); }

private:
    std::vector<std::string> m_calls;
};

// The page classes by page kind; an empty maker makes a plain StorePage.
struct StorePageMakers {
    enum Kind { kRecommend, kBuy, kGoldHouse, kRestriction, kExchange, kKindCount };
    std::function<StorePage*()> makers[kKindCount];

    template <class F>
    void forEachSlot(F&& f) const {
        static const char* const names[kKindCount] = {"recommend", "buy", "goldHouse", "restriction", "exchange"};
        for (int k = 0; k < kKindCount; ++k) f(names[k], makers[k]);
    }
    static StorePageMakers& get() { return korvo_util::Slots<StorePageMakers>::get(); }
    static StorePage* make(Kind kind) {
        auto& maker = get().makers[kind];
        StorePage* page = maker ? maker() : nullptr;
        return page != nullptr ? page : StorePage::create();
    }
};
