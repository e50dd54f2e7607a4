#include "testkit/FreshOpenDraw.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

#include "battle/view/LayerNode.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"

namespace tresk::testkit {

namespace {

// A child's step in a path: a cell by its index, a named node by its name, else its kind; the
// second and later of one step among siblings get their number. Among the children of a layer
// that draws them by their place (a map's layer), the numbers go in that order, not the order
// they came in: two views of one map placed in another order draw alike.
std::vector<std::string> stepsOf(const engine::Node* parent) {
    const auto& children = parent->Node::getChildren();
    std::vector<std::string> out(children.size());
    std::vector<size_t> order(children.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    if (dynamic_cast<const LayerNode*>(parent) != nullptr)
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return nodeComparisonByYPos(children[a], children[b]); });
    std::map<std::string, int> seen;
    for (const size_t k : order) {
        const engine::Node* c = children[k];
        std::string step;
        if (const auto* cell = dynamic_cast<const engine::ui::TableViewCell*>(c))
            step = "cell[" + std::to_string(cell->getIdx()) + "]";
        else if (!c->getName().empty())
            step = c->getName();
        else
            step = std::string("(") + c->getKind() + ")";
        const int n = seen[step]++;
        out[k] = n == 0 ? step : step + "#" + std::to_string(n);
    }
    return out;
}

// Walks the tree in dumpTree's order with each node's path.
void walk(const engine::Node* n, const std::string& path,
          const std::function<void(const engine::Node*, const std::string&)>& f) {
    f(n, path);
    const std::vector<std::string> steps = stepsOf(n);
    size_t k = 0;
    for (const engine::Node* c : n->Node::getChildren())
        walk(c, path.empty() ? steps[k] : path + "/" + steps[k], f), ++k;
}

// What a still node's line ends with while it is drawn fully transparent.
constexpr const char* kTransparent = " transparent";
// What a node's line ends with while an action runs on it.
constexpr const char* kActionRuns = " (an action runs)";
// What a skeleton's line ends with while it plays a pass that ends (an opening, before the loop
// it moves on to): which pass it plays is its clock's.
constexpr const char* kPassRuns = " (a pass plays)";

// Cuts " key=(...)" out of a line.
void cutField(std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=(");
    if (at == std::string::npos) return;
    const size_t end = line.find(')', at);
    line.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

void cutWord(std::string& line, const std::string& word) {
    const std::string w = " " + word;
    for (size_t at = line.find(w); at != std::string::npos; at = line.find(w, at)) {
        const size_t end = at + w.size();
        if (end == line.size() || line[end] == ' ') {
            line.erase(at, w.size());
            continue;
        }
        at = end;
    }
}

// An image named by a file of the writable folder that is not there yet.
bool downloading(const std::string& image) {
    auto& files = engine::FileUtils::getInstance();
    const std::string writable = files.getWritablePath();
    return !writable.empty() && image.rfind(writable, 0) == 0 && !files.isFileExist(image);
}

// Shown, still and drawn fully transparent (a fade that ended).
bool transparent(const engine::Node* n) {
    return n->isVisible() && n->getNumberOfRunningActions() == 0 && n->getDisplayedOpacity() == 0;
}

std::string lineOf(const engine::Node* n, std::string line, bool root) {
    if (root && !n->getName().empty()) {
        const std::string named = " \"" + n->getName() + "\"";
        if (const size_t at = line.find(named); at != std::string::npos) line.erase(at, named.size());
    }
    // A scroll view's inner container: its place is the scroll, the player's.
    if (const engine::Node* parent = n->getParent()) {
        const std::string kind = parent->getKind();
        if ((kind == "ScrollView" || kind == "ListView" || kind == "PageView" || kind == "TableView") &&
            dynamic_cast<const engine::ui::TableViewCell*>(n) == nullptr)
            cutField(line, "pos");
    }
    if (transparent(n)) line += kTransparent;
    if (n->getNumberOfRunningActions() > 0) {
        cutField(line, "pos");
        cutField(line, "size");
        cutWord(line, "hidden");
        line += kActionRuns;
    }
    if (const auto* skeleton = dynamic_cast<const engine::SkeletonAnimation*>(n)) {
        const engine::TrackEntry* playing = skeleton->getCurrent(0);
        if (playing != nullptr && !playing->loop) line += kPassRuns;
    }
    if (const auto* image = dynamic_cast<const engine::ui::ImageView*>(n)) {
        const std::string shown = image->getTextureFile();
        if (!shown.empty() && downloading(shown)) {
            const std::string key = " image=\"" + shown + "\"";
            if (const size_t at = line.find(key); at != std::string::npos)
                line.replace(at, key.size(), " image=(downloading)");
        }
    }
    return line;
}

}  // namespace

Drawn drawnOf(const engine::Node* window) {
    Drawn out;
    if (window == nullptr) return out;
    struct Seen {
        const engine::Node* node;
        std::string path;
        size_t depth;
        // Inside another window opened in this one (a popup): compared as a window of its own.
        bool another;
    };
    std::vector<Seen> nodes;
    std::function<void(const engine::Node*, const std::string&, size_t, bool)> collect =
        [&](const engine::Node* n, const std::string& path, size_t depth, bool another) {
            another = another || (n != window && n->isWindowRoot());
            nodes.push_back({n, path, depth, another});
            const std::vector<std::string> steps = stepsOf(n);
            size_t k = 0;
            for (const engine::Node* c : n->Node::getChildren())
                collect(c, path.empty() ? steps[k++] : path + "/" + steps[k++], depth + 1, another);
        };
    collect(window, "", 0, false);
    // dumpTree's line of each node, in the same walk: a text may hold line breaks of its own, so a
    // line ends where the next node's begins (its indent and its kind after a break).
    const std::string dump = window->dumpTree();
    size_t at = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const size_t from = at + nodes[i].depth * 2;
        size_t end = dump.size();
        if (i + 1 < nodes.size()) {
            const std::string next =
                "\n" + std::string(nodes[i + 1].depth * 2, ' ') + nodes[i + 1].node->getKind();
            end = dump.find(next, from);
            if (end == std::string::npos) end = dump.size();
        } else if (end > from && dump[end - 1] == '\n') {
            --end;
        }
        const std::string line = from < end ? dump.substr(from, end - from) : std::string();
        at = end + 1;
        // An action's node may show itself any moment: only a still one hides what is below it.
        const engine::Node* n = nodes[i].node;
        if (nodes[i].another) continue;
        const bool hides = !n->isVisible() && n->getNumberOfRunningActions() == 0;
        out.push_back({nodes[i].path.empty() ? "(root)" : nodes[i].path, lineOf(n, line, n == window), hides,
                       transparent(n)});
    }
    return out;
}

std::set<std::string> clockRewritten(const Drawn& before, const Drawn& after) {
    std::map<std::string, const std::string*> was;
    for (const DrawnNode& d : before) was[d.path] = &d.line;
    std::set<std::string> out;
    for (const DrawnNode& d : after)
        if (auto it = was.find(d.path); it != was.end() && *it->second != d.line) out.insert(d.path);
    return out;
}

namespace {

// A node with an action running on one side only (an opening still under way on the copy, done
// on the window that lived longer): its place, size and visibility are the action's on that
// side, so they are left out of both.
bool sameButAnAction(std::string aged, std::string fresh) {
    auto cutMark = [](std::string& line, const std::string& mark) {
        const size_t at = line.find(mark);
        if (at == std::string::npos) return false;
        line.erase(at, mark.size());
        return true;
    };
    const bool agedRuns = cutMark(aged, kActionRuns), freshRuns = cutMark(fresh, kActionRuns);
    const bool agedPlays = cutMark(aged, kPassRuns), freshPlays = cutMark(fresh, kPassRuns);
    if (agedRuns == freshRuns && agedPlays == freshPlays) return false;
    for (std::string* line : {&aged, &fresh}) {
        if (agedRuns != freshRuns) {
            cutField(*line, "pos");
            cutField(*line, "size");
            cutWord(*line, "hidden");
        }
        // A skeleton's line ends with "[file pass]": the pass is left out.
        if (agedPlays != freshPlays && !line->empty() && line->back() == ']')
            if (const size_t open = line->rfind(" ["), space = line->rfind(' ');
                open != std::string::npos && space > open + 1)
                line->erase(space, line->size() - 1 - space);
    }
    return aged == fresh;
}

// Particles shown on one side and hidden on the other: a burst a change played on the side that
// lived longer (a power's arrow), or one an opening shows at a moment the copy has not reached
// yet. Whether it shows is the effect's time; the rest of the line is compared.
bool sameButABurst(std::string aged, std::string fresh) {
    if (aged.rfind("ParticleSystem", 0) != 0 || fresh.rfind("ParticleSystem", 0) != 0) return false;
    cutWord(aged, "hidden");
    cutWord(fresh, "hidden");
    return aged == fresh;
}

}  // namespace

std::vector<DrawDifference> compareDrawn(const Drawn& aged, const Drawn& fresh,
                                         const std::set<std::string>& skip) {
    std::map<std::string, const std::string*> freshAt;
    for (const DrawnNode& d : fresh) freshAt[d.path] = &d.line;
    std::map<std::string, const std::string*> agedAt;
    for (const DrawnNode& d : aged) agedAt[d.path] = &d.line;
    // A node one side lacks is named once: below a path already named, nothing more.
    auto under = [](const std::string& path, const std::string& top) {
        return !top.empty() && path.size() > top.size() && path.compare(0, top.size(), top) == 0 &&
               path[top.size()] == '/';
    };
    // Nothing below a node hidden on either side is shown there: the node is compared (hidden on
    // one side, shown on the other, it differs once), what is below it is not.
    std::set<std::string> hiddenTops;
    for (const Drawn* side : {&aged, &fresh})
        for (const DrawnNode& d : *side)
            if (d.hidesBelow) hiddenTops.insert(d.path);
    auto belowHidden = [&](const std::string& path) {
        if (path != "(root)" && hiddenTops.count("(root)")) return true;
        for (size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0; slash = path.rfind('/', slash - 1))
            if (hiddenTops.count(path.substr(0, slash))) return true;
        return false;
    };
    // A node still and hidden on both sides shows nothing of what its line says (a text, a tag,
    // a place): both hide it, and that is all there is to compare.
    // So is one that shows nothing of itself on a side for being fully transparent there.
    std::set<std::string> freshHidden;
    for (const DrawnNode& d : fresh)
        if (d.hidesBelow || d.transparent) freshHidden.insert(d.path);
    // Particles, or a skeleton playing a pass that ends, one side has alone: a burst over on the
    // side that lived longer, one a gain played there (a coin bar's), or one an opening adds at a
    // moment the copy has not reached yet. All are the effect's time.
    auto effect = [](const std::string& line) {
        return line.rfind("ParticleSystem", 0) == 0 ||
               (line.rfind("SkeletonAnimation", 0) == 0 && line.find(kPassRuns) != std::string::npos);
    };
    std::vector<DrawDifference> out;
    std::string missingTop;
    for (const DrawnNode& d : aged) {
        if (skip.count(d.path) || belowHidden(d.path)) continue;
        auto it = freshAt.find(d.path);
        if (it == freshAt.end()) {
            if (under(d.path, missingTop)) continue;
            if (effect(d.line)) {
                missingTop = d.path;
                continue;
            }
            missingTop = d.path;
            out.push_back({d.path, d.line, ""});
        } else if ((d.hidesBelow || d.transparent) && freshHidden.count(d.path)) {
            continue;
        } else if (*it->second != d.line && !sameButAnAction(d.line, *it->second) &&
                   !sameButABurst(d.line, *it->second)) {
            out.push_back({d.path, d.line, *it->second});
        }
    }
    missingTop.clear();
    for (const DrawnNode& d : fresh) {
        if (skip.count(d.path) || agedAt.count(d.path) || belowHidden(d.path)) continue;
        if (under(d.path, missingTop)) continue;
        missingTop = d.path;
        if (!effect(d.line)) out.push_back({d.path, "", d.line});
    }
    return out;
}

engine::Node* nodeAt(engine::Node* window, const std::string& path) {
    if (window == nullptr) return nullptr;
    if (path == "(root)") return window;
    // A node's own name may hold a slash (a layout added under its file's name): each step is
    // the longest child name the rest of the path starts with, up to a slash or its end.
    engine::Node* n = window;
    std::string_view rest = path;
    do {
        const std::vector<std::string> steps = stepsOf(n);
        engine::Node* next = nullptr;
        size_t taken = 0;
        for (size_t k = 0; k < steps.size(); ++k) {
            const std::string& step = steps[k];
            if (step.size() < taken || rest.substr(0, step.size()) != step) continue;
            if (rest.size() != step.size() && rest[step.size()] != '/') continue;
            next = n->Node::getChildren()[k];
            taken = step.size();
        }
        n = next;
        rest = taken < rest.size() ? rest.substr(taken + 1) : std::string_view();
    } while (n != nullptr && !rest.empty());
    return n;
}

std::string pathTo(const engine::Node* window, const engine::Node* node) {
    std::vector<std::string> up;
    for (const engine::Node* n = node; n != window; n = n->getParent()) {
        const engine::Node* parent = n == nullptr ? nullptr : n->getParent();
        if (parent == nullptr) return "";
        const std::vector<std::string> steps = stepsOf(parent);
        const auto& children = parent->Node::getChildren();
        for (size_t k = 0; k < children.size(); ++k)
            if (children[k] == n) up.push_back(steps[k]);
    }
    std::string out;
    for (auto it = up.rbegin(); it != up.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    return out;
}

Drawn drawnWithout(const Drawn& drawn, const std::vector<std::string>& paths) {
    Drawn out;
    for (const DrawnNode& d : drawn) {
        bool cut = false;
        for (const std::string& p : paths)
            cut = cut || d.path == p || d.path.compare(0, p.size() + 1, p + "/") == 0;
        if (!cut) out.push_back(d);
    }
    return out;
}

Placed placedOf(engine::Node* window, const Drawn& drawn) {
    Placed out;
    for (const DrawnNode& d : drawn)
        if (engine::Node* n = nodeAt(window, d.path)) out.emplace_back(d.path, n);
    return out;
}

Drawn withTaken(Drawn now, const Drawn& before, const Placed& placed, const engine::Node* copy) {
    std::vector<std::string> taken;
    for (const auto& [path, node] : placed) {
        bool inCopy = false;
        for (const engine::Node* n = node.get(); n != nullptr && !inCopy; n = n->getParent())
            inCopy = n == copy;
        if (inCopy) taken.push_back(path);
    }
    if (taken.empty()) return now;
    std::set<std::string> drawn;
    for (const DrawnNode& d : now) drawn.insert(d.path);
    auto under = [&](const std::string& path) {
        for (const std::string& t : taken)
            if (path == t || path.rfind(t + "/", 0) == 0) return true;
        return false;
    };
    for (const DrawnNode& d : before)
        if (!drawn.count(d.path) && under(d.path)) now.push_back(d);
    return now;
}

std::vector<std::string> pressablesOf(const engine::Node* window) {
    std::vector<std::string> out;
    if (window == nullptr) return out;
    std::set<std::string> hiddenUnder;
    walk(window, "", [&](const engine::Node* n, const std::string& path) {
        // Below a hidden node nothing is shown.
        for (const std::string& h : hiddenUnder)
            if (path.compare(0, h.size(), h) == 0) return;
        if (!n->isVisible()) {
            hiddenUnder.insert(path + "/");
            return;
        }
        if (dynamic_cast<const engine::ui::TableViewCell*>(n) != nullptr) {
            out.push_back(path);
            return;
        }
        const auto* w = dynamic_cast<const engine::ui::Widget*>(n);
        if (w == nullptr || !w->isTouchEnabled() || !w->isEnabled()) return;
        const std::string kind = n->getKind();
        if (kind == "ScrollView" || kind == "ListView" || kind == "PageView" || kind == "TableView") return;
        out.push_back(path.empty() ? "(root)" : path);
    });
    return out;
}

}  // namespace tresk::testkit
