// The editor's map view and entity views inside the editor scene as the app builds it, over a
// current map's open document: reloads, the model's events, the touch tools through the
// dispatcher, scrolling, selection, and the entity views' loaders on small model fixtures.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/view/AnimationDataMgr.h"
#include "engine/WindowPart.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenDraw.h"
#include "battle/view/LayerNode.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/resource/ResourceRecords.h"
#include "engine/AsyncTasks.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/WindowRecord.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Armature.h"
#include "engine/media/DrawNode.h"
#include "engine/media/MediaState.h"
#include "engine/media/Sprite.h"
#include "engine/media/Sprite3D.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "tests/workshop/MapEditorTables.h"
#include "tests/workshop/WorkshopFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/MapEditorLayer.h"
#include "workshop/ui/MapEditorUILayer.h"
#include "workshop/ui/MapEditorViewEntity.h"
#include "workshop/ui/UiAnswers.h"
#include "workshop/ui/WorkshopEditorScene.h"
#include "workshop/ui/WorkshopEditorUILayer.h"
#include "tests/support/InsideAFrame.h"

namespace {

using engine::Vec2;
using workshoptables::addRow;
using View = MapEditorViewEntity;
using Panel = MapEditorUILayer;
namespace t = mapeditortables;
namespace res = config::resource;
namespace hero = config::hero;

// Map entities: an armature hero, a 3D item with two weapons and collision kind 3, the same
// model without a collision, a skeleton item and a particle; each on its own layer.
constexpr int kKnight = 7100340, kMage = 7110340, kLooseMage = 7120340, kSlime = 7130340, kFire = 7140340;
// An armature item whose displays take more than one update to prepare, for the frame-sliced
// loading test.
constexpr int kSliced = 7150340;
// Armature items at scale 2, with and without collision kind 3.
constexpr int kKeptBox = 7160340, kScaledBox = 7170340;
// Degrees about the x axis, written to each look and read back from the node that holds a 3D body.
constexpr int kTilt = 30;

// Stands in for the module window: it notes each call and opens nothing. The two lists grow
// together, so entry i of one belongs to entry i of the other.
struct ModuleScreens : ui::neighbours::WorkshopScreensCalls {
    void openCombineModule(engine::Node* parent, int x0, int y0, int x1, int y1) override {
        combines.push_back({x0, y0, x1, y1});
        parents.push_back(parent);
    }
    std::vector<std::vector<int>> combines;
    std::vector<engine::Node*> parents;
};

// Listens to the model's selection event and keeps each one as layer, x, y. The cast relies on the
// event being fired with Int3Args, as the tests here do too.
struct Selections : ILogicEventHandler {
    void watch() {
        events()->MapEditorEntitySelect.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            const auto& at = static_cast<const Int3Args&>(a);
            seen.push_back({at.value1, at.value2, at.value3});
            return false;
        });
    }
    std::vector<std::vector<int>> seen;
};

// One map entity: its editor row on `layer`, its battle row (kind, typed id, draw layer) and the
// look.
void mapEntity(int id, int layer, int kind, int drawLayer, int scalePercent, std::optional<int> collision,
               const std::string& body, const std::string& right = "", const std::string& left = "") {
    // One id spans four rows: id is the editor row, id + 1 the look, id + 2 the battle entity and
    // id + 3 the hero or item. For the knight that is 7100340 to 7100343, so two map entities need
    // ids at least four apart. The view's pool is counted by the id + 3 value.
    auto* look = addRow<res::HeroResourceConfig>(id + 1);
    look->BodyPath = body;
    look->RightHandResource = right;
    look->LeftHandResource = left;
    look->ModelRotationX = kTilt;
    auto* e = t::entity(id, layer, 1);
    // Replaces the shared battle entity that t::entity fills in, so that each map entity has a
    // kind, scale and draw layer of its own.
    e->EntityId = id + 2;
    e->Appearance = look;
    auto* battle = addRow<hero::EntityConfig>(id + 2);
    battle->EntityType = kind;
    battle->ConfigId = id + 3;
    battle->Layer = drawLayer;
    // Kind 1 takes its scale from a hero row, the other kinds from an item row. A collision given
    // with kind 1 is ignored.
    if (kind == 1) {
        addRow<hero::HeroConfig>(id + 3)->BodyScale = scalePercent;
    } else {
        auto* item = addRow<hero::ItemConfig>(id + 3);
        item->BodyScale = scalePercent;
        // No value leaves the item without a collision row, which is a different case from a
        // collision of another shape.
        if (collision) {
            item->Collision = std::make_unique<hero::CollisionConfig>();
            item->Collision->Shape = *collision;
        }
    }
}

