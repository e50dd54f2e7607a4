/*
 * Implements the scene graph's node: a parent holds one reference to each child, sorts them lazily
 * by z-order, and passes enter, exit, opacity, colour, transforms and drawing down the tree.
 * Adding a child to a running parent enters it at once; removal runs its exit hooks, then cleanup,
 * then drops the parent's reference. Because hooks may alter the tree midway, lifecycle walks go
 * over retained snapshots. Timers, actions and listeners live in the Director's services, keyed by
 * node, paused on exit and resumed on entry. Process-wide tables beside the class track windows
 * that have come up, return watches and custom texts.
 */
#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <typeinfo>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <map>
#include <utility>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/Action.h"
#include "engine/CustomProperty.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/ReturnWatch.h"
#include "engine/UnopenedLayers.h"
#include "engine/WindowPart.h"
#include "engine/WindowsUp.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Shared by nodes of every parent and raised at each insertion, so among siblings a larger number
// means a later arrival.
unsigned long long g_nextArrival = 1;
// What a node the pool releases last carries from the context that took it down.
constexpr const char* kReleasedAtFrameEnd = "the frame's release";

float toRadians(float deg) { return deg * static_cast<float>(std::numbers::pi) / 180.f; }

// Retains a copy of a child list so that hooks may change the tree while it is walked.
struct ChildSnapshot {
    std::vector<Node*> list;
    // Copying the pointers alone would not do: a hook may remove and free a child further down the
    // list. The extra reference keeps that pointer valid until the walk reaches it and compares
    // its parent.
    explicit ChildSnapshot(const std::vector<Node*>& kids) : list(kids) {
        for (auto* k : list) k->retain();
    }
    ~ChildSnapshot() {
        for (auto* k : list) k->release();
    }
};

// Never destroyed: nodes held by statics may die after it would have been.
std::unordered_map<const Node*, std::string>& customProperties() {
    static auto* texts = new std::unordered_map<const Node*, std::string>();
    return *texts;
}
}  // namespace

// Gives a reference, not a copy: a shared empty string when the node is null or has no text, else
// the string inside the table, which goes away when that text is cleared or the node dies.
const std::string& getCustomProperty(const Node* node) {
    static const std::string kNone;
    auto& texts = customProperties();
    if (node == nullptr || texts.empty()) return kNone;
    auto it = texts.find(node);
    return it == texts.end() ? kNone : it->second;
}

void setCustomProperty(Node* node, const std::string& text) {
    if (node == nullptr) return;
    if (text.empty()) {
        customProperties().erase(node);
    } else {
        // The text may itself be a string of this table, as when copyProperties passes on its
        // source's. An insertion that rehashes an unordered_map leaves references to its elements
        // valid, so the right text is still read.
        customProperties()[node] = text;
    }
}

// Compared by address, not by content: addChild takes this very object to mean that the child
// keeps its name.
const std::string Node::kKeepName = "\x01keep";

Node* Node::create() { return createObject<Node>(); }

Node::Node() = default;

namespace {

// Every recorded window that has come up and still lives, in the order they first came up.
// Never freed: a node may outlive the statics at exit.
std::vector<Node*>& windowsAlive() {
    static auto* windows = new std::vector<Node*>();
    return *windows;
}

bool isUp(const Node* window) { return window->isRunning() && !window->isInCutScene(); }

// The watches of the nodes watched, each node's in the order they were made. Never freed, as
// the windows' list.
std::multimap<const Node*, ReturnWatch*>& returnWatches() {
    static auto* watches = new std::multimap<const Node*, ReturnWatch*>();
    return *watches;
}

// Copied out so that callers can run callbacks that add or erase entries without upsetting their
// own loop.
std::vector<ReturnWatch*> watchesOf(const Node* node) {
    std::vector<ReturnWatch*> out;
    auto& watches = returnWatches();
    for (auto [it, end] = watches.equal_range(node); it != end; ++it) out.push_back(it->second);
    return out;
}

// Looks the pointer up without dereferencing it, since the watch may be gone already.
bool stillWatching(const Node* node, const ReturnWatch* watch) {
    auto& watches = returnWatches();
    for (auto [it, end] = watches.equal_range(node); it != end; ++it)
        if (it->second == watch) return true;
    return false;
}

}  // namespace

