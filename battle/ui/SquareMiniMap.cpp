/*
 * Keeps the minimap's points in step with the battle and draws them in rank order. drawMarks is
 * the core pass: it reads the map bounds, retypes the points through CheckMain when the viewer
 * changes, lets syncPoints drop and add points, and ends in placePoints, which runs ShowPoint on
 * points that have a view. init, update and visit run that pass, and visit then sorts and draws
 * what is visible. The shared state is m_points, kept sorted by key, plus two special points whose
 * m_key is negative while they mark nobody.
 */
#include "battle/ui/SquareMiniMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/ImagePoint.h"
#include "battle/view/ViewEntity.h"
#include "config/hero/EntityRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/render/RenderCommands.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "util/KorvoSort.h"

namespace {

// A parameter the map does not have counts as off, the same as a stored 0.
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

// Below the other points first: configured icons, demon kings, the killer, score leaders,
// teammates and enemies; the own hero, chests and particle icons on top.
int drawRank(int type) {
    switch (type) {
        case 11: return 0;
        case 2: case 5: case 8: return 1;
        case 9: return 2;
        case 1: case 4: case 7: return 3;
        case 3: case 6: return 4;
        default: return 5;
    }
}

bool contains(const std::vector<int32_t>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

SquareMiniMap* SquareMiniMap::create() { return engine::createObject<SquareMiniMap>(); }

SquareMiniMap::~SquareMiniMap() {
    deInit();
    // visit took one reference for each entry of m_drawn; no later pass will give them back, so it
    // happens here.
    for (ImagePoint* p : m_drawn) p->release();
}

// Special points are children like the others but stay out of m_points, so syncPoints never
// removes them. The key of -1 makes placePoints hide them until an icon event names an entity.
ImagePoint* SquareMiniMap::makeSpecialPoint() {
    ImagePoint* p = ImagePoint::create();
    p->m_key = -1;
    p->m_isMiniMap = true;
    p->setScale(kPointScale);
    addChild(p);
    p->hide();
    return p;
}

bool SquareMiniMap::init() {
    if (!engine::Node::init()) return false;
    m_showNum1 = mapFlag("V_I_Bool_ShowNum1");
    m_showKiller = mapFlag("V_I_Bool_ShowKiller");
    // The null checks let an init after deInit reuse both points instead of adding further
    // children.
    if (m_pDemonPoint == nullptr) m_pDemonPoint = makeSpecialPoint();
    if (m_pKillerPoint == nullptr) {
        m_pKillerPoint = makeSpecialPoint();
        m_pKillerPoint->changeType(9);
    }
    // The callbacks capture this, so deInit has to unregister them before the object goes.
    // m_subscribed keeps a repeated init from registering twice.
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton; es != nullptr && !m_subscribed) {
        es->EntityDestroy.RegisterCallback(this, [this](const LogicEventArgs& a) { return onDestroyEntity(a); });
        es->SetPlayerName.RegisterCallback(this, [this](const LogicEventArgs& a) {
            onAddPlayInfo(static_cast<const SetPlayerNameEventArgs&>(a).entityKey);
            return true;
        });
        m_subscribed = true;
    }
    // The map indicators' icons, told by that window.
    m_notices.emplace(this);
    m_notices->onEvent(&LogicEventSystem::MiniMapIconUpdate, [this](const LogicEventArgs& a) { onSquareMiniMapIconUpdate(a); });
    // The first pass comes last because placePoints dereferences both special points, which must
    // exist by then.
    update(0.f);
    return true;
}

void SquareMiniMap::deInit() {
    // Reset ahead of the early return: init creates the notices even when there was no event
    // system to subscribe to.
    m_notices.reset();
    if (!m_subscribed) return;
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->EntityDestroy.UnRegisterCallback(this);
        es->SetPlayerName.UnRegisterCallback(this);
    }
    m_subscribed = false;
}

void SquareMiniMap::readMapBounds() {
    // Without bounds all four values become 0, which placePoints takes as no map and places
    // nothing.
    const std::optional<std::array<float, 4>> b = Controls::get().squareMapBounds();
    m_minX = b ? (*b)[0] : 0.f;
    m_minY = b ? (*b)[1] : 0.f;
    m_maxX = b ? (*b)[2] : 0.f;
    m_maxY = b ? (*b)[3] : 0.f;
    // The longer side sets the scale for both axes, so the map is not stretched: 300 by 200 gives
    // 300.
    m_side = m_maxX - m_minX > m_maxY - m_minY ? m_maxX - m_minX : m_maxY - m_minY;
}

