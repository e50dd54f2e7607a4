/*
 * Turns logic events into view changes. Entities and chains share viewRegistry, a vector sorted by
 * key, while mushrooms, mists and moving borders live in maps of their own. Create handlers retire
 * a view that still holds the key, then build, register and attach the new one; destroy handlers
 * undo this in an order that keeps pointers and adapters valid while they are still read. Item
 * views go to a pool under an extra reference and come back by config id. The other handlers look
 * a view up by key and return false when there is none. setMainHeroKey chooses the hero against
 * which camps, bars and colour effects are judged.
 */
#include "battle/view/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "battle/match/BattleManager.h"
#include "battle/model/CCustomObject.h"
#include "battle/model/CMist.h"
#include "battle/model/CMushroom.h"
#include "battle/model/Entity.h"
#include "battle/ui/BloodBar.h"
#include "battle/ui/DemonDataInstance.h"
#include "battle/ui/UILayer.h"
#include "battle/view/HeroShadow.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "battle/view/ViewMist.h"
#include "battle/view/ViewSources.h"
#include "config/Role/RewardRecords.h"
#include "config/skill/FunctionRecords.h"
#include "data/role/RoleClamp.h"
#include "engine/Actions.h"
#include "engine/Value.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "engine/media/TiledMap.h"
#include "events/LogicEventSystem.h"
#include "util/JsonValue.h"

namespace {

// Named apart from the view parts' look(): a unity batch can hold both.
const EntityLook& entityLook() { return ViewEntityLook::get(); }

// Accepts null, which counts as not a hero.
bool isHero(const Entity* e) { return e && e->getEntityType() == Entity::kHero; }

// A logic mushroom as its view reads it.
class MushroomAdapter : public MushroomSource {
public:
    // Holds the model's pointer without owning it and reads it anew on each call, so the adapter
    // must not be used once the mushroom is gone. onMushroomDestroy drops it for that reason.
    explicit MushroomAdapter(const CMushroom* m) : m_(m) {}
    int getId() const override { return m_->serialId; }
    const config::hero::MushroomConfig* getConfig() const override { return m_->config; }
    float getX() const override { return m_->x; }
    float getY() const override { return m_->y; }
    PosDelegate* getPosDelegate() const override { return delegate_; }
    // The view knows its source as const, yet registers itself here. The delegate is kept in the
    // adapter as a mutable field, so the logic mushroom is not written.
    void setPosDelegate(PosDelegate* d) const override { delegate_ = d; }

private:
    const CMushroom* m_;
    mutable PosDelegate* delegate_ = nullptr;
};

// Copies the four numbers as they are; x and y are not shifted by half the size.
CentredRect centred(const MistRect& r) { return CentredRect{r.x, r.y, r.width, r.height}; }

// The logic mist and moving border as their views read them.
class MistAdapter : public MistSource {
public:
    // The rectangles are read from the mist on each call, so a view sees them move without being
    // told. The mist is not owned.
    explicit MistAdapter(const CMist* m) : m_(m) {}
    CentredRect getArea() const override { return centred(m_->edge); }
    CentredRect getOutRect() const override { return centred(m_->currentOuter); }
    CentredRect getInnerRect() const override { return centred(m_->currentInner); }
    const config::hero::MistConfig* getConfig() const override { return m_->config; }
    bool IsInnerAnimate() const override { return m_->IsInnerAnimate(); }
    bool IsOutAnimate() const override { return m_->IsOutAnimate(); }

private:
    const CMist* m_;
};

class MoveEdgeAdapter : public MoveEdgeSource {
public:
    // Same arrangement for the moving border: the live rectangle is the inner one, edgeRect the
    // area around it.
    explicit MoveEdgeAdapter(const CMoveEdge* e) : e_(e) {}
    CentredRect getArea() const override { return centred(e_->edgeRect); }
    CentredRect getInnerRect() const override { return centred(e_->current); }
    const config::hero::MoveEdgeConfig* getConfig() const override { return e_->config; }
    bool IsInnerAnimate() const override { return e_->IsInnerAnimate(); }

private:
    const CMoveEdge* e_;
};

}  // namespace