ReturnWatch::ReturnWatch(const Node* node, std::function<void()> onReturn) : m_node(node), m_onReturn(std::move(onReturn)) {
    // A null node makes an inert watch: it never enters the table, and the destructor then finds
    // nothing to erase.
    if (m_node != nullptr) returnWatches().emplace(m_node, this);
}

ReturnWatch::~ReturnWatch() {
    auto& watches = returnWatches();
    for (auto [it, end] = watches.equal_range(m_node); it != end; ++it) {
        // Several watches may share one node as key, so the entry is picked by the watch's own
        // address; erasing by key would drop the others too.
        if (it->second != this) continue;
        watches.erase(it);
        return;
    }
}

void ReturnWatch::nodeLeft(const Node* node) {
    if (returnWatches().empty()) return;
    for (ReturnWatch* w : watchesOf(node)) w->m_left = true;
}

void ReturnWatch::nodeEntered(const Node* node) {
    if (returnWatches().empty()) return;
    // A return's draw may make or end other watches, of this node too.
    for (ReturnWatch* w : watchesOf(node)) {
        // The table test has to come first: an earlier callback may have destroyed this watch, and
        // its flag could then no longer be read.
        if (!stillWatching(node, w) || !w->m_left) continue;
        // Cleared before the call, so a re-entry of the node from within the callback does not
        // fire it again for the same departure.
        w->m_left = false;
        if (w->m_onReturn) w->m_onReturn();
    }
}

// Includes windows taken off the tree that still exist; the last value of an entry tells whether
// the window is up now.
std::vector<WindowsUp::Entry> WindowsUp::alive() {
    std::vector<Entry> out;
    for (Node* w : windowsAlive()) out.push_back({w, w->sharedWindowRecord(), isUp(w)});
    return out;
}

// Searches in the order the windows first came up, so the earliest match wins. Without a holder,
// the class name and being up are enough. With one, the window must be the holder's direct child
// or have a parent in the same window as the holder.
Node* WindowsUp::find(const std::string& className, const Node* holder) {
    const Node* holdingWindow = holder != nullptr ? holder->owningWindow() : nullptr;
    for (Node* w : windowsAlive()) {
        if (w->windowRecord()->className != className || !isUp(w)) continue;
        if (holder == nullptr) return w;
        const Node* parent = w->getParent();
        if (parent == holder) return w;
        // The scene test keeps windows side by side on a scene apart: with siblings A and B, a
        // search held by a node inside A does not return B, whose parent is the scene.
        if (parent != nullptr && dynamic_cast<const Scene*>(parent) == nullptr && parent->owningWindow() == holdingWindow)
            return w;
    }
    return nullptr;
}

