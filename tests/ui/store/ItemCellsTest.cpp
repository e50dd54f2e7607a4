// Item cells, compact cells and prices on real nodes.
#include <gtest/gtest.h>

#include "backpack/backpack.pb.h"
#include "data/item/ItemManager.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreTables.h"
#include "tests/ui/store/StoreViewFixture.h"
#include "ui/store/ItemCells.h"

namespace {

using engine::Node;
using engine::ui::ImageView;
using engine::ui::Text;
using storetest::str;

// Fills item cells and price buttons through the storeview functions and reads back the text,
// pictures, colours and visibility they leave on the nodes. The fixture writes item, enhance and
// head icon rows, loads them, registers the sprite frames and installs a recorder for pet details.
// Each test then builds its nodes under the holder, calls a filler and checks the result, often
// filling the same node twice to see that nothing of the earlier item stays. Owned counts live in
// the shared ItemManager, which the destructor clears.
constexpr int kPlain = 800110;     // quality 3, type icon
constexpr int kTop = 810110;       // quality 7
constexpr int kPet = 820110;       // bag 5, type 16, enhance 1001
constexpr int kHead = 20111;       // head icon of quality 2 with a back
constexpr int kTicket = 910440110;

using storeviewtest::itemRow;

// Stands in for the pet detail screen: it keeps the ids it is asked to open, in order, so a test
// can tell which id a tap passed on.
class TestPets : public data::PetDetailNeighbour {
public:
    void onClickPetDetailForDimensional(int id) override { opened.push_back(id); }
    std::vector<int> opened;
};

class ItemCells : public storeviewtest::StoreViewTest {
protected:
    ItemCells() {
        // The tables have to be written before init reads them. The two currency items, 20110 and
        // 10110, and the ticket have rows here because prices can be given by item id as well as
        // by money type.
        root.table("config.item.BaseItemConfig",
                   itemRow(kPlain, 2, 5, 3, "icon_plain.png", "type_plain.png", "Plain") +
                       itemRow(kTop, 3, 5, 7, "icon_top.png", "", "Top") +
                       itemRow(kPet, 5, 16, 4, "icon_pet.png", "", "Pet", 1001) +
                       itemRow(20110, 1, 3, 1, "icon_booty.png", "", "Booty") +
                       itemRow(10110, 1, 3, 1, "icon_coin.png", "", "Coin") +
                       itemRow(kTicket, 1, 5, 1, "icon_ticket.png", "", "Ticket"));
        root.table("config.skill.EnhanceConfig", storetest::enhanceRow(1001, 2));
        root.table("config.item.HeadIconConfig",
                   std::to_string(kHead) + " 4 Halo 19 0 2 0 0 " + str("head_3.png") + " - - " + str("back_2.png") + " - - - - - 0 o \n");
        EXPECT_TRUE(InitConfigData::init());
        storeviewtest::addFrames(root, "Sheet/items",
                                 {"icon_plain.png", "type_plain.png", "icon_top.png", "icon_pet.png", "back_2.png",
                                  "quality_3.png", "coin_1.png", "coin_2.png", "coin_5.png", "coin_6.png", "coin_7.png",
                                  "coin_22.png", "icon_booty.png"});
        // The members are built before this body runs, so pets already exists when its address is
        // handed over.
        data::Neighbour<data::PetDetailNeighbour>::swap(&pets);
    }
    // The neighbour pointer is reset while pets is still alive, since members are destroyed after
    // this body. Clearing the store keeps the counts given by own from reaching the next test.
    ~ItemCells() override {
        data::Neighbour<data::PetDetailNeighbour>::install(nullptr);
        store.clear();
    }
    // A screen's own item cell: the shipped template's children.
    Node* screenCell() {
        // The template is cloned for each call, so a test can hold several cells at once and
        // changes to one don't show in another.
        Node* root = engine::LayoutLoader::createNode("Gui/ItemCell.csb");
        Node* cell = root->getChildByName("Cell")->clone();
        holder->addChild(cell);
        return cell;
    }
    // A price as the screens lay one out: a button with the currency's picture and the amount.
    engine::ui::Button* priceNode() {
        auto* n = engine::ui::Button::create();
        n->addChild(ImageView::create(), 0, "Icon");
        n->addChild(Text::create(), 0, "Num");
        holder->addChild(n);
        return n;
    }
    static std::string icon(Node* price) {
        return static_cast<ImageView*>(price->getChildByName("Icon"))->getTextureFile();
    }
    // The size matters to setItemView, which scales the cell it makes to its target: a width of 50
    // is expected to give a scale of 0.5.
    Node* target(float width) {
        auto* t = engine::ui::Widget::create();
        t->setContentSize(engine::Size(width, width));
        holder->addChild(t);
        return t;
    }
    // Returns a dash for a hidden number, which keeps it apart from a visible "0": a count of 0
    // shows "0" in a screen's cell, while -1 hides the number.
    static std::string num(Node* cell) {
        auto* t = dynamic_cast<Text*>(cell->getChildByName("Num"));
        return !t->isVisible() ? "-" : t->getString();
    }
    // Joins the numbers of the visible quality frames, so "3" means that frame 3 alone is shown,
    // "" that none is, and "34" would reveal a frame left on from an earlier fill. The cell needs
    // all seven children, as each one is dereferenced.
    static std::string qualities(Node* cell) {
        std::string out;
        for (int q = 1; q <= 7; ++q)
            if (cell->getChildByPath("Quality/" + std::to_string(q))->isVisible()) out += std::to_string(q);
        return out;
    }
    // Sends a full press through the widget's own touch handlers, starting at a point just inside
    // its corner in world space. A failed assertion here leaves this helper but not the calling
    // test, which goes on to its own checks.
    static void tap(Node* button) {
        auto* w = dynamic_cast<engine::ui::Widget*>(button);
        engine::Touch touch;
        const auto p = w->convertToWorldSpace(engine::Vec2(5, 5));
        touch.startAt(0, p);
        ASSERT_TRUE(w->onTouchBegan(&touch, nullptr));
        tresk::testsupport::asPressOf(w, [&] { w->onTouchEnded(&touch, nullptr); });
    }
    // Sets the owned count the way the game does, by processing a backpack sync message, so the
    // price checks read it from the store's normal state.
    void own(int itemId, int count) {
        pto::backpack::SSynItem m;
        auto* i = m.add_info();
        i->set_itemid(static_cast<uint32_t>(itemId));
        i->set_itemnum(static_cast<uint32_t>(count));
        m.set_shownewitem(false);
        store.processSSynItem(m);
    }