// ---- registry ----

ViewEntity* GameLayer::getViewEntityByKey(int key) const {
    int lo = 0, hi = static_cast<int>(viewRegistry.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int k = viewRegistry[static_cast<size_t>(mid)].first;
        if (k == key) return viewRegistry[static_cast<size_t>(mid)].second;
        if (key < k) hi = mid - 1;
        else lo = mid + 1;
    }
    return nullptr;
}

// Keys that arrive in rising order are simply appended. Otherwise the scan walks back from the
// end: into 2, 5, 5, 8 a new 5 goes between the second 5 and the 8.
void GameLayer::insertView(int key, ViewEntity* v) {
    if (viewRegistry.empty() || viewRegistry.back().first <= key) {
        viewRegistry.emplace_back(key, v);
    } else if (key <= viewRegistry.front().first) {
        viewRegistry.insert(viewRegistry.begin(), {key, v});
    } else {
        auto it = viewRegistry.end();
        while (it != viewRegistry.begin() && (it - 1)->first > key) --it;
        viewRegistry.insert(it, {key, v});
    }
}

// Removes one entry, the first with this key, and ignores an unknown key. The view itself is left
// alone: taking it out of the scene and releasing it is the caller's job.
void GameLayer::eraseView(int key) {
    auto it = std::lower_bound(viewRegistry.begin(), viewRegistry.end(), key,
                               [](const std::pair<int, ViewEntity*>& e, int k) { return e.first < k; });
    if (it != viewRegistry.end() && it->first == key) viewRegistry.erase(it);
}

// Null for a view whose layer lies outside 0 to 6; the caller decides what happens then.
LayerNode* GameLayer::layerFor(const ViewEntity* v) const {
    const int l = v->layer;
    return l >= 0 && l < 7 ? layerNodes[l] : nullptr;
}

// ---- reactions ----

