/*
 * Places markers at the screen edge that point from the viewer's hero towards battle entities
 * outside the view. Each frame update() matches the sorted point list to the battle, picks the
 * nearest entity of each grouped kind, and then lets ShowPoint hide or place each marker. Two
 * special points, for the score leader and for the viewer's killer, stand in for the regular
 * marker of the entity whose key they carry. Battle events change keys, types and hide flags
 * between frames, and the next update() turns those into what is seen. The point nodes hang under
 * the root node, while the lists hold bare pointers, so a point has to leave both together.
 */
#include "battle/ui/MapIndicatorHUD.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/model/Hero.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/ControlSupport.h"
#include "battle/ui/DemonDataInstance.h"
#include "battle/ui/ImagePoint.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/view/ViewEntity.h"
#include "config/hero/EntityRecords.h"
#include "config/skill/FunctionRecords.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "ui/common/HelpFunc.h"

namespace {

constexpr int kTreasureIds[] = {350003, 2210003, 2220003};

// A map without the named value counts as having the flag off.
bool mapFlag(const char* name) {
    const SParseValueInfo* v = RoleInfoManager::s_Instance.getMapParseInfo(name);
    return v != nullptr && v->GetValue(nullptr) != 0;
}

ViewEntity* viewOf(int key) { return Controls::get().getViewByKey(key); }
ViewEntity* viewer() { return viewOf(Controls::get().getMainHeroKey()); }

const Entity* battleEntity(int key) {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr ? bm->findEntityByKey(key) : nullptr;
}

bool contains(const std::vector<int32_t>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The viewer may not see this point: its camp or key is on the point's hide list.
bool hiddenFrom(const ImagePoint* p, const ViewEntity* v) {
    return (p->m_hideMode == 2 && contains(p->m_hideCamps, v->getCamp())) ||
           (p->m_hideMode == 1 && contains(p->m_hideKeys, v->getKey()));
}

// The camp rule: 1 shows only to the entity's own camp, 0 only to the others.
bool campRuleHides(int rule, int viewerCamp, int camp) {
    return (rule == 1 && viewerCamp != camp) || (rule == 0 && viewerCamp == camp);
}

// Subtracting from 360 turns the counter-clockwise angle of atan2 into a clockwise one. A target
// straight above gives 90 and so 270; a target below gives -90 and so 450, the same direction as
// 90.
float arrowDegrees(const engine::Vec2& from, const engine::Vec2& to) {
    return 360.f - std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

using Entry = std::pair<int, ImagePoint*>;
// Orders m_points for the binary searches in findPoint, addHeroPoint and removeHeroPoint. An
// insert that breaks the key order would make existing points unfindable.
auto byKey = [](const Entry& e, int k) { return e.first < k; };

}  // namespace

MapIndicatorHUD* MapIndicatorHUD::create() { return engine::createObject<MapIndicatorHUD>(); }

MapIndicatorHUD::~MapIndicatorHUD() { deInit(); }

engine::Size MapIndicatorHUD::screen() const { return m_rootNode != nullptr ? m_rootNode->getContentSize() : engine::Size(); }

// Key -1 means "follows nobody". update() keeps a special point hidden while its key is negative,
// and onFoeChange sets the killer point back to -1 to switch it off.
ImagePoint* MapIndicatorHUD::makeSpecialPoint() {
    ImagePoint* p = ImagePoint::create();
    p->m_key = -1;
    p->hide();
    m_rootNode->addChild(p);
    return p;
}

bool MapIndicatorHUD::init() {
    if (!engine::Node::init()) return false;
    m_rootNode = HelpFunc::CreateUINode("Gui/Map.csb", false);
    if (m_rootNode == nullptr) {
        engine::log("MapIndicatorHUD: no layout, the indicators go on an empty node");
        m_rootNode = engine::Node::create();
    }
    addChild(m_rootNode, 0, "Map");
    HelpFunc::ResetRootSize(m_rootNode);
    if (m_pDemonPoint == nullptr) m_pDemonPoint = makeSpecialPoint();
    if (m_pKillerPoint == nullptr) {
        m_pKillerPoint = makeSpecialPoint();
        m_pKillerPoint->changeType(9);
    }
    m_showNum1 = mapFlag("V_I_Bool_ShowNum1");
    m_showKiller = mapFlag("V_I_Bool_ShowKiller");
    // The flag keeps a second init() from registering the same callbacks twice. With no event
    // system the flag stays false, so deInit() has nothing to undo.
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton; es != nullptr && !m_subscribed) {
        es->EntityDestroy.RegisterCallback(this, [this](const LogicEventArgs& a) { return onDestroyEntity(a); });
        es->HeroKilled.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroKilled(a); });
        es->EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) { return onEntityFunc(a); });
        es->AIRestart.RegisterCallback(this, [this](const LogicEventArgs& a) { return onAIRestart(a); });
        es->SetPlayerName.RegisterCallback(this, [this](const LogicEventArgs& a) { return onSetPlayerName(a); });
        es->FoeChange.RegisterCallback(this, [this](const LogicEventArgs& a) { return onFoeChange(a); });
        es->HeroChangeColor.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroChangeColor(a); });
        m_subscribed = true;
    }
    update(0.f);
    return true;
}

