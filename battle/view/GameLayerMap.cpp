/*
 * Builds the map half of the battle layer out of a scene that CBattleSceneManager has already laid
 * out. buildMapNodes drives it: the tiled map comes first, then the beach border, then the shared
 * batches, layers and mask. The later steps attach to tiledMap and return at once while it is
 * null. A missing beach or batch texture is logged and replaced by a plain node, so the pointers
 * that the view handlers use still get a node. The border sprites are also listed in beachSprites,
 * from which the ready island's share can be taken out again.
 */
#include "battle/view/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "battle/match/BattleManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/ui/UILayer.h"
#include "battle/view/HeroShadow.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ViewLinks.h"
#include "config/map/MapRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/Value.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/TiledMap.h"
#include "mapinfo/ParseValueMgr.h"
#include "session/UPSMgr.h"

// Works in tiles and creates no nodes. The outer ring is centred 6 tiles beyond the margin and the
// inner ring 2 tiles beyond it. A negative scaleX mirrors a piece, so the left side's frames serve
// the right side too.
std::vector<BeachPiece> beachPattern(float l, float b, float r, float t, int m) {
    std::vector<BeachPiece> out;
    const float fm = static_cast<float>(m);
    auto put = [&](int frame, float x, float y, bool mirrored) {
        out.push_back(BeachPiece{frame, x, y, mirrored ? -2.02f : 2.02f, 2.02f});
    };
    // The corners of both rings. s flips the outward direction: with l = 4, r = 16 and m = 2 the
    // outer corners lie at x = -4 and x = 24.
    for (int side = 0; side < 2; ++side) {
        const float X = side == 0 ? l : r;
        const float s = side == 0 ? 1.f : -1.f;
        const bool mir = side == 1;
        put(1, X - s * (fm + 6), t + fm + 6, mir);
        put(4, X - s * (fm + 2), t + fm + 2, mir);
        put(8, X - s * (fm + 2), b - fm - 2, mir);
        put(10, X - s * (fm + 6), b - fm - 6, mir);
    }
    {
        // The top and bottom rows, one piece per 4 tiles. With l = 4, r = 16 and m = 2, n is 16
        // and q is 4, so the outer row runs from x = 0 to x = 20. The inner row leaves out the
        // first and last step, where its corners sit, and runs from 4 to 16. When n is no multiple
        // of 4 the remainder is left over at the right end.
        const int n = static_cast<int>(r - l) + 2 * m, q = n / 4;
        if (n > -8)
            for (int j = 0; j <= q + 1; ++j) {
                const float x = l - fm + (static_cast<float>(j) - 0.5f) * 4.f;
                put(2, x, t + fm + 6, false);
                put(11, x, b - fm - 6, false);
                if (j >= 1 && j <= q) {
                    put(5, x, t + fm + 2, false);
                    put(9, x, b - fm - 2, false);
                }
            }
    }
    {
        // The left and right columns follow the same steps upwards from b - m; the right one is
        // mirrored.
        const int n = static_cast<int>(t - b) + 2 * m, q = n / 4;
        if (n > -8)
            for (int j = 0; j <= q + 1; ++j) {
                const float y = b - fm + (static_cast<float>(j) - 0.5f) * 4.f;
                put(3, l - fm - 6, y, false);
                put(3, r + fm + 6, y, true);
                if (j >= 1 && j <= q) {
                    put(6, l - fm - 2, y, false);
                    put(6, r + fm + 2, y, true);
                }
            }
    }
    return out;
}

// ---- map ----

bool GameLayer::initBackground(const std::string& tmxFile, engine::Size modelMapSize) {
    // The map is built before anything else, since the border, batches and layers become its
    // children and move with it.
    tiledMap = engine::TiledMap::create(tmxFile);
    if (!tiledMap) {
        engine::log("GameLayer: map %s cannot be built", tmxFile.c_str());
        return false;
    }
    addChild(tiledMap, 0, 1);
    const engine::Size s = tiledMap->getContentSize();
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    // The battle read the size from the map file before its first frame: the views never
    // change the model, a disagreement is only reported.
    if (w != static_cast<int>(modelMapSize.width) || h != static_cast<int>(modelMapSize.height))
        engine::log("GameLayer: map %s is %dx%d pixels, the battle uses %dx%d", tmxFile.c_str(), w, h,
                    static_cast<int>(modelMapSize.width), static_cast<int>(modelMapSize.height));
    return true;
}