bool GameLayer::onEntityCreate(const LogicEventArgs& base) {
    const Entity* e = static_cast<const CreateEntityEventArgs&>(base).entity;
    if (!e) return false;
    const bool hero = isHero(e);
    // An item without a body path has nothing to show and gets no view. A hero is let through even
    // without one.
    if (!hero && e->getBodyPath(0).empty()) return false;
    // A key that still has a view (its destroyed event never came) gives that view up first.
    if (getViewEntityByKey(e->getKey())) {
        // Two views under one key would leave the lookup free to return either. Running the
        // destroy handler also clears the bar, the shadow and the followed-hero pointers of the
        // old view.
        engine::log("GameLayer: entity %d created again, its old view retires", e->getKey());
        DestroyEntityEventArgs d;
        d.entityKey = e->getKey();
        onEntityDestroy(d);
    }
    ViewEntity* v = nullptr;
    bool reused = false;
    auto pool = viewPool.find(e->getConfigId());
    if (pool != viewPool.end() && !pool->second.empty()) {
        // A pooled view still carries the reference that onEntityDestroy took when it stored the
        // view.
        v = pool->second.back();
        pool->second.pop_back();
        v->setViewEntityVisible(true);
        reused = true;
    } else {
        v = ViewEntity::create();
    }
    v->setWorldNode(tiledMap);
    insertView(e->getKey(), v);
    // Clamped because it indexes layerNodes. It serves as the fallback when the view's own layer
    // names no node.
    const int li = std::clamp(entityLook().getLayer(*e), 0, 6);
    if (hero) v->createHeroWithLogicHero(e);
    else v->createItemWithLogicHero(e, !reused, layerNodes[li]);
    if (LayerNode* l = layerFor(v)) l->addChild(v);
    else if (layerNodes[li]) layerNodes[li]->addChild(v);
    // Gives back the pool's reference now that the layer holds the view. Released before addChild,
    // the view could be freed while still in use.
    if (reused) v->release();
    if (hero) {
        // A watcher has no hero of its own, so a hero's view is adopted here. Once selfView is
        // set, later heroes leave it alone.
        if (links_->isWatching() && !selfView) {
            // Spectating follows the spectated seat's hero; a replay or an observer seat the first.
            if (!links_->isSpectating() || links_->spectatedHeroKey() == e->getKey()) selfView = v;
        }
        // The camp that counts as friendly: that of the followed hero, else of the spectated hero,
        // else 0.
        int refCamp = 0;
        if (selfView) {
            refCamp = selfView->getCamp();
        } else if (const BattleManager* bm = BattleManager::ConstInstance()) {
            if (const Entity* spectated = bm->findHeroByKey(links_->spectatedHeroKey())) refCamp = spectated->getCamp();
        }
        // 2 is the followed hero, 1 its camp, 0 everyone else. With a followed hero in camp 2,
        // another hero of camp 2 gets 1 and one of camp 3 gets 0. Bars made before the followed
        // hero is known are set again by addBloodBars.
        const int barType = v == selfView ? 2 : (v->getCamp() == refCamp ? 1 : 0);
        v->addBloodBar(barType, v->getCamp());
        if (v->bloodBar && barBatchNode) {
            // The segment lines are handed to a separate node over the bars, which is why removing
            // a bar later has to remove its lines as well.
            barBatchNode->addChild(v->bloodBar);
            v->bloodBar->handOverSegmentLines(barLineLayer);
            v->bloodBar->addAni();
        }
    }
    if (entityLook().hasShadow(*e) && shadowBatch) {
        engine::Sprite* s = engine::Sprite::create("shadow.png");
        if (!s) {
            engine::log("GameLayer: shadow.png missing, ground shadow %d is empty", e->getKey());
            s = engine::Sprite::create();
        }
        v->setShadow(s);
        shadowBatch->addChild(s);
    }
    // Each body shadow gets its own wrapper node under heroShadow. onEntityDestroy finds the
    // wrapper again as the parent of shadowRoot. One that already has a parent is not added twice.
    if (v->shadowRoot && heroShadow && !v->shadowRoot->getParent()) {
        engine::Node* wrap = engine::Node::create();
        wrap->addChild(v->shadowRoot);
        heroShadow->addShadowNode(wrap);
    }
    if (uiLayer) uiLayer->addMiniMapPoint(e);
    v->setAngle(kBody0);
    return true;
}

bool GameLayer::onEntityDestroy(const LogicEventArgs& base) {
    const int key = static_cast<const DestroyEntityEventArgs&>(base).entityKey;
    // Done before the lookup, so the scene is asked to find its hero again even if the view is
    // already gone. mainHeroKey keeps its value.
    if (key == mainHeroKey) {
        selfView = nullptr;
        links_->resetInitSelf();
    }
    ViewEntity* v = getViewEntityByKey(key);
    if (!v) return false;
    // Cleared here because onDemonChanged would otherwise call onDemonReset on a retired view.
    if (v == demonView) demonView = nullptr;
    // Some entities leave their view behind in the scene. Such a view stays visible but loses its
    // entity pointer, as the entity is going away, and its registry entry, so that the key is free
    // again.
    if (v->logicEntity && !entityLook().removesView(*v->logicEntity)) {
        leftoverViews.push_back(v);
        v->setViewEntityVisible(true);
        v->logicEntity = nullptr;
        eraseView(key);
        return true;
    }
    // Decided before deInit, while the entity pointer is still there to ask.
    const bool hero = v->logicEntity && isHero(v->logicEntity);
    if (hero) {
        // The lines live under barLineLayer and would stay on screen if only the bar were removed.
        // The parent's reference goes first, then the one the view holds.
        if (BloodBar* bar = v->bloodBar) {
            v->bloodBar = nullptr;
            bar->removeSegmentLines();
            bar->removeFromParent();
            bar->release();  // the view's own reference
        }
        if (engine::Sprite* s = v->getShadow()) {
            s->removeFromParent();
            v->setShadow(nullptr);
        }
    } else {
        // This reference keeps the item view alive in the pool after removeFromParent below;
        // onEntityCreate releases it on reuse. A view without an entity is pooled under 0.
        v->retain();
        v->setViewEntityVisible(false);
        viewPool[v->logicEntity ? v->logicEntity->getConfigId() : 0].push_back(v);
    }
    v->deInit();
    if (v->shadowRoot) {
        // The wrapper has to be read before shadowRoot leaves it, since afterwards there is no
        // parent to ask. Only a wrapper hanging directly under heroShadow is removed along with
        // it.
        engine::Node* wrap = v->shadowRoot->getParent();
        v->shadowRoot->removeFromParent();
        if (wrap && wrap->getParent() == heroShadow) wrap->removeFromParent();
        v->shadowRoot->release();  // the view's own reference
        v->shadowRoot = nullptr;
        v->shadowInner = nullptr;
    }
    // For a hero this can drop the last reference, so nothing below touches v; eraseView needs
    // just the key.
    v->removeFromParent();
    eraseView(key);
    return true;
}