// Also run by the destructor. The callbacks capture this, so they must be gone before the object
// is. Repeated calls are harmless to the registrations because the flag is cleared.
void MapIndicatorHUD::deInit() {
    if (m_subscribed) {
        if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
            for (WorldEventSet* s : {&es->EntityDestroy, &es->HeroKilled, &es->EntityFunctionView, &es->AIRestart,
                                     &es->SetPlayerName, &es->FoeChange, &es->HeroChangeColor})
                s->UnRegisterCallback(this);
        }
        m_subscribed = false;
    }
    // Makes the next update() with a viewer run CheckMain again, which refreshes the camp and the
    // point types.
    m_isCheckMain = false;
    unscheduleUpdate();
}

ImagePoint* MapIndicatorHUD::findPoint(int key) const {
    auto it = std::lower_bound(m_points.begin(), m_points.end(), key, byKey);
    return it != m_points.end() && it->first == key ? it->second : nullptr;
}

// ---- geometry ----

MapIndicatorHUD::EdgePos MapIndicatorHUD::getPosInMap(const engine::Vec2& v, const engine::Vec2& p, int inset) const {
    const engine::Size s = screen();
    const float W = s.width, H = s.height, r = static_cast<float>(inset);
    EdgePos out;
    if (std::fabs(v.x - p.x) < W / 2 && std::fabs(v.y - p.y) < H / 2) {
        out.pos = engine::Vec2(p.x + W / 2 - v.x, p.y + H / 2 - v.y);
        return out;
    }
    // A vertical line has no slope, so it is settled before the division below.
    if (v.x == p.x) {
        if (v.y > p.y) out = {engine::Vec2(W / 2, r), 4};
        else out = {engine::Vec2(W / 2, H - r), 2};
        return out;
    }
    const float k = (p.y - v.y) / (p.x - v.x);
    // Compares the slope with that of the inset frame's diagonal to see which side the line leaves
    // by. On a 1000 by 600 screen with inset 50 the limit is 500/900, about 0.56. From (0, 0) a
    // target at (1000, 1000) has slope 1 and lands on the top edge at (750, 550); one at (1000,
    // 100) has slope 0.1 and lands on the right edge at (950, 345).
    if (std::fabs(k) > (H - 2 * r) / (W - 2 * r)) {
        if (v.y > p.y) out = {engine::Vec2(W / 2 - (H - 2 * r) / (2 * k), r), 4};
        else out = {engine::Vec2(W / 2 + (H - 2 * r) / (2 * k), H - r), 2};
    } else if (v.x > p.x) {
        out = {engine::Vec2(r, H / 2 - k * (W - 2 * r) / 2), 3};
    } else {
        out = {engine::Vec2(W - r, H / 2 + k * (W - 2 * r) / 2), 1};
    }
    return out;
}

// ---- points ----

ImagePoint* MapIndicatorHUD::addHeroPoint(const Entity* entity) {
    const int key = entity->getKey();
    ImagePoint* p = findPoint(key);
    if (p == nullptr) {
        p = ImagePoint::create();
        p->m_key = key;
        p->m_camp = entity->getCamp();
        // Keys grow with creation, so this appends; an older key still lands in order.
        m_points.insert(std::lower_bound(m_points.begin(), m_points.end(), key, byKey), {key, p});
        m_rootNode->addChild(p);
        // Before the first CheckMain the viewer's camp is not settled, so the type is left to
        // CheckMain, which goes over the whole list.
        if (m_isCheckMain && Controls::get().hasWorldLayer()) setPointType(viewer(), viewOf(key), p);
    }
    const auto* row = entity->getMinimapConfig();
    if (row != nullptr && row->ClosestOnly == 1) {
        auto& group = m_nearestGroups[entity->getConfigId()];
        // An existing point comes through here as well, and the key check keeps it from entering
        // its group twice.
        if (std::none_of(group.begin(), group.end(), [&](const Entry& e) { return e.first == key; })) group.push_back({key, p});
    }
    return p;
}

