#pragma once

// The square map widget of the battle HUD: one point per entity that has a minimap show type,
// placed by scaling its world position into the widget, plus a demon-king and a killer point.
// Typing and visibility follow the viewer (the followed hero). Its points, the map's rectangle
// and the viewer come from the battle and the world layer as they are at each draw (its opening,
// each update and each drawing pass), so a minimap opened late shows what one open from the
// start shows.

#include <optional>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"

class Entity;
class ImagePoint;
class ViewEntity;

class SquareMiniMap : public engine::Node, public ILogicEventHandler {
public:
    static constexpr float kPointScale = 0.4f;
    // A new point waits off the widget until it is first placed.
    static constexpr float kUnplaced = -100.f;

    static SquareMiniMap* create();
    ~SquareMiniMap() override;

    bool init() override;
    void deInit();
    // Draws (as does each drawing pass): the world layer's map rectangle and viewer, a point for
    // each entity with a view and a minimap show type (none for another camp's heroes in a played
    // battle), each placed. The holders call it each frame, so a hidden map stays current too.
    void update(float dt) override;
    // The holder sizes the widget after its opening: the points are placed again to the size.
    void setContentSize(const engine::Size& size) override;
    ImagePoint* addHeroPoint(const Entity* entity);
    void removeHeroPoint(int key);
    bool setPointType(ViewEntity* viewer, ViewEntity* view, ImagePoint* point);
    void CheckMain(bool on);
    void ShowPoint(const engine::Vec2& position, ImagePoint* point, const Entity* entity);
    bool onSquareMiniMapIconUpdate(const LogicEventArgs& args);
    bool onDestroyEntity(const LogicEventArgs& args);
    // A player record of `key` arrived: its point shows the hero's upgrade badges.
    void onAddPlayInfo(int key);
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    static bool nodeComparisonByType(const ImagePoint* a, const ImagePoint* b);
    // The point of a key, null without one.
    ImagePoint* findPoint(int key) const;
    // The points of the last drawing pass, in drawing order.
    const std::vector<ImagePoint*>& drawnPoints() const { return m_drawn; }

    std::vector<std::pair<int, ImagePoint*>> m_points;
    ImagePoint* m_pDemonPoint = nullptr;
    ImagePoint* m_pKillerPoint = nullptr;
    float m_minX = 0.f, m_minY = 0.f, m_maxX = 0.f, m_maxY = 0.f;
    float m_side = 0.f;
    bool m_isCheckMain = false;
    int m_mainCamp = -2;
    bool m_showNum1 = false;
    bool m_showKiller = false;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    SquareMiniMap() = default;
    // The demon-king types for a view: 2/1 for the viewer, 5/4 in its camp, 8/7 otherwise.
    static int demonType(const ViewEntity* viewer, const ViewEntity* view);
    ImagePoint* makeSpecialPoint();
    void drawMarks();
    void readMapBounds();
    // The points of the entities the battle holds now, and no others.
    void syncPoints();
    void placePoints();
    int m_viewerKey = -1;  // the viewer the points were typed for

    std::vector<ImagePoint*> m_drawn;  // retained between frames
    bool m_subscribed = false;
    std::optional<ui::common::NoticeDoor> m_notices;
};
