/*
 * Draws the level being edited and turns touches on it into edits of the shared editor model.
 * drawMap rebuilds the scene in a fixed order: background, beach, hidden share copy, draw layers,
 * unit views and reference lines. After that, single edits travel by notice: touch handlers change
 * the model, and the set and clear handlers add or remove one view. Views hang under draw layers,
 * which hang under the background, so moving the background scrolls the whole map. Removed views
 * go to a pool for reuse, and drag previews have their own idle and active lists.
 */
#include "workshop/ui/MapEditorLayer.h"

#include <algorithm>
#include <cmath>

#include "battle/view/LayerNode.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/TiledMap.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/scene/SceneManager.h"
#include "util/SaturatingCast.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/MapEditorViewEntity.h"
#include "workshop/ui/WorkshopEditorScene.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

using engine::Vec2;

namespace {

constexpr float kViewUnit = 64.f;
// Length in units of one repeated border piece; beachPieces divides the buildable span by it to
// count pieces.
constexpr int kBeachStep = 4;

int trunc(float v) { return korvo_util::saturatingToInt(v); }
// Compares grid cells rather than exact points, so moves inside one cell count as no change.
bool sameUnit(const Vec2& a, const Vec2& b) { return trunc(a.x) == trunc(b.x) && trunc(a.y) == trunc(b.y); }

// Gives the corner units of the scene area. Without a model or level the bounds stay at 4..16 on
// both axes, so the beach and outlines can still be placed.
void sceneBound(MapEditorMgr* model, MapEditorMgr::LevelData* level, int& x0, int& y0, int& x1, int& y1) {
    x0 = 4, y0 = 4, x1 = 16, y1 = 16;
    if (model != nullptr && level != nullptr) model->GetSceneBound(level, &x0, &y0, &x1, &y1);
}

}  // namespace

MapEditorLayer* MapEditorLayer::create() { return engine::createObject<MapEditorLayer>(); }

MapEditorLayer::MapEditorLayer() {
    // Capacity for a full map up front, as createEntity inserts into the middle of this sorted
    // vector.
    m_views.reserve(5000);
    for (auto*& layer : m_drawLayers) {
        layer = LayerNode::create();
        // The layer keeps its own reference because these nodes have no parent until
        // makeDrawLayers, and must outlive the background they are later attached to.
        layer->retain();
    }
    MapEditorViewEntity::resetScreenSize();
}

MapEditorLayer::~MapEditorLayer() {
    if (m_pTouchListener != nullptr) {
        // The listener's callbacks capture this object, so it has to leave the dispatcher before
        // the object is gone.
        engine::Director::getInstance().getEventDispatcher().removeEventListener(m_pTouchListener);
        m_pTouchListener->release();
    }
    // Pooled and idle views have no parent and live only by the reference taken when they were put
    // away. deInit empties these lists, so after it these loops release nothing twice.
    for (auto& [key, list] : m_pool)
        for (auto* v : list) v->release();
    for (auto& idle : m_tmpIdle)
        for (auto* v : idle) v->release();
    for (auto* layer : m_drawLayers)
        if (layer != nullptr) layer->release();
}

MapEditorMgr* MapEditorLayer::model() { return WorkshopMgr::Instance().m_pMapEditorMgr; }

// Takes the zoom from the model, starts the per-frame update and subscribes to the editor's
// notices. The subscriptions capture this object and last until deInit closes them. The handlers'
// bool results are dropped by the lambdas.
bool MapEditorLayer::init() {
    if (!WorkshopEditorMapView::init()) return false;
    if (MapEditorMgr* editor = model()) setScale(editor->m_fScale);
    // Its own frames, not its scene's: a view opened again anywhere scrolls as the scene's does.
    scheduleUpdate();
    // Each edit names the one unit it placed or took away, and the layer places or takes away
    // that one view; a whole reload is the map's redraw (a changed background).
    m_notices.onEvent(&LogicEventSystem::MapUnitDataSet, [this](const LogicEventArgs& a) { onSetUnit(a); });
    m_notices.onEvent(&LogicEventSystem::MapUnitDataClear, [this](const LogicEventArgs& a) { onClearUnit(a); });
    // Told by the editor's panels and the size dialog.
    m_notices.onEvent(&LogicEventSystem::MapEditorToolSelect, [this](const LogicEventArgs& a) { onSelectTool(a); });
    m_notices.onEvent(&LogicEventSystem::MapEditorEntitySelect, [this](const LogicEventArgs& a) { onSelectEntity(a); });
    m_notices.onEvent(&LogicEventSystem::CustomMapSizeReset, [this](const LogicEventArgs& a) { onResetSize(a); });
    m_notices.onEvent(&LogicEventSystem::RefLinesSwitch, [this](const LogicEventArgs& a) { onSwitchRefLines(a); });
    return true;
}

// Takes down everything that drawMap and the edits built. The selection goes first, while its view
// still exists to stop the animation on. Live views are dropped with their parents' reference
// instead of being pooled, then the pooled and idle ones are released and the lists emptied.
void MapEditorLayer::deInit() {
    clearSelection();
    for (auto& [key, view] : m_views) {
        view->deInit();
        view->removeFromParent();
    }
    m_views.clear();
    for (auto& [key, list] : m_pool)
        for (auto* v : list) v->release();
    m_pool.clear();
    for (auto& idle : m_tmpIdle) {
        for (auto* v : idle) v->release();
        idle.clear();
    }
    // Active previews belong to their draw layers.
    for (auto& active : m_tmpActive) active.clear();
    engine::ArmatureDataManager::getInstance().ClearDecorativeDisplay();
    m_notices.close();
}