// An unknown key is ignored, so the destroy event and syncPoints may both report the same entity
// in either order.
void MapIndicatorHUD::removeHeroPoint(int key) {
    auto it = std::lower_bound(m_points.begin(), m_points.end(), key, byKey);
    if (it == m_points.end() || it->first != key) return;
    // The battle may have freed the entity already: every kind group is searched by key, so
    // no nearest-of-kind entry keeps the point after it is gone.
    for (auto& [kind, group] : m_nearestGroups)
        group.erase(std::remove_if(group.begin(), group.end(), [&](const Entry& x) { return x.first == key; }),
                    group.end());
    // The groups have already let go of the point and the list entry goes right after, so no later
    // pass in this class's lists meets the removed node.
    it->second->removeFromParentAndCleanup(true);
    m_points.erase(it);
}

bool MapIndicatorHUD::onDestroyEntity(const LogicEventArgs& args) {
    removeHeroPoint(static_cast<const DestroyEntityEventArgs&>(args).entityKey);
    return true;
}

// Chooses the look of a regular point from the view's show type and its camp relative to the
// viewer. Returns false without changing anything when a pointer is missing or the view is the
// viewer's own.
bool MapIndicatorHUD::setPointType(ViewEntity* viewerView, ViewEntity* view, ImagePoint* point) {
    if (viewerView == nullptr || view == nullptr || point == nullptr || view == viewerView) return false;
    switch (view->minimapShowType) {
        case 1:
            // The killer look wins over the camp look, but just on maps that switch the killer
            // display on.
            if (view->killerFlag && m_showKiller) {
                point->changeType(9);
            } else if (view->getCamp() == viewerView->getCamp()) {
                point->setName(view->playerName);
                point->changeType(3);
            } else {
                point->changeType(6);
            }
            break;
        case 2: point->changeType(10); break;
        case 3:
        case 5: {
            const Entity* e = battleEntity(view->getKey());
            // Without the battle entity there are no icon paths to read, so the point keeps its
            // present type.
            if (e == nullptr) break;
            if (const auto* row = e->getMinimapConfig()) point->setImagePath(row->Icon, row->ArrowIcon, row->Particle);
            point->changeType(view->minimapShowType == 3 ? 11 : 12);
            break;
        }
        default: break;
    }
    return true;
}

// Switches the per-frame work on and adapts the points to the current viewer. update() calls it
// for the first viewer and again when the viewer's key changes, since friend and foe may swap
// then.
void MapIndicatorHUD::CheckMain(bool on) {
    m_isCheckMain = on;
    ViewEntity* v = viewer();
    if (!on || !Controls::get().hasWorldLayer() || v == nullptr) return;
    m_mainCamp = v->getCamp();
    for (auto& [key, p] : m_points)
        if (ViewEntity* view = viewOf(key)) setPointType(v, view, p);
    if (Controls::get().isWatching()) return;
    // Outside watching, heroes of other camps get no regular marker. Their keys are gathered first
    // because removeHeroPoint erases from m_points, which would invalidate a loop running over it.
    std::vector<int> others;
    for (auto& [key, p] : m_points) {
        const Entity* e = battleEntity(key);
        if (e != nullptr && e->getEntityType() == Entity::kHero && p->m_camp != m_mainCamp) others.push_back(key);
    }
    for (int key : others) removeHeroPoint(key);
}

// Brings the list in line with the battle: points without a view or an entity go, and entities
// that have both but no point get one. With no battle manager the whole list is emptied.
void MapIndicatorHUD::syncPoints() {
    const BattleManager* bm = BattleManager::ConstInstance();
    std::vector<int> gone;
    for (const auto& [key, p] : m_points)
        if (bm == nullptr || viewOf(key) == nullptr || bm->findEntityByKey(key) == nullptr) gone.push_back(key);
    for (int key : gone) removeHeroPoint(key);
    if (bm == nullptr) return;
    const bool watching = Controls::get().isWatching();
    for (const BattleManager::KeyEntity& k : bm->getEntityMap()) {
        const Entity* e = k.entity;
        if (e == nullptr || e->getMinimapShowType() == 0 || findPoint(k.key) != nullptr || viewOf(k.key) == nullptr) continue;
        // The same rule as in CheckMain. Without it, the enemy heroes removed there would be added
        // again on the next frame.
        if (!watching && m_isCheckMain && e->getEntityType() == Entity::kHero && e->getCamp() != m_mainCamp) continue;
        addHeroPoint(e);
    }
}

