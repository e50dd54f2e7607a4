/*
 * Shows the city and the players in it. On init the layer subscribes to the enter and leave
 * events, builds map, border and shadow layers from the current scene record, then announces the
 * players already present, so they take the same path as later arrivals. An enter event leads to
 * addCityViewCallback, at once for the own player and through the creation queue for others; it
 * hangs the view on a layer node and records it in m_views. update moves those views and then the
 * map under the own one. A leave event or deInit takes views down again.
 */
#include "GameCity/Map/CityLayer.h"

#include <cstdio>

#include "GameCity/Manager/CityManager.h"
#include "GameCity/Manager/CitySceneManager.h"
#include "GameCity/View/CityViewCreateHelper.h"
#include "GameCity/View/CityViewPlayer.h"
#include "battle/view/HeroShadow.h"
#include "battle/view/LayerNode.h"
#include "config/map/MapRecords.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/TiledMap.h"
#include "ui/scene/SceneManager.h"

namespace {

bool highShadowOn() { return SceneManager::Instance()->m_flags.highShadowOn; }

}  // namespace

CityLayer* CityLayer::create() {
    return engine::createObject<CityLayer>();
}

CityLayer::~CityLayer() = default;

bool CityLayer::init() {
    if (!engine::Layer::init()) return false;
    // Subscribing has to come before initCityViewPlayer, which reaches this layer only through the
    // bus: the other way round, players already present would get no view.
    if (CityEventSystem* events = cityEvents()) {
        events->CityEnterPlayer.RegisterCallback(this, [this](const CityEventArgs& a) { return onCityEnterPlayer(a); });
        events->CityLeavePlayer.RegisterCallback(this, [this](const CityEventArgs& a) { return onCityLeavePlayer(a); });
    } else {
        engine::log("CityLayer: no city event system; players are not shown");
    }
    initCityMap();
    initCityViewPlayer();
    // update looks this label up by the name "num" to write the number of views into it.
    if (getChildByName("num") == nullptr) {
        auto* num = engine::Label::createWithSystemFont("0", "Arial", 32);
        num->setPosition(engine::Vec2(500.0f, 500.0f));
        addChild(num, 1, -1, "num");
    }
    return true;
}

void CityLayer::initCityMap() {
    // The record is there only after CitySceneManager::InitCityScene has found one. Both early
    // returns leave m_cityMap or the nodes below it null, and the later methods check for that.
    const config::map::SceneInitConfig* record = CitySceneManager::Instance()->sceneConfig();
    if (record == nullptr) {
        engine::log("CityLayer: no scene record; no map");
        return;
    }
    m_cityMap = engine::TiledMap::create(record->TileMap);
    if (m_cityMap == nullptr) {
        engine::log("CityLayer: the map '%s' does not load; no map", record->TileMap.c_str());
        return;
    }
    addChild(m_cityMap, 0, kMapTag, "");
    buildBorder(record->BorderPlist, record->BorderFramePrefix);

    // Shadows and layer nodes are children of the map, so moving the map in update scrolls them
    // all together. Only one of the two shadow kinds starts out visible, chosen by the same flag.
    m_blobShadowBatch = engine::SpriteBatchNode::create(kShadowPicture, kBatchCapacity);
    if (m_blobShadowBatch != nullptr) {
        m_blobShadowBatch->setVisible(!highShadowOn());
        m_cityMap->addChild(m_blobShadowBatch);
    } else {
        engine::log("CityLayer: '%s' does not load; no blob shadows", kShadowPicture);
    }
    m_heroShadowNode = HeroShadow::create();
    if (m_heroShadowNode != nullptr) {
        m_heroShadowNode->setVisible(highShadowOn());
        m_cityMap->addChild(m_heroShadowNode);
    }
    for (int i = 0; i < kLayerCount; ++i) {
        m_layerNodes[i] = LayerNode::create();
        m_cityMap->addChild(m_layerNodes[i]);
    }
}