// Puts the app's editor scene over a small map and drives it through the model, the panel and the
// touch dispatcher. SetUp fills the tables and opens the document, but builds no scene: a test
// calls enter() first, and scene_, panel_ and view_ stay null until then. What a test paints goes
// to the model, and the views come about through the events that the model fires.
class MapEditorView : public workshoptest::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        t::registerTables();
        mapEntity(kKnight, 3, 1, 2, 50, std::nullopt, "Armature/knight.ExportJson");
        mapEntity(kMage, 4, 2, 3, 200, 3, "Models/mage.c3b", "Models/staff.c3b", "Models/staff.c3b");
        mapEntity(kLooseMage, 5, 2, 3, 200, std::nullopt, "Models/mage.c3b");
        mapEntity(kSlime, 6, 4, 1, 100, std::nullopt, "Spine/slime.json");
        mapEntity(kFire, 7, 8, 0, 100, std::nullopt, "Particle/fire.plist");
        mapEntity(kSliced, 8, 0, 4, 100, std::nullopt, "Armature/many.ExportJson");
        mapEntity(kKeptBox, 11, 2, 3, 200, 3, "Armature/rock.ExportJson");
        mapEntity(kScaledBox, 12, 2, 3, 200, 1, "Armature/rock.ExportJson");
        auto& d = engine::Director::getInstance();
        // Frame and design size are equal, so a screen point is a design point and the tests can
        // work out touch places and scroll bounds without a scale.
        d.setFrameSize(1334, 750);
        d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
        auto& files = engine::FileUtils::getInstance();
        // The search paths belong to a singleton that outlives the test, so they are kept here and
        // put back in TearDown.
        savedPaths_ = files.getSearchPaths();
        files.setSearchPaths({std::string(TRESK_FIXTURES) + "/map_editor", std::string(TRESK_FIXTURES) + "/battle_view"});
        engine::resetMediaState();
        AnimationDataMgr::getInstance()->clearFrameInfo();
        init();
        ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
        SceneManager::destroyInstance();
        SceneManager::setMaker(Scene_CreativeWorkshop, [] { return WorkshopEditorScene::create(); });
        workshop::installEditorPartsAnswer();
        ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(&screens_);
        // The counter is static and would carry on from the test before; with 0 each test starts
        // from the same keys.
        MapEditorMgr::MapUnitData::s_EntityKeyCounter = 0;
    }
    // Takes back what SetUp put into process-wide singletons. The director is reset first, before
    // the scene manager, the maker and the installed answers that the editor scene was built with
    // are taken away.
    void TearDown() override {
        engine::Director::getInstance().reset();
        MessageTip::deinit();
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        SceneManager::setMaker(Scene_CreativeWorkshop, nullptr);
        // The installed pointer names a member of this fixture, so it has to go before the fixture
        // does.
        ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
        workshop::uninstallEditorPartsAnswer();
        LayerNode::clearSortBuffer();
        engine::AsyncTasks::getInstance().clear();
        AnimationDataMgr::getInstance()->clearFrameInfo();
        engine::resetMediaState();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        WorkshopTest::TearDown();
    }

    // The editor scene entered as the app enters it.
    MapEditorLayer* enter() {
        // The editor is entered by a press in the running scene.
        tresk::testsupport::asPressOf(harness_.runningScene(),
                                      [] { SceneManager::Instance()->enterCreativeWorkshopEditor(false); });
        // The new scene becomes the running one within a frame, so runningScene() is asked after
        // this step. A null result means the scene or its shell did not come up, which is why the
        // tests assert on enter() before they use view_.
        harness_.step();
        scene_ = dynamic_cast<WorkshopEditorScene*>(harness_.runningScene());
        if (scene_ == nullptr || scene_->shell() == nullptr) return nullptr;
        panel_ = dynamic_cast<Panel*>(scene_->shell()->mapEditorPanel());
        view_ = dynamic_cast<MapEditorLayer*>(scene_->mapView());
        selections_.watch();
        return view_;
    }
    // Asks the manager anew each time and keeps no pointer, since a logout during a test leaves it
    // null.
    MapEditorMgr* model() const { return mgr().m_pMapEditorMgr; }
    MapEditorMgr::LevelData* level() const { return model()->GetCurLevel(); }
    // The assertion inside this helper ends the helper alone; the test goes on after a failed
    // paint. The view is not called here, as it hears of the new unit from the model.
    void paint(int entity, int x, int y) { ASSERT_TRUE(model()->SetMapUnitData(level(), x, y, entity, true)); }
    // Goes from place to unit to key to view, since the views are kept by key. Null means either
    // an empty unit or a unit without a view.
    View* viewAt(int layer, int x, int y) const {
        MapEditorMgr::MapUnitData* unit = model()->GetMapUnitData(level(), layer, x, y);
        return unit != nullptr ? view_->getViewEntityByKey(unit->key) : nullptr;
    }
    // Where a unit's middle is on the screen.
    Vec2 screenOf(int x, int y) const {
        // The background moves and scales, so a point holds just for the moment it is asked: after
        // a scroll or a reload it must be worked out again. The model is needed too, so this
        // cannot be called once the editor is gone.
        return view_->background()->convertToWorldSpace(model()->UnitToWorldPosition(level(), x, y));
    }
    // The first entry begins the touch, the last one ends it, and those between are moves. Two
    // entries therefore make a tap without a move, and a drag that must show its end unit as a
    // move names that unit twice, as in {2,1}, {4,2}, {4,2}. The list must not be empty.
    void touch(const std::vector<Vec2>& units, int id = 1) {
        auto& input = engine::Director::getInstance().getEventDispatcher();
        auto at = [&](const Vec2& u) { return screenOf(static_cast<int>(u.x), static_cast<int>(u.y)); };
        input.touchBegan(id, at(units.front()));
        for (size_t i = 1; i + 1 < units.size(); ++i) input.touchMoved(id, at(units[i]));
        input.touchEnded(id, at(units.back()));
    }
    void tool(Panel::EDIT_TOOL_TYPE which) { panel_->onSelectTool_impl(which); }
    size_t records() const { return model()->m_vecOperationRecord.size(); }

    ModuleScreens screens_;
    Selections selections_;
    std::vector<std::string> savedPaths_;
    WorkshopEditorScene* scene_ = nullptr;
    Panel* panel_ = nullptr;
    MapEditorLayer* view_ = nullptr;
};

TEST_F(MapEditorView, AReloadBuildsTheTileMapBorderShareCopyAndSevenDrawLayers) {
    ASSERT_NE(enter(), nullptr);
    engine::Node* bg = view_->background();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getTag(), MapEditorLayer::kBackgroundTag);
    // 48 tiles of 64 points: the 32 units of the grid and eight more on either side. That is also
    // why the share copy below is 32 tiles wide and stands at tile (8, 8).
    EXPECT_EQ(level()->textureWidth, 48 * 64);
    EXPECT_EQ(level()->textureHeight, 48 * 64);
    for (int i = 0; i < MapEditorLayer::kDrawLayerNum; ++i) {
        ASSERT_NE(view_->drawLayer(i), nullptr);
        EXPECT_EQ(view_->drawLayer(i)->getParent(), bg);
        // Draw layer i has z order i + 1, so a higher draw layer covers a lower one.
        EXPECT_EQ(view_->drawLayer(i)->getLocalZOrder(), i + 1);
    }
    engine::Node* share = bg->getChildByName("BgForShare");
    ASSERT_NE(share, nullptr);
    EXPECT_FALSE(share->isVisible());
    EXPECT_EQ(share->getContentSize().width, 32 * 64);
    EXPECT_EQ(share->getPosition(), Vec2(8 * 64, 8 * 64));
    // The border of the 32 x 32 grid, bound (8, 8, 40, 40), drawn as the pure layout gives it.
    const auto pieces = MapEditorLayer::beachPieces(8, 8, 40, 40);
    ASSERT_NE(view_->beachBatch(), nullptr);
    const auto& sprites = view_->beachBatch()->getChildren();
    // The batch has one sprite for each piece in the same order, so the two lists can be compared
    // index by index. Pieces are given in tiles, sprites in points.
    ASSERT_EQ(sprites.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(sprites[i]->getPosition(), Vec2(pieces[i].x * 64, pieces[i].y * 64)) << i;
        EXPECT_FLOAT_EQ(sprites[i]->getScaleX(), pieces[i].scaleX) << i;
    }
    EXPECT_TRUE(view_->isTouchEnabled());
}

TEST_F(MapEditorView, AViewOpenedAgainFromItsRecordDrawsTheSameMapAndUnits) {
    ASSERT_NE(enter(), nullptr);
    paint(kKnight, 3, 4);
    ASSERT_NE(viewAt(3, 3, 4), nullptr);
    const engine::WindowRecord* record = view_->windowRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->again, nullptr);
    // Builds a second view from nothing but the first one's record and the scene. It is not added
    // to the scene, so the RefPtr is what holds it during the test.
    const engine::RefPtr<engine::Node> made(tresk::testsupport::asOpeningOf(
        "MapEditorLayer", [&] { return ui::neighbours::WindowClasses::again(*record, scene_); }));
    auto* again = dynamic_cast<MapEditorLayer*>(made.get());
    ASSERT_NE(again, nullptr);
    // Its map, border and draw layers from the editor's model, as the scene's own view has them.
    ASSERT_NE(again->background(), nullptr);
    EXPECT_EQ(again->background()->getTag(), MapEditorLayer::kBackgroundTag);
    EXPECT_EQ(again->background()->getContentSize(), view_->background()->getContentSize());
    ASSERT_NE(again->beachBatch(), nullptr);
    EXPECT_EQ(again->beachBatch()->getChildren().size(), view_->beachBatch()->getChildren().size());
    MapEditorMgr::MapUnitData* unit = model()->GetMapUnitData(level(), 3, 3, 4);
    ASSERT_NE(unit, nullptr);
    // Keys belong to the model's units, not to a view, so the second view finds its own entity
    // under the key that the first one uses.
    EXPECT_NE(again->getViewEntityByKey(unit->key), nullptr);
    EXPECT_TRUE(again->isTouchEnabled());
    again->deInit();
}

