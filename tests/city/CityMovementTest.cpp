// The city's table trigonometry and the key-point movement of its avatars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <deque>
#include <vector>

#include "GameCity/CityUtils/CityMath.h"
#include "GameCity/Model/CityEntity.h"
#include "tests/city/CityFixture.h"

namespace {

using citytest::CityTest;

TEST(CityMath, TableValues) {
    // The results are whole degrees from a table and not rounded arctangents: 0.06 is about 3.4
    // degrees but gives 4, and 0.59 is about 30.5 but gives 30.
    EXPECT_EQ(CityMathUtils::atanDeg(0.06f), 4.0f);
    EXPECT_EQ(CityMathUtils::atanDeg(0.59f), 30.0f);
    EXPECT_EQ(CityMathUtils::atanDeg(1.0f), 45.0f);
    EXPECT_EQ(CityMathUtils::atanDeg(-1.0f), -45.0f);
    const float asinStart[] = {0, 1, 1, 2, 2, 3};
    // The added 0.001 keeps each input inside its table step, so a tiny float error in the
    // division cannot push it into the step below.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(CityMathUtils::asinDeg(static_cast<float>(i) / 100.0f + 0.001f), asinStart[i]) << i;
    // The fraction of the angle is dropped, not rounded, so 30.9 reads the entry for 30.
    EXPECT_EQ(CityMathUtils::sinDeg(30.9f), CityMathUtils::sinDeg(30.0f));
    EXPECT_EQ(CityMathUtils::sinDeg(-30.0f), -CityMathUtils::sinDeg(30.0f));
    EXPECT_EQ(CityMathUtils::sinDeg(30.0f), 32768.0f / 65536.0f);
    EXPECT_EQ(CityMathUtils::cosDeg(90.0f), 0.0f);
    // The tangent of 90 degrees has no value and is defined as 0 here, as is the angle of a zero
    // vector in the next line. Callers get a finite number in both cases.
    EXPECT_EQ(CityMathUtils::tanDeg(90.0f), 0.0f);
    EXPECT_EQ(CityMathUtils::atan2Deg(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(CityMathUtils::atan2Deg(1.0f, 0.0f), 90.0f);
    EXPECT_EQ(CityMathUtils::atan2Deg(-1.0f, -1.0f), -135.0f);
    EXPECT_EQ(CityMathUtils::acosDeg(0.0f), 90.0f);
}

TEST(CityMath, NormalizeAngleDistanceAndEquality) {
    // The result lies above -180 and up to 180, so -180 itself turns into 180. For example 540 -
    // 360 = 180 and -721 + 720 = -1. The largest int leaves 127 after whole turns of 360 and the
    // smallest leaves -128, so the extremes must pass without overflowing.
    const struct {
        int in, out;
    } angles[] = {{0, 0}, {180, 180}, {181, -179}, {-179, -179}, {-180, 180}, {540, 180}, {-721, -1}, {359, -1},
                  {2147483647, 127}, {-2147483647 - 1, -128}};
    for (const auto& a : angles) {
        int v = a.in;
        CityMathUtils::NormalizeAngle(v);
        EXPECT_EQ(v, a.out) << a.in;
    }
    EXPECT_FLOAT_EQ(CityMathUtils::CalcDistance({0, 0}, {3, 4}), 5.0f);

    citytest::AssertCounter asserts;
    // A difference of 0 passes with a tolerance of 0, so the comparison includes the limit.
    EXPECT_TRUE(CityMathUtils::isFloatEqual(1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(CityMathUtils::isFloatEqual(1.0f, 1.0001f, 0.0f));
    EXPECT_TRUE(CityMathUtils::isFloatEqual(1.0f, 1.05f, 0.05f));
    EXPECT_TRUE(CityMathUtils::isZero(-0.01f, 0.01f));
    EXPECT_EQ(asserts.count("isFloatEqual"), 0);
    // A negative tolerance is a caller's mistake and raises the assert; zero, used above, does
    // not.
    CityMathUtils::isFloatEqual(1.0f, 1.0f, -1.0f);
    EXPECT_EQ(asserts.count("isFloatEqual"), 1);
}

class Movement : public CityTest {
protected:
    // Each call destroys the entity made before it, so a pointer from an earlier call must not be
    // used afterwards.
    CityEntity* entity(CityVec2 pos, int speed = 200) {
        e_ = std::make_unique<CityEntity>();
        e_->init(nullptr, pos, speed);
        return e_.get();
    }
    // An arrive value of 0 ends in standing and 1 in walking on; it also selects the arrival
    // radius.
    static CityKeyPoint point(CityVec2 pos, float dir, int arrive) {
        CityKeyPoint p;
        p.pos = pos;
        p.dir = dir;
        p.arriveStatus = arrive;
        return p;
    }
    // Frames until the entity stands, at most `limit`.
    static int framesToStand(CityEntity& e, const std::vector<float>& dts, int limit = 1000) {
        for (int f = 0; f < limit; ++f) {
            e.update(dts[static_cast<std::size_t>(f) % dts.size()]);
            if (e.getStatus() == MoveStatus_Stand) return f + 1;
        }
        return -1;
    }

    std::unique_ptr<CityEntity> e_;
};

TEST_F(Movement, ScenePixelBounds) {
    const auto& b = CitySceneManager::Instance()->GetSceneBoundPixelSize();
    EXPECT_EQ(b.maxX, 5120.0f);
    EXPECT_EQ(b.maxY, 5120.0f);
    // Units are 64 pixels wide and the position is the middle of one: 64 + 32 = 96.
    EXPECT_EQ(CitySceneManager::UnitToWorldPosition(0, 1).y, 96.0f);
    CityEntity* e = entity({-50, 9000});
    // init already limits the position to the scene, so -50 becomes 0 and 9000 becomes 5120.
    EXPECT_EQ(e->getPos().x, 0.0f);
    EXPECT_EQ(e->getPos().y, 5120.0f);
    // The catch-up speed is a tenth above the walking speed of 200.
    EXPECT_EQ(e->getCatchUpSpeed(), 220);
}

TEST_F(Movement, ArrivalIsStrictlyInsideTheRadius) {
    const struct {
        float distance;
        int arrive;
        bool reached;
    } cases[] = {{10.0f, 0, false}, {9.9f, 0, true}, {5.0f, 1, false}, {4.9f, 1, true}};
    for (const auto& c : cases) {
        CityEntity* e = entity({1000, 1000});
        std::deque<CityKeyPoint> path{point({1000 + c.distance, 1000}, 0, c.arrive)};
        // The first point equals the entity's position, so no catch-up segment is put in front and
        // the path holds just the point under test.
        e->addNewTargetPoints(point({1000, 1000}, 0, c.arrive), path);
        e->targetCheck_update(0.0f);
        EXPECT_EQ(e->targets().empty(), c.reached) << c.distance << " " << c.arrive;
    }
}

TEST_F(Movement, SnapsAboveOneSecondOfWalkingNotAtIt) {
    const struct {
        float distance;
        bool snaps;
    } cases[] = {{200.0f, false}, {200.5f, true}, {50.0f, false}};
    for (const auto& c : cases) {
        CityEntity* e = entity({1000, 1000});
        EXPECT_EQ(e->tryForceFullPosition(point({1000 + c.distance, 1000}, 90, 0)), c.snaps) << c.distance;
        EXPECT_EQ(e->getPos().x, c.snaps ? 1000 + c.distance : 1000.0f);
        EXPECT_EQ(e->getMoveDir(), c.snaps ? 90.0f : 0.0f);
    }
    // Outside the bounds: refused however far.
    CityEntity* e = entity({1000, 1000});
    // The point is 1001 pixels away, far enough to jump, but x -1 lies outside the scene.
    EXPECT_FALSE(e->tryForceFullPosition(point({-1, 1000}, 0, 0)));
}

TEST_F(Movement, WalksAPathAtSpeed200WhateverTheFrames) {
    const std::vector<std::vector<float>> steps{{1.0f / 30}, {0.01f, 0.05f, 0.033f, 0.002f, 0.1f}};
    for (const auto& dts : steps) {
        CityEntity* e = entity({1000, 1000});
        std::deque<CityKeyPoint> path{point({1200, 1000}, 0, 1), point({1200, 1100}, 90, 0)};
        e->addNewTargetPoints(point({1000, 1000}, 0, 1), path);
        float walked = 0;
        int frames = framesToStand(*e, dts);
        // Adds up the same sequence of frame times that framesToStand used, to turn the frame
        // count into seconds.
        for (int f = 0; f < frames; ++f) walked += dts[static_cast<std::size_t>(f) % dts.size()];
        ASSERT_GT(frames, 0);
        // 300 pixels take 1.5 s; the stop counts within 10 pixels and the turn point within 5.
        EXPECT_GT(walked, 1.4f);
        EXPECT_LT(walked, 1.5f + 0.25f);
        EXPECT_NEAR(e->getPos().x, 1200.0f, 1.0f);  // the turn point counts within 5 pixels
        EXPECT_GT(1100.0f - e->getPos().y, 0.0f);
        EXPECT_LT(1100.0f - e->getPos().y, 10.0f);
        EXPECT_EQ(e->getAnimation(0), CityEntity::kAnimStand);
    }
}

TEST_F(Movement, CatchUpEndsOnItsPoint) {
    for (const auto& dts : std::vector<std::vector<float>>{{1.0f / 30}, {0.07f, 0.013f, 0.2f, 0.031f}}) {
        CityEntity* e = entity({1000, 1000});
        // 30 pixels behind a stop facing +x: a timed line ahead, then back to the point.
        e->addNewTargetPoints(point({1030, 1000}, 0, 0), {point({1030, 1000}, 0, 0)});
        ASSERT_EQ(e->targets().size(), 2u);
        // This is a copy, so stepping it by hand below leaves the entity's own path untouched.
        CityKeyPoint timed = e->targets().front();
        EXPECT_EQ(timed.moveType, 1);
        // The gap of 30 is added once more beyond the stop point: 1030 + 30 = 1060. Those 60
        // pixels at the catch-up speed of 220 take about 0.273 s.
        EXPECT_NEAR(timed.pos.x, 1060.0f, 0.01f);
        EXPECT_NEAR(timed.totalTime, 60.0f / 220.0f, 1e-4f);
        // Stepped on its own, the line ends exactly on its point when its time runs out.
        for (std::size_t f = 0; timed.remainTime > 0.0f && f < 100; ++f) {
            float dx = 0, dy = 0;
            // The call also lowers the point's remaining time and cuts the last step to fit. With
            // the uneven frames, 0.083 s are used after two steps and about 0.190 s remain, so the
            // third step of 0.2 s is shortened and ends on the point.
            e->getMoveDeltaXY(timed, dts[f % dts.size()], dx, dy);
            e->move(dx, dy);
        }
        EXPECT_EQ(timed.remainTime, 0.0f);
        EXPECT_NEAR(e->getPos().x, 1060.0f, 1e-3f);
        EXPECT_NEAR(e->getPos().y, 1000.0f, 1e-3f);
    }
    // Walked as a path: ahead past the stop point, then back to it, standing.
    CityEntity* e = entity({1000, 1000});
    e->addNewTargetPoints(point({1030, 1000}, 0, 0), {point({1030, 1000}, 0, 0)});
    float maxX = 0;
    for (int f = 0; f < 90; ++f) {
        e->update(1.0f / 30);
        maxX = std::max(maxX, e->getPos().x);
    }
    EXPECT_GT(maxX, 1045.0f);
    EXPECT_EQ(e->getStatus(), MoveStatus_Stand);
    // The end is measured against the stop point and its radius of 10, not against the timed
    // point.
    EXPECT_LT(std::fabs(e->getPos().x - 1030.0f), 10.0f);
}

TEST_F(Movement, NoCatchUpWithinFivePixels) {
    CityEntity* e = entity({1000, 1000});
    // The gap is 4 pixels, so the entity heads straight for the next point with no timed segment
    // in between.
    e->addNewTargetPoints(point({1004, 1000}, 0, 1), {point({1100, 1000}, 0, 0)});
    ASSERT_EQ(e->targets().size(), 1u);
    EXPECT_EQ(e->targets().front().moveType, 0);
}

TEST_F(Movement, FacingSnapsOrTurns) {
    CityEntity* e = entity({1000, 1000});
    e->setFaceAndMoveDir(10);
    e->setMoveDir(350);
    e->faceDir_update(1.0f / 30);
    // One step goes from 10 to 350 completely and shows no angle in between.
    EXPECT_EQ(e->faceDir(), 350.0f);

    e->setFaceAndMoveDir(0);
    e->setMoveDir(30);
    e->setStatus(MoveStatus_Stand);
    e->update(1.0f / 30);  // two facing steps in one frame
    // Two steps of 12 degrees make 24. The next frame has 6 degrees left, less than one step, and
    // must end on 30 without passing it.
    EXPECT_NEAR(e->faceDir(), 24.0f, 1e-4f);
    e->update(1.0f / 30);
    EXPECT_EQ(e->faceDir(), 30.0f);
}

TEST_F(Movement, WalksOnPastTheLastPointToTheBound) {
    CityEntity* e = entity({5000, 1000});
    // The only point is one to walk through, so passing it does not end the movement. In 2 s the
    // entity could cover 400 pixels from 5000, and the scene bound stops it at 5120 while its
    // status remains moving.
    e->addNewTargetPoints(point({5000, 1000}, 0, 1), {point({5050, 1000}, 0, 1)});
    for (int f = 0; f < 60; ++f) e->update(1.0f / 30);
    EXPECT_EQ(e->getStatus(), MoveStatus_Move);
    EXPECT_EQ(e->getPos().x, 5120.0f);
    EXPECT_EQ(e->getPos().y, 1000.0f);
    EXPECT_EQ(e->getAnimation(1), CityEntity::kAnimMove);
}

TEST_F(Movement, PointsFarOffTheMapNeverMakeTheStepOverflow) {
    const struct {
        const char* name;
        CityVec2 first;
        CityVec2 next;
    } cases[] = {{"far next point", {1000, 1000}, {3e38f, -3e38f}},
                 {"far first point", {3e38f, 3e38f}, {1100, 1000}},
                 {"far on both axes", {-3e38f, 1000}, {1000, 3e38f}}};
    for (const auto& c : cases) {
        CityEntity* e = entity({1000, 1000});
        e->addNewTargetPoints(point(c.first, 45, 1), {point(c.next, 90, 1)});
        for (int f = 0; f < 40; ++f) e->update(f % 2 ? 0.1f : 1.0f / 30);
        const CityVec2 p = e->getPos();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
        EXPECT_TRUE(p.x >= 0 && p.x <= 5120 && p.y >= 0 && p.y <= 5120) << c.name;
    }
}

struct ViewLog : CityViewDelegate {
    std::vector<int> played;
    void playAction(int id) override { played.push_back(id); }
};

TEST_F(Movement, OneActionWaitsAndPlaysOnceAFrame) {
    CityEntity* e = entity({1000, 1000});
    ViewLog view;
    e->setView(&view);
    e->addNewAction({1, {}, 0});
    // The newer action replaces the waiting one, so 1 is not played, and the second frame finds
    // nothing left to play.
    e->addNewAction({3, {}, 0});
    e->update(1.0f / 30);
    e->update(1.0f / 30);
    EXPECT_EQ(view.played, std::vector<int>{3});
    // The view is a local of this test while the entity lives on in the fixture, so the entity
    // must let go of it here.
    e->deInit();
    EXPECT_EQ(e->getView(), nullptr);
}

TEST_F(Movement, PlayerLooksFromTheHeroRecord) {
    CityPlayer p;
    p.init("u1", zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(100), {10, 10}, 200);
    EXPECT_EQ(p.getUserId(), "u1");
    EXPECT_EQ(p.getBodyScale(), 120.0f);
    EXPECT_EQ(p.getAnimDirCount(), 5);
    EXPECT_TRUE(p.getHasShade());
    EXPECT_EQ(p.getShadeOffset(), 40);
    EXPECT_EQ(p.getShadeSize(), 90);
    EXPECT_EQ(p.getBodyPath(1), "Hero/h1/h1_b.ExportJson");
    EXPECT_EQ(p.getBodyPath(2), "Hero/h1/h1.ExportJson");
    EXPECT_EQ(p.getWeaponPath(1), "Weapon/w2.c3b");
    EXPECT_EQ(p.resData().viewBodyType, CityViewBody_2D);
    p.deInit();
    EXPECT_EQ(p.getUserId(), "");
    EXPECT_FALSE(p.isAlive());

    config::resource::HeroResourceConfig model;
    // The kind of body follows from the resource: this path makes it 3D, while the hero record's
    // ExportJson path gave 2D.
    model.BodyPath = "Hero/h2/h2.c3t";
    p.ResetRes(&model);
    EXPECT_EQ(p.resData().viewBodyType, CityViewBody_3D);
    // The player keeps a pointer to the record and no copy, so the record has to outlive its use.
    EXPECT_EQ(p.getBodyResConfig(), &model);

    citytest::AssertCounter asserts;
    p.ResetRes(nullptr);
    EXPECT_EQ(asserts.count("ResetRes"), 1);
}

}  // namespace