    ItemManager& store = ItemManager::s_pItemManager;
    TestPets pets;
};

TEST_F(ItemCells, CountsAndQualitiesInBothFillers) {
    // The two fillers differ in two ways. For a count of 1, setItemNodeView shows "1" but
    // setItemView hides the number, and for quality 7 the first shows frame 7 while the second
    // shows no frame. A count of -1 hides the number in both.
    struct Case {
        int item, count;
        const char* nodeNum;
        const char* cellNum;
        const char* nodeQuality;
        const char* cellQuality;
    } cases[] = {
        {kPlain, 0, "0", "-", "3", "3"},
        {kPlain, 1, "1", "-", "3", "3"},
        {kPlain, -1, "-", "-", "3", "3"},
        {kPlain, 2, "2", "2", "3", "3"},
        {kTop, 5, "5", "5", "7", ""},
        {kHead, 1, "1", "-", "2", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " x" + std::to_string(c.count));
        Node* cell = screenCell();
        storeview::setItemNodeView(store, cell, c.item, c.count, false, false, false);
        EXPECT_EQ(num(cell), c.nodeNum);
        EXPECT_EQ(qualities(cell), c.nodeQuality);
        Node* t = target(50);
        storeview::setItemView(store, t, c.item, c.count, false);
        Node* made = t->getChildByName("ItemCell");
        // Stops before the next lines dereference a cell that wasn't made.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(num(made), c.cellNum);
        EXPECT_EQ(qualities(made), c.cellQuality);
        EXPECT_FLOAT_EQ(made->getScaleX(), 0.5f);
    }
    // The head icon's picture, back and name come from its HeadIconConfig row, as kHead has no row
    // in the base item table. The same cell is then refilled with a plain item to check the type
    // picture.
    Node* cell = screenCell();
    storeview::setItemNodeView(store, cell, kHead, 1, false, false, false);
    EXPECT_EQ(static_cast<ImageView*>(cell->getChildByName("Back"))->getTextureFile(), "back_2.png");
    EXPECT_EQ(static_cast<ImageView*>(cell->getChildByName("Icon"))->getTextureFile(), "head_3.png");
    EXPECT_EQ(static_cast<Text*>(cell->getChildByName("Name"))->getString(), "Halo");
    storeview::setItemNodeView(store, cell, kPlain, 1, false, false, false);
    EXPECT_TRUE(cell->getChildByName("Type")->isVisible());
    EXPECT_EQ(static_cast<ImageView*>(cell->getChildByName("Type"))->getTextureFile(), "type_plain.png");
    EXPECT_FALSE(cell->getChildByName("Grade")->isVisible());
}

TEST_F(ItemCells, GreyDimsIconFramesAndTypeOnly) {
    Node* cell = screenCell();
    storeview::setItemNodeView(store, cell, kPlain, 1, false, true, false);
    auto bright = [&](const std::string& path) { return dynamic_cast<engine::ui::Widget*>(cell->getChildByPath(path))->isBright(); };
    EXPECT_FALSE(bright("Icon"));
    EXPECT_FALSE(bright("Quality/3"));
    // Frame 7 is hidden for an item of quality 3, yet it is dimmed too: grey applies to the frames
    // as a group, not just to the visible one.
    EXPECT_FALSE(bright("Quality/7"));
    EXPECT_FALSE(bright("Type"));
    EXPECT_TRUE(bright("Back"));
    Node* other = screenCell();
    storeview::setItemNodeView(store, other, kPlain, 1, false, false, false);
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(other->getChildByName("Icon"))->isBright());
    // The same cell drawn again plain lights up as a new one.
    storeview::setItemNodeView(store, cell, kPlain, 1, false, false, false);
    for (const char* path : {"Icon", "Quality/3", "Quality/7", "Type"}) EXPECT_TRUE(bright(path)) << path;
}