// Children are let go without exit hooks or cleanup; detachChild is where those run. What is
// undone here is whatever refers to this address: table entries, the children's parent pointers,
// and the Director's timers, actions and listeners.
Node::~Node() {
    if (windowRecord_ != nullptr) {
        auto& windows = windowsAlive();
        windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    }
    // A later node may get the same address and would otherwise inherit the text.
    if (auto& texts = customProperties(); !texts.empty()) texts.erase(this);
    for (Node* child : children_) {
        // A child with other owners outlives this node, so it must not keep pointing here. Its
        // context is noted before the release, which may destroy it.
        child->parent_ = nullptr;
        child->noteTakenDown();
        child->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
    Director& d = Director::getInstance();
    d.getScheduler().unscheduleAllForTarget(this);
    d.getActionManager().removeAllActionsFromTarget(this);
    d.getEventDispatcher().removeEventListenersForTarget(this);
}

// Keeps the current context for releaseFromPool to reinstate. With no context running, an older
// note is dropped, so the later release does not run under a stale one.
void Node::noteTakenDown() {
    if (!isPooled()) return;
    std::optional<acts::Running> now = acts::current();
    if (now) {
        takenDownIn_ = std::make_unique<acts::Running>(std::move(*now));
    } else {
        takenDownIn_.reset();
    }
}

void Node::releaseFromPool() {
    // With another reference left, this release destroys nothing, and without a note there is no
    // context to reinstate; both cases are plain releases.
    if (getReferenceCount() > 1 || !takenDownIn_) {
        release();
        return;
    }
    // It goes now: its exit hooks ran where it was taken down, and its destructor runs there too,
    // or in its scene's leave once that scene is being left.
    acts::Running in = std::move(*takenDownIn_);
    if (acts::isCut(in.scene)) in.kind = acts::Context::Leave;
    const acts::Scope scope(doors::key(), in, kReleasedAtFrameEnd);
    // Destroys the node together with takenDownIn_, which is why the context was moved into a
    // local first. Declared before the scope, that local also outlives it.
    release();
}

// Appends with a fresh arrival number and leaves sorting for later. While reorderDirty_ is false
// the list is in order, and since the newcomer has the highest arrival number, it breaks that
// order just when the last child has a larger z. With children at z 0 and 5, adding one at 5 keeps
// the order; adding one at 0 sets the flag.
void Node::insertChild(Node* child) {
    child->orderOfArrival_ = g_nextArrival++;
    if (!children_.empty() && children_.back()->localZOrder_ > child->localZOrder_) reorderDirty_ = true;
    children_.push_back(child);
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    // std::sort is not stable, so arrival numbers have to settle equal z-orders.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// A child that already has a parent is logged and left where it is, not moved across. Otherwise
// this node takes a reference of its own, and the child is linked and given its displayed colour
// and opacity before its enter hooks run, so they see it in place.
void Node::addChild(Node* child, int localZOrder, int tag, const std::string& name) {
    if (!child) return;
    if (child->parent_) {
        engine::log("Node: '%s' already has a parent; not added to '%s'", child->name_.c_str(),
                    name_.c_str());
        return;
    }
    if (child == this) return;
    RefPtr<Node> keep(this);  // the child's enter hooks may take this node off its own parent
    child->retain();
    // kKeep and kKeepName mean no change, which lets the short overloads share this method without
    // overwriting the child's tag or name.
    if (localZOrder != kKeep) child->localZOrder_ = localZOrder;
    if (tag != kKeep) child->tag_ = tag;
    if (&name != &kKeepName) child->name_ = name;
    child->parent_ = this;
    child->takenDownIn_.reset();
    insertChild(child);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    // Under a parent that is not running, the child waits for that parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    onChildrenChanged();
}

Node* Node::getChildByName(const std::string& name) const {
    // Goes in sorted order, so among children sharing a name the one with the lowest z is found,
    // then the earliest to arrive.
    for (Node* c : sortedChildren()) {
        if (c->name_ == name) return c;
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : sortedChildren()) {
        if (c->tag_ == tag) return c;
    }
    return nullptr;
}

Node* Node::getChildByPath(const std::string& path) const {
    const Node* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty path and a leading, doubled or trailing slash end here. For "A/", once A is
        // found, the second round starts at 2, the path's length, and cuts an empty segment.
        if (seg.empty()) return nullptr;
        cur = cur->getChildByName(seg);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

// Tests the topmost ancestor alone: a subtree outside a scene gives null, and a scene asked for
// its own scene gives itself.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// The walk starts at the node itself, and a marked root met on the way wins over the scene's child
// above it. When neither is found, the topmost ancestor is returned: for an unmarked A off any
// scene that holds B, both give A. The result is never null.
const Node* Node::owningWindow() const {
    const Node* top = this;
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (n->windowRoot_) return n;
        if (n->parent_ != nullptr && dynamic_cast<const Scene*>(n->parent_) != nullptr) return n;
        top = n;
    }
    return top;
}

std::string Node::windowName() const { return name_.empty() ? className() : name_; }

std::string Node::className() const {
    int status = 0;
    // The demangled text is allocated with malloc, hence the free below, which accepts null as
    // well. On failure the mangled name is used instead.
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled != nullptr ? demangled : typeid(*this).name();
    std::free(demangled);
    // For "engine::Layer" the last colons are at 6, so the name starts at 8 and gives "Layer".
    const size_t colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

namespace unopened {

namespace {
bool g_faults = true;
// The nodes added straight to a scene have their own switch, under the layers' one: a test
// executable that opens its windows as the app does may still build scene nodes by hand.
bool g_sceneNodeFaults = true;
uint64_t g_counted = 0;
uint64_t g_countedSceneNodes = 0;
std::map<std::string, uint64_t>& byClass() {
    static std::map<std::string, uint64_t> counts;
    return counts;
}
}  // namespace

bool faults() { return g_faults; }
void setFaults(const doors::Key&, bool fault) { g_faults = fault; }
// Needs both switches on: turning the layers' faults off silences those of scene nodes as well.
bool sceneNodeFaults() { return g_faults && g_sceneNodeFaults; }
void setSceneNodeFaults(const doors::Key&, bool fault) { g_sceneNodeFaults = fault; }
uint64_t counted() { return g_counted; }
const std::map<std::string, uint64_t>& countedByClass() { return byClass(); }
uint64_t countedSceneNodes() { return g_countedSceneNodes; }

// Holds both switches on for the object's lifetime and then puts the earlier values back, so
// nested holders have to end in reverse order, as locals do.
FaultsOn::FaultsOn(const doors::Key&) : before_(g_faults), beforeSceneNodes_(g_sceneNodeFaults) {
    g_faults = true;
    g_sceneNodeFaults = true;
}
FaultsOn::~FaultsOn() {
    g_faults = before_;
    g_sceneNodeFaults = beforeSceneNodes_;
}

namespace {
// Runs at each entry, so with faults off a layer that enters twice is counted twice.
void met(const Node& layer) {
    if (!g_faults) {
        ++g_counted;
        ++byClass()[layer.className()];
        return;
    }
    acts::windowFault("windows: " + layer.className() + " came up in a scene without an opening: open it through the one "
                      "opening (ui/neighbours/WindowOpening.h), or derive it from engine::WindowPart when it only "
                      "draws inside its window");
}

void metOnScene(const Node& node) {
    if (!sceneNodeFaults()) {
        ++g_countedSceneNodes;
        return;
    }
    acts::windowFault("windows: " + node.className() + (node.getName().empty() ? "" : " \"" + node.getName() + "\"") +
                      " was added straight to a scene without an opening: open it through the one opening "
                      "(ui/neighbours/WindowOpening.h), or make it a part of its scene by its type "
                      "(engine::ScenePart, HelpFunc::CreateScenePart for a layout)");
}
}  // namespace

}  // namespace unopened

bool Node::isEngineClass() const {
    // Asked at each entry of a layer: the answer is the type's, kept once per type.
    static std::map<std::type_index, bool> known;
    const std::type_index type(typeid(*this));
    auto it = known.find(type);
    if (it == known.end()) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
        // Judged by the prefix of the full name, so namespaces nested in engine count too. A name
        // that cannot be demangled counts as outside.
        const bool own = status == 0 && demangled != nullptr && std::string_view(demangled).starts_with("engine::");
        std::free(demangled);
        it = known.emplace(type, own).first;
    }
    return it->second;
}

bool Node::isUnopenedLayer() const {
    if (windowRecord_ != nullptr || dynamic_cast<const Layer*>(this) == nullptr) return false;
    return dynamic_cast<const WindowPart*>(this) == nullptr && !isEngineClass();
}

bool Node::isUnopenedSceneNode() const {
    if (windowRecord_ != nullptr || parent_ == nullptr || dynamic_cast<const Scene*>(parent_) == nullptr) return false;
    // Leaves out what isUnopenedLayer already covers, so the two tests never hold for one node and
    // onEnter reports it once.
    return dynamic_cast<const WindowPart*>(this) == nullptr && !isUnopenedLayer();
}

bool Node::isUnopened() const { return isUnopenedLayer() || isUnopenedSceneNode(); }

bool Node::isUnopenedFaulted() const {
    return (unopened::faults() && isUnopenedLayer()) || (unopened::sceneNodeFaults() && isUnopenedSceneNode());
}

// The pointer must have been converted from a Node pointer, as the scopes below pass it: a
// static_cast from void* makes no adjustment for a derived class.
std::string Node::nameWindowOf(const void* node) {
    return node == nullptr ? std::string() : static_cast<const Node*>(node)->owningWindow()->windowName();
}

void Node::setVisible(bool v) {
    // Permission is asked just for the step from shown to hidden on a running node; showing it, or
    // hiding what is hidden already, goes straight through. A refusal leaves the flag as it was.
    // The call to allow stands last so that it is not made unless the other conditions hold.
    if (!v && visible_ && running_ && (windowRoot_ || isUnopenedFaulted()) &&
        !acts::allow(acts::Act::Hide, windowName()))
        return;
    visible_ = v;
}

void Node::detachChild(Node* child, bool cleanup) {
    // A refused close leaves the child attached and running, with none of its exit hooks called.
    if (child->running_ && (child->windowRoot_ || child->isUnopenedFaulted()) &&
        !acts::allow(acts::Act::Close, child->windowName()))
        return;
    // Held through the hooks, since one of them may remove the child and with it the parent's
    // reference.
    child->retain();
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Comes after the exit hooks, so that timers or actions they start are stopped too.
    if (cleanup) child->cleanup();
    // The exit hooks may have moved the child already.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a hook has removed or moved the child, the list's reference went with the entry;
    // releasing it again would take one that belongs to another owner.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->noteTakenDown();
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    RefPtr<Node> keep(this);  // the child's exit hooks may take this node off its own parent
    detachChild(child, cleanup);
    onChildrenChanged();
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    RefPtr<Node> keep(this);
    // The snapshot lets detachChild erase from children_ during the loop. A child that a hook has
    // moved elsewhere is skipped, and one whose close is refused stays.
    ChildSnapshot snap(sortedChildren());
    for (Node* c : snap.list) {
        if (c->parent_ == this) detachChild(c, cleanup);
    }
    onChildrenChanged();
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent, whose list depends on this value; storing it directly would leave
    // that list out of order with nothing to trigger a sort.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Taken out and inserted anew even when z is unchanged, which gives a new arrival number: of
    // A, B, C at z 0, reordering A to 0 gives B, C, A.
    children_.erase(it);
    child->localZOrder_ = z;
    insertChild(child);
}

void Node::setUserObject(Ref* obj) {
    // Retained before the old object is released, so setting the same object again cannot destroy
    // it.
    if (obj) obj->retain();
    Ref* old = userObject_;
    userObject_ = obj;
    if (old) old->release();
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // 255 stands for no parent or one that does not cascade, and leaves the node's own opacity
    // unchanged.
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int and rounded down: 128 under a parent showing 128 gives 16384
    // / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_) {
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
    }
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Switching off hands the children 255, which brings them back to their own opacity; otherwise
    // they would keep the last faded value.
    for (Node* c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeOpacityEnabledRecursively(bool on) {
    setCascadeOpacityEnabled(on);
    for (Node* c : children_) c->setCascadeOpacityEnabledRecursively(on);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor = Color3B::white();
    if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& p) {
    displayedColor_ =
        Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                static_cast<uint8_t>(color_.b * p.b / 255));
    if (cascadeColor_) {
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
    }
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent = position (+ anchor when ignoring it) + R * K * S * (p - anchor)
    Vec2 ap = getAnchorPointInPoints();
    float r = toRadians(rotation_);
    float cr = std::cos(r), sr = std::sin(r);
    // Clockwise rotation.
    AffineTransform rot{cr, -sr, sr, cr, 0.f, 0.f};
    AffineTransform skew{1.f, std::tan(toRadians(skewY_)), std::tan(toRadians(skewX_)), 1.f, 0.f, 0.f};
    AffineTransform scale{scaleX_, 0.f, 0.f, scaleY_, 0.f, 0.f};
    // The right-hand factor acts first on a point: scale, then skew, then rotation.
    AffineTransform m = rot.concat(skew).concat(scale);
    // The base is where the anchor point lands in the parent. With size 100 x 50, anchor (0.5,
    // 0.5), scale 2 and position (200, 100), moved is (-100, -50) and the translation (100, 50).
    // With ignoreAnchor_ set, the base is (250, 125) and the translation (150, 75).
    Vec2 base = ignoreAnchor_ ? position_ + ap : position_;
    Vec2 moved = m.apply(-ap);
    m.tx = base.x + moved.x;
    m.ty = base.y + moved.y;
    return m;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's matrix goes on the left because it acts after those below it. The topmost
    // node's own transform is included.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& p) const { return getNodeToWorldTransform().apply(p); }

Vec2 Node::convertToNodeSpace(const Vec2& p) const { return getWorldToNodeTransform().apply(p); }

Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const {
    return convertToWorldSpace(p + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& p) const {
    return convertToNodeSpace(p) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // Built from the node's own content size; children that reach beyond it do not widen the box.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// The order matters: the window is listed and the callback run first, then running_ turns true and
// the children enter. Timers resume and return watches fire last, when the children have already
// entered.
void Node::onEnter() {
    if (isUnopenedLayer()) unopened::met(*this);
    else if (isUnopenedSceneNode()) unopened::metOnScene(*this);
    // A window the opening recorded is one of the windows up from its first entering on.
    if (windowRecord_ != nullptr) {
        auto& windows = windowsAlive();
        // A window that leaves and enters again keeps its first place; its destructor is what
        // takes it off the list.
        if (std::find(windows.begin(), windows.end(), this) == windows.end()) windows.push_back(this);
    }
    if (onEnterCallback_) {
        // Called through a copy, since the callback may replace or clear the member while it runs.
        auto cb = onEnterCallback_;
        cb();
    }
    // Set before the children are walked, so a child added by one of their hooks is entered by
    // addChild itself. A child added earlier, by the callback above, finds this still false and is
    // entered by the walk.
    running_ = true;
    {
        ChildSnapshot snap(sortedChildren());
        for (Node* c : snap.list) {
            // A sibling's hook may have removed this child and added it again, which already
            // entered it; the running_ test keeps it from entering twice.
            if (c->parent_ == this && !c->running_) c->onEnter();
        }
    }
    resume();
    ReturnWatch::nodeEntered(this);
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot snap(sortedChildren());
    for (Node* c : snap.list) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot snap(sortedChildren());
    for (Node* c : snap.list) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    if (onExitCallback_) {
        auto cb = onExitCallback_;
        cb();
    }
    pause();
    // Cleared before the children leave, so a child added by one of their hooks is not entered
    // into a tree that is going down.
    running_ = false;
    ReturnWatch::nodeLeft(this);
    ChildSnapshot snap(sortedChildren());
    for (Node* c : snap.list) {
        if (c->parent_ == this && c->running_) c->onExit();
    }
}

// Stops timers and actions but leaves event listeners registered; the destructor removes those.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    ChildSnapshot snap(sortedChildren());
    for (Node* c : snap.list) c->cleanup();
}

void Node::forEachInTree(const std::function<void(Node*)>& f) {
    f(this);
    // Taken after the function has run on this node, so children it adds here are visited and
    // children it removes are not.
    ChildSnapshot snap(sortedChildren());
    for (Node* c : snap.list)
        if (c->parent_ == this) c->forEachInTree(f);
}

bool Node::isInCutScene() const {
    const Scene* cut = Director::getInstance().getCutScene();
    if (cut == nullptr) return false;
    for (const Node* n = this; n != nullptr; n = n->parent_)
        if (n == cut) return true;
    return false;
}

namespace {
// A node's callbacks scheduled in no context, where the guard allows it, run as its window's own
// timer; one scheduled in a context carries that one (the scheduler pushes it), and where the
// guard denies, the scheduler refuses the rest.
std::function<void(float)> asOwnTimer(Node* node, std::function<void(float)> cb) {
    // The context is looked at now, when the timer is scheduled, not when it fires.
    if (acts::inContext() || acts::deniesWithoutContext()) return cb;
    // The raw node pointer stays valid because the destructor unschedules the node's timers. The
    // reference taken in each call covers a callback that itself drops the last other one.
    return [node, cb = std::move(cb)](float dt) {
        const RefPtr<Node> keep(node);
        const acts::Scope scope(doors::key(), acts::Context::Timer, node, &Node::nameWindowOf);
        cb(dt);
    };
}
}  // namespace

void Node::scheduleUpdateWithPriority(int priority) {
    // A node's per-frame update is its own life, wherever it was started.
    Director::getInstance().getScheduler().scheduleUpdate(
        this, priority, !running_ || isInCutScene(),
        [this](float dt) {
            // The update may take this node off its parent; the reference, declared before the
            // scope, keeps it alive until the scope has closed.
            const RefPtr<Node> keep(this);
            const acts::Scope scope(doors::key(), acts::Context::Timer, this, &Node::nameWindowOf);
            update(dt);
        },
        false);
}

void Node::unscheduleUpdate() { Director::getInstance().getScheduler().unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> cb, float interval, const std::string& key) {
    // A timer set on a node that has not entered yet starts paused, and resume in onEnter sets it
    // going. Under a cut scene it stays paused, as resume does nothing there.
    Director::getInstance().getScheduler().schedule(asOwnTimer(this, std::move(cb)), this, interval,
                                                    !running_ || isInCutScene(), key);
}

void Node::schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance().getScheduler().schedule(asOwnTimer(this, std::move(cb)), this, interval, repeat, delay,
                                                    !running_ || isInCutScene(), key);
}

void Node::scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key) {
    Director::getInstance().getScheduler().schedule(asOwnTimer(this, std::move(cb)), this, 0.f, 0, delay,
                                                    !running_ || isInCutScene(), key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

void Node::pause() {
    Director& d = Director::getInstance();
    d.getScheduler().pauseTarget(this);
    d.getActionManager().pauseTarget(this);
    d.getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    // Without this return, a node joining a scene that is being left would start its timers,
    // actions and listeners on entry.
    if (isInCutScene()) return;
    Director& d = Director::getInstance();
    d.getScheduler().resumeTarget(this);
    d.getActionManager().resumeTarget(this);
    d.getEventDispatcher().resumeEventListenersForTarget(this);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance().getActionManager().addAction(action, this, !running_ || isInCutScene());
    return action;
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // The children are not visited either, so hiding a node hides its whole subtree.
    if (!visible_) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    sortAllChildren();
    size_t i = 0;
    // Relies on the sort above, as it stops at the first child with z 0 or more. With children at
    // -1, 0 and 2, the first is drawn beneath this node and the other two over it.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    // Failing this test skips the node's own drawing; its children are still visited and tested
    // for themselves.
    if (checkInRenderRect()) {
        draw(renderer, world);
        lastRenderedFrame_ = renderer.getFrame();
    }
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer& renderer, const AffineTransform& transform) { renderer.addDraw(this, transform); }

bool Node::isRenderedInLastFrame() const {
    unsigned long long f = Director::getInstance().getRenderer().getFrame();
    // A node never drawn holds 0, so without the first test it would pass as drawn while the
    // renderer's frame is still 0.
    return f != 0 && lastRenderedFrame_ == f;
}

// The copy shares the user object, with a reference of its own, and the raw user data pointer.
// Window marks, the opening record and the enter and exit callbacks are not carried over, so the
// clone of a window root is not a window root.
void Node::copyProperties(const Node* s) {
    name_ = s->name_;
    tag_ = s->tag_;
    stringTag_ = s->stringTag_;
    setUserObject(s->userObject_);
    userData_ = s->userData_;
    localZOrder_ = s->localZOrder_;
    position_ = s->position_;
    anchorPoint_ = s->anchorPoint_;
    contentSize_ = s->contentSize_;
    ignoreAnchor_ = s->ignoreAnchor_;
    scaleX_ = s->scaleX_;
    scaleY_ = s->scaleY_;
    rotation_ = s->rotation_;
    skewX_ = s->skewX_;
    skewY_ = s->skewY_;
    visible_ = s->visible_;
    opacity_ = s->opacity_;
    // The source's displayed value may include its parents' fading, which does not apply to a copy
    // without a parent. A cascading parent passes its own down in addChild.
    displayedOpacity_ = s->opacity_;
    cascadeOpacity_ = s->cascadeOpacity_;
    color_ = s->color_;
    displayedColor_ = s->color_;
    cascadeColor_ = s->cascadeColor_;
    setCustomProperty(this, getCustomProperty(s));
}

Node* Node::clone() const {
    Node* copy = createCloneInstance();
    if (!copy) return nullptr;
    // Properties go first: addChild passes opacity and colour on by the cascade flags, which must
    // be set by then.
    copy->copyProperties(this);
    for (const Node* c : getChildren()) {
        if (Node* cc = c->clone()) copy->addChild(cc, c->localZOrder_);
    }
    return copy;
}

namespace {
std::string fmt(float v) {
    char buf[32];
    // Up to six significant digits with no trailing zeros: 100.0 prints as 100 and 0.5 as 0.5.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

void Node::dumpInto(std::string& out, int depth) const {
    // Two spaces per level, so a grandchild of the dumped node is indented by four.
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += getKind();
    if (!name_.empty()) line += " \"" + name_ + "\"";
    if (tag_ != kInvalidTag) line += " tag=" + std::to_string(tag_);
    if (localZOrder_ != 0) line += " z=" + std::to_string(localZOrder_);
    line += " pos=(" + fmt(position_.x) + "," + fmt(position_.y) + ")";
    if (contentSize_.width != 0.f || contentSize_.height != 0.f) {
        line += " size=(" + fmt(contentSize_.width) + "," + fmt(contentSize_.height) + ")";
    }
    if (!visible_) line += " hidden";
    describe(line);
    out += line;
    out += '\n';
    for (const Node* c : sortedChildren()) c->dumpInto(out, depth + 1);
}

std::string Node::dumpTree() const {
    std::string out;
    dumpInto(out, 0);
    return out;
}

namespace {
std::atomic<uint64_t> g_lastSceneSerial{0};
}

// Incremented before use, so the first scene gets 1. The atomic keeps serials distinct even if
// scenes are made on several threads, and a cloned scene gets one of its own.
Scene::Scene() : serial_(++g_lastSceneSerial) {}

Scene* Scene::create() { return createObject<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

Layer* Layer::create() { return createObject<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine
