#pragma once

// The HUD layer that marks entities outside the screen with an indicator on the screen edge,
// turned toward them: teammates by name, the viewer's killer, treasure and configured
// objects, with the distance where their minimap row asks for it. Its points and the viewer
// come from the battle and the world layer as they are at each draw (its opening and each
// update); a creation it hears only starts a treasure's announcement.

#include <map>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "events/LogicEventSet.h"

class Entity;
class ImagePoint;
class SquareMiniMap;
class ViewEntity;

class MapIndicatorHUD : public engine::Node, public ILogicEventHandler {
public:
    static constexpr float kTreasureFlightSeconds = 1.0f;
    static constexpr int kRevengeText = 62;
    // Entity function that hides or shows an indicator.
    static constexpr int kIndicatorFunction = 2;

    // A place on the screen and the edge it lies on: 1 right, 2 top, 3 left, 4 bottom; 0 on
    // screen.
    struct EdgePos {
        engine::Vec2 pos;
        int edge = 0;
    };

    static MapIndicatorHUD* create();
    ~MapIndicatorHUD() override;

    bool init() override;
    void deInit();
    void update(float dt) override;
    void CheckMain(bool on);
    // A new entity: a treasure chest's announcement flies from the screen's centre to its edge,
    // its own indicator waiting until then.
    bool onCreateEntity(const Entity* entity);
    void showTreasurePoint();
    void hideTreasurePoint();
    void setSquareMiniMap(SquareMiniMap* map) { m_pSquareMiniMap = map; }

    ImagePoint* addHeroPoint(const Entity* entity);
    void removeHeroPoint(int key);
    bool setPointType(ViewEntity* viewer, ViewEntity* view, ImagePoint* point);
    void ShowPoint(const engine::Vec2& viewer, const engine::Vec2& position, ImagePoint* point, const Entity* entity);
    EdgePos getPosInMap(const engine::Vec2& viewer, const engine::Vec2& position, int inset) const;
    void updateClosestPoints();
    // The score leader's mark (the demon king's when it is a demon), the leader's minimap icon
    // and the demon-king particle; every update, after the points.
    void updateDemon();
    // The key of the player with the highest score (the first in the model's ranking order
    // among equal scores), -1 without players.
    static int scoreLeaderKey();
    ImagePoint* findPoint(int key) const;

    bool onDestroyEntity(const LogicEventArgs& args);
    bool onHeroKilled(const LogicEventArgs&) { return true; }
    bool onEntityFunc(const LogicEventArgs& args);
    bool onAIRestart(const LogicEventArgs& args);
    bool onSetPlayerName(const LogicEventArgs& args);
    bool onFoeChange(const LogicEventArgs& args);
    // A colour change that makes a custom object transparent for a camp or a creator hides its
    // indicator from those viewers (while its row uses the hide list); a visible one shows it.
    bool onHeroChangeColor(const LogicEventArgs& args);

    engine::Node* m_rootNode = nullptr;
    bool m_isCheckMain = false;
    int m_mainCamp = -2;
    std::vector<std::pair<int, ImagePoint*>> m_points;
    ImagePoint* m_pDemonPoint = nullptr;
    ImagePoint* m_pKillerPoint = nullptr;
    ImagePoint* m_pTreasurePoint = nullptr;
    std::map<int, std::vector<std::pair<int, ImagePoint*>>> m_nearestGroups;
    bool m_showNum1 = false;
    bool m_showKiller = false;
    SquareMiniMap* m_pSquareMiniMap = nullptr;
    // While observing: the point holding the demon-king particle and the viewer's camp then.
    ImagePoint* m_pDemonHolder = nullptr;
    int m_demonHolderCamp = -1;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    MapIndicatorHUD() = default;
    engine::Size screen() const;
    ImagePoint* makeSpecialPoint();
    void fireIconUpdate(int kind, int key);
    // The points of the entities the battle holds now, and no others.
    void syncPoints();
    bool m_subscribed = false;
    int m_viewerKey = -1;  // the viewer the points were typed for
};