// Scrolls the background while a direction is set, keeps it inside the bounds, then steps the unit
// views. Drag previews are not in m_views, so they are not stepped here.
void MapEditorLayer::update(float dt) {
    if (m_bReady && m_pBackground != nullptr) {
        // The bounds follow the zoom the panel sets in the model: a map left outside them by a
        // zoom comes back inside, where a view opened at that zoom stands.
        readBounds();
        const Vec2 was = m_pBackground->getPosition();
        Vec2 p = was;
        const int direction = scrollDirection();
        if (direction >= 0) {
            // The map moves opposite to the direction of view: direction 0 becomes 180 degrees,
            // cos is -1 and the map slides left, so the view travels right. Direction 90 becomes
            // 270 and the map slides down.
            const float a = static_cast<float>((direction + 180) % 360) * 3.1415927f / 180.f;
            p = Vec2(p.x + dt * MOVE_SPEED * std::cos(a), p.y + dt * MOVE_SPEED * std::sin(a));
        }
        clampToBounds(p);
        // While nothing scrolls, position and model are written only if the clamp moved the map.
        // The position goes to the model so that initBackground can restore it on the next draw.
        if (direction >= 0 || p != was) {
            m_pBackground->setPosition(p);
            if (MapEditorMgr* editor = model()) editor->SetBgPos(editor->GetCurLevel(), p.x, p.y);
        }
    }
    for (auto& [key, view] : m_views) view->update(dt);
}

// The direction lives in the model, not in this layer, and update reads it each frame. A negative
// value means no scrolling; 0 is a real direction.
void MapEditorLayer::setScrollDirection(int degrees) {
    if (MapEditorMgr* editor = model()) editor->m_iScrollDirection = degrees;
}

int MapEditorLayer::scrollDirection() const {
    const MapEditorMgr* editor = model();
    return editor != nullptr ? editor->m_iScrollDirection : -1;
}

void MapEditorLayer::ReloadMap() {
    if (m_mapDoor.isOpen())
        m_mapDoor.redraw();
    else
        m_mapDoor.open();
}

// Rebuilds the whole view, and the order matters. Touch goes off first because the listener is
// tied to the background about to be replaced. Views are pooled before their parents go.
// initBackground sets the ready flag that createEntity checks, and the draw layers must hang under
// the new background before GenerateMap fills them. Touch comes back last, bound to the new
// background.
void MapEditorLayer::drawMap() {
    setTouchEnabled(false);
    clearSelection();
    destroyAllEntity();
    initBackground();
    GenerateBeach();
    GenerateBgForShare();
    makeDrawLayers();
    GenerateMap();
    drawRefLines();
    setTouchEnabled(true);
}

// Replaces the draw layers with empty ones under the current background. Layer i gets z-order i +
// 1, which keeps units above the beach batch at 0 and stacks higher layers over lower ones.
void MapEditorLayer::makeDrawLayers() {
    for (int i = 0; i < kDrawLayerNum; ++i) {
        auto*& layer = m_drawLayers[i];
        // Drops only this object's reference to the old layer; the slot is then refilled through
        // the reference to the array element.
        if (layer != nullptr) layer->release();
        layer = LayerNode::create();
        layer->retain();
        if (m_pBackground != nullptr) m_pBackground->addChild(layer, i + 1);
    }
}

// Binary search, which relies on m_views staying sorted by key. Returns null when the key has no
// view; should a key occur twice, the first entry is found.
MapEditorViewEntity* MapEditorLayer::getViewEntityByKey(uint64_t key) const {
    auto it = std::lower_bound(m_views.begin(), m_views.end(), key,
                               [](const auto& pair, uint64_t k) { return pair.first < k; });
    return it != m_views.end() && it->first == key ? it->second : nullptr;
}

size_t MapEditorLayer::pooledCount(int32_t poolKey) const {
    auto it = m_pool.find(poolKey);
    return it == m_pool.end() ? 0 : it->second.size();
}

// Shows one unit at a position in the background's space, reusing a pooled view of the same pool
// key when there is one. Does nothing until initBackground has run. A pooled view only gets
// initEntity again, since it was already built for its entity; a new one is built from the config
// first.
void MapEditorLayer::createEntity(int entityConfigId, uint64_t key, const Vec2& pos, bool translucent, float) {
    if (!m_bReady) return;
    const auto* entry = zeph::xconf::TableConfigs::get<config::mapeditor::MapEditorEntityConfig>(entityConfigId);
    const auto* battle = entry != nullptr ? zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(entry->EntityId) : nullptr;
    // Units whose editor or battle config is missing look in pool 0. For reuse to work this key
    // has to agree with the m_iPoolKey under which recycle files the view.
    const int32_t poolKey = battle != nullptr ? battle->ConfigId : 0;
    MapEditorViewEntity* view = nullptr;
    bool pooled = false;
    if (auto it = m_pool.find(poolKey); it != m_pool.end() && !it->second.empty()) {
        view = it->second.back();
        it->second.pop_back();
        pooled = true;
        // A pooled view may come from an earlier draw, so it needs the current background before
        // it is initialised.
        view->m_pParentBackground = m_pBackground;
        view->initEntity(key, pos, translucent);
    } else {
        view = MapEditorViewEntity::create();
        if (view == nullptr) return;
        view->m_pParentBackground = m_pBackground;
        view->m_uKey = key;
        if (!view->createEntity(entityConfigId)) return;  // autoreleased: gone at the frame's end
        view->initEntity(key, pos, translucent);
    }
    // Finds the place that keeps m_views sorted for the binary searches: with keys 3, 7 and 9, a
    // new 8 goes before 9. An equal key goes after the one already there.
    auto at = std::upper_bound(m_views.begin(), m_views.end(), key,
                               [](uint64_t k, const auto& pair) { return k < pair.first; });
    // The list holds a plain pointer; the draw layer's child reference is what keeps the view
    // alive.
    m_views.insert(at, {key, view});
    if (LayerNode* layer = drawLayer(view->m_iDrawLayer)) layer->addChild(view);
    // Gives back the reference recycle took, now that the draw layer holds its own. A new view is
    // autoreleased and has no such reference to give back.
    if (pooled) view->release();
}