// Acts on the listed treasures alone; another entity just gets true back if it has a show type,
// and syncPoints adds its marker later. Type 0 and null return false.
bool MapIndicatorHUD::onCreateEntity(const Entity* entity) {
    if (entity == nullptr || entity->getMinimapShowType() == 0) return false;
    auto& links = Controls::get();
    bool treasure = false;
    if (entity->getMinimapShowType() == 3 && std::find(std::begin(kTreasureIds), std::end(kTreasureIds), entity->getUid()) != std::end(kTreasureIds)) {
        // A treasure may appear while the last one is still being announced. Ending that
        // announcement first removes its node and shows its regular marker again before the
        // pointer is overwritten.
        if (m_pTreasurePoint != nullptr) hideTreasurePoint();
        if (links.hasWorldLayer() && !links.isCatchingUp()) {
            links.playTreasureAnim();
            m_pTreasurePoint = ImagePoint::create();
            m_pTreasurePoint->m_key = entity->getKey();
            // Waits unseen in the screen centre until showTreasurePoint() starts the flight.
            m_pTreasurePoint->m_isHidden = true;
            m_pTreasurePoint->hide();
            m_pTreasurePoint->setPosition(screen().width / 2, screen().height / 2);
            if (const auto* row = entity->getMinimapConfig())
                m_pTreasurePoint->setImagePath(row->Icon, row->ArrowIcon, row->Particle);
            m_pTreasurePoint->changeType(11);
            m_rootNode->addChild(m_pTreasurePoint);
            treasure = true;
        }
    }
    // The regular indicator waits for the announcement; the others come with the next draw.
    if (treasure && m_isCheckMain) addHeroPoint(entity)->m_isHidden = true;
    return true;
}

// Flies the announcement marker from the screen centre to where the treasure's marker belongs. The
// goal and the arrow are worked out once at the start, so they do not follow a viewer who moves
// during the flight.
void MapIndicatorHUD::showTreasurePoint() {
    ViewEntity* v = viewer();
    if (m_pTreasurePoint == nullptr || !Controls::get().hasWorldLayer() || v == nullptr) return;
    ViewEntity* view = viewOf(m_pTreasurePoint->m_key);
    if (view == nullptr) return;
    m_pTreasurePoint->m_isHidden = false;
    m_pTreasurePoint->show();
    const engine::Vec2 from = v->getPosition(), to = view->getPosWithLogicHero();
    const EdgePos target = getPosInMap(from, to, static_cast<int>(m_pTreasurePoint->getOffset()));
    m_pTreasurePoint->setArrowRotation(arrowDegrees(from, to));
    // The closing callback hands over to the regular marker, which stays hidden until then.
    m_pTreasurePoint->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kTreasureFlightSeconds, target.pos), engine::CallFunc::create([this] { hideTreasurePoint(); })}));
}

void MapIndicatorHUD::hideTreasurePoint() {
    if (m_pTreasurePoint == nullptr) return;
    // Read first, because the point may be freed by the removal on the next line and the key is
    // still needed to find the regular marker.
    const int key = m_pTreasurePoint->m_key;
    m_pTreasurePoint->removeFromParentAndCleanup(true);
    m_pTreasurePoint = nullptr;
    if (ImagePoint* p = findPoint(key)) p->m_isHidden = false;
}

// ---- per frame ----

void MapIndicatorHUD::updateClosestPoints() {
    ViewEntity* v = viewer();
    for (auto& [kind, group] : m_nearestGroups) {
        if (group.empty()) continue;
        long long best = INT_MAX;
        ImagePoint* chosen = nullptr;
        ImagePoint* chosenMini = nullptr;
        for (auto& [key, p] : group) {
            // Cleared before the filters, so a point that is skipped this time cannot keep the
            // mark from an earlier frame.
            p->m_isClosest = false;
            ImagePoint* mini = m_pSquareMiniMap != nullptr ? m_pSquareMiniMap->findPoint(key) : nullptr;
            if (mini != nullptr) mini->m_isClosest = false;
            ViewEntity* view = viewOf(key);
            if (view == nullptr || v == nullptr) continue;
            if (view->logicEntity != nullptr) {
                if (const auto* row = view->logicEntity->getMinimapConfig()) {
                    // The hide list counts here as it does for the display: when the row enables it.
                    if ((row->UsePointFilter && hiddenFrom(p, v)) ||
                        campRuleHides(row->CampFilter, v->getCamp(), view->logicEntity->getCamp()))
                        continue;
                }
            }
            const engine::Vec2 a = v->getPosition(), b = view->getPosWithLogicHero();
            const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
            const double d2 = dx * dx + dy * dy;
            // Squared distances order the same way as distances and save the root. The clamp keeps
            // the cast in range: from 46341 units on the value is INT_MAX, which the strict
            // comparison below never picks. On a tie the entry that joined the group first wins.
            const long long squared = d2 >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<long long>(d2);
            if (squared < best) {
                best = squared;
                chosen = p;
                chosenMini = mini;
            }
        }
        if (chosen != nullptr) chosen->m_isClosest = true;
        if (chosenMini != nullptr) chosenMini->m_isClosest = true;
    }
}

