/*
 * Compares places in two node trees by the list and table entries they stand in, each entry named
 * by a string key made from its content. entryKeysOf climbs from a node and entryKeysAt descends
 * to a point, and both give keys from outermost to innermost. sameEntryNode takes a recorded path
 * with such keys and finds the matching node in a copy, even if its outermost entry has moved
 * among its siblings. touchTakersIn works apart from the keys and lists the nodes that took a
 * touch.
 */
#include "testkit/MonkeyTapReach.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "testkit/FreshOpenDraw.h"

namespace tresk::testkit {

namespace {

const engine::ui::TableView* tableOf(const engine::Node* cell) {
    // The nearest table wins, so a cell of a table nested in another table's cell is measured
    // against the inner one.
    for (const engine::Node* a = cell->getParent(); a != nullptr; a = a->getParent())
        if (const auto* t = dynamic_cast<const engine::ui::TableView*>(a)) return t;
    return nullptr;
}

// The entry's own rectangle holds the point, and the view of its list does too: a row scrolled
// out of its list's view takes no touch there.
bool entryUnder(const engine::Node* entry, const engine::Vec2& at) {
    engine::Size size = entry->getContentSize();
    if (const auto* cell = dynamic_cast<const engine::ui::TableViewCell*>(entry)) {
        const engine::ui::TableView* table = tableOf(cell);
        if (table == nullptr) return false;
        if (!engine::Rect(engine::Vec2(), table->getViewSize()).containsPoint(table->convertToNodeSpace(at))) return false;
        // A cell is sized by its table's source, not by itself.
        if ((size.width == 0.f || size.height == 0.f) && table->getDataSource() != nullptr)
            size = table->getDataSource()->tableCellSizeForIndex(const_cast<engine::ui::TableView*>(table), cell->getIdx());
    } else if (const engine::Node* list = entry->getParent() != nullptr ? entry->getParent()->getParent() : nullptr) {
        // The entry's parent is the inner container, which scrolling moves, so the clip is the
        // size of the scroll view above it.
        if (!engine::Rect(engine::Vec2(), list->getContentSize()).containsPoint(list->convertToNodeSpace(at))) return false;
    }
    return engine::Rect(engine::Vec2(), size).containsPoint(entry->convertToNodeSpace(at));
}

// Cuts " key=value" (a number, or a parenthesised pair) out of a line.
void cutValue(std::string& line, const std::string& key) {
    // The leading space and the equals sign match a whole key only. With key "pos", " tag=3
    // pos=(1, 2) z=4" becomes " tag=3 z=4"; the space before the next word stays.
    const std::string k = " " + key + "=";
    for (size_t at = line.find(k); at != std::string::npos; at = line.find(k, at)) {
        size_t end = at + k.size();
        if (end < line.size() && line[end] == '(') {
            end = line.find(')', end);
            end = end == std::string::npos ? line.size() : end + 1;
        } else {
            while (end < line.size() && line[end] != ' ') ++end;
        }
        line.erase(at, end - at);
    }
}

}  // namespace

bool isListEntry(const engine::Node* n) {
    if (n == nullptr) return false;
    if (dynamic_cast<const engine::ui::TableViewCell*>(n) != nullptr) return true;
    const engine::Node* inner = n->getParent();
    const auto* scroll = inner != nullptr ? dynamic_cast<const engine::ui::ScrollView*>(inner->getParent()) : nullptr;
    return scroll != nullptr && scroll->getInnerContainer() == inner;
}

std::string entryKey(const engine::Node* entry) {
    std::string ids;
    const std::function<void(const engine::Node*)> idsBelow = [&](const engine::Node* n) {
        // A hidden node ends the descent, so ids below it do not count even where their own nodes
        // are marked visible.
        if (!n->isVisible()) return;
        if (!n->getStringTag().empty()) ids += n->getStringTag() + "\n";
        for (const engine::Node* c : n->Node::getChildren()) idsBelow(c);
    };
    idsBelow(entry);
    // One id is enough to leave the texts out, so an entry whose text changes keeps its key. The
    // first word keeps an id key from equalling a key of shown content.
    if (!ids.empty()) return "ids\n" + ids;
    // What it shows: the texts and pictures of its shown nodes, by their paths in it. Not their
    // place, size, order or tag (a row's tag is often its place), nor their state (a mark of the
    // pick, a dimmed tab, a press's bounce), which the taps before may have set otherwise.
    std::string shown;
    std::vector<std::string> hidden;
    for (const DrawnNode& d : drawnOf(entry)) {
        // The slash keeps the test to true descendants: hidden "0/1" drops "0/1/2" but not "0/10".
        // It works only if drawnOf lists a node before those below it.
        if (std::any_of(hidden.begin(), hidden.end(),
                        [&d](const std::string& h) { return d.path.compare(0, h.size() + 1, h + "/") == 0; }))
            continue;
        std::string line = " " + d.line + " ";
        if (d.hidesBelow || line.find(" hidden ") != std::string::npos) {
            hidden.push_back(d.path);
            continue;
        }
        // The kind, and the name the path holds already.
        line.erase(0, line.find(' ', 1));
        if (line.compare(0, 2, " \"") == 0) line.erase(0, line.find('"', 2) + 1);
        for (const char* key : {"tag", "z", "pos", "size"}) cutValue(line, key);
        // Words matched with a space on both sides leave one space behind, so in " touch dim "
        // removing the first leaves " dim " for the next search.
        for (const char* state : {" (an action runs)", " (a pass plays)", " transparent", " touch ", " disabled ", " dim ",
                                  " grey ", " selected "})
            for (size_t at = line.find(state); at != std::string::npos; at = line.find(state))
                line.replace(at, std::strlen(state), state[std::strlen(state) - 1] == ' ' ? " " : "");
        if (line.find_first_not_of(' ') != std::string::npos) shown += d.path + ":" + line + "\n";
    }
    return "shows\n" + shown;
}

std::vector<std::string> entryKeysOf(const engine::Node* window, const engine::Node* node) {
    std::vector<std::string> keys;
    for (const engine::Node* a = node; a != nullptr && a != window; a = a->getParent())
        if (isListEntry(a)) keys.push_back(entryKey(a));
    // Climbing finds the innermost entry first; reversed, the order agrees with entryKeysAt, and
    // keys.front() is the outermost entry, as sameEntryNode needs.
    std::reverse(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> entryKeysAt(const engine::Node* window, const engine::Vec2& at) {
    std::vector<std::string> keys;
    const std::function<void(const engine::Node*)> under = [&](const engine::Node* n) {
        for (const engine::Node* c : n->Node::getChildren()) {
            if (!c->isVisible()) continue;
            // Only entries are tested against the point; other nodes are searched wherever they
            // lie. An entry the point misses closes its whole subtree, and overlapping entries
            // that both hold it both give keys.
            if (!isListEntry(c)) {
                under(c);
            } else if (entryUnder(c, at)) {
                keys.push_back(entryKey(c));
                under(c);
            }
        }
    };
    if (window != nullptr) under(window);
    return keys;
}

engine::Node* sameEntryNode(engine::Node* copy, const std::string& path, const std::vector<std::string>& keys) {
    engine::Node* there = nodeAt(copy, path);
    if (there == nullptr && keys.empty()) return nullptr;
    // The whole chain must agree, so empty keys accept only a node that stands in no entry.
    if (there != nullptr && entryKeysOf(copy, there) == keys) return there;
    if (keys.empty()) return nullptr;
    // The outermost entry the path goes through, then the same steps below the one that shows
    // the recorded entry.
    std::vector<std::string> steps;
    for (size_t from = 0; from <= path.size();) {
        const size_t slash = std::min(path.find('/', from), path.size());
        steps.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    std::string prefix;
    for (size_t k = 0; k < steps.size(); ++k) {
        const engine::Node* parent = prefix.empty() ? copy : nodeAt(copy, prefix);
        prefix += (prefix.empty() ? "" : "/") + steps[k];
        if (parent == nullptr) return nullptr;
        const engine::Node* step = nodeAt(copy, prefix);
        const auto& siblings = parent->Node::getChildren();
        // When the list has become shorter the recorded step may be gone; entries among the
        // siblings then still show that this level is a list.
        const bool list = step != nullptr ? isListEntry(step)
                                          : std::any_of(siblings.begin(), siblings.end(), [](const engine::Node* c) { return isListEntry(c); });
        if (!list) {
            if (step == nullptr) return nullptr;
            continue;
        }
        std::string rest;
        for (size_t r = k + 1; r < steps.size(); ++r) rest += (rest.empty() ? "" : "/") + steps[r];
        // If the entry at "0/3" now stands at "0/4", "0/3/1" is tried as "0/4/1". Only this
        // outermost entry is sought elsewhere; lower steps stay as recorded, and the full key
        // check decides. Of equal entries the first match wins.
        for (const engine::Node* other : siblings) {
            if (!other->isVisible() || !isListEntry(other) || entryKey(other) != keys.front()) continue;
            const std::string otherPath = pathTo(copy, other);
            engine::Node* n = nodeAt(copy, rest.empty() ? otherPath : otherPath + "/" + rest);
            if (n != nullptr && entryKeysOf(copy, n) == keys) return n;
        }
        return nullptr;
    }
    return nullptr;
}

void highlightedBelow(const engine::Node* n, std::vector<const engine::Node*>& out) {
    for (const engine::Node* c : n->Node::getChildren()) {
        if (const auto* w = dynamic_cast<const engine::ui::Widget*>(c); w != nullptr && w->isHighlighted()) out.push_back(c);
        highlightedBelow(c, out);
    }
}

std::vector<const engine::Node*> touchTakersIn(const engine::Node* window, int touchId) {
    std::vector<const engine::Node*> out;
    auto inside = [window](const engine::Node* n) {
        for (const engine::Node* a = n; a != nullptr; a = a->getParent())
            if (a == window) return true;
        return false;
    };
    if (const auto* w = dynamic_cast<const engine::ui::Widget*>(window); w != nullptr && w->isHighlighted()) out.push_back(window);
    highlightedBelow(window, out);
    // The id narrows only the dispatcher's takers, not the highlighted widgets. A node that is
    // both is listed once, at its highlighted place.
    for (const engine::Node* n : engine::Director::getInstance().getEventDispatcher().touchTakers(touchId))
        if (inside(n) && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

}  // namespace tresk::testkit
