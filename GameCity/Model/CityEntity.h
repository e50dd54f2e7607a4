#pragma once

// The model of the avatars that walk on the city map: position, speed, facing that turns
// toward the movement, a queue of target points and a queue of actions for the view. No
// rendering: the avatar view reads an entity through CityEntityDelegate and plays actions
// through CityViewDelegate.

#include <deque>
#include <string>

#include "GameCity/Model/CityVec2.h"

namespace config::resource {
struct HeroResourceConfig;
}
namespace config::hero {
struct HeroConfig;
struct ItemConfig;
}  // namespace config::hero

enum MoveStatus { MoveStatus_Stand = 0, MoveStatus_Move = 1 };
enum CityViewBodyType { CityViewBody_2D = 0, CityViewBody_3D = 1 };

// The drawing layer of the entity record and the body part a view asks about (0 or 1).
using CityEntityLayer = int;
using CityBodyType = int;

struct CityKeyPoint {
    CityVec2 pos;
    float dir = 0.0f;
    int arriveStatus = MoveStatus_Stand;  // taken when the point is reached
    CityVec2 startPos;                    // of a timed segment
    float remainTime = 0.0f;
    float totalTime = 0.0f;
    int moveType = 0;  // 0 walk at the entity's speed; 1 timed line from startPos
};

struct CityKeyAction {
    int actionId = 0;
    CityVec2 pos;
    float dir = 0.0f;
};

// What the avatar bodies read of an entity's looks.
struct CityEntityResData {
    int viewBodyType = CityViewBody_2D;
    const config::resource::HeroResourceConfig* resConfig = nullptr;
    std::string bodyPaths[2];
    std::string weaponPaths[2];
    int animDirCount = 1;
    int bodyScale = 0;  // percent
    bool itemFlag = true;
    bool hasShade = false;
    int shadeOffset = 0;  // hundredths of a point
    int shadeSize = 0;    // percent

    const std::string& getBodyPath(int part) const { return part == 1 ? bodyPaths[1] : bodyPaths[0]; }
};

class CityViewDelegate {
public:
    virtual ~CityViewDelegate() = default;
    virtual void playAction(int actionId) = 0;
};

class CityEntityDelegate {
public:
    virtual ~CityEntityDelegate() = default;
    virtual float getFaceDir(CityBodyType type) = 0;
    virtual const config::resource::HeroResourceConfig* getBodyResConfig() = 0;
    virtual const std::string& getBodyPath(CityBodyType type) = 0;
    virtual const std::string& getWeaponPath(int i) = 0;
    virtual int getAnimDirCount() = 0;
    virtual int getAnimation(CityBodyType type) = 0;
    virtual float getBodyScale() = 0;
    virtual void setBodyScale(int scale) = 0;
    virtual bool getHasShade() = 0;
    virtual int getShadeOffset() = 0;
    virtual int getShadeSize() = 0;
};

class CityEntity : public CityEntityDelegate {
public:
    static constexpr float kTurnRate = 360.0f;
    static constexpr float kStopArriveRadius = 10.0f;
    static constexpr float kWalkArriveRadius = 5.0f;
    static constexpr int kAnimStand = 21;
    static constexpr int kAnimMove = 11;

    CityEntity() = default;
    ~CityEntity() override = default;
    CityEntity(const CityEntity&) = delete;
    CityEntity& operator=(const CityEntity&) = delete;

    float getFaceDir(CityBodyType type) override;
    const config::resource::HeroResourceConfig* getBodyResConfig() override;
    const std::string& getBodyPath(CityBodyType type) override;
    const std::string& getWeaponPath(int i) override;
    int getAnimDirCount() override;
    int getAnimation(CityBodyType type) override;
    float getBodyScale() override;
    void setBodyScale(int scale) override;
    bool getHasShade() override;
    int getShadeOffset() override;
    int getShadeSize() override;
    // The item record is never given in the city.
    virtual void init(const config::hero::ItemConfig* item, CityVec2 pos, int speed);
    virtual void deInit();
    virtual void update(float dt);
    virtual void targetCheck_update(float dt);
    virtual void faceDir_update(float dt);
    virtual void move_update(float dt);
    virtual void action_update(float dt);

    void initData();
    void ResetRes(const config::resource::HeroResourceConfig* record);
    void clampPositionToBound();

    CityVec2 getPos() const { return m_pos; }
    void setPos(CityVec2 pos) { m_pos = pos; }
    float getMoveDir() const { return m_moveDir; }
    void setMoveDir(float dir) { m_moveDir = dir; }
    void setFaceAndMoveDir(float dir) { m_faceDir = m_moveDir = dir; }
    float faceDir() const { return m_faceDir; }
    int getSpeed() const { return m_speed; }
    // Leaves catchUpSpeed as it is.
    void setSpeed(int speed) { m_speed = speed; }
    int getCatchUpSpeed() const { return m_catchUpSpeed; }
    MoveStatus getStatus() const { return m_status; }
    void setStatus(MoveStatus status) { m_status = status; }
    bool isAlive() const { return m_alive; }
    void setAlive(bool alive) { m_alive = alive; }
    void setLayer(CityEntityLayer layer) { m_layer = layer; }
    CityEntityLayer getLayer() const { return m_layer; }
    CityViewDelegate* getView() const { return m_view; }
    void setView(CityViewDelegate* view) { m_view = view; }
    const CityEntityResData& resData() const { return m_resData; }
    CityEntityResData& resData() { return m_resData; }

    CityVec2 getFuturePosAfterSeconds(int seconds) const;
    void clearTargetPoints();
    void clearActionLists() { m_actions.clear(); }
    // Drops the old path, snaps onto `first` when it is more than a second away, then adds a
    // timed catch-up segment when a gap is left, and the rest of the path.
    void addNewTargetPoints(const CityKeyPoint& first, const std::deque<CityKeyPoint>& rest);
    // Snaps onto the point when it is inside the bounds and more than `speed` pixels away.
    bool tryForceFullPosition(const CityKeyPoint& point);
    // At most one action waits: the new one replaces it.
    void addNewAction(const CityKeyAction& action);
    void getMoveDeltaXY(CityKeyPoint& point, float dt, float& dx, float& dy);
    void move(float dx, float dy);

    const std::deque<CityKeyPoint>& targets() const { return m_targets; }
    const std::deque<CityKeyAction>& actions() const { return m_actions; }
    const CityKeyPoint* current() const { return m_current; }

protected:
    CityVec2 m_pos;
    int m_speed = 1;
    int m_catchUpSpeed = 1;
    float m_faceDir = 0.0f;
    float m_moveDir = 0.0f;
    float m_turnRate = kTurnRate;
    MoveStatus m_status = MoveStatus_Stand;
    bool m_alive = true;
    CityViewDelegate* m_view = nullptr;
    std::deque<CityKeyAction> m_actions;
    std::deque<CityKeyPoint> m_targets;
    CityKeyPoint* m_current = nullptr;  // the front of m_targets while it is walked to
    CityEntityResData m_resData;
    CityEntityLayer m_layer = 0;
};

class CityPlayer : public CityEntity {
public:
    CityPlayer() = default;
    ~CityPlayer() override = default;

    // initData, then the common init; the hero record gives the looks.
    void init(const std::string& userId, const config::hero::HeroConfig* hero, CityVec2 pos, int speed);
    using CityEntity::init;
    void deInit() override;

    const std::string& getUserId() const { return m_userId; }

private:
    std::string m_userId;
};