TEST_F(MapEditorView, TheBeachLaysTwoRingsWithoutFrameSeven) {
    const auto pieces = MapEditorLayer::beachPieces(8, 8, 40, 40);
    // Eight corner pieces, then the edges: 18 outer and 16 inner pieces for top and bottom, and
    // again 18 and 16 for the two sides, 76 in all. The indices checked below include the start of
    // each run: 8, 26, 42 and 60.
    ASSERT_EQ(pieces.size(), 76u);
    struct Case {
        size_t index;
        BeachPiece piece;
    };
    // A negative x scale mirrors a piece, so the right side reuses the frames of the left: piece 0
    // at x 2 and piece 4 at x 46 both have frame 1.
    const float s = MapEditorLayer::kBeachScale;
    for (const Case& c : std::vector<Case>{
             {0, {1, 2, 46, s, s}},    {1, {4, 6, 42, s, s}},    {2, {8, 6, 6, s, s}},   {3, {10, 2, 2, s, s}},
             {4, {1, 46, 46, -s, s}},  {7, {10, 46, 2, -s, s}},  {8, {2, 6, 46, s, s}},  {9, {11, 6, 2, s, s}},
             {26, {5, 10, 42, s, s}},  {27, {9, 10, 6, s, s}},   {42, {3, 2, 6, s, s}},  {43, {3, 46, 6, -s, s}},
             {60, {6, 6, 10, s, s}},   {61, {6, 42, 10, -s, s}}}) {
        EXPECT_EQ(pieces[c.index], c.piece) << c.index;
    }
    for (const auto& p : pieces) EXPECT_NE(p.frame, 7);
    // Small and crossed bounds: the edges shrink to their first piece or vanish.
    struct Size {
        int x0, y0, x1, y1;
        size_t count;
    };
    // With a bound 3 wide each direction has one outer pair and no inner one: 8 + 2 + 2. At 4 wide
    // there are two outer pairs and one inner: 8 + 4 + 2 + 4 + 2. Crossed by 8, just the corners
    // are left, while crossed by 7 the first outer pair is still laid.
    for (const Size& c : std::vector<Size>{{0, 0, 3, 3, 8 + 2 + 2}, {0, 0, 4, 4, 8 + 4 + 2 + 4 + 2}, {0, 0, -8, -8, 8},
                                           {0, 0, -7, 2, 8 + 2 + 2}}) {
        EXPECT_EQ(MapEditorLayer::beachPieces(c.x0, c.y0, c.x1, c.y1).size(), c.count)
            << c.x0 << "," << c.y0 << "," << c.x1 << "," << c.y1;
    }
}

TEST_F(MapEditorView, TheStartPositionCentresUnitZeroWithinTheBoundsTheMaximumWinning) {
    ASSERT_NE(enter(), nullptr);
    struct Case {
        float w, h;
        std::optional<Vec2> saved;
        Vec2 expected;
    };
    // 32 x 32 units from unit 8 of the tile map: unit (0, 0) at (544, 544), bounds from the grid
    // with six units of margin.
    for (const Case& c : std::vector<Case>{{600, 400, std::nullopt, {300 - 544, 200 - 544}},
                                           {600, 400, Vec2(-1000, -900), {-1000, -900}},
                                           {600, 400, Vec2(5000, -9000), {-192, 32 - (2976 - 400)}},
                                           {1334, 750, std::nullopt, {-192, -192}},
                                           {4000, 3000, Vec2(0, 0), {-192, -192}}}) {
        engine::Director::getInstance().setDesignResolutionSize(c.w, c.h, engine::ResolutionPolicy::ShowAll);
        // Set anew for each row, because ReloadMap writes the position it settled on back to the
        // level and the next row would start from that.
        level()->bgPos = c.saved;
        view_->ReloadMap();
        const float* b = view_->scrollBounds();
        EXPECT_FLOAT_EQ(b[0], 32 - (2976 - c.w));
        EXPECT_FLOAT_EQ(b[1], -192);
        EXPECT_EQ(view_->background()->getPosition(), c.expected) << c.w << "x" << c.h;
        ASSERT_TRUE(level()->bgPos);
        EXPECT_EQ(*level()->bgPos, c.expected);
    }
}

TEST_F(MapEditorView, PlacedUnitsGetViewsThatAreRecycledByKind) {
    ASSERT_NE(enter(), nullptr);
    paint(kKnight, 3, 2);
    paint(kMage, 1, 1);
    paint(kKnight, 0, 0);
    ASSERT_EQ(view_->views().size(), 3u);
    // The list is in key order, which is the order of painting and not of the places: the units
    // were painted at (3, 2), (1, 1) and (0, 0) on purpose.
    for (size_t i = 1; i < view_->views().size(); ++i) EXPECT_LT(view_->views()[i - 1].first, view_->views()[i].first);
    View* knight = viewAt(3, 3, 2);
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->getPosition(), model()->UnitToWorldPosition(level(), 3, 2));
    // The parent follows the draw layer of the battle row (2 for the knight, 3 for the mage), not
    // the map layer (3 and 4) that the unit is stored under.
    EXPECT_EQ(knight->getParent(), view_->drawLayer(2));
    EXPECT_EQ(viewAt(4, 1, 1)->getParent(), view_->drawLayer(3));
    engine::Node* armature = knight->part(View::kArmature);
    ASSERT_NE(armature, nullptr);

    // Clearing the unit takes the view off the map but does not destroy it: it is hidden, detached
    // and put into the pool of its typed id, which is the id + 3 of mapEntity.
    model()->ClearMapUnitData(level(), 3, 3, 2);
    EXPECT_FALSE(knight->isVisible());
    EXPECT_EQ(knight->getParent(), nullptr);
    EXPECT_EQ(view_->views().size(), 2u);
    EXPECT_EQ(view_->pooledCount(kKnight + 3), 1u);
    harness_.step();  // the pool's reference keeps it past the frame's drain
    paint(kKnight, 5, 5);
    EXPECT_EQ(viewAt(3, 5, 5), knight);
    // The same armature node comes back with the view, so painting the entity again loads no body.
    // The view must be shown and parented again, since pooling undid both.
    EXPECT_EQ(knight->part(View::kArmature), armature);
    EXPECT_EQ(view_->pooledCount(kKnight + 3), 0u);
    EXPECT_TRUE(knight->isVisible());
    EXPECT_EQ(knight->getParent(), view_->drawLayer(2));
}