void CityLayer::buildBorder(const std::string& sheet, const std::string& prefix) {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    // Swaps the five letters of "plist" for "png" and keeps the dot: "edge.plist" becomes
    // "edge.png". A name under five characters is used unchanged, as the subtraction would wrap
    // below zero.
    const std::string texture = sheet.size() < 5 ? sheet : sheet.substr(0, sheet.size() - 5) + "png";
    m_borderBatch = engine::SpriteBatchNode::create(texture, kBatchCapacity);
    if (m_borderBatch == nullptr) {
        engine::log("CityLayer: the border picture '%s' does not load; no border", texture.c_str());
        return;
    }
    m_cityMap->addChild(m_borderBatch);
    // One slot more than there are frames, so that the index equals the number in the file name:
    // prefix "edge_" and k = 3 give "edge_03.png" in frames[3]. Slot 0 stays empty.
    std::string frames[kBorderFrames + 1];
    for (int k = 1; k <= kBorderFrames; ++k) {
        char name[256];
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), k);
        frames[k] = name;
    }
    auto* scene = CitySceneManager::Instance();
    const float b = static_cast<float>(scene->blockSize());
    const auto& bound = scene->GetSceneBoundUnitSize();
    const float minX = static_cast<float>(bound.minX), maxX = static_cast<float>(bound.maxX);
    const float minY = static_cast<float>(bound.minY), maxY = static_cast<float>(bound.maxY);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? minX : maxX;
        // The right side reuses the left corner frames: s turns the offset outwards and makes the
        // scale negative, which mirrors the picture. With blocks of 8 and x from 0 to 80, the
        // outer corners land at -12 and 92.
        const float s = side == 0 ? 1.0f : -1.0f;
        addBorderSprite(frames[1], x - 1.5f * b * s, maxY + 1.5f * b, kBorderScale * s);
        addBorderSprite(frames[4], x - 0.5f * b * s, maxY + 0.5f * b, kBorderScale * s);
        addBorderSprite(frames[8], x - 0.5f * b * s, minY - 0.5f * b, kBorderScale * s);
        addBorderSprite(frames[10], x - 1.5f * b * s, minY - 1.5f * b, kBorderScale * s);
    }
    if (b <= 0.0f) return;  // a record without blocks has no edges to count
    // Width 80 and blocks of 8 give n = 10. Step j = 0 lies at -4, half a block outside the map,
    // where the inner corners frames[4] and frames[8] already stand; so the inner pieces start at
    // j = 1, at 4, 12 and on to 76.
    const int n = static_cast<int>((maxX - minX) / b);
    for (int j = 0; j <= n; ++j) {
        const float x = minX + b * (static_cast<float>(j) - 0.5f);
        addBorderSprite(frames[2], x, maxY + 1.5f * b, kBorderScale);
        addBorderSprite(frames[11], x, minY - 1.5f * b, kBorderScale);
        if (j >= 1) {
            addBorderSprite(frames[5], x, maxY + 0.5f * b, kBorderScale);
            addBorderSprite(frames[9], x, minY - 0.5f * b, kBorderScale);
        }
    }
    // The sides follow the same count upwards, with the inner corners again taking step 0. Frames
    // 3 and 6 serve both sides, mirrored on the right.
    const int m = static_cast<int>((maxY - minY) / b);
    for (int k = 0; k <= m; ++k) {
        const float y = minY + b * (static_cast<float>(k) - 0.5f);
        addBorderSprite(frames[3], minX - 1.5f * b, y, kBorderScale);
        addBorderSprite(frames[3], maxX + 1.5f * b, y, -kBorderScale);
        if (k >= 1) {
            addBorderSprite(frames[6], minX - 0.5f * b, y, kBorderScale);
            addBorderSprite(frames[6], maxX + 0.5f * b, y, -kBorderScale);
        }
    }
}