TEST_F(ItemCells, TheHotButtonOpensDetailsOnlyWithALobby) {
    Node* cell = screenCell();
    storeview::setItemNodeView(store, cell, kPlain, 1, true, false, false);
    Node* hot = cell->getChildByName("Btn_Hot");
    EXPECT_TRUE(hot->isVisible());
    EXPECT_EQ(hot->getTag(), kPlain);
    tap(hot);
    EXPECT_EQ(details.opened, std::vector<int>{kPlain});

    // With the last argument true, the pet's button carries its enhance id, 1001, and a tap goes
    // to the pet details. With false, the same item carries its own id, 820110, like any other
    // item.
    Node* pet = screenCell();
    storeview::setItemNodeView(store, pet, kPet, 1, true, false, true);
    EXPECT_EQ(pet->getChildByName("Btn_Hot")->getTag(), 1001);
    tap(pet->getChildByName("Btn_Hot"));
    EXPECT_EQ(pets.opened, std::vector<int>{1001});
    Node* petAsItem = screenCell();
    storeview::setItemNodeView(store, petAsItem, kPet, 1, true, false, false);
    EXPECT_EQ(petAsItem->getChildByName("Btn_Hot")->getTag(), kPet);

    Node* hidden = screenCell();
    storeview::setItemNodeView(store, hidden, kPlain, 1, false, false, false);
    EXPECT_FALSE(hidden->getChildByName("Btn_Hot")->isVisible());

    scene.type = 4;  // no lobby: the button stays as the layout has it, without a listener
    Node* battle = screenCell();
    // The button is hidden first to show that the call doesn't turn it on, then shown by hand so
    // that it can be tapped. The list of opened details still holds one entry, from the first tap
    // in this test.
    battle->getChildByName("Btn_Hot")->setVisible(false);
    storeview::setItemNodeView(store, battle, kPlain, 1, true, false, false);
    EXPECT_FALSE(battle->getChildByName("Btn_Hot")->isVisible());
    battle->getChildByName("Btn_Hot")->setVisible(true);
    tap(battle->getChildByName("Btn_Hot"));
    EXPECT_EQ(details.opened.size(), 1u);
}