TEST_F(MapEditorView, ASharedUnitShowsBothViewsTranslucentUntilOneIsErased) {
    ASSERT_NE(enter(), nullptr);
    paint(kKnight, 2, 2);
    paint(kSlime, 2, 2);
    View* knight = viewAt(3, 2, 2);
    View* slime = viewAt(6, 2, 2);
    ASSERT_NE(knight, nullptr);
    ASSERT_NE(slime, nullptr);
    // Two entities on one unit are both drawn at opacity 100. The value goes to the parts and the
    // view node itself keeps 255, so a check on the view alone would miss it.
    EXPECT_EQ(knight->part(View::kArmature)->getOpacity(), 100);
    EXPECT_EQ(slime->part(View::kSkeleton)->getOpacity(), 100);
    EXPECT_EQ(knight->getOpacity(), 255);
    model()->ClearMapUnitData(level(), 6, 2, 2);
    EXPECT_EQ(knight->part(View::kArmature)->getOpacity(), 255);
}

TEST_F(MapEditorView, TheBrushPaintsWhatTheTouchSpans) {
    ASSERT_NE(enter(), nullptr);
    tool(Panel::EDIT_TOOL_BRUSH);
    model()->m_iBrushEntityId = kKnight;
    // The history is emptied so that records() counts what the touches below add.
    model()->ClearOperationRecord();
    // A tap: the touch ends on the unit it began on without a move, which gives a single brush
    // record and not a batch.
    touch({{4, 2}, {4, 2}});
    ASSERT_EQ(records(), 1u);
    EXPECT_NE(dynamic_cast<OperationRecord_BrushEntity*>(model()->m_vecOperationRecord[0].get()), nullptr);
    EXPECT_NE(viewAt(3, 4, 2), nullptr);

    // A drag over 3 x 2 units: previews while moving, one batch record of six on release.
    auto& input = engine::Director::getInstance().getEventDispatcher();
    input.touchBegan(2, screenOf(1, 1));
    input.touchMoved(2, screenOf(3, 2));
    // One move from (1, 1) to (3, 2) is enough for all six, so the previews fill the rectangle
    // between start and present unit and do not follow the finger's path.
    EXPECT_EQ(view_->activePreviews(MapEditorLayer::TMP_BRUSH).size(), 6u);
    // A copy of the list: the comparison after the small move shows that the very same preview
    // views are still there and were not made anew.
    const auto previews = view_->activePreviews(MapEditorLayer::TMP_BRUSH);
    input.touchMoved(2, screenOf(3, 2) + Vec2(10, 10));  // inside the same unit: nothing changes
    EXPECT_EQ(view_->activePreviews(MapEditorLayer::TMP_BRUSH), previews);
    input.touchEnded(2, screenOf(3, 2));
    EXPECT_TRUE(view_->activePreviews(MapEditorLayer::TMP_BRUSH).empty());
    ASSERT_EQ(records(), 2u);
    auto* batch = dynamic_cast<OperationRecord_BatchBrushEntity*>(model()->m_vecOperationRecord[1].get());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->m_vecPos.size(), 6u);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_NE(viewAt(3, x, y), nullptr) << x << "," << y;

    // A new touch whose first move stays on the unit the last touch ended on shows nothing.
    input.touchBegan(3, screenOf(6, 1));
    input.touchMoved(3, screenOf(3, 2));
    EXPECT_TRUE(view_->activePreviews(MapEditorLayer::TMP_BRUSH).empty());
    // From (6, 1) to (6, 2) the rectangle is one unit wide and two high, hence two previews.
    input.touchMoved(3, screenOf(6, 2));
    EXPECT_EQ(view_->activePreviews(MapEditorLayer::TMP_BRUSH).size(), 2u);
    input.touchEnded(3, screenOf(6, 1));

    // Without a brush entity: no preview, nothing painted.
    model()->m_iBrushEntityId = 0;
    // Counted after the third touch was released, so whatever that release recorded is already in
    // the number.
    const size_t before = records();
    input.touchBegan(4, screenOf(8, 1));
    input.touchMoved(4, screenOf(9, 2));
    EXPECT_TRUE(view_->activePreviews(MapEditorLayer::TMP_BRUSH).empty());
    input.touchEnded(4, screenOf(9, 2));
    EXPECT_EQ(records(), before);
    EXPECT_EQ(viewAt(3, 9, 2), nullptr);
}

TEST_F(MapEditorView, TheEraserTakesTheTopEntityOfEveryUnitEnteredAndOfTheEndUnit) {
    ASSERT_NE(enter(), nullptr);
    // Each of the three units holds a knight on layer 3 and a mage on layer 4, which makes six
    // views and gives the eraser an upper and a lower entity to choose from.
    for (int x = 1; x <= 3; ++x) {
        paint(kKnight, x, 1);
        paint(kMage, x, 1);
    }
    tool(Panel::EDIT_TOOL_ERASER);
    model()->ClearOperationRecord();
    // The unit where the touch begins keeps both. The move to (2, 1) takes its mage, the move to
    // (3, 1) takes that mage, and the release on (3, 1) takes the knight too. That makes three
    // records, and three of the six views stay.
    touch({{1, 1}, {2, 1}, {3, 1}, {3, 1}});
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 1, 1), 2);
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 2, 1), 1);
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 3, 1), 0);
    EXPECT_NE(model()->GetMapUnitData(level(), 3, 2, 1), nullptr);  // the knight below stays
    EXPECT_EQ(records(), 3u);
    EXPECT_EQ(view_->views().size(), 3u);
    // Each erased entity is a record of its own, so one undo brings back one entity and not the
    // whole stroke.
    model()->Undo();
    EXPECT_EQ(model()->GetEntityNumOfUnit(level(), 3, 1), 1);
    EXPECT_EQ(view_->views().size(), 4u);
}

TEST_F(MapEditorView, SelectFiresTheBottomLayerAndFloatsTheViewUntilAnotherTool) {
    ASSERT_NE(enter(), nullptr);
    // The mage is painted first and the knight second, yet the knight is picked: layer 3 against
    // layer 4 decides, not the order of painting.
    paint(kMage, 2, 3);
    paint(kKnight, 2, 3);
    tool(Panel::EDIT_TOOL_SELECT);
    // Emptied after the tool was chosen, so that the count of one below speaks for the touch
    // alone.
    selections_.seen.clear();
    touch({{2, 3}, {2, 3}});
    ASSERT_EQ(selections_.seen.size(), 1u);
    EXPECT_EQ(selections_.seen[0], (std::vector<int>{3, 2, 3}));
    View* knight = viewAt(3, 2, 3);
    ASSERT_EQ(view_->selectedView(), knight);
    const float rest = knight->getPositionY();
    float highest = rest;
    for (int i = 0; i < 60; ++i) {
        harness_.step(1.f / 60.f);
        EXPECT_GE(knight->getPositionY(), rest);
        EXPECT_LE(knight->getPositionY(), rest + 32);
        highest = std::max(highest, knight->getPositionY());
        // 15 steps of 1/60 second raise the view by 15 points, a rate of 60 points a second. The
        // top of 32 is then reached within the 60 steps of the loop and is not passed.
        if (i == 14) {
            EXPECT_NEAR(knight->getPositionY(), rest + 15, 0.01);
        }
    }
    EXPECT_FLOAT_EQ(highest, rest + 32);
    tool(Panel::EDIT_TOOL_ERASER);
    EXPECT_EQ(view_->selectedView(), nullptr);
    EXPECT_FALSE(knight->isFloating());
    // Leaving the tool sets the view down at its resting height exactly, wherever the float had
    // taken it; otherwise the unit would stay drawn off its place.
    EXPECT_EQ(knight->getPositionY(), rest);
}