void CityLayer::addBorderSprite(const std::string& frame, float ux, float uy, float scaleX) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) {
        engine::log("CityLayer: no border frame '%s'; left out", frame.c_str());
        return;
    }
    const float unit = static_cast<float>(CitySceneManager::kPixelsPerUnit);
    sprite->setScaleX(scaleX);
    sprite->setScaleY(kBorderScale);
    // Border positions are already centres in units, so they are only scaled, without the half
    // cell UnitToWorldPosition adds: 4 becomes 256 pixels.
    sprite->setPosition(engine::Vec2(ux * unit, uy * unit));
    m_borderBatch->addChild(sprite);
    m_borderSprites.push_back(sprite);
}

void CityLayer::initCityViewPlayer() {
    CityEventSystem* events = cityEvents();
    if (events == nullptr) return;
    // A copy: a subscriber may change the players while they are announced.
    const auto players = CityManager::Instance()->players();
    for (const auto& [id, player] : players) {
        CityEnterPlayerArgs args;
        args.userId = id;
        args.player = player;
        // Sent over the bus instead of calling the handler directly, so other subscribers hear of
        // the player too. A player already shown here is turned away in onCityEnterPlayer.
        events->CityEnterPlayer.FireEvent(args, true);
    }
}

bool CityLayer::onCityEnterPlayer(const CityEventArgs& a) {
    const auto* args = dynamic_cast<const CityEnterPlayerArgs*>(&a);
    if (args == nullptr || args->player == nullptr) return true;
    // A view built or still being built: a second enter adds none.
    if (m_views.find(args->userId) != m_views.end()) return true;
    if (CityViewCreateHelper::getInstance()->hasTask(args->userId, this)) return true;
    // The own view is built at once because the camera in update follows it. Everyone else goes to
    // the creation queue, which is given addCityViewCallback to deliver the finished view.
    if (args->userId == CityManager::Instance()->getMyPlayerId()) {
        CityViewPlayer* view = CityViewPlayer::create();
        if (view == nullptr) return true;
        view->createPlayerWithData(args->player->resData(), true);
        addCityViewCallback(args->userId, args->player, view);
        return true;
    }
    CityViewCreateHelper::getInstance()->addCityViewTask(args->userId, args->player->resData(), this, &CityLayer::addCityViewCallback);
    return true;
}

void CityLayer::addCityViewCallback(const std::string& userId, const CityPlayer* player, CityViewPlayer* view) {
    if (player == nullptr || view == nullptr) return;
    // One view per user: a second would stay on screen after the leave as a ghost following
    // whoever reuses the player.
    if (m_views.find(userId) != m_views.end()) {
        engine::log("CityLayer: %s already has a view; the new one is dropped", userId.c_str());
        view->deInit();
        return;
    }
    // Valid layers are 0 to 6; a player on layer 7 or -1 is still shown, on layer 0, instead of
    // indexing past the array.
    int index = player->getLayer();
    if (index < 0 || index >= kLayerCount) {
        engine::log("CityLayer: %s is on layer %d; drawn on layer 0", userId.c_str(), index);
        index = 0;
    }
    LayerNode* target = m_layerNodes[index];
    if (target == nullptr) {
        engine::log("CityLayer: no map for the view of %s; not shown", userId.c_str());
        return;
    }
    view->bindWithCityPlayer(player);
    // The blob hangs in the shared batch and not under the view, so removing the view does not
    // remove it; onCityLeavePlayer has to do that separately.
    if (const_cast<CityPlayer*>(player)->getHasShade() && m_blobShadowBatch != nullptr) {
        if (engine::Sprite* blob = engine::Sprite::create(kShadowPicture)) {
            view->setShadow(blob);
            m_blobShadowBatch->addChild(blob);
        }
    }
    // A root that already has a parent is left where it is. Otherwise it gets a wrapper node of
    // its own, which the leave handler later removes as one piece.
    if (engine::Node* root = view->getHeroShadow(); root != nullptr && m_heroShadowNode != nullptr && root->getParent() == nullptr) {
        engine::Node* wrapper = engine::Node::create();
        wrapper->addChild(root);
        m_heroShadowNode->addShadowNode(wrapper);
    }
    target->addChild(view);
    // Recorded only once the view is attached, so the early returns above leave no entry for
    // update or deInit to touch.
    m_views.insert_unordered({userId, view});
    if (userId == CityManager::Instance()->getMyPlayerId()) m_ownView = view;
}