// Moves a view from the scene to the pool under its own pool key. The caller must already have
// taken it out of m_views, or the list would go on naming a hidden view.
void MapEditorLayer::recycle(MapEditorViewEntity* view) {
    // The selection is a plain pointer; left in place it would point to a pooled view that may
    // come back as another unit.
    if (view == m_pSelectedView) clearSelection();
    // Must come before removeFromParent, whose release could otherwise be the last one and destroy
    // the view. The pool owns this reference until createEntity takes the view out again.
    view->retain();
    view->setVisible(false);
    m_pool[view->m_iPoolKey].push_back(view);
    view->deInit();
    view->removeFromParent();
}

// Removes the view of one unit and pools it. An unknown key is ignored, so a unit that never got a
// view can be cleared too.
void MapEditorLayer::destroyEntity(uint64_t key) {
    auto it = std::lower_bound(m_views.begin(), m_views.end(), key,
                               [](const auto& pair, uint64_t k) { return pair.first < k; });
    if (it == m_views.end() || it->first != key) return;
    MapEditorViewEntity* view = it->second;
    m_views.erase(it);
    recycle(view);
}

void MapEditorLayer::destroyAllEntity() {
    // The list is moved aside so that m_views is already empty while views are recycled. Its
    // storage goes along with it, hence the new reserve.
    auto views = std::move(m_views);
    m_views.clear();
    m_views.reserve(5000);
    for (auto& [key, view] : views) recycle(view);
}

// Adds one drag preview at a cell. The type indexes the idle and active arrays, so other values
// are turned away first. Previews get key 0 and stay out of m_views, so getViewEntityByKey never
// returns one.
void MapEditorLayer::createTmpEntity(const Vec2& pos, TmpEntityType type) {
    if (!m_bReady || (type != TMP_BRUSH && type != TMP_COMBINE)) return;
    MapEditorViewEntity* view = nullptr;
    bool pooled = false;
    if (!m_tmpIdle[type].empty()) {
        view = m_tmpIdle[type].back();
        m_tmpIdle[type].pop_back();
        pooled = true;
    } else {
        view = MapEditorViewEntity::create();
        if (view == nullptr || !view->createTmpEntity(MapEditorViewEntity::COMBINED_AREA_RES_PATH)) return;
    }
    view->m_pParentBackground = m_pBackground;
    view->initEntity(0, pos, false);
    m_tmpActive[type].push_back(view);
    if (LayerNode* layer = drawLayer(view->m_iDrawLayer)) layer->addChild(view);
    // Balances the retain made in destroyTmpEntity; a new preview carries no extra reference.
    if (pooled) view->release();
}

// Hides every active preview of one type and keeps it for the next rectangle. Dragging rebuilds
// the rectangle at each new cell, so reuse saves creating the views again. As in recycle, the
// retain has to precede removeFromParent.
void MapEditorLayer::destroyTmpEntity(TmpEntityType type) {
    if (type != TMP_BRUSH && type != TMP_COMBINE) return;
    for (auto* view : m_tmpActive[type]) {
        view->retain();
        view->setVisible(false);
        m_tmpIdle[type].push_back(view);
        view->deInit();
        view->removeFromParent();
    }
    m_tmpActive[type].clear();
}

// m_bounds is ordered min x, max x, min y, max y. The maximum is tested last and so wins when the
// range is inverted: with min 10 and max 5, a value of 7 goes to 10 and then to 5.
void MapEditorLayer::clampToBounds(Vec2& p) const {
    if (p.x < m_bounds[0]) p.x = m_bounds[0];
    if (p.y < m_bounds[2]) p.y = m_bounds[2];
    if (p.x > m_bounds[1]) p.x = m_bounds[1];
    if (p.y > m_bounds[3]) p.y = m_bounds[3];
}

// Works with the bounds as readBounds last left them; update refreshes them each frame once the
// map is ready.
void MapEditorLayer::checkBackgroundPos(Vec2& pos) const { clampToBounds(pos); }

// Computes how far the background may move so that six units around the level can be scrolled into
// view. For example, with half = 32, a window 1000 wide, a far point at 2000 and a near point at
// -352, x may run from 32 - (2000 - 1000) = -968 to 352 - 32 = 320. At either end the outermost
// point lies half a unit outside the window edge.
void MapEditorLayer::readBounds() {
    MapEditorMgr* editor = model();
    if (editor == nullptr) return;
    MapEditorMgr::LevelData* level = editor->GetCurLevel();
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float half = static_cast<float>(MapEditorMgr::s_iUnitPixelSize) * 0.5f;
    const int w = level != nullptr ? level->width : 0;
    const int h = level != nullptr ? level->height : 0;
    const Vec2 nearPt = editor->UnitToWorldPosition(level, -6, -6);
    const Vec2 farPt = level != nullptr ? editor->UnitToWorldPosition(level, w + 6, h + 6) : editor->UnitToWorldPosition(level, 6, 6);
    m_bounds[0] = half - (farPt.x - win.width);
    m_bounds[1] = -nearPt.x - half;
    m_bounds[2] = half - (farPt.y - win.height);
    m_bounds[3] = -nearPt.y - half;
}