TEST_F(MapEditorView, CombineHandsTheClippedRectangleToTheModuleWindow) {
    ASSERT_NE(enter(), nullptr);
    tool(Panel::EDIT_TOOL_COMBINE);
    // Moves the map so that units left of the grid are on the screen: x is 184, and the middle of
    // unit -2 lies at 544 - 128 + 184 = 600.
    view_->background()->setPosition(600 - 64 * 6.5f, -192);
    auto& input = engine::Director::getInstance().getEventDispatcher();
    input.touchBegan(1, screenOf(-2, 5));
    input.touchMoved(1, screenOf(3, 3));
    // Only the units inside the grid get a preview: x 0 to 3, y 3 to 5.
    EXPECT_EQ(view_->activePreviews(MapEditorLayer::TMP_COMBINE).size(), 12u);
    // The drag runs from (-2, 5) to (40, 1). The corners are put in order and cut to the grid, so
    // x becomes 0 to 31 and y 1 to 5, although the release was far outside the map and the drag
    // went downwards.
    input.touchEnded(1, screenOf(40, 1));
    ASSERT_EQ(screens_.combines.size(), 1u);
    EXPECT_EQ(screens_.combines[0], (std::vector<int>{0, 1, 31, 5}));
    EXPECT_EQ(screens_.parents[0], view_);
    EXPECT_TRUE(view_->activePreviews(MapEditorLayer::TMP_COMBINE).empty());
}

TEST_F(MapEditorView, TheStickScrollsTheBackgroundWithinTheBounds) {
    ASSERT_NE(enter(), nullptr);
    // Reloading with a saved position is the way to a known starting point: it lies within the
    // bounds and is taken as it is.
    level()->bgPos = Vec2(-1000, -1000);
    view_->ReloadMap();
    // -1 means no direction. The values from 0 up are angles in degrees, and 0 looks to the right,
    // so the background itself moves left.
    view_->setScrollDirection(-1);
    harness_.frames(30);
    EXPECT_EQ(view_->background()->getPosition(), Vec2(-1000, -1000));
    view_->setScrollDirection(0);
    harness_.frames(30);
    EXPECT_NEAR(view_->background()->getPositionX(), -1500, 0.05);
    EXPECT_NEAR(view_->background()->getPositionY(), -1000, 0.05);
    // The first 30 frames moved the map by 500 points to -1500. As many again would give -2000,
    // but the minimum for a 1334 wide screen is 32 - (2976 - 1334) = -1610, and the map stops
    // there.
    harness_.frames(30);
    EXPECT_FLOAT_EQ(view_->background()->getPositionX(), view_->scrollBounds()[0]);
    // The level's own position holds whole points, so the bound is cut to an integer before the
    // two are compared.
    EXPECT_EQ(level()->bgPos->x, static_cast<float>(static_cast<int>(view_->scrollBounds()[0])));
}

// The stick released over the screen edge keeps the map scrolling until the next touch. A view
// opened again meanwhile (the monkey's fresh copy, a view made by the scene again) stands where
// the first one scrolled to and scrolls on with it, frame by frame; it kept standing when the
// direction was the first view's own.
TEST_F(MapEditorView, AViewOpenedWhileTheStickScrollsScrollsOnWithTheFirst) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_NE(panel_, nullptr);
    ASSERT_NE(panel_->stickRoot(), nullptr);
    level()->bgPos = Vec2(-1000, -1000);
    view_->ReloadMap();
    auto& input = engine::Director::getInstance().getEventDispatcher();
    // The stick's middle in screen points, since touches go through the dispatcher and not to the
    // stick itself.
    const Vec2 centre = panel_->stickRoot()->convertToWorldSpace(panel_->stickBase()->getPosition());
    input.touchBegan(1, centre + Vec2(-50, 0));
    input.touchMoved(1, Vec2(10, centre.y));
    input.touchEnded(1, Vec2(10, centre.y));
    // The release at x = 10 did not put the stick to rest; without that, the rest of the test
    // would compare two views that both stand still.
    ASSERT_FALSE(panel_->m_bStickIdle);
    harness_.frames(5);
    ASSERT_NE(view_->background()->getPosition(), Vec2(-1000, -1000));

    const engine::RefPtr<engine::Node> made(tresk::testsupport::asOpeningOf(
        "MapEditorLayer", [&] { return ui::neighbours::WindowClasses::again(*view_->windowRecord(), scene_); }));
    auto* again = dynamic_cast<MapEditorLayer*>(made.get());
    ASSERT_NE(again, nullptr);
    // A view scrolls from its frame update, so the second one has to be in the scene to move at
    // all.
    scene_->addChild(again, 0);
    // The waits add up. The first compares the views right after opening, and by the end of the
    // last the map has long reached its limit.
    for (int frames : {0, 3, 10, 400}) {
        SCOPED_TRACE(frames);
        harness_.frames(frames);
        EXPECT_EQ(again->background()->getPosition(), view_->background()->getPosition());
    }
    // The stick points left, so the background moves right and ends at the maximum, -192.
    EXPECT_FLOAT_EQ(view_->background()->getPositionX(), view_->scrollBounds()[1]);
    // The next touch on the stick and its release stop both.
    input.touchBegan(2, centre + Vec2(40, 0));
    input.touchEnded(2, centre + Vec2(40, 0));
    harness_.frames(2);
    const Vec2 stood = view_->background()->getPosition();
    harness_.frames(10);
    EXPECT_EQ(view_->background()->getPosition(), stood);
    EXPECT_EQ(again->background()->getPosition(), stood);
}