// Decides whether one marker is seen and, if so, where. The hiding rules come first, so text,
// position and arrow are worked out just for markers that stay.
void MapIndicatorHUD::ShowPoint(const engine::Vec2& V, const engine::Vec2& P, ImagePoint* point, const Entity* entity) {
    if (point == nullptr) return;
    const int r = static_cast<int>(point->getOffset());
    const engine::Size s = screen();
    const bool special = point == m_pDemonPoint || point == m_pKillerPoint;
    const PlayInfo* info = entity != nullptr ? PlayerInfoManager::Instance().getPlayInfoByKey(entity->getKey()) : nullptr;
    // A target inside the view needs no marker. This is the same test as in getPosInMap, so the
    // call further down always yields an edge position. A key held by a special point hides the
    // regular one, and the leader's point also beats the killer's when both follow the same
    // entity. A player who is not alive has no marker.
    if ((std::fabs(V.x - P.x) < s.width / 2 && std::fabs(V.y - P.y) < s.height / 2) || point->m_isHidden ||
        (point != m_pDemonPoint && point->m_key == m_pDemonPoint->m_key) ||
        (!special && point->m_key == m_pKillerPoint->m_key) || (info != nullptr && !info->live)) {
        point->hide();
        return;
    }
    const double dx = static_cast<double>(V.x) - P.x, dy = static_cast<double>(V.y) - P.y;
    // The factor is 1/64, so 640 units read as 10, and fractions are cut off.
    const int meters = static_cast<int>(std::sqrt(dx * dx + dy * dy) * 0.015625);
    const auto* row = entity != nullptr ? entity->getMinimapConfig() : nullptr;
    if (row != nullptr) {
        ViewEntity* v = viewer();
        if (!Controls::get().hasWorldLayer() || v == nullptr) return;
        // MaxDistance below 1 means no limit. With a limit of 10, a target 703 units away counts
        // as 10 and stays, while 704 units count as 11 and hide it.
        if ((row->ClosestOnly == 1 && !point->m_isClosest) || (row->MaxDistance >= 1 && meters > row->MaxDistance) ||
            (row->UsePointFilter && hiddenFrom(point, v)) || campRuleHides(row->CampFilter, v->getCamp(), entity->getCamp())) {
            point->hide();
            return;
        }
        if (row->ShowDistance) point->setDistance(meters);
    }
    point->show();
    const EdgePos at = getPosInMap(V, P, r);
    point->setPosition(at.pos);
    // The edge number lets the name and the distance text be offset to suit the side the marker
    // sits on.
    point->setNameOffset(at.edge);
    point->setDistanceOffset(at.edge);
    point->setArrowRotation(arrowDegrees(V, P));
}

void MapIndicatorHUD::update(float) {
    if (!Controls::get().hasWorldLayer()) return;
    // The viewer's camp and the points' types follow the viewer: set again when it changes.
    if (ViewEntity* v = viewer(); v != nullptr && (!m_isCheckMain || v->getKey() != m_viewerKey)) {
        m_viewerKey = v->getKey();
        CheckMain(true);
    }
    // Without a viewer there is nobody to show the points to.
    if (!m_isCheckMain) return;
    // The order matters: syncPoints drops dead points before their positions are compared, and
    // updateClosestPoints sets the marks that ShowPoint reads below.
    syncPoints();
    updateClosestPoints();
    ViewEntity* v = viewer();
    if (v == nullptr) return;
    const engine::Vec2 V = v->getPosition();
    auto step = [&](ImagePoint* p, ViewEntity* view) {
        const Entity* e = view->logicEntity;
        ShowPoint(V, view->getPosWithLogicHero(), p, e);
        const auto* hero = dynamic_cast<const Hero*>(e);
        // A maximum of 0 would divide by zero, and points without an HP timer are passed over. The
        // casts avoid integer division: 150 of 200 gives 75, not 0.
        if (hero != nullptr && hero->getEntityType() == Entity::kHero && hero->getMaxBlood() != 0 && p->m_pHpTimer != nullptr)
            p->setHP(static_cast<float>(hero->getBlood()) / static_cast<float>(hero->getMaxBlood()) * 100.f);
    };
    for (auto& [key, p] : m_points)
        if (ViewEntity* view = viewOf(key)) step(p, view);
    // A special point goes through the same step as a regular one, using the view of the entity it
    // follows.
    for (ImagePoint* special : {m_pDemonPoint, m_pKillerPoint}) {
        if (special->m_key < 0) special->hide();
        else if (ViewEntity* view = viewOf(special->m_key)) step(special, view);
    }
    updateDemon();
}