TEST_F(ItemCells, ASecondItemViewReplacesTheCell) {
    Node* t = target(100);
    storeview::setItemView(store, t, kPlain, 3, false);
    storeview::setItemView(store, t, kTop, 4, false);
    int cells = 0;
    // Counts by name among the direct children, because a lookup by name would return one cell
    // even if two were there.
    for (Node* c : t->getChildren()) cells += c->getName() == "ItemCell";
    EXPECT_EQ(cells, 1);
    EXPECT_EQ(static_cast<Text*>(t->getChildByPath("ItemCell/Name"))->getString(), "Top");
    storeview::setItemView(store, nullptr, kTop, 4, false);
}

TEST_F(ItemCells, MissingQualityAndNumAreLogged) {
    Node* bare = engine::Node::create();
    bare->setName("Bare");
    holder->addChild(bare);
    // The capture has to exist before the call whose messages it collects. The node has no
    // children, so both lookups fail.
    configtest::LogCapture log;
    storeview::setItemNodeView(store, bare, kPlain, 1, false, false, false);
    EXPECT_TRUE(log.contains("\"Num\"")) << log.all();
    EXPECT_TRUE(log.contains("\"Quality\"")) << log.all();
}

TEST_F(ItemCells, Prices) {
    // Reads the green channel alone: zero counts as red, and any other value as white.
    auto colour = [](Node* n) {
        const auto c = static_cast<Text*>(n->getChildByName("Num"))->getTextColor();
        return c.g == 0 ? "red" : "white";
    };
    struct Icon {
        int type;
        const char* file;
    } icons[] = {{1, "coin_2.png"}, {2, "coin_1.png"}, {3, "coin_7.png"}, {4, "coin_6.png"}, {5, ""}, {6, "coin_5.png"}, {9, ""}};
    for (const Icon& c : icons) {
        auto* n = priceNode();
        storeview::setMoneyView(store, n, static_cast<config::shop::MoneyType>(c.type), 10, false);
        EXPECT_EQ(icon(n), c.file) << c.type;
    }
    // MoneyType_1 is paid from item 20110. With 50 owned, a price of 50 is still affordable and
    // stays white, while 51 turns red. On a button that isn't bright, 51 stays white, so setBright
    // has to come before the price is drawn.
    own(20110, 50);
    struct Owned {
        int price;
        bool bright;
        const char* colour;
    } owned[] = {{50, true, "white"}, {51, true, "red"}, {51, false, "white"}};
    for (const Owned& c : owned) {
        auto* n = priceNode();
        n->setBright(c.bright);
        storeview::setMoneyView(store, n, config::shop::MoneyType_1, c.price, true);
        EXPECT_EQ(colour(n), std::string(c.colour)) << c.price << c.bright;
    }
    auto* hiddenPrice = priceNode();
    storeview::setMoneyView(store, hiddenPrice, config::shop::MoneyType_1, -1, false);
    EXPECT_FALSE(hiddenPrice->getChildByName("Num")->isVisible());

    auto* currency = priceNode();
    storeview::setItemMoneyView(store, currency, 20110, 60, true);
    EXPECT_EQ(icon(currency), "coin_2.png");
    EXPECT_STREQ(colour(currency), "red");
    auto* ticket = priceNode();
    storeview::setItemMoneyView(store, ticket, kTicket, 5, false);
    EXPECT_EQ(icon(ticket), "coin_22.png");
    EXPECT_STREQ(colour(ticket), "white");
    // The last argument turns the check against the owned count on. No ticket is owned yet, so a
    // price of 5 was white without the check and is red with it; owning exactly 5 makes it white
    // again.
    storeview::setItemMoneyView(store, ticket, kTicket, 5, true);
    EXPECT_STREQ(colour(ticket), "red");
    own(kTicket, 5);
    storeview::setItemMoneyView(store, ticket, kTicket, 5, true);
    EXPECT_STREQ(colour(ticket), "white");
    auto* other = priceNode();
    storeview::setItemMoneyView(store, other, kPlain, 5, false);
    EXPECT_EQ(icon(other), "");
    // Neither -1 nor an id without a row may break the node: the amount drawn before is still
    // readable.
    storeview::setItemMoneyView(store, other, -1, 5, false);
    storeview::setItemMoneyView(store, other, 123, 5, false);  // no row
    EXPECT_EQ(static_cast<Text*>(other->getChildByName("Num"))->getString(), "5");
}