// Pieces come in tiles and are placed in pixels, 64 to a tile. Every sprite that found a parent is
// appended to beachSprites in the order of the pattern.
void GameLayer::layBorder(engine::Node* batch, const std::vector<BeachPiece>& pieces, const std::string& prefix) {
    for (const BeachPiece& p : pieces) {
        char name[512];
        // The frame number is padded to two digits: frame 4 with the prefix "edge_" gives
        // "edge_04.png".
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), p.frame);
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name);
        if (!s) s = engine::Sprite::create();  // keeps the list whole when the sheet lacks a frame
        s->setScaleX(p.scaleX);
        s->setScaleY(p.scaleY);
        s->setPosition(engine::Vec2(p.x * kTile, p.y * kTile));
        batch->addChild(s);
        // A batch takes only sprites of its own texture: the stand-in for a missing frame goes
        // beside it, so that the list never holds a sprite nobody keeps.
        if (s->getParent() == nullptr && batch->getParent() != nullptr) batch->getParent()->addChild(s);
        // A sprite that neither the batch nor its parent took is left out of the list, because no
        // node would keep it alive.
        if (s->getParent() == nullptr) continue;
        beachSprites.push_back(s);
    }
}

void GameLayer::GenerateBeach(const BeachInputs& in) {
    if (!tiledMap) return;
    // The frames must be in the cache before layBorder looks them up by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(in.sheetPath);
    // Cutting five characters removes "plist" but keeps the dot, so "map/beach.plist" becomes
    // "map/beach.png". A path shorter than five characters is kept whole and gets "png" appended.
    const std::string texture =
        (in.sheetPath.size() < 5 ? in.sheetPath : in.sheetPath.substr(0, in.sheetPath.size() - 5)) + "png";
    auto makeBatch = [&]() -> engine::Node* {
        engine::Node* n = engine::SpriteBatchNode::create(texture, 29);
        if (!n) {
            engine::log("GameLayer: beach texture %s missing, the border draws unbatched", texture.c_str());
            n = engine::Node::create();
        }
        tiledMap->addChild(n);
        return n;
    };
    beachBatch = makeBatch();
    // The ready island exists only when there is a preparation time. It is a fixed border around
    // tiles 4 to 16 in a batch of its own, so removeReadyIsland can drop it without touching the
    // main border.
    if (in.prepareDuration > 0) {
        readyIslandBatch = makeBatch();
        // Remembers where the island's sprites begin in the shared list, so that exactly the ones
        // added by this call are copied to islandSprites_.
        const size_t first = beachSprites.size();
        layBorder(readyIslandBatch, beachPattern(4, 4, 16, 16, 2), in.framePrefix);
        islandSprites_.assign(beachSprites.begin() + static_cast<long>(first), beachSprites.end());
    }
    // The margin pushes both border rings outwards and also widens the minimap rectangle. With m =
    // 6, left = 0 and right = 100 the rectangle spans -384 to 6784 in x.
    const int m = (in.mapKind == 2 || in.mapKind == 3 || in.mapType == 7) ? 0 : 6;
    squareMapBounds_ = std::array<float, 4>{(in.left - m) * kTile, (in.bottom - m) * kTile, (in.right + m) * kTile,
                                            (in.top + m) * kTile};
    layBorder(beachBatch, beachPattern(in.left, in.bottom, in.right, in.top, m), in.framePrefix);
}

void GameLayer::initMap_Common() {
    if (!tiledMap) return;
    if (UPSMgr* ups = UPSMgr::getInstance()) {
        // The scene's own config names the map id; without one the id comes from the role's map
        // info.
        const auto* scene = CBattleSceneManager::Instance()->sceneConfig;
        ups->setMapID(scene != nullptr ? scene->Id : RoleInfoManager::s_Instance.m_mapInfo.mapId);
    }
    auto batch = [&](const std::string& file) -> engine::Node* {
        engine::Node* n = engine::SpriteBatchNode::create(file, 29);
        if (!n) {
            engine::log("GameLayer: texture %s missing, its sprites draw unbatched", file.c_str());
            n = engine::Node::create();
        }
        tiledMap->addChild(n);
        return n;
    };
    shadowBatch = batch("shadow.png");
    heroShadow = HeroShadow::create();
    if (heroShadow) {
        heroShadow->setVisible(ViewScene::get().isHighShadowOn());
        tiledMap->addChild(heroShadow);
    }
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("character/mogu/resource_jichuziyuan0.plist");
    mushroomBatch = batch("character/mogu/resource_jichuziyuan0.png");
    // The layers are added in index order, so layer 6 follows the other six among the map's
    // children.
    for (auto*& l : layerNodes) {
        l = LayerNode::create();
        tiledMap->addChild(l);
    }
    mushroomLayer = LayerNode::create();
    // This layer holds the mushroom views without drawing them; their sprites go into
    // mushroomBatch instead.
    mushroomLayer->setDrawEnabled(false);
    tiledMap->addChild(mushroomLayer);
    maskSprite = engine::Sprite::create("temp/mask.png");
    if (!maskSprite) maskSprite = engine::Sprite::create();
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Size tex = maskSprite->getContentSize();
    if (tex.width > 0 && tex.height > 0) {
        maskSprite->setScaleX(win.width / tex.width * 1.1f);
        maskSprite->setScaleY(win.height / tex.height * 1.1f);
    }
    maskSprite->setVisible(false);
    tiledMap->addChild(maskSprite);
    barBatchNode = ForceBatchNode::create();
    tiledMap->addChild(barBatchNode);
    // The bars' segment lines, over the bars and in the same coordinates.
    barLineLayer = engine::Node::create();
    tiledMap->addChild(barLineLayer);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Gui/battle.plist");
    battleBatch = batch("Gui/battle.png");
}

