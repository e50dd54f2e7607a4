/*
 * Checks the mist's geometry and animation, and the two views that drive it from a logic object.
 * The DarkMist tests set rectangles directly and read back the frame index, the quads and the draw
 * records. The view test puts a double behind ViewMist and ViewMoveEdge, changes its fields
 * between frames and looks at the rectangles the mists received. Sources give a rectangle by its
 * centre, while the mists hold it by its lower corner.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "battle/view/DarkMist.h"
#include "battle/view/ViewMist.h"
#include "config/hero/EntityRecords.h"

using namespace viewtest;

namespace {

// Stands in for the logic object with plain fields, so a test can change one between two frames
// and see whether the view picks it up. The view is given its address, so it has to stay alive
// while frames run.
struct MistDouble : MistSource {
    CentredRect area, out, inner;
    const config::hero::MistConfig* row = nullptr;
    bool innerAnim = false, outAnim = false;
    CentredRect getArea() const override { return area; }
    CentredRect getOutRect() const override { return out; }
    CentredRect getInnerRect() const override { return inner; }
    const config::hero::MistConfig* getConfig() const override { return row; }
    bool IsInnerAnimate() const override { return innerAnim; }
    bool IsOutAnimate() const override { return outAnim; }
};

struct EdgeDouble : MoveEdgeSource {
    CentredRect area, inner;
    const config::hero::MoveEdgeConfig* row = nullptr;
    CentredRect getArea() const override { return area; }
    CentredRect getInnerRect() const override { return inner; }
    const config::hero::MoveEdgeConfig* getConfig() const override { return row; }
    bool IsInnerAnimate() const override { return true; }
};

void expectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

}  // namespace

class MistTest : public ViewTest {
protected:
    // The id is 900 plus the frame count, so rows of different counts can live side by side in one
    // test, while two of the same count would share an id. The corner pattern is fixed; a test
    // varies just the edge.
    config::hero::MistConfig* mistRow(int frames, const std::string& edge = "Media/edge_%d.png") {
        auto* r = battletest::addRow<config::hero::MistConfig>(900 + frames);
        r->FramePatterns = {edge, "Media/corner_%d.png"};
        r->FrameCount = frames;
        return r;
    }
};

TEST_F(MistTest, RectanglesAndFrameIndex) {
    DarkMist* m = DarkMist::create();
    m->Init(80, mistRow(20));
    EXPECT_EQ(m->getMistColor().a, 80);
    m->SetInnerRect(engine::Rect(100, 100, 200, 200));
    // The frame band lies across the border, 32 to either side. Inwards that is 100 + 32 = 132 and
    // 200 - 64 = 136; outwards 100 - 32 = 68 and 200 + 64 = 264.
    expectRect(m->getFrameInnerRect(), 132, 132, 136, 136);
    expectRect(m->getFrameOuterRect(), 68, 68, 264, 264);
    m->SetOuterRect(engine::Rect(0, 0, 1000, 1000));
    world->addChild(m);
    std::vector<int> seen;
    for (int i = 0; i < 42; ++i) {
        frame();
        seen.push_back(m->getFrameIndex());
    }
    std::vector<int> want;
    // The index moves on every second frame, starting with the first: frames 1 and 2 give 1,
    // frames 3 and 4 give 2. Frames 39 and 40 wrap to 0, and 41 and 42 give 1, so 42 frames go
    // just past the wrap.
    for (int i = 1; i <= 42; ++i) want.push_back(((i + 1) / 2) % 20);
    EXPECT_EQ(seen, want);
    m->SetAnimate(false);
    frame();
    EXPECT_EQ(m->getFrameIndex(), want.back());
    // Two commands a draw: the body with the bands, and the corners.
    auto draws = engine::Director::getInstance().getRenderer().getDrawRecords();
    // Details are cut to start at "quads", and the checks below also drop the texture name, which
    // leaves the command's name and its number of quads.
    std::vector<std::string> details;
    for (auto& r : draws)
        if (r.name.rfind("DarkMist", 0) == 0) details.push_back(r.name + " " + r.detail.substr(r.detail.find("quads")));
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].substr(0, details[0].find(" Media")), "DarkMist.edge quads=8");
    EXPECT_EQ(details[1].substr(0, details[1].find(" Media")), "DarkMist.corner quads=4");
}

TEST_F(MistTest, BandTextureRepeatsEveryFrameWidth) {
    DarkMist* m = DarkMist::create();
    m->Init(220, mistRow(3));
    // A left band 640 long over a frame 128 wide: u from 0 to 5.
    m->SetInnerRect(engine::Rect(0, -32, 200, 704));
    m->drawFrameEdge(0.f);
    const DarkMist::Quad& left = m->getEdgeQuads()[0];
    EXPECT_FLOAT_EQ(left.tl.u, 0.f);
    EXPECT_FLOAT_EQ(left.bl.u, 5.f);
    // v runs across the band, 1 on the outer side and 0 towards the safe region, while u runs
    // along it.
    EXPECT_FLOAT_EQ(left.tl.v, 1.f);
    EXPECT_FLOAT_EQ(left.tr.v, 0.f);
    m->drawOutside();
    EXPECT_FLOAT_EQ(m->getOutsideQuads()[0].tl.u, 1.f);
    m->drawFrameCorner();
    const DarkMist::Quad& bl = m->getCornerQuads()[0];
    EXPECT_FLOAT_EQ(bl.br.u, 1.f);  // the safe region's corner takes (1, 0)
    EXPECT_FLOAT_EQ(bl.br.v, 0.f);
    EXPECT_FLOAT_EQ(bl.tl.v, 1.f);
}

TEST_F(MistTest, OddRowsAreBoundedAndDrawNothingWithoutAFirstFrame) {
    DarkMist* many = DarkMist::create();
    many->Init(80, mistRow(21));
    // A row of 20 frames plays in full in the first test and one of 21 is cut, so the limit lies
    // between them.
    EXPECT_EQ(many->getFrameCount(), DarkMist::kMaxFrames);
    EXPECT_TRUE(logged("21 frames asked"));

    DarkMist* none = DarkMist::create();
    none->Init(80, mistRow(0));
    DarkMist* unloaded = DarkMist::create();
    unloaded->Init(80, mistRow(2, "Media/nothing_%d.png"));
    // Two ways to have no first frame: the row asks for none, or its files do not load. Both mists
    // get real rectangles, so the empty record list comes from the frames and not from a lack of
    // geometry.
    for (auto* m : {none, unloaded}) {
        m->SetOuterRect(engine::Rect(0, 0, 500, 500));
        m->SetInnerRect(engine::Rect(100, 100, 200, 200));
        world->addChild(m);
    }
    frame();
    EXPECT_TRUE(records("QuadCommand").empty());

    // A frame of no width: the band's u stays at the offset.
    DarkMist* flat = DarkMist::create();
    flat->Init(80, mistRow(1, "Media/zero_%d.png"));
    flat->SetInnerRect(engine::Rect(0, 0, 300, 300));
    // Dividing the band's length by a width of 0 would put an infinite u into the quad. The offset
    // of 0.25 tells the kept offset from a plain 0.
    flat->drawFrameEdge(0.25f);
    EXPECT_FLOAT_EQ(flat->getEdgeQuads()[0].bl.u, 0.25f);
}

TEST_F(MistTest, MistViewFollowsItsAreaAndMovingBorderItsWholeWidth) {
    MistDouble logic;
    logic.row = mistRow(3);
    auto* view = ViewMist::create();
    view->createWithLogicObject(&logic);
    world->addChild(view);
    frame();
    // No area yet: no mist body.
    expectRect(view->getOuterMist()->getOuterRect(), 0, 0, 0, 0);
    logic.area = {500, 500, 1000, 800};
    logic.inner = {500, 500, 400, 400};
    logic.out = {500, 500, 600, 600};
    logic.outAnim = true;
    frame();
    // Centre to corner: 500 - 1000 / 2 = 0 and 500 - 800 / 2 = 100. The inner mist covers the same
    // area, but its frame follows the inner rectangle: 500 - 200 - 32 = 268 and 400 + 64 = 464.
    expectRect(view->getOuterMist()->getOuterRect(), 0, 100, 1000, 800);
    expectRect(view->getInnerMist()->getOuterRect(), 0, 100, 1000, 800);
    expectRect(view->getInnerMist()->getFrameOuterRect(), 268, 268, 464, 464);
    EXPECT_TRUE(view->getOuterMist()->isAnimate());
    EXPECT_FALSE(view->getInnerMist()->isAnimate());
    // A move of the same width is drawn at the new place.
    logic.area.cx = 700;
    frame();
    expectRect(view->getOuterMist()->getOuterRect(), 200, 100, 1000, 800);
    logic.area.height = 600;
    frame();
    // A change of height alone counts too: y becomes 500 - 600 / 2 = 200.
    expectRect(view->getInnerMist()->getOuterRect(), 200, 200, 1000, 600);

    auto* edgeRow = battletest::addRow<config::hero::MoveEdgeConfig>(950);
    edgeRow->FramePatterns = {"Media/edge_%d.png", "Media/corner_%d.png"};
    edgeRow->FrameCount = 3;
    EdgeDouble edge;
    edge.row = edgeRow;
    edge.area = {500, 500, 1000.4f, 1000};
    edge.inner = {500, 500, 300, 300};
    auto* border = ViewMoveEdge::create();
    border->createWithLogicObject(&edge);
    world->addChild(border);
    // No frame has run since the creation, so createWithLogicObject() itself must set the first
    // rectangle.
    expectRect(border->getEdgeMist()->getOuterRect(), 500 - 500.2f, 0, 1000.4f, 1000);
    // The border compares widths as whole numbers. 1000.4 and 1000.9 are both 1000, so the old
    // rectangle stays; 1200 differs and is taken over.
    edge.area.width = 1000.9f;
    frame();
    EXPECT_FLOAT_EQ(border->getEdgeMist()->getOuterRect().size.width, 1000.4f);
    edge.area.width = 1200.f;
    frame();
    EXPECT_FLOAT_EQ(border->getEdgeMist()->getOuterRect().size.width, 1200.f);
    EXPECT_EQ(border->getLastWidth(), 1200);
}