ImagePoint* SquareMiniMap::findPoint(int key) const {
    auto it = std::lower_bound(m_points.begin(), m_points.end(), key,
                               [](const std::pair<int, ImagePoint*>& e, int k) { return e.first < k; });
    // lower_bound stops at the first key not below the wanted one, which may be a different key,
    // hence the second test.
    return it != m_points.end() && it->first == key ? it->second : nullptr;
}

void SquareMiniMap::syncPoints() {
    const BattleManager* bm = BattleManager::ConstInstance();
    // Keys are collected first because removeHeroPoint erases from m_points, which would
    // invalidate the running loop. With no battle manager every key is collected, so the map
    // empties before the return below.
    std::vector<int> gone;
    for (const auto& [key, p] : m_points)
        if (bm == nullptr || viewOf(key) == nullptr || bm->findEntityByKey(key) == nullptr) gone.push_back(key);
    for (int key : gone) removeHeroPoint(key);
    if (bm == nullptr) return;
    const bool watching = Controls::get().isWatching();
    for (const BattleManager::KeyEntity& k : bm->getEntityMap()) {
        const Entity* e = k.entity;
        if (e == nullptr || e->getMinimapShowType() == 0 || findPoint(k.key) != nullptr || viewOf(k.key) == nullptr) continue;
        // Relies on m_mainCamp, which CheckMain has set whenever m_isCheckMain came on with a
        // viewer present. When watching, heroes of all camps get a point.
        if (!watching && m_isCheckMain && e->getEntityType() == Entity::kHero && e->getCamp() != m_mainCamp) continue;
        addHeroPoint(e);
    }
}

ImagePoint* SquareMiniMap::addHeroPoint(const Entity* entity) {
    const int key = entity->getKey();
    // A key has at most one point; asking again returns the one already there.
    if (ImagePoint* existing = findPoint(key)) return existing;
    ImagePoint* p = ImagePoint::create();
    p->m_key = key;
    p->m_camp = entity->getCamp();
    p->m_isMiniMap = true;
    p->setScale(kPointScale);
    p->setPosition(kUnplaced, kUnplaced);
    addChild(p);
    // Keys grow with creation, so this appends; an older key still lands in order and the
    // lookups stay sound.
    auto at = std::lower_bound(m_points.begin(), m_points.end(), key,
                               [](const std::pair<int, ImagePoint*>& e, int k) { return e.first < k; });
    m_points.insert(at, {key, p});
    // A point added while a viewer is set gets its type at once; otherwise it waits for the next
    // CheckMain.
    if (m_isCheckMain && Controls::get().hasWorldLayer()) setPointType(viewer(), viewOf(key), p);
    return p;
}

void SquareMiniMap::removeHeroPoint(int key) {
    auto it = std::lower_bound(m_points.begin(), m_points.end(), key,
                               [](const std::pair<int, ImagePoint*>& e, int k) { return e.first < k; });
    if (it == m_points.end() || it->first != key) return;
    // m_points holds plain pointers and the child list holds the reference, so the entry must go
    // together with the child. A point in m_drawn lives on until the next drawing pass lets it go.
    it->second->removeFromParentAndCleanup(true);
    m_points.erase(it);
}

bool SquareMiniMap::onDestroyEntity(const LogicEventArgs& args) {
    removeHeroPoint(static_cast<const DestroyEntityEventArgs&>(args).entityKey);
    return true;
}

void SquareMiniMap::onAddPlayInfo(int key) {
    ImagePoint* p = findPoint(key);
    const PlayInfo* info = PlayerInfoManager::Instance().getPlayInfoByKey(key);
    if (p != nullptr && info != nullptr) p->setHeroUpgradeLevel(info->common.heroLevel);
}

// Chooses the icon type from the viewer's relation to the view. The viewer's own point becomes
// type 0 whatever its show type, and the result is false there even though a type was set.
bool SquareMiniMap::setPointType(ViewEntity* viewerView, ViewEntity* view, ImagePoint* point) {
    if (viewerView == nullptr || view == nullptr || point == nullptr) return false;
    if (view == viewerView) {
        point->changeType(0);
        return false;
    }
    switch (view->minimapShowType) {
        case 1:
            if (view->killerFlag && m_showKiller) point->changeType(9);
            else point->changeType(view->getCamp() == viewerView->getCamp() ? 3 : 6);
            return true;
        case 2: point->changeType(10); return true;
        case 3:
        case 5: {
            const Entity* e = battleEntity(view->getKey());
            // Without the battle entity there is no icon row to read, so the point keeps its
            // former type.
            if (e == nullptr) return true;
            if (const auto* row = e->getMinimapConfig()) point->setImagePath(row->Icon, row->ArrowIcon, row->Particle);
            point->changeType(view->minimapShowType == 3 ? 11 : 12);
            return true;
        }
        default: return false;
    }
}