// Replaces the background with the current level's tile map and puts it at the level's saved
// position, or with unit (0, 0) in the window's centre. Leaves everything as it was when there is
// no model.
void MapEditorLayer::initBackground() {
    if (model() == nullptr) return;
    MapEditorMgr::LevelData* level = model()->GetCurLevel();
    if (m_pBackground != nullptr) {
        m_pBackground->removeFromParent();
        m_pBackground = nullptr;
        // The beach batch and the share copy are children of the removed background, so these
        // pointers must not outlive it. The draw layers survive through the reference kept in
        // m_drawLayers.
        m_pBeachBatch = nullptr;
        m_pShareBackground = nullptr;
    }
    const std::string& file = level != nullptr ? level->tileMapFile : MapEditorMgr::EMPTY_STR;
    engine::Node* map = engine::TiledMap::create(file);
    if (map == nullptr) {
        // A missing map file still gives a view to edit on, only without ground.
        engine::log("MapEditorLayer: tile map '%s' does not load\n", file.c_str());
        map = engine::Node::create();
    }
    m_pBackground = map;
    addChild(map, 0, kBackgroundTag);
    const engine::Size size = map->getContentSize();
    model()->SetTextureSize(level, trunc(size.width), trunc(size.height));

    readBounds();
    const engine::Size win = engine::Director::getInstance().getWinSize();

    Vec2 start;
    if (level != nullptr && level->bgPos) {
        start = *level->bgPos;
    } else {
        const Vec2 c = model()->UnitToWorldPosition(level, 0, 0);
        // Shifts the background so that unit (0, 0) falls on the window's centre: with c at (32,
        // 32) and a 960 x 640 window, start is (448, 288) before clamping.
        start = Vec2(win.width / 2 - c.x, win.height / 2 - c.y);
    }
    clampToBounds(start);
    map->setPosition(start);
    // Stores the clamped position, so the model holds where the map really stands and not the
    // position asked for.
    model()->SetBgPos(level, start.x, start.y);
    m_bReady = true;
}

// Lists the border pieces around the given bounds as frame number, position in units and scale.
// Corners come first, then horizontal edges, then vertical ones. An outer ring lies 6 units
// outside the bounds and an inner ring 2 units outside.
std::vector<BeachPiece> MapEditorLayer::beachPieces(int x0, int y0, int x1, int y1) {
    std::vector<BeachPiece> out;
    const float s = kBeachScale;
    // One pass per side: m = 1 works from x0 leftwards, m = -1 from x1 rightwards with a negative
    // x scale that mirrors the same frames. For bounds 4..16, frame 1 lands at (-2, 22) and,
    // mirrored, at (22, 22).
    for (int m : {1, -1}) {
        const float X0 = static_cast<float>(m == 1 ? x0 : x1);
        const float fm = static_cast<float>(m);
        out.push_back({1, X0 - 6 * fm, static_cast<float>(y1 + 6), s * fm, s});
        out.push_back({4, X0 - 2 * fm, static_cast<float>(y1 + 2), s * fm, s});
        out.push_back({8, X0 - 2 * fm, static_cast<float>(y0 - 2), s * fm, s});
        out.push_back({10, X0 - 6 * fm, static_cast<float>(y0 - 6), s * fm, s});
    }
    const int w = x1 - x0;
    const int nw = w / kBeachStep;
    // Centre of the k-th piece along an edge, half a step before origin + 4k. From origin 4, k =
    // 0, 1, 2, 3 gives 2, 6, 10, 14.
    const auto along = [](int origin, int k) { return static_cast<float>(origin) + (static_cast<float>(k) - 0.5f) * kBeachStep; };
    if (w > -8) {
        // The k == 0 test makes sure of one outer piece even when nw is negative, as with w = -7,
        // where the division gives -1. A width of 12 gives nw = 3 and so four pieces on each outer
        // edge.
        for (int k = 0; k == 0 || k <= nw; ++k) {
            out.push_back({2, along(x0, k), static_cast<float>(y1 + 6), s, s});
            out.push_back({11, along(x0, k), static_cast<float>(y0 - 6), s, s});
        }
    }
    // The inner ring starts at k = 1 and needs room for one full step; with a span of 3 or less
    // its corners stand alone.
    if (w > 3) {
        for (int k = 1; k <= nw; ++k) {
            out.push_back({5, along(x0, k), static_cast<float>(y1 + 2), s, s});
            out.push_back({9, along(x0, k), static_cast<float>(y0 - 2), s, s});
        }
    }
    const int h = y1 - y0;
    const int nh = h / kBeachStep;
    if (h > -8) {
        for (int k = 0; k == 0 || k <= nh; ++k) {
            out.push_back({3, static_cast<float>(x0 - 6), along(y0, k), s, s});
            // The right edge reuses the left edge's frame, mirrored by the negative x scale.
            out.push_back({3, static_cast<float>(x1 + 6), along(y0, k), -s, s});
        }
    }
    if (h > 3) {
        for (int k = 1; k <= nh; ++k) {
            out.push_back({6, static_cast<float>(x0 - 2), along(y0, k), s, s});
            out.push_back({6, static_cast<float>(x1 + 2), along(y0, k), -s, s});
        }
    }
    return out;
}

