#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;
struct WindowRecord;
namespace acts {
struct Running;
}  // namespace acts

// A node of the scene graph. Parents own their children (one reference each); children are
// kept in local z-order, equal z-orders in the order they were added or last reordered.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    virtual bool init() { return true; }
    ~Node() override;

    // Kind shown by dumpTree(), e.g. "Node", "Button".
    virtual const char* getKind() const { return "Node"; }

    // --- tree ---
    virtual void addChild(Node* child, int localZOrder, int tag, const std::string& name);
    void addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0, kKeep, kKeepName); }
    void addChild(Node* child, int localZOrder) { addChild(child, localZOrder, kKeep, kKeepName); }
    void addChild(Node* child, int localZOrder, int tag) { addChild(child, localZOrder, tag, kKeepName); }
    void addChild(Node* child, int localZOrder, const std::string& name) {
        addChild(child, localZOrder, kKeep, name);
    }

    // Direct children only: layouts reuse names at different depths.
    virtual Node* getChildByName(const std::string& name) const;
    virtual Node* getChildByTag(int tag) const;
    // "A/B/C": each segment a direct child by name of the previous one; null when any is missing.
    Node* getChildByPath(const std::string& path) const;
    template <class T>
    T* getChildByPathAs(const std::string& path) const {
        return dynamic_cast<T*>(getChildByPath(path));
    }

    // Containers with an inner node (scroll views) answer with the inner node's children.
    virtual const std::vector<Node*>& getChildren() const { return sortedChildren(); }
    size_t getChildrenCount() const { return getChildren().size(); }
    Node* getParent() const { return parent_; }
    // The scene this node is in, or null.
    Scene* getScene() const;

    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // Moves the node behind its siblings of the same z-order.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // The order custom render commands of the node are queued at; only recorded here.
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    // Puts the children in local z-order (equal z-orders in order of arrival) when they changed
    // since the last sort; runs before the children are walked or read. A node that decides its
    // own draw order may make it do nothing: its children then stay in the order they came.
    virtual void sortAllChildren();

    // --- identity ---
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setStringTag(const std::string& tag) { stringTag_ = tag; }
    const std::string& getStringTag() const { return stringTag_; }
    // Retained by the node.
    void setUserObject(Ref* obj);
    Ref* getUserObject() const { return userObject_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- geometry ---
    virtual void setPosition(const Vec2& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& a) { anchorPoint_ = a; }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    // When set, the position is that of the bottom-left corner; rotation still turns about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float deg) { rotation_ = deg; }
    float getRotation() const { return rotation_; }
    void setSkewX(float deg) { skewX_ = deg; }
    void setSkewY(float deg) { skewY_ = deg; }
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    // Hiding a window's root (on the screen) is an act of its window (engine/base/Acts.h).
    virtual void setVisible(bool v);
    bool isVisible() const { return visible_; }

    // --- opacity and colour; the displayed values include the parents' when cascading ---
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool on);
    // The same switch on this node and every descendant (a window that fades as one).
    void setCascadeOpacityEnabledRecursively(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- transforms ---
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The same, with the anchor point as the node-space origin.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;
    // The content rectangle in world coordinates.
    Rect getWorldBoundingBox() const;

    // Calls `f` on this node, then on each node below it, parents before children.
    void forEachInTree(const std::function<void(Node*)>& f);

    // --- lifecycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // True under a scene that is being left (Director::cutRunningScene): nothing of it runs
    // again, whatever joins it.
    bool isInCutScene() const;

    // --- windows ---
    // A window's root, marked by the openers that make windows: closing, removing or hiding it
    // while it is on the screen is an act of its window, checked by engine/base/Acts.h.
    void markWindowRoot() { windowRoot_ = true; }
    // Marked with how it was opened (engine/WindowRecord.h): its class, owner and arguments.
    void markWindowRoot(std::shared_ptr<const WindowRecord> record) {
        windowRoot_ = true;
        windowRecord_ = std::move(record);
    }
    bool isWindowRoot() const { return windowRoot_; }
    // Null for a node no opener recorded.
    const WindowRecord* windowRecord() const { return windowRecord_.get(); }
    const std::shared_ptr<const WindowRecord>& sharedWindowRecord() const { return windowRecord_; }
    // A layer of window code with no opening record that is no part by type (engine/WindowPart.h):
    // its class is a layer of its own outside the engine. Up in a scene it is a fault, and its
    // close, removal and hiding are acts as a window root's are.
    bool isUnopenedLayer() const;
    // A node added straight to a scene with no opening record that says by its type neither that
    // it is a part of the scene (engine/WindowPart.h) nor that it is a window: whatever its class,
    // a plain layer or a layout's root as much as window code's own. Up in a running scene it is
    // a fault as an unopened layer is (engine/UnopenedLayers.h), its close, removal and hiding
    // acts the same way.
    bool isUnopenedSceneNode() const;
    // Either of the two.
    bool isUnopened() const;
    // Either of the two where it is a fault now (engine/UnopenedLayers.h), so its close and hiding
    // are acts.
    bool isUnopenedFaulted() const;
    // The node's most derived class is one of the engine's own (a plain layer, a widget).
    bool isEngineClass() const;
    // The window a node belongs to: its nearest window root, else the scene's child that holds
    // it, else the node itself.
    const Node* owningWindow() const;
    // A window's name as the acts' log lines give it: its node name, else its class.
    std::string windowName() const;
    // The node's class, without its namespaces ("Friend").
    std::string className() const;
    // engine::acts::Resolve for a node: the name of the window it belongs to.
    static std::string nameWindowOf(const void* node);
    void setOnEnterCallback(std::function<void()> cb) { onEnterCallback_ = std::move(cb); }
    void setOnExitCallback(std::function<void()> cb) { onExitCallback_ = std::move(cb); }

    // --- scheduling (paused while the node is not running) ---
    virtual void update(float dt) {}
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(std::function<void(float)> cb, const std::string& key) {
        schedule(std::move(cb), 0.f, key);
    }
    void schedule(std::function<void(float)> cb, float interval, const std::string& key);
    void schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes this node's schedules, actions and event listeners; under a cut scene
    // nothing resumes.
    virtual void pause();
    virtual void resume();

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- render pass ---
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    // Whether the node lies inside the current render rectangle; a node that fails it is not drawn.
    virtual bool checkInRenderRect() const { return true; }
    bool isRenderedInLastFrame() const;
    // The render frame that last drew the node (0: never); a pooled node forgets it.
    unsigned long long getLastRenderedFrame() const { return lastRenderedFrame_; }
    void resetRenderedRecord() { lastRenderedFrame_ = 0; }

    // --- copies ---
    // A copy of this node's properties and of its subtree (not its actions or schedules).
    Node* clone() const;

    // A readable tree: one line per node, indented by depth.
    std::string dumpTree() const;

protected:
    // A new, autoreleased, empty node of the same kind; clone() fills it in.
    virtual Node* createCloneInstance() const { return Node::create(); }
    virtual void copyProperties(const Node* source);
    virtual void describe(std::string& line) const {}
    // Called after a child was added or removed.
    virtual void onChildrenChanged() {}
    void releaseFromPool() override;

private:
    static constexpr int kKeep = -0x7ffffff1;
    static const std::string kKeepName;

    void insertChild(Node* child);
    // Off its parent while the pool still holds it: the pool's release is the last, at the
    // frame's end, and runs in the context that took it down.
    void noteTakenDown();
    const std::vector<Node*>& sortedChildren() const {
        const_cast<Node*>(this)->sortAllChildren();
        return children_;
    }
    void detachChild(Node* child, bool cleanup);
    void dumpInto(std::string& out, int depth) const;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.f;
    unsigned long long orderOfArrival_ = 0;
    bool reorderDirty_ = false;

    std::string name_;
    int tag_ = kInvalidTag;
    std::string stringTag_;
    Ref* userObject_ = nullptr;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f;
    float skewY_ = 0.f;
    bool visible_ = true;

    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool windowRoot_ = false;
    std::shared_ptr<const WindowRecord> windowRecord_;
    // What took it off its parent, while the pool holds it.
    std::unique_ptr<acts::Running> takenDownIn_;
    unsigned long long lastRenderedFrame_ = 0;
    std::function<void()> onEnterCallback_;
    std::function<void()> onExitCallback_;
};

// The root of a running tree; sized to the design resolution.
class Scene : public Node {
public:
    Scene();
    static Scene* create();
    bool init() override;
    const char* getKind() const override { return "Scene"; }

    // Never the same for two scenes of one process (engine/base/Acts.h knows scenes by it).
    uint64_t serial() const { return serial_; }
    // The messages (full names) the scene may still send once it is cut: its leave's own.
    void setLeaveMessages(std::vector<std::string> names) { leaveMessages_ = std::move(names); }
    const std::vector<std::string>& leaveMessages() const { return leaveMessages_; }

protected:
    Node* createCloneInstance() const override { return Scene::create(); }

private:
    uint64_t serial_;
    std::vector<std::string> leaveMessages_;
};

// A full-screen container node.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* getKind() const override { return "Layer"; }

protected:
    Node* createCloneInstance() const override { return Layer::create(); }
};

}  // namespace engine