// Mushroom views are kept by serial id outside the registry, so an id may equal an entity's key
// without a clash.
bool GameLayer::onMushroomCreate(const LogicEventArgs& base) {
    const CMushroom* m = static_cast<const CreateMushroomEventArgs&>(base).mushroom;
    if (!m) return false;
    // A second created event for a live id retires the first view, as its destroyed event would.
    if (mushroomViews.count(m->serialId)) {
        engine::log("GameLayer: mushroom %d created again, its old view retires", m->serialId);
        DestroyMushroomEventArgs d;
        d.mushroomId = m->serialId;
        onMushroomDestroy(d);
    }
    // The plain pointer is taken before ownership moves into sources_; the move does not change
    // the adapter's address. The shared_ptr<void> remembers how to delete the real type. The entry
    // has to live as long as the view that reads through it.
    auto owned = std::make_unique<MushroomAdapter>(m);
    const MushroomSource* src = owned.get();
    sources_[{3, m->serialId}] = std::move(owned);
    ViewEntity* v = ViewEntity::create();
    v->createMushroomWithLogicMushroom(src);
    mushroomViews[m->serialId] = v;
    if (mushroomLayer) mushroomLayer->addChild(v);
    // mushroomLayer does not draw, so the sprite is hung into the batch, unless it already has a
    // parent.
    if (v->mushroomSprite && mushroomBatch && !v->mushroomSprite->getParent()) mushroomBatch->addChild(v->mushroomSprite);
    v->setVisible(false);
    v->setWorldNode(tiledMap);
    return true;
}

// The view is shut down and removed first and its adapter erased last, so the view can still read
// its source during deInit. The sprite is removed separately because it hangs in the batch, not
// under the view.
bool GameLayer::onMushroomDestroy(const LogicEventArgs& base) {
    const int id = static_cast<const DestroyMushroomEventArgs&>(base).mushroomId;
    auto it = mushroomViews.find(id);
    if (it == mushroomViews.end()) return false;
    ViewEntity* v = it->second;
    v->deInit();
    if (v->mushroomSprite) v->mushroomSprite->removeFromParent();
    v->removeFromParent();
    mushroomViews.erase(it);
    sources_.erase({3, id});
    return true;
}