// A logout lets the workshop's editors go inside a frame's step (the platform's logout notice is
// read there) while the editor scene runs out that frame: the stick's scroll, a touch on the map
// and the panel's buttons then find no editor, never the freed one.
TEST_F(MapEditorView, ALogoutInsideTheFrameLeavesTheLayersNoEditor) {
    ASSERT_NE(enter(), nullptr);
    tool(Panel::EDIT_TOOL_BRUSH);
    model()->m_iBrushEntityId = kKnight;
    // Worked out while there still is an editor: screenOf asks the model for the unit's place, and
    // the touches below come after it is gone.
    const Vec2 at = screenOf(4, 2);
    // The scroll is switched on so that the layer's update has work to do in the very frame that
    // loses the editor.
    view_->setScrollDirection(0);
    tresk::testsupport::runInsideAFrame([] { mgr().Deinit(); }, [this] { harness_.step(); });
    ASSERT_EQ(model(), nullptr);

    auto& input = engine::Director::getInstance().getEventDispatcher();
    input.touchBegan(1, at);
    input.touchEnded(1, at);
    EXPECT_TRUE(view_->activePreviews(MapEditorLayer::TMP_BRUSH).empty());
    tresk::testsupport::asPressOf(panel_, [&] { panel_->onClickUndo(nullptr, engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(panel_, [&] { panel_->onClickRedo(nullptr, engine::ui::TouchEventType::Ended); });
    harness_.frames(2);
}

TEST_F(MapEditorView, ReferenceLinesFollowTheLastViewAndHideWhenSwitchedOff) {
    ASSERT_NE(enter(), nullptr);
    paint(kKnight, 4, 4);
    EXPECT_EQ(view_->background()->getChildByName("RefLines"), nullptr);
    // The flag alone draws nothing; the event is what makes the view look at it. The same pair is
    // needed to take the lines away again.
    mgr().m_bShowReferenceLines = 1;
    events()->RefLinesSwitch->FireEvent(LogicEventArgs());
    auto* lines = dynamic_cast<engine::DrawNode*>(view_->background()->getChildByName("RefLines"));
    ASSERT_NE(lines, nullptr);
    const Vec2 at = viewAt(3, 4, 4)->getPosition();
    // One line across at the height of the unit placed last and one upright at its x, each
    // starting at the edge of the background.
    ASSERT_EQ(lines->getPrimitives().size(), 2u);
    EXPECT_EQ(lines->getPrimitives()[0].points[0], Vec2(0, at.y));
    EXPECT_EQ(lines->getPrimitives()[1].points[0], Vec2(at.x, 0));
    EXPECT_EQ(lines->getPrimitives()[0].width, 32.f);
    mgr().m_bShowReferenceLines = 0;
    events()->RefLinesSwitch->FireEvent(LogicEventArgs());
    EXPECT_EQ(view_->background()->getChildByName("RefLines"), nullptr);
}

// What the view draws is the editor model's, never what it met on its way: a view opened again
// on the model draws the same reference lines (through the unit placed or selected last, which a
// whole map's draw does not move, and which stay when that unit is erased) and stands its
// background where the first one scrolled it, to the fraction of a pixel.
TEST_F(MapEditorView, AViewOpenedAgainDrawsTheSameLinesAndStandsWhereTheFirstScrolled) {
    ASSERT_NE(enter(), nullptr);
    mgr().m_bShowReferenceLines = 1;
    events()->RefLinesSwitch->FireEvent(LogicEventArgs());
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The steps build on one another: each one changes the map that the steps before it left, so
    // their order matters.
    const std::vector<Step> steps = {
        {"nothing placed", [] {}},
        {"placed before the last unit of the map", [&] {
             // The last unit placed comes before (6, 6) in the map's order. A view that took the
             // last unit of its own whole-map draw for the lines would run them through (6, 6) and
             // differ from the first.
             paint(kKnight, 6, 6);
             paint(kKnight, 1, 1);
         }},
        {"the map drawn again", [&] { view_->ReloadMap(); }},
        {"the last placed erased", [&] { model()->ClearMapUnitData(level(), 3, 1, 1); }},
        {"selected", [&] {
             Int3Args at;
             at.value1 = 3;
             at.value2 = 6;
             at.value3 = 6;
             events()->MapEditorEntitySelect.FireEvent(at);
         }},
        {"scrolled a fraction of a pixel", [&] {
             // The selection is the player's pick, which a view opened again has not made.
             Int3Args none;
             // The three -1 values stand for no selection, which takes the float off the picked
             // view before the two are compared.
             none.value1 = none.value2 = none.value3 = -1;
             events()->MapEditorEntitySelect.FireEvent(none);
             // A slanting direction, so that x and y both end up on fractions of a point; a copy
             // placed from rounded values would show here.
             view_->setScrollDirection(33);
             harness_.frames(3);
             view_->setScrollDirection(-1);
         }},
        {"zoomed in at the edge the stick took it to", [&] {
             view_->setScrollDirection(0);
             harness_.frames(120);
             view_->setScrollDirection(-1);
             // As the panel's zoom button does: the model's zoom, the view's scale.
             view_->setScale(model()->SetScale(level(), model()->ZoomPercent() + 10));
             harness_.frames(1);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        // A new copy for each step, built from the first view's record, so it can know just what
        // the editor's model holds at that moment.
        const engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf(
            "MapEditorLayer", [&] { return ui::neighbours::WindowClasses::again(*view_->windowRecord(), scene_); }));
        ASSERT_NE(copy.get(), nullptr);
        const auto diffs = tresk::testkit::compareDrawn(tresk::testkit::drawnOf(view_), tresk::testkit::drawnOf(copy.get()), {});
        // The message reads the first difference, which exists just when the check fails; the
        // streamed part is not evaluated when it passes, so an empty list is no trouble.
        EXPECT_TRUE(diffs.empty()) << diffs.front().path << ": '" << diffs.front().aged << "' against '" << diffs.front().fresh << "'";
    }
}

TEST_F(MapEditorView, AMapSizeResetResizesTheLevelAndRebuildsTheView) {
    ASSERT_NE(enter(), nullptr);
    paint(kKnight, 1, 1);
    // The event carries no size: the model reads it from these two settings, so they are written
    // before it is fired. Each step stands for four units: 5 gives a width of 20, 6 a height of
    // 24.
    engine::UserDefault::getInstance().setIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, 5);
    engine::UserDefault::getInstance().setIntegerForKey(WorkshopMgr::CREATED_MAP_HEIGHT_KEY, 6);
    events()->CustomMapSizeReset.FireEvent(LogicEventArgs());
    EXPECT_EQ(level()->width, 20);
    EXPECT_EQ(level()->height, 24);
    EXPECT_EQ(view_->background()->getChildByName("BgForShare")->getContentSize().width, 20 * 64);
    // The resize starts from an empty map: the knight painted above is gone, and so is its view.
    EXPECT_TRUE(view_->views().empty());
    int x0, y0, x1, y1;
    model()->GetSceneBound(level(), &x0, &y0, &x1, &y1);
    // The border is compared with the layout for the bound that the resized level reports, so a
    // border left from the old size would show by its count.
    EXPECT_EQ(view_->beachBatch()->getChildren().size(), MapEditorLayer::beachPieces(x0, y0, x1, y1).size());
}

TEST_F(MapEditorView, MarkersSitOnTheTopLayerAndFollowTheirUnitsOpacity) {
    ASSERT_NE(enter(), nullptr);
    tool(Panel::EDIT_TOOL_BRUSH);
    model()->m_iBrushEntityId = kKnight;
    auto& input = engine::Director::getInstance().getEventDispatcher();
    input.touchBegan(1, screenOf(2, 2));
    input.touchMoved(1, screenOf(2, 3));
    ASSERT_EQ(view_->activePreviews(MapEditorLayer::TMP_BRUSH).size(), 2u);
    // The first preview belongs to the unit where the touch began, (2, 2), which is then painted
    // under the marker.
    View* marker = view_->activePreviews(MapEditorLayer::TMP_BRUSH)[0];
    EXPECT_EQ(marker->m_iLogicLayer, 20);
    // The seven draw layers are numbered from 0, so 6 is the topmost and the marker covers the
    // entities below it.
    EXPECT_EQ(marker->m_iDrawLayer, 6);
    EXPECT_EQ(marker->getParent(), view_->drawLayer(6));
    EXPECT_EQ(marker->getPosition(), model()->UnitToWorldPosition(level(), 2, 2));
    // The marker's sprite is not a part: opacity events reach it but change no part.
    paint(kKnight, 2, 2);
    paint(kMage, 2, 2);
    EXPECT_EQ(viewAt(3, 2, 2)->part(View::kArmature)->getOpacity(), 100);
    input.touchEnded(1, screenOf(2, 3));
}

TEST_F(MapEditorView, ThreeDBodiesCarryTheirWeaponsOnTheirBones) {
    ASSERT_NE(enter(), nullptr);
    paint(kMage, 1, 1);
    View* mage = viewAt(4, 1, 1);
    ASSERT_NE(mage, nullptr);
    EXPECT_TRUE(mage->m_b3DBody);
    auto* body = dynamic_cast<engine::Sprite3D*>(mage->part(View::kModel));
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->getScaleX(), 0.15f);
    // The tilt from the look is on a holder node around the body and not on the body itself, which
    // leaves the body's own rotation free.
    auto* tilt = dynamic_cast<engine::Node3D*>(body->getParent());
    ASSERT_NE(tilt, nullptr);
    EXPECT_EQ(tilt->getRotation3D(), engine::Vec3(kTilt, 0, 0));
    const char* bones[] = {"Weapon_R", "Weapon_L"};
    // Part kWeapon is the right hand and kWeapon + 1 the left. Each weapon hangs from its bone's
    // attach node and so moves with the body's animation, while it runs a clip of its own.
    for (int hand = 0; hand < 2; ++hand) {
        auto* weapon = dynamic_cast<engine::Sprite3D*>(mage->part(View::kWeapon + hand));
        ASSERT_NE(weapon, nullptr) << hand;
        auto* bone = dynamic_cast<engine::AttachNode*>(weapon->getParent());
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->getBoneName(), bones[hand]);
        EXPECT_EQ(weapon->getRotation3D(), engine::Vec3(0, 90, 0));
        EXPECT_NE(weapon->getActionByTag(AnimationDataMgr::kClipTag), nullptr);
    }
    // The opacity reaches the weapons as well as the body, and the view node keeps 255, as it does
    // for units that share a place.
    mage->setOpacity(60);
    EXPECT_EQ(mage->part(View::kWeapon)->getOpacity(), 60);
    EXPECT_EQ(mage->getOpacity(), 255);
}

TEST_F(MapEditorView, LoadersPickTheirKindByExtensionAndBoxesFollowTheCollisionKind) {
    ASSERT_NE(enter(), nullptr);
    paint(kKnight, 1, 1);
    paint(kFire, 2, 1);
    View* knight = viewAt(3, 1, 1);
    auto* armature = dynamic_cast<engine::Armature*>(knight->part(View::kArmature));
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "knight");
    EXPECT_EQ(View::armatureNameOf("Armature/knight.ExportJson"), "knight");
    // The name is what stands between the last slash and the extension. A path without a folder
    // gives an empty name, so armature files have to be listed with their folder.
    EXPECT_EQ(View::armatureNameOf("knight.ExportJson"), "");
    View* fire = viewAt(7, 2, 1);
    ASSERT_NE(fire->part(View::kParticle), nullptr);
    // A particle is either shown or hidden: 1 still hides it and 2 shows it.
    fire->setOpacity(1);
    EXPECT_FALSE(fire->part(View::kParticle)->isVisible());
    fire->setOpacity(2);
    EXPECT_TRUE(fire->part(View::kParticle)->isVisible());
    // An extension that no loader takes and an empty path both give null, so a caller has to check
    // the result.
    EXPECT_EQ(fire->CreateArmatrueNode("Particle/fire.unknown", View::kBody0, true, nullptr), nullptr);
    EXPECT_EQ(fire->CreateArmatrueNode("", View::kBody0, true, nullptr), nullptr);

    // Scale 2 either way; collision kind 3 keeps the box as the model has it.
    paint(kKeptBox, 3, 1);
    paint(kScaledBox, 4, 1);
    const auto& kept = viewAt(11, 3, 1)->renderBox();
    const auto& scaled = viewAt(12, 4, 1)->renderBox();
    // A box of zeros would pass the comparison below whatever the scale did, so a real width is
    // asked for first.
    ASSERT_NE(kept[2], 0.f);
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(scaled[i], kept[i] * 2.f) << i;
}