// Builds the beach from the level's border sheet, or from the grass sheet when there is no level.
// A sheet that fails to load is only logged, and a frame that gives no sprite is skipped, so the
// map can still be edited with part of its border or none.
void MapEditorLayer::GenerateBeach() {
    if (model() == nullptr || m_pBackground == nullptr) return;
    MapEditorMgr::LevelData* level = model()->GetCurLevel();
    const std::string sheet = level != nullptr ? level->borderPlist : "character/other/beach/grasswall_0010.plist";
    const std::string prefix = level != nullptr ? level->borderFramePrefix : "grass__";
    std::vector<std::string> frames;
    char name[256];
    for (int k = 1; k <= 11; ++k) {
        // Frame numbers start at 1 and have two digits, from grass__01.png to grass__11.png with
        // the default prefix; that is why the lookup below subtracts 1.
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), k);
        frames.emplace_back(name);
    }
    auto& cache = engine::SpriteFrameCache::getInstance();
    if (!cache.addSpriteFramesWithFile(sheet)) engine::log("MapEditorLayer: beach sheet '%s' does not load\n", sheet.c_str());
    // Cuts the five letters of "plist" but keeps the dot, so grasswall_0010.plist becomes
    // grasswall_0010.png.
    const std::string texture = (sheet.size() < 5 ? sheet : sheet.substr(0, sheet.size() - 5)) + "png";
    m_pBeachBatch = engine::SpriteBatchNode::create(texture, 29);
    if (m_pBeachBatch == nullptr) {
        engine::log("MapEditorLayer: beach texture '%s' does not load\n", texture.c_str());
        return;
    }
    m_pBackground->addChild(m_pBeachBatch, 0);
    int x0, y0, x1, y1;
    sceneBound(model(), level, x0, y0, x1, y1);
    for (const BeachPiece& p : beachPieces(x0, y0, x1, y1)) {
        auto* sprite = engine::Sprite::createWithSpriteFrameName(frames[static_cast<size_t>(p.frame - 1)]);
        if (sprite == nullptr) continue;
        sprite->setScaleX(p.scaleX);
        sprite->setScaleY(p.scaleY);
        // Pieces are laid out in units, while sprites are placed in the background's pixels.
        sprite->setPosition(p.x * kViewUnit, p.y * kViewUnit);
        m_pBeachBatch->addChild(sprite);
    }
}

// Adds a hidden second copy of the tile map, sized to the level's grid and placed at the lower
// left corner of the scene bounds. The background owns it; m_pShareBackground only points to it,
// and initBackground clears that pointer.
void MapEditorLayer::GenerateBgForShare() {
    if (m_pBackground == nullptr) return;
    if (engine::Node* lines = m_pBackground->getChildByName("RefLines")) lines->removeFromParent();
    MapEditorMgr::LevelData* level = model() != nullptr ? model()->GetCurLevel() : nullptr;
    const std::string& file = level != nullptr ? level->tileMapFile : MapEditorMgr::EMPTY_STR;
    engine::Node* share = engine::TiledMap::create(file);
    // An empty node stands in when the map does not load, so m_pShareBackground is still set.
    if (share == nullptr) share = engine::Node::create();
    int x0, y0, x1, y1;
    sceneBound(model(), level, x0, y0, x1, y1);
    const int w = level != nullptr ? level->width : 0;
    const int h = level != nullptr ? level->height : 0;
    share->setContentSize(engine::Size(static_cast<float>(w) * kViewUnit, static_cast<float>(h) * kViewUnit));
    m_pBackground->addChild(share, 1, "BgForShare");
    share->setPosition(static_cast<float>(x0) * kViewUnit, static_cast<float>(y0) * kViewUnit);
    share->setVisible(false);
    m_pShareBackground = share;
}

// Outlines the scene bounds in red, 8 pixels outside them: bounds of 4..16 give corners at 248 and
// 1032. The fill has zero alpha, so only the border shows. Each call adds another outline to the
// background.
void MapEditorLayer::GenerateNonBuildArea() {
    if (m_pBackground == nullptr) return;
    int x0, y0, x1, y1;
    sceneBound(model(), model() != nullptr ? model()->GetCurLevel() : nullptr, x0, y0, x1, y1);
    const float l = static_cast<float>(x0) * kViewUnit - 8, r = static_cast<float>(x1) * kViewUnit + 8;
    const float b = static_cast<float>(y0) * kViewUnit - 8, t = static_cast<float>(y1) * kViewUnit + 8;
    const Vec2 corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    auto* outline = engine::DrawNode::create();
    outline->drawPolygon(corners, 4, engine::Color4F(1, 0, 0, 0), 8, engine::Color4F(1, 0, 0, 1));
    m_pBackground->addChild(outline);
}

// Creates a view for every occupied cell and layer of the level. refPoint scans in the same row,
// column, layer order to find the last unit drawn, so the two loops should stay alike.
void MapEditorLayer::GenerateMap() {
    if (model() == nullptr) return;
    MapEditorMgr::LevelData* level = model()->GetCurLevel();
    if (level == nullptr) return;
    for (int y = 0; y < level->height; ++y)
        for (int x = 0; x < level->width; ++x)
            for (int layer = 0; layer < MapEditorMgr::kLayerNum; ++layer) {
                MapEditorMgr::MapUnitData* unit = model()->GetMapUnitData(level, layer, x, y);
                if (unit == nullptr) continue;
                createEntity(MapEditorMgr::DocInt(unit->entityInfo.id()), unit->key,
                             model()->UnitToWorldPosition(level, x, y), model()->IsTranslucent(level, x, y));
            }
}

// Stores the point in the level before drawing, so later redraws, including a full reload, put the
// lines back in the same place.
void MapEditorLayer::GenerateRefLines(const Vec2& pos) {
    if (MapEditorMgr* editor = model(); editor != nullptr && editor->GetCurLevel() != nullptr)
        editor->GetCurLevel()->refPoint = pos;
    drawRefLines();
}

