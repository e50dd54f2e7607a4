// The tree order answers an area query with the fixtures, and in the order, of the world's own
// box query (less the bodies without user data), through steps, teleports, new and destroyed
// bodies.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "battle/model/TreeOrder.h"

namespace {

struct Collect : b2QueryCallback {
    std::vector<b2Fixture*> out;
    bool ReportFixture(b2Fixture* f) override {
        if (f->GetBody()->GetUserData().pointer != 0) out.push_back(f);
        return true;
    }
};

b2AABB box(float x0, float y0, float x1, float y1) {
    b2AABB b;
    b.lowerBound.Set(x0, y0);
    b.upperBound.Set(x1, y1);
    return b;
}

// What the world's own query and the tree order answer for one box.
std::vector<b2Fixture*> walkedAnswer(const b2World& world, const b2AABB& b) {
    Collect walked;
    world.QueryAABB(&walked, b);
    return walked.out;
}
std::vector<b2Fixture*> orderAnswer(TreeOrder& order, const b2World& world, const b2AABB& b) {
    std::vector<b2Fixture*> answered;
    order.query(world, b, [&answered](b2Fixture* f) {
        answered.push_back(f);
        return true;
    });
    return answered;
}

b2Body* circle(b2World& w, float x, float y, float r, b2BodyType type = b2_dynamicBody) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    def.userData.pointer = 1;
    b2Body* b = w.CreateBody(&def);
    b2CircleShape s;
    s.m_radius = r;
    b2FixtureDef fd;
    fd.shape = &s;
    fd.density = 1.0f;
    b->CreateFixture(&fd);
    return b;
}

class TreeOrderTest : public ::testing::Test {
protected:
    TreeOrderTest() : world(b2Vec2(0.0f, 0.0f)) {
        // Walls (without user data), a grid of small bodies and a few large ones, moving in
        // different directions.
        b2BodyDef def;
        b2Body* walls = world.CreateBody(&def);
        b2EdgeShape e;
        e.SetTwoSided(b2Vec2(-1.0f, -1.0f), b2Vec2(21.0f, -1.0f));
        walls->CreateFixture(&e, 0.0f);
        e.SetTwoSided(b2Vec2(-1.0f, -1.0f), b2Vec2(-1.0f, 21.0f));
        walls->CreateFixture(&e, 0.0f);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                b2Body* b = circle(world, 1.0f + 3.3f * i, 1.0f + 3.1f * j, 0.3f + 0.1f * ((i + j) % 4));
                b->SetLinearVelocity(b2Vec2(static_cast<float>((i * 7 + j * 3) % 5) - 2.0f,
                                            static_cast<float>((i * 5 + j) % 7) - 3.0f));
                bodies.push_back(b);
            }
        bodies.push_back(circle(world, 10.0f, 10.0f, 4.0f, b2_staticBody));
        bodies.push_back(circle(world, 15.0f, 5.0f, 2.5f, b2_kinematicBody));
    }

    // Every box of the table, answered both ways.
    void expectSameAnswers(const char* when) {
        const b2AABB boxes[] = {
            box(0.0f, 0.0f, 20.0f, 20.0f),  box(4.0f, 4.0f, 7.0f, 7.0f),
            box(9.5f, 9.5f, 10.5f, 10.5f),  box(-5.0f, -5.0f, -2.0f, -2.0f),
            box(14.0f, 0.0f, 20.0f, 30.0f), box(-100.0f, -100.0f, 100.0f, 100.0f),
            box(3.3f, 3.1f, 3.3f, 3.1f),    box(0.0f, 8.0f, 20.0f, 9.0f),
        };
        for (const b2AABB& b : boxes)
            EXPECT_EQ(orderAnswer(order, world, b), walkedAnswer(world, b))
                << when << ": box " << b.lowerBound.x << "," << b.lowerBound.y << " " << b.upperBound.x << ","
                << b.upperBound.y;
    }

    b2World world;
    std::vector<b2Body*> bodies;
    TreeOrder order;
};