// Makes the current viewer the reference for camps and types. drawMarks calls it before
// syncPoints, which filters heroes by the m_mainCamp set here. Switching it off only clears the
// flag, and the next drawMarks with a viewer switches it on again.
void SquareMiniMap::CheckMain(bool on) {
    m_isCheckMain = on;
    ViewEntity* v = viewer();
    if (!on || !Controls::get().hasWorldLayer() || v == nullptr) return;
    m_mainCamp = v->getCamp();
    for (auto& [key, p] : m_points)
        if (ViewEntity* view = viewOf(key)) setPointType(v, view, p);
    if (Controls::get().isWatching()) return;
    // In a played battle, heroes of other camps added under an earlier viewer are dropped. They
    // are collected first, since removal changes the vector being walked.
    std::vector<int> others;
    for (auto& [key, p] : m_points) {
        const Entity* e = battleEntity(key);
        if (e != nullptr && e->getEntityType() == Entity::kHero && p->m_camp != m_mainCamp) others.push_back(key);
    }
    for (int key : others) removeHeroPoint(key);
}

void SquareMiniMap::update(float) { drawMarks(); }

void SquareMiniMap::drawMarks() {
    if (!Controls::get().hasWorldLayer()) return;
    readMapBounds();
    // The viewer's camp and the points' types follow the viewer: set again when it changes.
    if (ViewEntity* v = viewer(); v != nullptr && (!m_isCheckMain || v->getKey() != m_viewerKey)) {
        m_viewerKey = v->getKey();
        CheckMain(true);
    }
    // Without a viewer there is nobody to show the points to.
    if (m_isCheckMain) syncPoints();
    placePoints();
}

void SquareMiniMap::setContentSize(const engine::Size& size) {
    // Only the width enters the placement, so a change of height alone moves nothing. The null
    // test below covers a size set before init has made the special points.
    const bool changed = size.width != getContentSize().width;
    engine::Node::setContentSize(size);
    if (changed && m_pDemonPoint != nullptr && Controls::get().hasWorldLayer()) placePoints();
}

void SquareMiniMap::placePoints() {
    // Written as negated comparisons so that NaN bounds are refused along with empty ones.
    if (!(m_maxX - m_minX > 0.f) || !(m_maxY - m_minY > 0.f) || !(m_side > 0.f) || !m_isCheckMain) return;
    ViewEntity* v = viewer();
    if (v != nullptr) {
        for (auto& [key, p] : m_points)
            if (ViewEntity* view = viewOf(key)) ShowPoint(view->getPosWithLogicHero(), p, view->logicEntity);
    }
    for (ImagePoint* special : {m_pDemonPoint, m_pKillerPoint}) {
        if (special->m_key < 0) {
            special->hide();
        } else if (v != nullptr) {
            if (ViewEntity* view = viewOf(special->m_key)) ShowPoint(view->getPosWithLogicHero(), special, view->logicEntity);
        }
    }
}

void SquareMiniMap::ShowPoint(const engine::Vec2& position, ImagePoint* point, const Entity* entity) {
    if (point == nullptr || entity == nullptr) return;
    // The demon point wins over the killer point, and both win over ordinary ones: if both special
    // points carry key 7, the ordinary point 7 and the killer point hide and only the demon point
    // shows.
    const bool special = point == m_pDemonPoint || point == m_pKillerPoint;
    const PlayInfo* info = PlayerInfoManager::Instance().getPlayInfoByKey(entity->getKey());
    // A point whose entity a special point already shows stays hidden, as does a dead player's.
    if (point->m_isHidden || (point != m_pDemonPoint && point->m_key == m_pDemonPoint->m_key) ||
        (!special && point->m_key == m_pKillerPoint->m_key) || (info != nullptr && !info->live)) {
        point->hide();
        return;
    }
    ViewEntity* v = viewer();
    if (!Controls::get().hasWorldLayer() || v == nullptr) return;
    const engine::Vec2 at = v->getPosWithLogicHero();
    const double dx = static_cast<double>(at.x) - position.x, dy = static_cast<double>(at.y) - position.y;
    // 64 world units make one meter and the fraction is cut: 703 units give 10, which still passes
    // a MaxDistance of 10.
    const int meters = static_cast<int>(std::sqrt(dx * dx + dy * dy) * 0.015625);
    if (const auto* row = entity->getMinimapConfig()) {
        // The point's lists name viewers, not entities: mode 2 matches the viewer's camp, mode 1
        // its key. They count only if the row sets UsePointFilter.
        const bool listed = (point->m_hideMode == 2 && contains(point->m_hideCamps, v->getCamp())) ||
                            (point->m_hideMode == 1 && contains(point->m_hideKeys, v->getKey()));
        const bool sameCamp = v->getCamp() == entity->getCamp();
        // One failed condition hides the point. A MaxDistance below 1 means no limit; CampFilter 1
        // keeps the viewer's camp only, 0 keeps the other camps only, and other values do not
        // filter.
        if ((row->ClosestOnly != 0 && !point->m_isClosest) || (row->MaxDistance >= 1 && meters > row->MaxDistance) ||
            (row->UsePointFilter && listed) || (row->CampFilter == 1 && !sameCamp) || (row->CampFilter == 0 && sameCamp)) {
            point->hide();
            return;
        }
        if (row->ShowDistance) point->setDistance(meters);
    }
    point->show();
    // placePoints has already ruled this out, but a direct call could still divide by zero below.
    if (m_side == 0.f) {
        point->hide();
        return;
    }
    const float w = getContentSize().width;
    // The middle of the map lands in the middle of the widget. With x bounds 0 to 200, a side of
    // 200 and a width of 100, world x 50 gives 50 + 100 * (50 - 100) / 200 = 25.
    point->setPosition(w / 2 + w * (position.x - (m_minX + m_maxX) / 2) / m_side,
                       w / 2 + w * (position.y - (m_minY + m_maxY) / 2) / m_side);
    point->setBackImgArrowRotation(0.f);
}