// Point the reference lines cross at, or nothing without a level or any unit. The fallback scans
// the whole grid and keeps the last hit, so with units at (5, 2) and (1, 3) it gives the position
// of (1, 3). The result is not stored, so it follows the map as units come and go.
std::optional<Vec2> MapEditorLayer::refPoint() const {
    MapEditorMgr* editor = model();
    MapEditorMgr::LevelData* level = editor != nullptr ? editor->GetCurLevel() : nullptr;
    if (level == nullptr) return std::nullopt;
    if (level->refPoint) return level->refPoint;
    // None placed or selected yet: the last unit the map's draw makes a view of.
    std::optional<Vec2> last;
    for (int y = 0; y < level->height; ++y)
        for (int x = 0; x < level->width; ++x)
            for (int layer = 0; layer < MapEditorMgr::kLayerNum; ++layer)
                if (editor->GetMapUnitData(level, layer, x, y) != nullptr) last = editor->UnitToWorldPosition(level, x, y);
    return last;
}

// Removes the old lines before checking whether new ones are wanted, so the same call also serves
// to switch them off.
void MapEditorLayer::drawRefLines() {
    if (m_pBackground == nullptr) return;
    if (engine::Node* old = m_pBackground->getChildByName("RefLines")) old->removeFromParent();
    const std::optional<Vec2> at = refPoint();
    if (WorkshopMgr::Instance().m_bShowReferenceLines == 0 || !at) return;
    auto* lines = engine::DrawNode::create();
    m_pBackground->addChild(lines, 1, "RefLines");
    const engine::Size size = m_pBackground->getContentSize();
    const engine::Color4F colour(0.f, 1.f, 0.047058824f, 0.4f);
    lines->drawSegment(Vec2(0, at->y), Vec2(size.width, at->y), kRefLineRadius, colour);
    lines->drawSegment(Vec2(at->x, 0), Vec2(at->x, size.height), kRefLineRadius, colour);
}

// Adds the view of a unit just placed. value1 and value2 are already a position in the
// background's space, not cell indexes, and unitValue is the editor config id. The cast of
// unitData is unchecked, so the sender has to pass a MapUnitData.
bool MapEditorLayer::onSetUnit(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const SetMapUnitDataEventArgs*>(&args);
    const auto* unit = a != nullptr ? static_cast<const MapEditorMgr::MapUnitData*>(a->unitData) : nullptr;
    if (unit == nullptr) return false;
    const Vec2 at(static_cast<float>(a->value1), static_cast<float>(a->value2));
    createEntity(a->unitValue, unit->key, at, a->flag);
    // createEntity can end without a view, for instance before the map is ready; the lines then
    // stay where they were.
    if (getViewEntityByKey(unit->key) != nullptr) GenerateRefLines(at);
    return false;
}

// Reads the key from the unit itself, so the notice has to be sent while the unit's data still
// exists.
bool MapEditorLayer::onClearUnit(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const ClearMapUnitDataEventArgs*>(&args);
    const auto* unit = a != nullptr ? static_cast<const MapEditorMgr::MapUnitData*>(a->unitData) : nullptr;
    if (unit != nullptr) destroyEntity(unit->key);
    return false;
}

// m_pSelectedView is not retained, so this has to run before the selected view is pooled or
// destroyed; drawMap, deInit and recycle see to that.
void MapEditorLayer::clearSelection() {
    if (m_pSelectedView != nullptr) m_pSelectedView->stopFloatAnim();
    m_pSelectedView = nullptr;
}

bool MapEditorLayer::onSelectTool(const LogicEventArgs&) {
    const int tool = currentTool();
    // A tool of -1 means that no panel was found, and the selection is then left alone.
    if (tool >= 0 && tool != MapEditorUILayer::EDIT_TOOL_SELECT) clearSelection();
    return false;
}

// Moves the selection to the unit at layer value1, cell (value2, value3). The old selection is
// cleared before the lookup, so picking an empty cell deselects.
bool MapEditorLayer::onSelectEntity(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const Int3Args*>(&args);
    if (a == nullptr) return false;
    clearSelection();
    if (model() == nullptr) return false;
    MapEditorMgr::MapUnitData* unit = model()->GetMapUnitData(model()->GetCurLevel(), a->value1, a->value2, a->value3);
    MapEditorViewEntity* view = unit != nullptr ? getViewEntityByKey(unit->key) : nullptr;
    if (view == nullptr) return false;
    view->startFloatAnim();
    m_pSelectedView = view;
    GenerateRefLines(view->getPosition());
    return false;
}

bool MapEditorLayer::onResetSize(const LogicEventArgs&) {
    // The level must have its new size before the redraw, because bounds, beach and unit loops all
    // read it.
    if (model() != nullptr) model()->ResetMapSize(model()->GetCurLevel());
    ReloadMap();
    return false;
}

bool MapEditorLayer::onSwitchRefLines(const LogicEventArgs&) {
    drawRefLines();
    return false;
}

// Adds or removes the touch listener. It does nothing without a background or when the state
// already matches, so repeated calls never register a second listener.
void MapEditorLayer::setTouchEnabled(bool on) {
    if (m_pBackground == nullptr || on == m_bTouchEnabled) return;
    m_bTouchEnabled = on;
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    if (m_pTouchListener != nullptr) {
        dispatcher.removeEventListener(m_pTouchListener);
        m_pTouchListener->release();
        m_pTouchListener = nullptr;
    }
    if (!on) return;
    m_pTouchListener = engine::EventListenerTouchOneByOne::create();
    // Keeps the listener alive for as long as this object points to it, apart from the
    // dispatcher's own hold; both are given up together when touch is switched off.
    m_pTouchListener->retain();
    m_pTouchListener->setSwallowTouches(true);
    m_pTouchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    m_pTouchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    m_pTouchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    m_pTouchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    // Ties the listener to the background node, so drawMap has to turn touch off and on again
    // around replacing that node.
    dispatcher.addEventListenerWithSceneGraphPriority(m_pTouchListener, m_pBackground);
}