TEST_F(MapEditorView, ColourChangesReachEveryKindOfPartAndRecover) {
    ASSERT_NE(enter(), nullptr);
    paint(kMage, 1, 1);
    paint(kSlime, 2, 1);
    View* mage = viewAt(4, 1, 1);
    View* slime = viewAt(6, 2, 1);
    const engine::Color4B red{255, 0, 0, 255};
    const engine::Color4B black{0, 0, 0, 255};
    auto model = [](View* v, int part) { return dynamic_cast<engine::Sprite3D*>(v->part(part)); };
    for (View* v : {mage, slime}) v->startChangeColor(View::kColorHurt, red);
    // The 3D parts, weapons included, take the colour as an added one, while the skeleton is
    // tinted. This is why recovering means black for the former, which adds nothing, and white for
    // the latter.
    EXPECT_TRUE(model(mage, View::kModel)->getAddColor() == red);
    EXPECT_TRUE(model(mage, View::kWeapon + 1)->getAddColor() == red);
    EXPECT_TRUE(slime->part(View::kSkeleton)->getColor() == (engine::Color3B{255, 0, 0}));
    for (View* v : {mage, slime}) v->recoverColor();
    EXPECT_TRUE(model(mage, View::kModel)->getAddColor() == black);
    EXPECT_TRUE(model(mage, View::kWeapon)->getAddColor() == black);
    EXPECT_TRUE(slime->part(View::kSkeleton)->getColor() == (engine::Color3B{255, 255, 255}));
    // The holder turns only for a change of a degree or more.
    mage->setAngle(0.5f);
    EXPECT_EQ(mage->holder()->getRotation(), 0.f);
    mage->setAngle(10.f);
    EXPECT_EQ(mage->holder()->getRotation(), 10.f);
}

TEST_F(MapEditorView, TheRenderTestKeepsAHundredPointMargin) {
    ASSERT_NE(enter(), nullptr);
    // The marker's picture is a frame from this sheet, so the frames have to be in the cache
    // before createTmpEntity asks for one.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Gui/editor.plist");
    // The map's background the marker stands on: a part of the editor's scene.
    engine::Node* parent = engine::ScenePartNode::create();
    scene_->addChild(parent);
    View* marker = View::create();
    ASSERT_TRUE(marker->createTmpEntity(View::COMBINED_AREA_RES_PATH));
    parent->addChild(marker);
    EXPECT_FALSE(marker->checkInRenderRect());  // no background yet
    marker->m_pParentBackground = parent;
    struct Case {
        Vec2 at;
        bool in;
    };
    // The box of the marker's frame (64 x 64), against the screen grown by 100 points.
    const auto& box = marker->renderBox();
    ASSERT_FLOAT_EQ(box[2] - box[0], 64.f);
    const float right = 1334 + 100, top = 750 + 100;
    // Each side has a pair of rows: a box that just touches the limit is in, one half a point
    // further out is not. To the left and below the limit is 0, to the right 1434 and above 850.
    // The parent stands at the origin, so the marker's position plus its box is its place on the
    // screen.
    for (const Case& c : std::vector<Case>{{{-box[2], 300}, true},
                                           {{-box[2] - 0.5f, 300}, false},
                                           {{right - box[0], 300}, true},
                                           {{right - box[0] + 0.5f, 300}, false},
                                           {{500, -box[3]}, true},
                                           {{500, -box[3] - 0.5f}, false},
                                           {{500, top - box[1]}, true},
                                           {{500, top - box[1] + 0.5f}, false}}) {
        marker->setPosition(c.at);
        EXPECT_EQ(marker->checkInRenderRect(), c.in) << c.at.x << "," << c.at.y;
    }
}