// The strict comparison keeps the first record of the ranking on equal scores, so the marker does
// not jump between tied players while the order holds. Without records the key is -1.
int MapIndicatorHUD::scoreLeaderKey() {
    const PlayInfo* leader = nullptr;
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos())
        if (leader == nullptr || p->score > leader->score) leader = p;
    return leader != nullptr ? leader->common.key : -1;
}

namespace {

void setDemonFlag(ViewEntity* view, bool on) {
    view->demonFlag = on;
    view->refreshFlagType();
}

// The two particle systems are shared statics, so they are taken off their old point before one is
// put on the next.
void detachDemonParticles() {
    for (engine::ParticleSystem* p : {ImagePoint::m_pParticleE, ImagePoint::m_pParticleF})
        if (p != nullptr) p->removeFromParent();
}

// Just the two demon looks carry a particle, 5 for the viewer's camp and 8 for the others. Another
// type attaches nothing.
void attachDemonParticle(ImagePoint* holder, int demonType) {
    engine::ParticleSystem* p = demonType == 8 ? ImagePoint::m_pParticleE : demonType == 5 ? ImagePoint::m_pParticleF : nullptr;
    if (p != nullptr) holder->addChild(p, 2);
}

}  // namespace

// Shows who leads the score and whether that leader counts as a demon. While watching, the
// leader's regular point changes its look; otherwise m_pDemonPoint takes over the leader's key.
// Both ways choose at most one holder, which gets the particle at the end.
void MapIndicatorHUD::updateDemon() {
    ViewEntity* v = viewer();
    if (!Controls::get().hasWorldLayer() || v == nullptr || BattleManager::ConstInstance() == nullptr) return;
    // The model's ranking order (the HUD never reorders it).
    const std::vector<PlayInfo*>& records = PlayerInfoManager::Instance().getAllInfos();
    const int leaderKey = scoreLeaderKey();
    const int skills = RoleInfoManager::s_Instance.m_mapInfo.GetMaxSkillNum();
    auto isDemon = [skills](const PlayInfo* p) { return DemonDataInstance::s_pInstance.isDemon(p->score, skills); };
    auto sameCamp = [v](const ViewEntity* view) { return view->getCamp() == v->getCamp(); };
    const bool observed = Controls::get().isWatching();
    ImagePoint* holder = nullptr;
    int demonType = -1;
    const PlayInfo* leader = nullptr;
    if (observed) {
        for (const PlayInfo* p : records) {
            ViewEntity* view = viewOf(p->common.key);
            ImagePoint* point = findPoint(p->common.key);
            if (view == nullptr || point == nullptr) continue;
            if (p->common.key == leaderKey) {
                const bool demon = isDemon(p);
                setDemonFlag(view, demon);
                // With the leader display on, the viewer's camp gets 5 for a demon and 4 for a
                // plain leader, the others 8 and 7. With it off, the leader looks like anyone
                // else: 3 or 6.
                const int type = sameCamp(view) ? (m_showNum1 ? (demon ? 5 : 4) : 3) : (m_showNum1 ? (demon ? 8 : 7) : 6);
                point->changeType(type);
                if (demon) {
                    demonType = type;
                    holder = point;
                }
                leader = p;
            } else {
                // The other points are reset on each pass, so a player who has lost the lead
                // returns to the killer, friend or foe look.
                setDemonFlag(view, false);
                point->changeType(view->killerFlag && m_showKiller ? 9 : sameCamp(view) ? 3 : 6);
            }
        }
    } else {
        for (const PlayInfo* p : records)
            if (p->common.key == leaderKey) leader = p;
        // Nothing is redone while the point already follows this leader, unless the leader has
        // become a demon and the point does not yet have one of the demon types 5 and 8.
        const bool settled = leader != nullptr && m_pDemonPoint->m_key == leader->common.key &&
                             (!isDemon(leader) || m_pDemonPoint->m_type == 5 || m_pDemonPoint->m_type == 8);
        if (leader != nullptr && !settled) {
            // The point still carries the previous key here, which is the last chance to clear
            // that player's flag before the key is replaced.
            if (ViewEntity* shown = viewOf(m_pDemonPoint->m_key)) setDemonFlag(shown, false);
            if (ViewEntity* view = viewOf(leader->common.key)) {
                const bool demon = isDemon(leader);
                setDemonFlag(view, demon);
                const int type = sameCamp(view) ? (demon ? 5 : 4) : (demon ? 8 : 7);
                if (m_showNum1) {
                    m_pDemonPoint->m_key = leader->common.key;
                    if (demon) m_pDemonPoint->setHeroUpgradeLevel(leader->common.heroLevel);
                    m_pDemonPoint->changeType(type);
                }
                if (demon) {
                    holder = m_pDemonPoint;
                    // Types 3 and 6 have no particle, so with the leader display off the holder
                    // ends up bare.
                    demonType = m_showNum1 ? type : sameCamp(view) ? 3 : 6;
                }
            }
        }
    }
    // Sent on each pass that has a leader, not just when the lead changes, so listeners must cope
    // with repeats.
    if (leader != nullptr) fireIconUpdate(1, leader->common.key);
    // Static, so the single attempt is shared by all HUD instances. The systems are retained after
    // loading because they spend time without a parent, between being detached and attached again.
    static bool particlesTried = false;
    if (!particlesTried && (ImagePoint::m_pParticleF == nullptr || ImagePoint::m_pParticleE == nullptr)) {
        // Once: a missing file would otherwise be looked for (and logged) every frame.
        particlesTried = true;
        for (auto [slot, file] : {std::pair{&ImagePoint::m_pParticleF, "Particle/damowang_tishi/tishi_lv.plist"},
                                  std::pair{&ImagePoint::m_pParticleE, "Particle/damowang_tishi/tishi_hong.plist"}}) {
            if (*slot != nullptr) continue;
            if ((*slot = engine::ParticleSystem::create(file)) != nullptr) {
                (*slot)->setPositionType(engine::ParticleSystem::PositionType::Relative);
                (*slot)->retain();
            }
        }
    }
    if (observed) {
        if (holder == nullptr) {
            if (m_pDemonHolder != nullptr) {
                detachDemonParticles();
                m_pDemonHolder = nullptr;
            }
        } else if (holder != m_pDemonHolder || v->getCamp() != m_demonHolderCamp) {
            detachDemonParticles();
            attachDemonParticle(holder, demonType);
            m_pDemonHolder = holder;
            m_demonHolderCamp = v->getCamp();
        }
    } else if (holder != nullptr) {
        detachDemonParticles();
        attachDemonParticle(holder, demonType);
    }
}

