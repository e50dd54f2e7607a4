/*
 * Holds a reference on each page layout and level page, so closing a window does not free them.
 * layoutFor loads a layout once and stores clones of the timelines found on its nodes;
 * restartTimelines later runs fresh clones from that store where a timeline has gone.
 * destroyInstance gives up the references together.
 */
#include "ui/features/growup/GrowupLayoutCache.h"

#include <functional>

#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"

GrowupLayoutCache* GrowupLayoutCache::s_pLayoutManager = nullptr;

GrowupLayoutCache* GrowupLayoutCache::getInstance() {
    if (s_pLayoutManager == nullptr) s_pLayoutManager = new GrowupLayoutCache();
    return s_pLayoutManager;
}

void GrowupLayoutCache::destroyInstance() {
    delete s_pLayoutManager;
    // Without this reset exists() would stay true and getInstance would return the deleted object.
    s_pLayoutManager = nullptr;
}

GrowupLayoutCache::~GrowupLayoutCache() {
    for (engine::ui::Widget* page : m_levelPages) page->release();
    for (auto& [node, list] : m_timelines)
        for (TimelineAt& t : list) {
            t.timeline->release();
            t.node->release();
        }
    for (auto& [key, node] : m_layouts) node->release();
}

namespace {

void eachNode(engine::Node* n, const std::function<void(engine::Node*)>& fn) {
    fn(n);
    for (engine::Node* c : n->getChildren()) eachNode(c, fn);
}

}  // namespace

engine::Node* GrowupLayoutCache::layoutFor(const std::string& key, const std::string& file) {
    auto it = m_layouts.find(key);
    if (it != m_layouts.end()) return it->second;
    engine::Node* layout = engine::LayoutLoader::createNode(file);
    if (layout == nullptr) {
        engine::log("GrowupLayoutCache: %s does not load; the page stays empty\n", file.c_str());
        return nullptr;
    }
    layout->retain();
    m_layouts[key] = layout;
    // The loader's timelines, so that a page whose window went can have them again.
    std::vector<TimelineAt>& kept = m_timelines[layout];
    // A timeline is looked up under its node's own tag, so the tag is stored too and set again on
    // the copy that restarts.
    eachNode(layout, [&kept](engine::Node* n) {
        auto* timeline = dynamic_cast<engine::Timeline*>(n->getActionByTag(n->getTag()));
        if (timeline == nullptr) return;
        engine::Action* copy = timeline->clone();
        copy->retain();
        n->retain();
        kept.push_back({n, copy, n->getTag()});
    });
    return layout;
}

void GrowupLayoutCache::restartTimelines(engine::Node* layout) {
    auto it = m_timelines.find(layout);
    if (it == m_timelines.end()) return;
    for (TimelineAt& t : it->second) {
        // A timeline still attached under its tag is left alone, so repeated calls do not stack
        // copies.
        if (t.node->getActionByTag(t.tag) != nullptr) continue;
        // The stored clone itself is not run, so it can serve the next restart as well.
        engine::Action* again = t.timeline->clone();
        again->setTag(t.tag);
        t.node->runAction(again);
    }
}

void GrowupLayoutCache::addLevelPage(engine::ui::Widget* page) {
    if (page == nullptr) return;
    page->retain();
    m_levelPages.push_back(page);
}