bool GameLayer::onCustomObjectCreate(const LogicEventArgs& base) {
    // The event carries an untyped pointer; the cast is right only if the sender put a
    // CCustomObject there.
    auto* obj = static_cast<const CCustomObject*>(static_cast<const PointEventArgs&>(base).pointer);
    if (!obj) return false;
    const int key = obj->getKey();
    switch (obj->getKind()) {
    case kCustomChain: {
        // Chains share the registry with heroes and items, so an old view under this key must go
        // before the new one is inserted.
        if (getViewEntityByKey(key)) {
            PointEventArgs d;
            d.pointer = const_cast<CCustomObject*>(obj);
            onCustomObjectDestroy(d);
        }
        ViewEntity* v = ViewEntity::create();
        v->createLinkWithLogicChain(static_cast<const CChain*>(obj));
        v->setWorldNode(tiledMap);
        insertView(key, v);
        if (LayerNode* l = layerFor(v)) l->addChild(v);
        return true;
    }
    case kCustomBorder:
    case kCustomMist: {
        // The kind picks the map, so a mist and a moving border may have the same key.
        auto& views = obj->getKind() == kCustomMist ? mistViews : moveEdgeViews;
        auto old = views.find(key);
        if (old != views.end()) {
            engine::log("GameLayer: object %d created again, its old view retires", key);
            old->second->removeFromParent();
            views.erase(old);
            sources_.erase({obj->getKind(), key});
        }
        engine::Node* n = nullptr;
        if (obj->getKind() == kCustomMist) {
            // An object that implements the source interface is read directly. A plain CMist is
            // wrapped in an adapter, which sources_ keeps for as long as the view exists. An
            // object that is neither gets no view.
            const auto* src = dynamic_cast<const MistSource*>(obj);
            if (!src) {
                const auto* mist = dynamic_cast<const CMist*>(obj);
                if (!mist) return false;
                auto owned = std::make_unique<MistAdapter>(mist);
                src = owned.get();
                sources_[{kCustomMist, key}] = std::move(owned);
            }
            ViewMist* m = ViewMist::create();
            m->createWithLogicObject(src);
            n = m;
        } else {
            // The same choice for a moving border, with its adapter stored under its own kind.
            const auto* src = dynamic_cast<const MoveEdgeSource*>(obj);
            if (!src) {
                const auto* edge = dynamic_cast<const CMoveEdge*>(obj);
                if (!edge) return false;
                auto owned = std::make_unique<MoveEdgeAdapter>(edge);
                src = owned.get();
                sources_[{kCustomBorder, key}] = std::move(owned);
            }
            ViewMoveEdge* m = ViewMoveEdge::create();
            m->createWithLogicObject(src);
            n = m;
        }
        views[key] = n;
        if (layerNodes[6]) layerNodes[6]->addChild(n);
        return true;
    }
    default:
        return false;
    }
}

// Chains leave the registry, mists and borders their own map. There the node goes before the
// adapter it reads from; erasing an adapter that was never made does nothing.
bool GameLayer::onCustomObjectDestroy(const LogicEventArgs& base) {
    auto* obj = static_cast<const CCustomObject*>(static_cast<const PointEventArgs&>(base).pointer);
    if (!obj) return false;
    const int key = obj->getKey();
    if (obj->getKind() == kCustomChain) {
        ViewEntity* v = getViewEntityByKey(key);
        if (!v) return false;
        v->deInit();
        v->removeFromParent();
        eraseView(key);
        return true;
    }
    if (obj->getKind() != kCustomMist && obj->getKind() != kCustomBorder) return false;
    auto& views = obj->getKind() == kCustomMist ? mistViews : moveEdgeViews;
    auto it = views.find(key);
    if (it == views.end()) return false;
    it->second->removeFromParent();
    views.erase(it);
    sources_.erase({obj->getKind(), key});
    return true;
}

bool GameLayer::onLevelUpByKey(const LogicEventArgs& base) {
    const int k = static_cast<const LevelUpEventArgs&>(base).entityKey;
    ViewEntity* v = getViewEntityByKey(k);
    if (!v) return false;
    v->onLevelUp();
    // The HUD shows the weight from the view at its next draw.
    if (k == mainHeroKey && v->logicEntity) v->calcWeight();
    return true;
}

// The bar takes a percentage: 30 of 120 experience gives 25. Below score level 4, or with no
// positive maximum, it shows 0.
bool GameLayer::onHeroExpChange(const LogicEventArgs& base) {
    const int k = static_cast<const HeroExpChangeArgs&>(base).entityKey;
    ViewEntity* v = getViewEntityByKey(k);
    if (!v) return false;
    float fill = 0.f;
    if (v->logicEntity && v->logicEntity->getScoreLevel() >= 4) {
        const int maxExp = entityLook().getMaxExp(*v->logicEntity);
        if (maxExp > 0) fill = static_cast<float>(v->logicEntity->getExp()) / static_cast<float>(maxExp) * 100.f;
    }
    v->setBloodExp(fill);
    return true;
}