// ---- reactions ----

void MapIndicatorHUD::fireIconUpdate(int kind, int key) {
    Int2Args a;
    a.value1 = kind;
    a.value2 = key;
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) es->MiniMapIconUpdate.FireEvent(a, true);
}

bool MapIndicatorHUD::onHeroChangeColor(const LogicEventArgs& args) {
    const auto& a = static_cast<const HeroChangeColorEventArgs&>(args);
    const config::skill::FunctionChangeColor* row = a.config;
    ImagePoint* p = row != nullptr ? findPoint(a.entityKey) : nullptr;
    if (p == nullptr || p->m_type != 12) return true;
    // No colour record counts as an unset alpha (-1): transparent.
    const int alpha = row->Tint ? row->Tint->Alpha : -1;
    // An alpha of 0 or less puts the value on the hide list, a positive one takes it off. The
    // search keeps the value from being listed twice, so one positive change is enough to undo
    // several transparent ones.
    auto mark = [alpha](std::vector<int32_t>& list, int32_t value) {
        auto it = std::find(list.begin(), list.end(), value);
        if (alpha <= 0) {
            if (it == list.end()) list.push_back(value);
        } else if (it != list.end()) {
            list.erase(it);
        }
    };
    // The ally flag hides per camp, the self flag per creator (the target's summoner).
    if (row->ShowToCamp) {
        // The mode must match the list being edited, since hiddenFrom reads just the list the mode
        // names. If a row sets both flags, the camp one wins.
        p->m_hideMode = 2;
        mark(p->m_hideCamps, a.colorValue);
    } else if (row->ShowToOwner) {
        p->m_hideMode = 1;
        mark(p->m_hideKeys, a.key1);
    }
    return true;
}