// Converts a screen point to a grid cell. Going through the background's node space takes scroll
// and zoom into account.
Vec2 MapEditorLayer::unitOf(const Vec2& screen) const {
    if (model() == nullptr || m_pBackground == nullptr) return {};
    const Vec2 p = m_pBackground->convertToNodeSpace(screen);
    return model()->WorldToUnitPosition(model()->GetCurLevel(), p.x, p.y);
}

// Asks the open editor screen's panel for the tool each time, so no copy here can go stale. Any
// missing link in the chain gives -1, which the touch switches treat as no action.
int MapEditorLayer::currentTool() const {
    auto* scene = dynamic_cast<WorkshopEditorScene*>(SceneManager::Instance()->getCreativeWorkshopScene());
    WorkshopEditorUILayer* shell = scene != nullptr ? scene->shell() : nullptr;
    auto* panel = shell != nullptr ? dynamic_cast<MapEditorUILayer*>(shell->mapEditorPanel()) : nullptr;
    return panel != nullptr ? panel->currentTool() : -1;
}

bool MapEditorLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    m_bTouchActive = false;
    // Returning false declines the touch. The active flag stays off as well, so a stray end event
    // would make no edit.
    if (model() == nullptr || !isVisible()) return false;
    m_bTouchActive = true;
    m_beginPos = touch->getLocation();
    m_beginUnit = unitOf(m_beginPos);
    engine::log("MapEditorLayer::onTouchBegan pos %f, %f", m_beginPos.x, m_beginPos.y);
    engine::log("MapEditorLayer::onTouchBegan unitPos %f, %f", m_beginUnit.x, m_beginUnit.y);
    return true;
}

// Fills the rectangle from the starting cell to the current one, both included, whatever the drag
// direction: from (5, 3) to (2, 4) covers x 2..5 and y 3..4, eight previews. Cells outside the
// grid get none. Callers must have checked that there is a model.
void MapEditorLayer::previewRect(TmpEntityType type) {
    MapEditorMgr::LevelData* level = model()->GetCurLevel();
    if (level == nullptr) return;
    const int ax = trunc(m_beginUnit.x), ay = trunc(m_beginUnit.y);
    const int bx = trunc(m_lastUnit.x), by = trunc(m_lastUnit.y);
    engine::log("MapEditorLayer::onTouchMoved rect %d, %d, %d, %d", ax, ay, bx, by);
    for (int y = std::min(ay, by); y <= std::max(ay, by); ++y)
        for (int x = std::min(ax, bx); x <= std::max(ax, bx); ++x)
            if (level->inGrid(x, y)) createTmpEntity(model()->UnitToWorldPosition(level, x, y), type);
}

void MapEditorLayer::onTouchMoved_Brush() {
    if (model()->m_iBrushEntityId > 0) previewRect(TMP_BRUSH);
}

void MapEditorLayer::onTouchMoved_Combine() { previewRect(TMP_COMBINE); }

void MapEditorLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (model() == nullptr) return;
    m_curPos = touch->getLocation();
    const Vec2 u = unitOf(m_curPos);
    // Previews change only when the finger enters another cell, so the rectangle is not rebuilt
    // for every small move.
    if (sameUnit(u, m_lastUnit)) return;
    // Must be set before the tool handlers run, since previewRect takes its far corner from it.
    m_lastUnit = u;
    destroyTmpEntity(TMP_BRUSH);
    destroyTmpEntity(TMP_COMBINE);
    switch (currentTool()) {
        case MapEditorUILayer::EDIT_TOOL_BRUSH: onTouchMoved_Brush(); break;
        case MapEditorUILayer::EDIT_TOOL_ERASER: onTouchMoved_Eraser(); break;
        case MapEditorUILayer::EDIT_TOOL_COMBINE: onTouchMoved_Combine(); break;
        default: break;
    }
    engine::log("MapEditorLayer::onTouchMoved pos %f, %f", m_curPos.x, m_curPos.y);
    engine::log("MapEditorLayer::onTouchMoved unitPos %f, %f", m_lastUnit.x, m_lastUnit.y);
}

// Ends the drag: previews go away, then the current tool applies its edit to the cells between
// m_beginUnit and m_endUnit. Clearing the active flag first lets each accepted touch edit once.
void MapEditorLayer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (model() == nullptr) return;
    m_endPos = touch->getLocation();
    if (!m_bTouchActive) {
        onTouchCancelled(touch, event);
        return;
    }
    m_bTouchActive = false;
    destroyTmpEntity(TMP_BRUSH);
    destroyTmpEntity(TMP_COMBINE);
    m_endUnit = unitOf(m_endPos);
    switch (currentTool()) {
        case MapEditorUILayer::EDIT_TOOL_BRUSH: onTouchEnded_Brush(); break;
        case MapEditorUILayer::EDIT_TOOL_ERASER: onTouchEnded_Eraser(); break;
        case MapEditorUILayer::EDIT_TOOL_SELECT: onTouchEnded_Select(); break;
        case MapEditorUILayer::EDIT_TOOL_COMBINE: onTouchEnded_Combine(); break;
        default: break;
    }
    engine::log("MapEditorLayer::onTouchEnded ScreenPos %f, %f\n", m_endPos.x, m_endPos.y);
    engine::log("MapEditorLayer::onTouchEnded unitPos %f, %f", m_endUnit.x, m_endUnit.y);
}