// Both views must be non-null; the callers check this.
int SquareMiniMap::demonType(const ViewEntity* viewerView, const ViewEntity* view) {
    if (view == viewerView) return view->demonFlag ? 2 : 1;
    if (view->getCamp() == viewerView->getCamp()) return view->demonFlag ? 5 : 4;
    return view->demonFlag ? 8 : 7;
}

bool SquareMiniMap::onSquareMiniMapIconUpdate(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int2Args&>(args);
    const int kind = a.value1, key = a.value2;
    ViewEntity* v = viewer();
    if (!Controls::get().hasWorldLayer() || v == nullptr) return true;
    if (!Controls::get().isWatching()) {
        // In a played battle the event only moves a special point to another key; the next
        // placePoints positions it and hides the ordinary point with that key.
        if (kind == 2 && m_showKiller) {
            m_pKillerPoint->m_key = key;
            m_pKillerPoint->changeType(9);
        } else if (kind == 1 && m_showNum1) {
            m_pDemonPoint->m_key = key;
            if (const PlayInfo* info = PlayerInfoManager::Instance().getPlayInfoByKey(key))
                m_pDemonPoint->setHeroUpgradeLevel(info->common.heroLevel);
            if (ViewEntity* view = viewOf(key)) m_pDemonPoint->changeType(demonType(v, view));
        }
        return true;
    }
    // When watching, the special points are not used: the named entity's own point takes the
    // special type, while the others are typed afresh, which clears a former holder's icon.
    for (auto& [pointKey, p] : m_points) {
        ViewEntity* view = viewOf(pointKey);
        if (pointKey == key && m_showNum1 && view != nullptr) {
            if (kind == 2) p->changeType(view->killerFlag && m_showKiller ? 9 : 6);
            else if (kind == 1) p->changeType(demonType(v, view));
            continue;
        }
        setPointType(v, view, p);
    }
    return true;
}

bool SquareMiniMap::nodeComparisonByType(const ImagePoint* a, const ImagePoint* b) {
    if (a == nullptr || b == nullptr || a->m_type == b->m_type) return false;
    const int ra = drawRank(a->m_type), rb = drawRank(b->m_type);
    // The top rank keeps the children's order.
    return !(ra == 5 && rb == 5) && ra <= rb;
}

void SquareMiniMap::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // The marks stand where the battle puts them as this frame shows it: placed by the holder's
    // update alone, they stood where the battle was before that frame's step, and a minimap no
    // holder updates stayed where it first drew them.
    drawMarks();
    if (!checkInRenderRect()) return;
    const engine::AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    auto& stack = engine::MatrixStack::getModelView();
    stack.push();
    stack.load(world);
    // The last pass's references are dropped only now, so drawnPoints stays valid between frames
    // even for points removed meanwhile.
    for (ImagePoint* p : m_drawn) p->release();
    m_drawn.clear();
    for (engine::Node* c : getChildren()) {
        auto* p = dynamic_cast<ImagePoint*>(c);
        // Children that are not ImagePoints are not drawn by this widget.
        if (p == nullptr || !p->isVisible() || !p->checkInRenderRect()) continue;
        p->retain();
        m_drawn.push_back(p);
    }
    korvo_util::sort(m_drawn.begin(), m_drawn.end(),
                     [](const ImagePoint* a, const ImagePoint* b) { return nodeComparisonByType(a, b); });
    for (ImagePoint* p : m_drawn) p->visit(renderer, world);
    stack.pop();
}