TEST_F(TreeOrderTest, AnswersAsTheWorldQueryThroughChanges) {
    expectSameAnswers("at the start");
    for (int step = 0; step < 40; ++step) {
        world.Step(1.0f / 30.0f, 8, 3);
        order.changed();
        expectSameAnswers("after a step");
        if (step % 5 == 0) {
            b2Body* b = bodies[static_cast<std::size_t>(step) % bodies.size()];
            b->SetTransform(b2Vec2(20.0f - b->GetPosition().x, b->GetPosition().y + 1.0f), 0.0f);
            order.changed();
            expectSameAnswers("after a teleport");
        }
        if (step % 7 == 3) {
            world.DestroyBody(bodies.back());
            bodies.pop_back();
            order.changed();
            expectSameAnswers("after a destroyed body");
            bodies.push_back(circle(world, 0.5f * static_cast<float>(step), 7.0f, 0.6f));
            order.changed();
            expectSameAnswers("after a new body");
        }
    }
}

// Steps only looked at: the order is kept while no leaf left its box. Most bodies rest; one
// with user data, then one without, runs back and forth fast enough to be reinserted at every
// step, its boxes coming back to earlier ones; a resting body is then pushed off once.
TEST_F(TreeOrderTest, AnswersAsTheWorldQueryThroughStepsItOnlyLooksAt) {
    for (b2Body* b : bodies) b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(12.0f, 12.0f);
    b2Body* bare = world.CreateBody(&def);  // no user data
    b2CircleShape s;
    s.m_radius = 0.4f;
    bare->CreateFixture(&s, 1.0f);
    order.changed();
    expectSameAnswers("at the start");
    b2Body* runners[] = {bodies[7], bare};
    for (int step = 0; step < 90; ++step) {
        for (b2Body* b : runners) b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (step >= 10 && step < 70) {
            b2Body* b = runners[(step - 10) / 30];
            b->SetLinearVelocity(b2Vec2(step % 2 ? 9.0f : -9.0f, step % 4 < 2 ? 0.0f : 6.0f));
        }
        if (step == 80) bodies[20]->SetLinearVelocity(b2Vec2(0.0f, 12.0f));
        if (step == 81) bodies[20]->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        world.Step(1.0f / 30.0f, 8, 3);
        order.stepped(world);
        expectSameAnswers("after a step");
    }
}

// Bodies made and destroyed again, none of it noted: the proxy count and every old leaf's box
// are as they were, but the tree grew, moving its nodes, and its shape changed. A step looked
// at then must neither read the nodes where they were nor keep the old order.
TEST_F(TreeOrderTest, AnswersAsTheWorldQueryAfterTheTreeMovedItsNodes) {
    for (b2Body* b : bodies) b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    expectSameAnswers("at the start");
    std::vector<b2Body*> made;
    for (int i = 0; i < 200; ++i) made.push_back(circle(world, 0.1f * static_cast<float>(i), 15.0f, 0.2f));
    for (b2Body* b : made) world.DestroyBody(b);
    world.Step(1.0f / 30.0f, 8, 3);
    order.stepped(world);
    expectSameAnswers("after the tree grew");
}

TEST_F(TreeOrderTest, StopsWhenTheReportSaysSo) {
    const b2AABB b = box(0.0f, 0.0f, 20.0f, 20.0f);
    Collect walked;
    world.QueryAABB(&walked, b);
    ASSERT_GT(walked.out.size(), 3u);
    std::vector<b2Fixture*> answered;
    order.query(world, b, [&answered](b2Fixture* f) {
        answered.push_back(f);
        return answered.size() < 3;
    });
    EXPECT_EQ(answered, std::vector<b2Fixture*>(walked.out.begin(), walked.out.begin() + 3));
}