// Tracks the hero who last killed the viewer's own hero. Two cases pass the checks: the own hero
// was killed, or it took revenge as the killer. Kills within one camp, self-kills and watching are
// ignored.
bool MapIndicatorHUD::onFoeChange(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int3Args&>(args);
    const int killer = a.value1, killed = a.value2;
    const bool revenge = a.value3 != 0;
    auto& links = Controls::get();
    if (killer == killed || links.isWatching() || !links.hasWorldLayer()) return true;
    const int M = links.getMainHeroKey();
    if (!(M == killed || (M == killer && revenge))) return true;
    ViewEntity* v = viewer();
    ViewEntity* killedView = viewOf(killed);
    ViewEntity* killerView = viewOf(killer);
    if (v == nullptr || killedView == nullptr || killerView == nullptr || killedView->getCamp() == killerView->getCamp()) return true;
    // The earlier killer is released before the new state is set, so the -1 event comes out first
    // and cannot wipe the new killer's icon.
    if (m_pKillerPoint->m_key >= 0) {
        if (ViewEntity* old = viewOf(m_pKillerPoint->m_key)) {
            old->killerFlag = false;
            old->refreshFlagType();
        }
        m_pKillerPoint->m_key = -1;
        fireIconUpdate(2, -1);
    }
    if (M == killed) {
        // A killer who is already flagged as demon does not get the killer point, but the flag and
        // the icon event still follow.
        if (!killerView->demonFlag && m_showKiller) m_pKillerPoint->m_key = killer;
        killerView->killerFlag = true;
        killerView->refreshFlagType();
        fireIconUpdate(2, killer);
    } else {
        v->addListNotice(TextConfigLoader::s_pInstance.getTextByID(kRevengeText));
        killedView->killerFlag = false;
        killedView->refreshFlagType();
        fireIconUpdate(2, -1);
    }
    return true;
}

// Gives the entity's point the plain friend or foe look again and puts the name back for a team
// mate. An entity without a view counts as a foe, and the player's own hero is left alone.
bool MapIndicatorHUD::onAIRestart(const LogicEventArgs& args) {
    const int key = static_cast<const AIRestartEventArgs&>(args).entityKey;
    ImagePoint* p = findPoint(key);
    ViewEntity* v = viewer();
    if (p == nullptr || !Controls::get().hasWorldLayer() || v == nullptr || key == Controls::get().getMainHeroKey()) return true;
    ViewEntity* view = viewOf(key);
    const bool mate = view != nullptr && view->getCamp() == v->getCamp();
    p->changeType(mate ? 3 : 6);
    if (mate) p->setName(view->playerName);
    return true;
}

bool MapIndicatorHUD::onSetPlayerName(const LogicEventArgs& args) {
    const auto& a = static_cast<const SetPlayerNameEventArgs&>(args);
    ImagePoint* p = findPoint(a.entityKey);
    if (p == nullptr) return true;
    // Names are shown on friend points alone, so other types skip the text but still get the level
    // below.
    if (p->m_type == 3) p->setName(RoleInfoManager::getSimpleName(a.playerName));
    if (const PlayInfo* info = PlayerInfoManager::Instance().getPlayInfoByKey(a.entityKey))
        p->setHeroUpgradeLevel(info->common.heroLevel);
    return true;
}

// Lets an entity function hide or show that entity's regular marker. It just sets m_isHidden; the
// marker itself changes when ShowPoint next runs.
bool MapIndicatorHUD::onEntityFunc(const LogicEventArgs& args) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(args);
    if (a.eventId != kIndicatorFunction || a.param.empty()) return true;
    ImagePoint* p = findPoint(a.entityKey);
    if (p == nullptr) return true;
    controls::FuncParams params(a.param);
    if (!params.ok()) return true;
    using F = controls::FuncParams;
    for (const auto& opt : params.opts().GetArray()) {
        const char* path = F::str(opt, "path");
        // An option without both a path and an "ishide" entry is skipped, so leaving "ishide" out
        // keeps the present state and does not mean "show".
        if (path == nullptr || !F::has(opt, "ishide")) continue;
        // Friend points obey just the options that name them through "activetofriend". If several
        // options apply, the last one decides.
        if (p->m_type == 3 && !F::isTrue(opt, "activetofriend")) continue;
        if (std::string(path) == "minimap") p->m_isHidden = F::isTrue(opt, "ishide");
    }
    return true;
}