TEST_F(MapEditorView, FrameSlicedLoadingTakesAtMostAHundredDisplaysAFrame) {
    ASSERT_NE(enter(), nullptr);
    View* sliced = View::create();
    ASSERT_TRUE(sliced->createEntity(kSliced));
    auto& armatures = engine::ArmatureDataManager::getInstance();
    ASSERT_NE(sliced->bodyNode(0), nullptr);  // built at once in the synchronous form
    // The synchronous build has loaded the armature already. Its data is thrown away so that the
    // asynchronous form has a file to load.
    armatures.clear();
    sliced->createBodyNodeAsync();
    EXPECT_TRUE(sliced->isLoading());
    EXPECT_FALSE(sliced->isLoadNow());
    // Finishes the file's load. Until then isLoadNow() is false and an update could not build
    // anything; afterwards the remaining work is shared out among the updates.
    engine::AsyncTasks::getInstance().pump();
    ASSERT_TRUE(armatures.isArmatureInfoLoaded("Armature/many.ExportJson"));
    EXPECT_TRUE(sliced->isLoadNow());
    const size_t before = sliced->inner()->getChildren().size();
    // The first update prepares a part of the displays and adds no child. The second prepares the
    // rest and adds the body, and the third ends the loading state.
    sliced->update(1.f / 30);
    EXPECT_FALSE(armatures.isDecorativeDisplayPrepared("many"));
    EXPECT_EQ(sliced->inner()->getChildren().size(), before);
    sliced->update(1.f / 30);
    EXPECT_TRUE(armatures.isDecorativeDisplayPrepared("many"));
    EXPECT_EQ(sliced->inner()->getChildren().size(), before + 1);
    sliced->update(1.f / 30);
    EXPECT_FALSE(sliced->isLoading());
    sliced->deInit();
}

TEST_F(MapEditorView, KeysAboveThirtyTwoBitsStayApart) {
    ASSERT_NE(enter(), nullptr);
    // Puts the keys past 32 bits. Their low halves are small numbers just above ten, which is what
    // a key cut to 32 bits would be stored under.
    MapEditorMgr::MapUnitData::s_EntityKeyCounter = (uint64_t{1} << 32) + 10;
    paint(kKnight, 1, 1);
    paint(kKnight, 2, 1);
    const uint64_t a = model()->GetMapUnitData(level(), 3, 1, 1)->key;
    const uint64_t b = model()->GetMapUnitData(level(), 3, 2, 1)->key;
    ASSERT_GT(a, uint64_t{0xffffffff});
    ASSERT_NE(a, b);
    View* first = view_->getViewEntityByKey(a);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, view_->getViewEntityByKey(b));
    // Looking up the low half must find nothing. If the view kept 32-bit keys, this call would
    // find the first knight.
    EXPECT_EQ(view_->getViewEntityByKey(a & 0xffffffffu), nullptr);
    model()->ClearMapUnitData(level(), 3, 1, 1);
    EXPECT_EQ(view_->getViewEntityByKey(a), nullptr);
    EXPECT_NE(view_->getViewEntityByKey(b), nullptr);
}

TEST_F(MapEditorView, ALateModelReachesOnlyTheViewThatStillShowsItsUnit) {
    ASSERT_NE(enter(), nullptr);
    paint(kLooseMage, 1, 1);
    paint(kLooseMage, 2, 1);
    View* recycled = viewAt(5, 1, 1);
    View* waiting = viewAt(5, 2, 1);
    // The children are counted before the loads start, so a body that arrives late shows as one
    // child more.
    const size_t recycledParts = recycled->inner()->getChildren().size();
    const size_t waitingParts = waiting->inner()->getChildren().size();
    // The view's redraw of the painted units starts their bodies' loads.
    tresk::testsupport::asRedrawOf(view_, [&] {
        recycled->createBodyNodeAsync();
        waiting->createBodyNodeAsync();
    });
    // The first unit goes and its view is readied for a new unit before the models arrive.
    model()->ClearMapUnitData(level(), 5, 1, 1);
    paint(kLooseMage, 3, 1);
    // The test depends on this: if the paint had made a new view, the late model would have had no
    // reused view to reach.
    ASSERT_EQ(viewAt(5, 3, 1), recycled);
    engine::AsyncTasks::getInstance().pump();
    harness_.step();
    // The model asked for on behalf of the cleared unit is dropped, though the view that asked is
    // alive and in use. The other view still shows its unit and gets its body.
    EXPECT_EQ(recycled->inner()->getChildren().size(), recycledParts);
    EXPECT_EQ(waiting->inner()->getChildren().size(), waitingParts + 1);
}

TEST_F(MapEditorView, AScriptedSessionEditsUndoesAndDrawsHeadless) {
    ASSERT_NE(enter(), nullptr);
    model()->ClearOperationRecord();
    tool(Panel::EDIT_TOOL_BRUSH);
    model()->m_iBrushEntityId = kKnight;
    touch({{1, 1}, {1, 1}});
    // The drag covers (2, 1) to (4, 2), six units, so with the tap before it there are seven
    // knights in the map.
    touch({{2, 1}, {4, 2}, {4, 2}});
    tool(Panel::EDIT_TOOL_ERASER);
    touch({{3, 2}, {3, 2}});
    tool(Panel::EDIT_TOOL_SELECT);
    touch({{1, 1}, {1, 1}});
    tool(Panel::EDIT_TOOL_COMBINE);
    touch({{1, 1}, {4, 2}, {4, 2}});
    // Seven less the one erased at (3, 2). Selecting and combining change no unit and add no
    // record, so the first undo below meets the erase and the second the whole drag.
    EXPECT_EQ(view_->views().size(), 6u);
    EXPECT_EQ(screens_.combines.size(), 1u);
    model()->Undo();  // the erase
    EXPECT_EQ(view_->views().size(), 7u);
    model()->Undo();  // the drag
    EXPECT_EQ(view_->views().size(), 1u);
    // The redo paints all six units of the drag in one go, with (3, 2) among them, as the erase
    // has not been redone.
    model()->Redo();
    EXPECT_EQ(view_->views().size(), 7u);
    harness_.frames(3);
    EXPECT_TRUE(view_->isReady());
}

}  // namespace