// A price redrawn in a currency whose picture the sheets lack shows no picture, as a price drawn
// the first time does: the failed load would keep the earlier currency's coin beside the new
// price (the market's refresh button kept the diamond over a price in another currency).
TEST_F(ItemCells, APriceRedrawnInACurrencyWithoutAPictureKeepsNoneOfTheEarlierOne) {
    // MoneyType_4 uses this picture, so removing its frame makes the load fail. The constructor
    // registers the frames again for each test.
    engine::SpriteFrameCache::getInstance().removeSpriteFrameByName("coin_6.png");
    Node* fresh = priceNode();
    storeview::setMoneyView(store, fresh, config::shop::MoneyType_4, 10, false);
    // Both assertions secure the comparison below: the fresh price must have no picture, and the
    // redrawn one must first hold a coin that could be left behind.
    ASSERT_EQ(icon(fresh), "");
    Node* redrawn = priceNode();
    storeview::setMoneyView(store, redrawn, config::shop::MoneyType_1, 10, false);
    ASSERT_EQ(icon(redrawn), "coin_2.png");
    storeview::setMoneyView(store, redrawn, config::shop::MoneyType_4, 10, false);
    EXPECT_EQ(icon(redrawn), icon(fresh));
    // A picture that is there still loads over the cleared one.
    storeview::setMoneyView(store, redrawn, config::shop::MoneyType_2, 10, false);
    EXPECT_EQ(icon(redrawn), "coin_1.png");
}

TEST_F(ItemCells, CompactCells) {
    Node* n = Node::create();
    Node* item = Node::create();
    n->addChild(item, 0, "Item");
    // Here "Quality" is a single image that takes the picture of the item's quality, unlike the
    // screen cell, where it is a parent of seven frames.
    for (const char* c : {"Icon", "Quality", "Grade", "Type"}) item->addChild(ImageView::create(), 0, c);
    holder->addChild(n);
    storeview::setSimpleItemNode(store, n, kTop);
    EXPECT_TRUE(item->getChildByName("Type")->isVisible());  // bag type 3
    EXPECT_FALSE(item->getChildByName("Grade")->isVisible());
    storeview::setSimpleItemNode(store, n, kPlain);
    EXPECT_EQ(static_cast<ImageView*>(item->getChildByName("Quality"))->getTextureFile(), "quality_3.png");
    // The plain item's row does name a type picture, but its bag is 2, so the image the earlier
    // item turned on has to be hidden again.
    EXPECT_FALSE(item->getChildByName("Type")->isVisible());
    EXPECT_EQ(static_cast<ImageView*>(item->getChildByName("Icon"))->getTextureFile(), "icon_plain.png");
}

}  // namespace