// The fill is the share of the way from this level's score to the next one's. With thresholds 100
// and 300 a score of 150 gives 50 / 200, a bar at 25. Without a row for this level the count
// starts at 0; without a next row, or with equal thresholds, the bar is full.
bool GameLayer::onHeroScoreChange(const LogicEventArgs& base) {
    const auto& a = static_cast<const HeroScoreChangeEventArgs&>(base);
    ViewEntity* v = getViewEntityByKey(a.entityKey);
    if (!v) return false;
    using Row = config::Role::ScoreRewardConfig;
    const Row* cur = zeph::xconf::TableConfigs::get<Row>(data::levelRowId(a.level, 140));
    const Row* next = zeph::xconf::TableConfigs::get<Row>(data::levelRowId(a.level, 10140));
    float fill = 1.f;
    if (next) {
        float span = static_cast<float>(next->Score), sc = static_cast<float>(a.score);
        if (cur) {
            span -= static_cast<float>(cur->Score);
            sc -= static_cast<float>(cur->Score);
        }
        fill = span != 0.f ? sc / span : 1.f;
    }
    // From this level on, experience replaces the score share worked out above.
    if (v->logicEntity && v->logicEntity->getScoreLevel() >= links_->maxSkillNum()) {
        const int maxExp = entityLook().getMaxExp(*v->logicEntity);
        fill = maxExp > 0 ? static_cast<float>(v->logicEntity->getExp()) / static_cast<float>(maxExp) : 0.f;
    }
    v->setBloodExp(fill * 100.f);
    // The gain is shown for the followed hero alone. setMainHeroKey sends a change of 0 to refresh
    // the bar without this effect.
    if (a.entityKey == mainHeroKey && a.change > 0) v->onEatLittleMushroom(1, a.change);
    return true;
}

// Counts 2 to 9 step by 10000: 2 gives 290081 and 9 gives 360081. The special rows are tested
// first, because the formula would give other numbers for 1, -1 and anything above 9.
int continueKillSound(int count) {
    if (count > 9) return GameLayer::kStreakSoundMany;
    if (count == 1) return GameLayer::kStreakSoundFirst;
    if (count == -1) return GameLayer::kStreakSoundEnd;
    return count * 10000 + 270081;
}

bool GameLayer::onContinueKill(const LogicEventArgs& base) {
    const auto& a = static_cast<const ContinuekillEventArgs&>(base);
    ViewEntity* v = getViewEntityByKey(a.killerKey);
    if (!v) return false;
    v->addListNotice(DemonDataInstance::getContinueKillString(a.killCount));
    PlaySoundEventArgs s;
    s.value1 = a.killerKey;
    s.value2 = continueKillSound(a.killCount);
    s.flag = true;
    // Without an event system the notice still appears, just without its sound.
    if (LogicEventSystem* es = events()) es->PlaySound.FireEvent(s, true);
    return true;
}

bool GameLayer::onHeroDamaged(const LogicEventArgs& base) {
    const auto& a = static_cast<const Int3Args&>(base);
    ViewEntity* v = getViewEntityByKey(a.value1);
    if (!v || !uiLayer) return false;
    const engine::Vec2 map = tiledMap ? tiledMap->getPosition() : engine::Vec2();
    // The view's position is relative to the map, so the map's scroll offset is added for the HUD:
    // 1000 on a map at -400 becomes 600.
    const engine::Vec2 p = v->getViewPosition();
    uiLayer->showPveDamage(engine::Vec2(p.x + map.x, p.y + map.y), a.value2, a.value3);
    return true;
}