bool CityLayer::onCityLeavePlayer(const CityEventArgs& a) {
    const auto* args = dynamic_cast<const CityLeavePlayerArgs*>(&a);
    if (args == nullptr) return true;
    auto it = m_views.find(args->userId);
    if (it != m_views.end()) {
        CityViewPlayer* view = it->second;
        if (engine::Node* blob = view->getShadow()) {
            blob->removeFromParent();
            view->setShadow(nullptr);
        }
        if (engine::Node* root = view->getHeroShadow()) {
            // The wrapper goes with the root, so empty wrappers do not pile up.
            engine::Node* wrapper = root->getParent();
            if (wrapper != nullptr && wrapper->getParent() == m_heroShadowNode && m_heroShadowNode != nullptr) {
                wrapper->removeFromParent();
            } else {
                root->removeFromParent();
            }
            // The body keeps its reference until it goes, so its black copies under the root
            // are still there for its deInit to take down.
        }
        // deInit comes first, while the view is still attached. After removeFromParent the view
        // pointer is not used again, and the entry is erased through the iterator.
        view->deInit();
        view->removeFromParent();
        m_views.erase(it);
    }
    // Cleared even if no view was found, since update reads this pointer on each call and must not
    // follow a view that has gone.
    if (args->userId == CityManager::Instance()->getMyPlayerId()) m_ownView = nullptr;
    return true;
}

void CityLayer::update(float dt) {
    // Views move before the camera reads the own position; otherwise the map would trail the
    // avatar by one step.
    for (auto& entry : m_views) entry.second->updateEntity(dt);
    if (m_ownView != nullptr && m_cityMap != nullptr) {
        const engine::Size win = engine::Director::getInstance().getWinSize();
        const engine::Vec2 at = m_ownView->getViewPosition();
        // Shifts the map so that the avatar falls on the window's centre: in a 1280 by 720 window,
        // an avatar at (2000, 1000) puts the map at (-1360, -640).
        m_cityMap->setPosition(engine::Vec2(win.width / 2.0f - at.x, win.height / 2.0f - at.y));
    }
    if (auto* num = dynamic_cast<engine::Label*>(getChildByName("num"))) num->setString("num: " + std::to_string(m_views.size()));
}

void CityLayer::setBodyShadowVisible(bool on) {
    // Switches between the two shadow kinds by visibility alone. The nodes stay attached, so
    // switching back needs nothing rebuilt.
    if (m_blobShadowBatch != nullptr) m_blobShadowBatch->setVisible(!on);
    if (m_heroShadowNode != nullptr) m_heroShadowNode->setVisible(on);
}

void CityLayer::deInit() {
    // The queue's step stopped with the visit: what it still held for this map goes with it.
    CityViewCreateHelper::getInstance()->dropTasksOf(this);
    // The callbacks capture this layer, and they change m_views. Taking them off first keeps an
    // event from reaching the layer while the loop below walks the map.
    if (CityEventSystem* events = cityEvents()) {
        events->CityEnterPlayer.UnRegisterCallback(this);
        events->CityLeavePlayer.UnRegisterCallback(this);
    }
    for (auto& entry : m_views) {
        entry.second->deInit();
        entry.second->removeFromParent();
    }
    m_views.clear();
    m_ownView = nullptr;
}
