#pragma once

// The growth road's page layouts, kept alive across windows: the level road's page clones and
// the five page layouts by key. It lives from the first growth road window until the lobby
// scene goes or the level road opener drops it.

#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class GrowupLayoutCache {
public:
    static GrowupLayoutCache* getInstance();
    static void destroyInstance();
    static bool exists() { return s_pLayoutManager != nullptr; }

    // The page layout stored under the key, loading and storing it on first use; a file that
    // does not load gives null and stores nothing.
    engine::Node* layoutFor(const std::string& key, const std::string& file);
    // Runs the timelines the layout's loading gave it again when a window's clean-up stopped them.
    void restartTimelines(engine::Node* layout);

    // The level road's page clones, each retained by the cache.
    const std::vector<engine::ui::Widget*>& levelPages() const { return m_levelPages; }
    void addLevelPage(engine::ui::Widget* page);

    ~GrowupLayoutCache();

private:
    struct TimelineAt {
        engine::Node* node;        // retained
        engine::Action* timeline;  // a clone, retained
        int tag;
    };
    static GrowupLayoutCache* s_pLayoutManager;

    std::vector<engine::ui::Widget*> m_levelPages;
    std::map<std::string, engine::Node*> m_layouts;
    std::map<engine::Node*, std::vector<TimelineAt>> m_timelines;
};