bool GameLayer::onDemonChanged(const LogicEventArgs& base) {
    ViewEntity* v = getViewEntityByKey(static_cast<const IntArgs&>(base).value);
    // A repeated event for the same hero changes nothing. Otherwise the old view is reset before
    // the new one takes over, so one view at a time is tracked as the demon.
    if (!v || v == demonView) return false;
    if (demonView) demonView->onDemonReset();
    v->onDemonChanged();
    demonView = v;
    return true;
}

bool GameLayer::onHeroChangeColor(const LogicEventArgs& base) {
    const auto& a = static_cast<const HeroChangeColorEventArgs&>(base);
    const config::skill::FunctionChangeColor* row = a.config;
    if (!row) return false;
    const bool self = row->ShowToOwner, ally = row->ShowToCamp, enemy = row->ShowToOthers;
    // Without a followed hero it is unknown who is owner or ally. Effects with Hold at -1 that not
    // everybody may see are kept, and setMainHeroKey plays them again.
    if (!selfView && !(self && ally && enemy) && row->Hold == -1) deferredColorEvents.push_back(a);
    const int t = a.entityKey, u = a.key1, M = mainHeroKey;
    const bool mine = M == t || M == u;
    // colorValue is compared with the followed hero's camp. The owner flag covers the hero when it
    // is the target or key1, the camp flag covers others of its camp, and the third flag covers a
    // different camp. With no followed hero the third flag alone decides: an effect for owner and
    // camp is not shown yet.
    const bool applies = (self && selfView && mine) || (ally && selfView && selfView->getCamp() == a.colorValue && !mine) ||
                         (enemy && selfView && selfView->getCamp() != a.colorValue) || (enemy && !selfView);
    if (!applies) return false;
    ViewEntity* v = getViewEntityByKey(t);
    if (!v) return false;
    v->onHeroChangeColor(row, a.flag);
    return true;
}

bool GameLayer::onEntityFunc(const LogicEventArgs& base) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(base);
    ViewEntity* v = getViewEntityByKey(a.entityKey);
    // Events 1, 8 and 10 hand their text straight to the view. The ones that break out of the
    // switch carry JSON, which is parsed below.
    switch (a.eventId) {
    case 1:
        if (v) v->setBloodBarProperty(a.param);
        return v != nullptr;
    case 8:
        if (!v) return false;
        // Empty text takes the tips bar away; for the dialog box in event 10 it just hides the
        // box.
        if (a.param.empty()) v->removeTipsBar();
        else v->addTipsBar(a.param);
        return true;
    case 10:
        if (!v) return false;
        if (!a.param.empty()) v->addDialogBox(a.param);
        else if (v->dialogBox && v->dialogBox->isVisible()) v->dialogBox->setVisible(false);
        return true;
    case 3:
    case 5:
    case 20:
        break;
    default:
        return false;
    }
    if (a.eventId == 3 && (!v || a.param.empty())) return false;
    if (a.eventId == 5 && a.param.empty()) return false;
    // The test for a negative key matters because ownHeroKey returns -1 when there is no own hero,
    // and -1 would match an event without an entity.
    if (a.eventId == 20 && (a.entityKey != links_->ownHeroKey() || a.entityKey < 0)) return false;
    // doc owns the parsed tree, and opt and every el point into it, so it has to outlive the loop.
    // Text that is no object, or has no "opt" array, is refused.
    korvo_util::JsonDoc doc = korvo_util::jsonParse(a.param);
    if (!doc || !cJSON_IsObject(doc.get())) return false;
    const cJSON* opt = korvo_util::jsonArray(doc.get(), "opt");
    if (!opt) return false;
    LogicEventSystem* es = events();
    for (const cJSON* el = opt->child; el; el = el->next) {
        if (a.eventId == 3) {
            // The model fires the max-skill change itself for every entity (the lockstep needs
            // it with or without a view); the view only plays the animation.
            if (auto path = korvo_util::jsonString(el, "AniPath")) {
                const std::string action = korvo_util::jsonString(el, "action").value_or("play");
                v->playThinkingAni(*path, action.c_str());
            }
        } else if (a.eventId == 20) {
            const cJSON* isSelf = korvo_util::jsonMember(el, "IsSelf");
            if (!isSelf) continue;
            if (cJSON_IsTrue(isSelf)) {
                links_->changePlayerView(a.entityKey);
            } else {
                // Moves the view to the next hero of the camp by key, wrapping at the end. With
                // keys 12, 4, 9 sorted to 4, 9, 12, a followed hero 9 leads to 12, and 12 leads
                // back to 4.
                std::vector<int> keys = links_->ownCampHeroKeys();
                if (keys.empty()) continue;
                // Few keys, and the same order on every client: an insertion sort.
                for (size_t i = 1; i < keys.size(); ++i)
                    for (size_t j = i; j > 0 && keys[j - 1] > keys[j]; --j) std::swap(keys[j - 1], keys[j]);
                int next = keys.front();
                for (int k : keys)
                    if (k > mainHeroKey) {
                        next = k;
                        break;
                    }
                links_->changePlayerView(next);
            }
        }
    }
    (void)es;
    return true;
}