// A change nobody noted is found by the cross-check; one that adds or removes a proxy is
// answered right even so, by the proxy count.
TEST_F(TreeOrderTest, TheCrossCheckCountsAStaleAnswer) {
    order.setChecking(true);
    expectSameAnswers("at the start");
    EXPECT_EQ(order.mismatches(), 0u);
    bodies.push_back(circle(world, 5.0f, 5.0f, 1.0f));  // not noted
    expectSameAnswers("after a new body not noted");
    EXPECT_EQ(order.mismatches(), 0u);
    for (b2Body* b : bodies)
        b->SetTransform(b2Vec2(20.0f - b->GetPosition().x, 20.0f - b->GetPosition().y), 0.0f);
    const std::size_t before = order.checks();
    std::vector<b2Fixture*> ignored;
    order.query(world, box(0.0f, 0.0f, 6.0f, 6.0f), [&ignored](b2Fixture* f) {
        ignored.push_back(f);
        return true;
    });
    EXPECT_EQ(order.checks(), before + 1);
    EXPECT_EQ(order.mismatches(), 1u);
    order.changed();
    expectSameAnswers("after the teleports are noted");
    EXPECT_EQ(order.mismatches(), 1u);
}

// Any body, with user data or without, at a place whose box has an infinity or a NaN in a
// bound: the answers stay those of the world's walk, there and once the body is back.
TEST_F(TreeOrderTest, AnswersAsTheWalkWhileABoxIsNotFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    b2BodyDef def;
    b2Body* bare = world.CreateBody(&def);  // no user data
    b2CircleShape s;
    s.m_radius = 0.5f;
    bare->CreateFixture(&s, 0.0f);
    const b2Vec2 places[] = {{inf, 3.0f}, {3.0f, -inf}, {nan, 3.0f}, {3.0f, nan}, {-inf, 3.0f}};
    std::vector<b2Body*> moved(bodies.begin(), bodies.end());
    moved.push_back(bare);
    for (b2Body* b : moved)
        for (const b2Vec2& p : places) {
            const b2Vec2 was = b->GetPosition();
            b->SetTransform(p, 0.0f);
            order.changed();
            expectSameAnswers("with a box that is not finite");
            b->SetTransform(was, 0.0f);
            order.changed();
            expectSameAnswers("with the body back");
        }
}

// Trees of a few leaves, the root a leaf among them, through steps only looked at: one body
// runs fast enough to be reinserted (and the root to move) at every step.
TEST(TreeOrderSmallTrees, AnswersAsTheWorldQuery) {
    struct Case {
        int owned;
        bool bare;
    };
    const Case cases[] = {{0, false}, {0, true}, {1, false}, {1, true}, {2, false}, {3, true}};
    const b2AABB boxes[] = {box(-50.0f, -50.0f, 50.0f, 50.0f), box(0.5f, -1.0f, 2.5f, 1.0f),
                            box(-3.0f, -3.0f, -2.0f, -2.0f)};
    for (const Case& c : cases) {
        b2World world(b2Vec2(0.0f, 0.0f));
        TreeOrder order;
        std::vector<b2Body*> bodies;
        for (int i = 0; i < c.owned; ++i) bodies.push_back(circle(world, 1.5f * static_cast<float>(i), 0.0f, 0.4f));
        if (c.bare) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(0.0f, 1.0f);
            b2Body* b = world.CreateBody(&def);
            b2CircleShape s;
            s.m_radius = 0.5f;
            b->CreateFixture(&s, 1.0f);
            bodies.push_back(b);
        }
        if (!bodies.empty()) bodies.front()->SetLinearVelocity(b2Vec2(30.0f, 0.0f));
        for (int step = 0; step < 12; ++step) {
            if (step == 6 && !bodies.empty()) bodies.front()->SetLinearVelocity(b2Vec2(-30.0f, 5.0f));
            for (const b2AABB& b : boxes)
                EXPECT_EQ(orderAnswer(order, world, b), walkedAnswer(world, b))
                    << c.owned << " owned, bare " << c.bare << ", step " << step;
            world.Step(1.0f / 30.0f, 8, 3);
            order.stepped(world);
        }
    }
}

}  // namespace