void MapEditorLayer::onTouchCancelled(engine::Touch*, engine::Event*) { engine::log("MapEditorLayer::onTouchCancelled\n"); }

// Places the chosen entity on one cell, or on every cell of the dragged rectangle. Only the model
// is changed here; the views follow through the MapUnitDataSet notice.
void MapEditorLayer::onTouchEnded_Brush() {
    const int b = model()->m_iBrushEntityId;
    const auto* entry = b > 0 ? zeph::xconf::TableConfigs::get<config::mapeditor::MapEditorEntityConfig>(b) : nullptr;
    if (entry == nullptr) return;
    const int layer = entry->Layer;
    MapEditorMgr::LevelData* level = model()->GetCurLevel();
    if (sameUnit(m_beginUnit, m_endUnit)) {
        const int x = trunc(m_beginUnit.x), y = trunc(m_beginUnit.y);
        MapEditorMgr::MapUnitData* old = model()->GetMapUnitData(level, layer, x, y);
        // The record takes the old unit's info and must be made before SetMapUnitData replaces
        // that unit. It is a local object, so the pointer given to RecordOperation is good only
        // during the call.
        OperationRecord_BrushEntity record(b, m_beginUnit, old != nullptr ? &old->entityInfo : nullptr);
        model()->RecordOperation(&record);
        model()->SetMapUnitData(level, x, y, b, true);
        return;
    }
    const int xmin = std::min(trunc(m_beginUnit.x), trunc(m_endUnit.x)), xmax = std::max(trunc(m_beginUnit.x), trunc(m_endUnit.x));
    const int ymin = std::min(trunc(m_beginUnit.y), trunc(m_endUnit.y)), ymax = std::max(trunc(m_beginUnit.y), trunc(m_endUnit.y));
    // One record covers the whole rectangle, so a drag counts as one operation however many cells
    // it fills. It is handed over only after the loop has added every cell.
    OperationRecord_BatchBrushEntity record(b);
    for (int y = ymin; y <= ymax; ++y)
        for (int x = xmin; x <= xmax; ++x) BatchBrushOneEntity(layer, x, y, b, &record);
    model()->RecordOperation(&record);
}

// Brushes one cell of a batch. Each cell's position is recorded, but a replaced entity only where
// the layer was occupied, and that has to be read before SetMapUnitData overwrites it.
void MapEditorLayer::BatchBrushOneEntity(int layer, int x, int y, int entityConfigId, OperationRecord_BatchBrushEntity* record) {
    if (model() == nullptr || record == nullptr) return;
    MapEditorMgr::LevelData* level = model()->GetCurLevel();
    const Vec2 unit(static_cast<float>(x), static_cast<float>(y));
    record->AddPos(unit);
    if (MapEditorMgr::MapUnitData* old = model()->GetMapUnitData(level, layer, x, y)) record->AddReplacedPos(old->entityInfo, unit);
    model()->SetMapUnitData(level, x, y, entityConfigId, true);
}

// Fires the select notice for the lowest occupied layer of the cell instead of selecting directly.
// This layer listens to that notice too, and onSelectEntity does the work. The values must go in
// the order layer, x, y that it reads.
void MapEditorLayer::onTouchEnded_Select() {
    const int x = trunc(m_endUnit.x), y = trunc(m_endUnit.y);
    Int3Args args;
    args.value1 = model()->GetBottomLogicLayerOfUnit(model()->GetCurLevel(), x, y);
    args.value2 = x;
    args.value3 = y;
    if (auto* bus = events()) bus->MapEditorEntitySelect.FireEvent(args);
}

// Clips the dragged rectangle to the grid and opens the combine screen for it. On a level 10 wide,
// a drag from x = -2 to 12 becomes 0..9.
void MapEditorLayer::onTouchEnded_Combine() {
    MapEditorMgr::LevelData* level = model()->GetCurLevel();
    const int sx = trunc(m_beginUnit.x), sy = trunc(m_beginUnit.y), ex = trunc(m_endUnit.x), ey = trunc(m_endUnit.y);
    const int x0 = std::max(0, std::min(sx, ex)), y0 = std::max(0, std::min(sy, ey));
    int x1 = std::max(sx, ex), y1 = std::max(sy, ey);
    if (level == nullptr) {
        // Without a level the end lies below the start, which makes a range that holds no cell. A
        // drag wholly past the far edge gives the same kind of range.
        x1 = y1 = -1;
    } else {
        if (x1 >= level->width) x1 = level->width - 1;
        if (y1 >= level->height) y1 = level->height - 1;
    }
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::get().openCombineModule(this, x0, y0, x1, y1);
}

// Clears the topmost unit of a cell, unlike selection, which takes the bottom one; stacked units
// therefore go one at a time from above. The view is removed through the MapUnitDataClear notice.
void MapEditorLayer::DeleteMapUnitData(const Vec2& unit) {
    if (model() == nullptr) return;
    MapEditorMgr::LevelData* level = model()->GetCurLevel();
    const int x = trunc(unit.x), y = trunc(unit.y);
    const int layer = model()->GetTopLogicLayerOfUnit(level, x, y);
    if (MapEditorMgr::MapUnitData* top = model()->GetMapUnitData(level, layer, x, y)) {
        // Keeps the entity's info before ClearMapUnitData removes it. A cell with no unit leaves
        // no record.
        OperationRecord_EraseEntity record(top->entityInfo, unit);
        model()->RecordOperation(&record);
    }
    model()->ClearMapUnitData(level, layer, x, y);
    engine::log("MapEditorLayer::onTouchEnded_Eraser UnitPos %f, %f\n", unit.x, unit.y);
}