bool GameLayer::initRandomMap(const SParseValueInfo* sceneList, int mapType, bool fixedScene) {
    // The layout has to succeed first, because buildMapNodes reads the ground map, size and border
    // from the same manager.
    if (!CBattleSceneManager::Instance()->InitBattleScene(sceneList, mapType, fixedScene)) {
        engine::log("GameLayer: the scene of map type %d cannot be laid out", mapType);
        return false;
    }
    return buildMapNodes();
}

bool GameLayer::initCustomMap(const pto::mapeditor::MapEditorLevelData& level) {
    if (!CBattleSceneManager::Instance()->InitBattleScene(level)) {
        engine::log("GameLayer: the map-editor level cannot be laid out");
        return false;
    }
    return buildMapNodes();
}

bool GameLayer::buildMapNodes() {
    const CBattleSceneManager* scene = CBattleSceneManager::Instance();
    if (!initBackground(scene->groundMap, engine::Size(static_cast<float>(scene->bgWidth), static_cast<float>(scene->bgHeight))))
        return false;
    BeachInputs in;
    in.sheetPath = scene->borderSheet;
    in.framePrefix = scene->borderFramePrefix;
    // Fills the four bounds through its reference arguments, in tiles.
    scene->GetSceneBound(in.left, in.bottom, in.right, in.top);
    // Without this entry the duration stays 0 and no ready island is built. Likewise, without a
    // battle manager kind and type stay 0, which gives the margin of 6.
    if (const SParseValueInfo* v = RoleInfoManager::s_Instance.getMapParseInfo("V_I_Timer_PrepareDuration"))
        in.prepareDuration = v->GetValue(nullptr);
    if (const BattleManager* bm = BattleManager::ConstInstance()) {
        in.mapKind = bm->getMapInfo().kind;
        in.mapType = bm->getMapInfo().GetMapType();
    }
    GenerateBeach(in);
    initMap_Common();
    return true;
}

engine::Node* GameLayer::CreateArmatrueNode(const char* path) const {
    if (path == nullptr || *path == '\0') return nullptr;
    const std::string p(path);
    const auto slash = p.rfind('/');
    const auto dot = p.rfind('.');
    // Both separators are searched from the end, so the dot must belong to the file name:
    // "role/wolf/wolf_a.json" yields "wolf_a", while "a.b/c" is refused.
    if (dot == std::string::npos || slash == std::string::npos || slash > dot) return nullptr;
    engine::Armature* armature = engine::Armature::create(p.substr(slash + 1, dot - slash - 1));
    if (armature == nullptr) return nullptr;
    engine::Node* wrapper = engine::Node::create();
    wrapper->addChild(armature);
    armature->getAnimation()->play("stand_0", -1, 1);
    return wrapper;
}

// Does nothing when there is no island or it is already gone. The raw pointers leave beachSprites
// before the batch is removed, since removing it may free the sprites they point to.
void GameLayer::removeReadyIsland() {
    if (!readyIslandBatch) return;
    for (engine::Sprite* s : islandSprites_) {
        auto it = std::find(beachSprites.begin(), beachSprites.end(), s);
        if (it != beachSprites.end()) beachSprites.erase(it);
    }
    islandSprites_.clear();
    readyIslandBatch->removeFromParent();
    readyIslandBatch = nullptr;
}

void GameLayer::setBodyShadowVisible(bool v) {
    if (heroShadow) heroShadow->setVisible(v);
}