// ---- the followed hero ----

void GameLayer::setMainHeroKey(int key) {
    // Recorded even when no view exists yet, because the handlers compare event keys with it.
    // Colour events stay deferred until a later call finds the view.
    mainHeroKey = key;
    selfView = getViewEntityByKey(key);
    if (!selfView) {
        // The scene sets it again when the hero's view exists.
        engine::log("GameLayer: main hero %d has no view yet", key);
        return;
    }
    LogicEventSystem* es = events();
    if (es && selfView->logicEntity) {
        HeroScoreChangeEventArgs s;
        s.entityKey = selfView->getKey();
        s.level = selfView->logicEntity->getScoreLevel();
        s.score = selfView->logicEntity->getScore();
        s.change = 0;
        es->HeroScoreChange.FireEvent(s, true);
    }
    // Whether a hero is friend or foe depends on the followed hero, so each bar is typed anew
    // after a change.
    addBloodBars();
    selfView->initSkillDirNode();
    if (maskSprite) {
        maskSprite->setVisible(true);
        // Over the followed hero while the map scrolls under it.
        if (tiledMap) {
            // This function can run again for another hero; without the stop each run would add
            // one more follow action to the mask.
            maskSprite->stopActionByTag(kMaskFollowTag);
            engine::Follow* follow = engine::Follow::create(tiledMap);
            follow->setTag(kMaskFollowTag);
            maskSprite->runAction(follow);
        }
    }
    std::vector<HeroChangeColorEventArgs> pending;
    // The list is emptied by the swap before the replay. selfView is set by now, so
    // onHeroChangeColor judges each event properly and does not defer it again.
    pending.swap(deferredColorEvents);
    for (const auto& e : pending) onHeroChangeColor(e);
    // Sent last, so that listeners find selfView, the bars and the mask already in place.
    if (es) {
        UpdateSkillIconEventArgs u;
        u.entityKey = mainHeroKey;
        es->SkillIconUpdate.FireEvent(u, true);
        IntArgs m;
        m.value = mainHeroKey;
        es->MainHeroSet.FireEvent(m, true);
    }
}

// Needs a followed hero with a live entity, since its camp decides the types. Items, chains and
// views without a bar are passed over.
void GameLayer::addBloodBars() {
    if (!selfView || !selfView->logicEntity) return;
    for (auto& [key, v] : viewRegistry) {
        if (!v->logicEntity || !isHero(v->logicEntity) || !v->bloodBar) continue;
        const int type = v == selfView ? 2 : (v->getCamp() == selfView->getCamp() ? 1 : 0);
        v->bloodBar->initWith(type, v->getCamp(), v->getKey(), entityLook().getBloodType(*v->logicEntity));
    }
    // The order of -1 puts the followed hero's bar before those left at 0 in barBatchNode.
    if (selfView->bloodBar) selfView->bloodBar->setLocalZOrder(-1);
}
