// Equipment cells and the equipment detail panel on real nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/equip/EquiDataMgr.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "equip/equip.pb.h"
#include "platform/PlatformShell.h"
#include "tests/data/StoreTables.h"
#include "tests/ui/store/StoreViewFixture.h"
#include "ui/store/EquipViews.h"
#include "testkit/AppWays.h"

namespace {

using engine::Node;
using engine::ui::Text;
using storetest::settingRow;
using storetest::str;
using storetest::textRow;

// An equipment kind: quality, maximum level, base properties "@ type min max add name", growth
// exponent and its awake skill row.
std::string equipRow(int id, int quality, const std::string& icon, const std::vector<std::string>& props,
                     int growth = 100000, int awakeSkills = 0) {
    // A list column starts with its count, and each entry follows after an "@". One property gives
    // "1 @ 7 10 100 5 3 Atk".
    std::string list = std::to_string(props.size());
    for (const auto& p : props) list += " @ " + p;
    // The columns are positional, so a field left out or added here shifts all those after it. The
    // fixed 30 is the maximum level that the detail panel prints, and growth is scaled by 100000,
    // so 200000 means an exponent of 2.
    return std::to_string(id) + " " + str("Sword" + std::to_string(id)) + " " + str("Sharp") + " 1 1 0 30 " +
           std::to_string(quality) + " " + str(icon) + " - - 0 0 0 x 0 0 " + list + " " + std::to_string(growth) +
           " 0 0 - - 0 " + std::to_string(awakeSkills) + " \n";
}
// The row id is built from the awake level: level 2 gives 30465. The bonus is scaled by 100000 as
// well, so 20000 adds 20 percent.
std::string awakeRow(int level, int bonus) {
    return std::to_string(level * 10000 + 10465) + " 0 0 0 0 0 0 0 x 0 0 " + std::to_string(bonus) + " \n";
}
std::string skillRow(int id, const std::string& description) {
    return std::to_string(id) + " - - - - " + str(description) + " - x 0 0 0 0 0 \n";
}

// The shell's texts are the text table's, as the application's shell answers them.
struct TextShell : platform::PlatformShell {
    // The table returns null for an unknown id, and a std::string must not be built from a null
    // pointer, so that case becomes an empty text.
    std::string getTextByID(int id) override {
        const char* t = TextConfigLoader::s_pInstance.getTextByID(id);
        return t != nullptr ? t : "";
    }
};

// The cell layout holds just the children that the filler looks for, under the exact names it
// uses, so "Enahnce" has to keep its spelling. "Particle", "FileNode" and "FileNode_1" are
// placeholders whose odd positions and scale let a test see that the effects made in their place
// took them over. "Super" has frames for 3, 4 and 5 only.
constexpr const char* kCell = R"({"root":{"kind":"Widget","name":"Cell","size":[100,100],"children":[
  {"kind":"ImageView","name":"Type"},{"kind":"Text","name":"Num"},
  {"kind":"Node","name":"Quality","children":[{"kind":"ImageView","name":"1"},{"kind":"ImageView","name":"2"},
    {"kind":"ImageView","name":"3"},{"kind":"ImageView","name":"4"},{"kind":"ImageView","name":"5"},
    {"kind":"ImageView","name":"6"},{"kind":"ImageView","name":"7"}]},
  {"kind":"Node","name":"Super","children":[{"kind":"ImageView","name":"3"},{"kind":"ImageView","name":"4"},
    {"kind":"ImageView","name":"5"},{"kind":"Node","name":"Particle","position":[30,40],"scale":2}]},
  {"kind":"Text","name":"Level","visible":false,"children":[{"kind":"Node","name":"Enahnce","children":[
    {"kind":"Node","name":"FileNode","position":[11,12]},{"kind":"Node","name":"FileNode_1","position":[13,14]},
    {"kind":"Text","name":"Num"}]}]},
  {"kind":"ImageView","name":"Equip"},{"kind":"ImageView","name":"Grade"},{"kind":"ImageView","name":"Icon"},
  {"kind":"Button","name":"Btn_Hot","size":[100,100],"touchEnabled":true}]}})";

// The cells start hidden, so a visible one proves that the filler reached it, and one beyond the
// data stays hidden unless something shows it.
std::string attrCell(int i) {
    return R"({"kind":"Widget","name":"Cell_)" + std::to_string(i) +
           R"(","visible":false,"children":[{"kind":"Text","name":"Tag"},{"kind":"Text","name":"Num"},
      {"kind":"Text","name":"Add"},{"kind":"ImageView","name":"Icon"}]})";
}
std::string panelJson() {
    // Every cell is put in with a leading comma because it follows the "Level" object in the same
    // JSON array. The panel has room for three attributes and six affixes.
    std::string attrs, affixes;
    for (int i = 1; i <= 3; ++i) attrs += "," + attrCell(i);
    for (int i = 1; i <= 6; ++i) affixes += "," + attrCell(i);
    // The item cell is reused inside the panel by cutting its object out of kCell: substr(8, size
    // - 9) drops the 8 characters of {"root": at the front and the one closing brace at the end.
    // If the start of kCell changes, these two numbers must change with it.
    return std::string(R"({"root":{"kind":"Widget","name":"Panel","children":[{"kind":"Node","name":"Details","children":[
      {"kind":"Node","name":"Tltle","children":[{"kind":"Text","name":"Name"},{"kind":"Text","name":"Info"},)") +
           std::string(kCell).substr(8, std::string(kCell).size() - 9) + R"(]},
      {"kind":"Node","name":"Attribute","children":[{"kind":"Node","name":"Level","children":[
        {"kind":"Text","name":"Num"},{"kind":"Text","name":"Next"}]})" +
           attrs + R"(]},
      {"kind":"Node","name":"Enhance","children":[{"kind":"Node","name":"Level","children":[
        {"kind":"Text","name":"Num"},{"kind":"Text","name":"Next"}]})" +
           affixes + R"(]},
      {"kind":"Node","name":"Skill","children":[{"kind":"Node","name":"Info","children":[
        {"kind":"Text","name":"Tag"},{"kind":"Text","name":"Title"}]}]},
      {"kind":"Node","name":"NoSkills"}]}]}})";
}

// Fixture with a small set of config tables, a text shell and the equipment store, on which cells
// and detail panels are filled. The constructor writes the tables, loads them, then installs the
// shell and starts the store. Tests build an equipment message with piece(), pass it to a filler
// and read the nodes back with the small helpers below.
class EquipViews : public storeviewtest::StoreViewTest {
protected:
    EquipViews() {
        // Kind 1 has quality 3, linear growth and a flat 5 on top of its property. Kind 2 has
        // quality 4, exponent 2 and skill row 40. Kind 3 has quality 5, no icon, three properties
        // and skill row 41.
        root.table("config.equip.EquipBaseConfig",
                   equipRow(1, 3, "sword_1.png", {"7 10 100 5 3 Atk"}) + equipRow(2, 4, "sword_2.png", {"7 10 100 0 3 Atk"}, 200000, 40) +
                       equipRow(3, 5, "", {"7 10 100 0 3 Atk", "8 0 50 0 3 Def", "9 1 1 0 3 Hit"}, 100000, 41));
        // Maps property types 7, 8 and 9 to their names. Type 55, used in the affix test, is left
        // out on purpose to have one that cannot be found.
        root.table("config.equip.EquipPropertyConfig", "10 7 3 Atk 0 x 1 \n11 8 3 Def 0 x 1 \n12 9 3 Hit 0 x 1 \n");
        // Gives the range of an affix per type: up to 40 for type 7 and up to 9 for type 8. The
        // icon for a maximum roll is checked against it.
        root.table("config.equip.EquipGenAffixConfig", "20 - 0 2 @ 7 0 40 0 0 @ 8 0 9 0 0 \n");
        // Awake levels 0 to 6 exist, so 6 is the top: the panel prints "/6" and has no next bonus
        // to show there.
        root.table("config.equip.EquipAwakeLevelUpConfig",
                   awakeRow(0, 0) + awakeRow(1, 10000) + awakeRow(2, 20000) + awakeRow(3, 30000) + awakeRow(4, 40000) +
                       awakeRow(5, 50000) + awakeRow(6, 60000));
        // Skills by awake level: none at 0 and 1, skill A from 2, B from 4.
        root.table("config.equip.EquipAwakeSkillConfig", "40 6 0 0 100020 100020 200020 200020 \n41 2 0 300020 \n");
        // A skill row lists its count and then one skill per awake level, starting at level 0.
        // Skill 300020 from row 41 gets no row here, which is what the unknown skill case needs.
        root.table("config.skill.HeroSkillConfig", skillRow(100020, "Skill A") + skillRow(200020, "Skill B"));
        // The first two settings are the awake levels above which the first and the second
        // highlight show, and the third is the level cap. " 5 levels" still has to be read as 5,
        // in spite of the space in front and the word behind.
        root.table("config.common.SvrGameConfig", settingRow(12120240, "3") + settingRow(12090240, " 5 levels") +
                                                      settingRow(12060240, "10"));
        root.table("config.common.TipsModule", textRow(1207, "Lv.#1") + textRow(15033, "#1/#2") +
                                                   textRow(120041, "unlock at #1") + textRow(120042, "next at #1") +
                                                   textRow(470, "#1%"));
        // Loading reads what has been written so far, so it must follow every table above. A test
        // that rewrites a table has to call it again.
        EXPECT_TRUE(InitConfigData::init());
        storeviewtest::addFrames(root, "Sheet/equip", {"sword_1.png", "sword_2.png"});
        platform::installShell(&shell);
        store().init();
    }
    ~EquipViews() override {
        // The shell is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is gone.
        platform::installShell(nullptr);
        // The store is a singleton too. Destroying it makes the next test start with a new one on
        // its own tables.
        EquiDataMgr::destroyInstance();
    }
    static EquiDataMgr& store() { return *EquiDataMgr::Instance(); }
    Node* cell() {
        // Each call makes a new cell in its initial state. A test that wants to see leftovers
        // keeps using one cell, and one that wants a clean start calls this again.
        Node* c = engine::LayoutLoader::createNodeFromString(kCell, "cell");
        holder->addChild(c);
        return c;
    }
    Node* panel() {
        Node* p = engine::LayoutLoader::createNodeFromString(panelJson(), "panel");
        // The panel text is spliced together from several pieces, and a mistake in the splicing
        // would show up here first.
        EXPECT_NE(p, nullptr);
        holder->addChild(p);
        return p;
    }
    // A negative level or awake level leaves that field unset in the message instead of turning
    // into a huge unsigned number.
    static pto::equip::EquipmentInfo piece(uint32_t cfg, int level, int awake) {
        pto::equip::EquipmentInfo p;
        // The id is larger than 32 bits can hold, so a filler that narrowed it on the way to a tag
        // or a node name would be caught.
        p.set_equipid(900000000123ull);
        p.set_equipconfigid(cfg);
        if (level >= 0) p.set_level(static_cast<uint32_t>(level));
        if (awake >= 0) p.set_awakelevel(static_cast<uint32_t>(awake));
        return p;
    }
    static std::string str(Node* n, const std::string& path) {
        auto* t = dynamic_cast<Text*>(n->getChildByPath(path));
        return t == nullptr ? "<none>" : t->getString();
    }
    // A missing node counts as not shown, so a false result alone does not prove that the node
    // exists.
    static bool shown(Node* n, const std::string& path) {
        Node* c = n->getChildByPath(path);
        return c != nullptr && c->isVisible();
    }
    // Joins the one-character names of the visible children, which picks out the numbered frames
    // and passes over "Particle" and "StarParticle". Two visible frames would give "34", so
    // comparing with "4" also proves that the others are hidden.
    static std::string frames(Node* holder) {
        std::string out;
        for (Node* c : holder->getChildren())
            if (c->isVisible() && c->getName().size() == 1) out += c->getName();
        return out;
    }
    static int count(Node* parent, const std::string& name) {
        int n = 0;
        for (Node* c : parent->getChildren()) n += c->getName() == name;
        return n;
    }
    // Exactly one running action counts as "on". A highlight whose timeline was started twice
    // reads "stopped" and fails just like one that does not run.
    static std::string playing(Node* effect) {
        if (effect == nullptr || !effect->isVisible()) return "-";
        return effect->getNumberOfRunningActions() == 1 ? "on" : "stopped";
    }

    TextShell shell;
};

TEST_F(EquipViews, HighlightsShowAboveTheirSettingsAndAreMadeOnce) {
    Node* c = cell();
    Node* holderOfEffects = c->getChildByPath("Level/Enahnce");
    // The settings are 3 and 5, and both limits are exclusive: 3 shows nothing, 4 and 5 show the
    // first highlight, and 6 shows both. The final 2 comes after both were on and checks that they
    // are hidden again.
    struct Case {
        int awake;
        const char* first;
        const char* second;
    } cases[] = {{0, "-", "-"}, {3, "-", "-"}, {4, "on", "-"}, {5, "on", "-"}, {6, "on", "on"}, {2, "-", "-"}};
    for (const Case& k : cases) {
        const auto p = piece(1, 5, k.awake);
        tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), c, &p, nullptr, false); });
        EXPECT_EQ(playing(holderOfEffects->getChildByName("AnimationNode")), k.first) << k.awake;
        EXPECT_EQ(playing(holderOfEffects->getChildByName("AnimationNode1")), k.second) << k.awake;
        // This holds from the first case on, at awake level 0. Both highlights are therefore made
        // on the first fill even while hidden, and later fills reuse them.
        EXPECT_EQ(count(holderOfEffects, "AnimationNode"), 1);
        EXPECT_EQ(count(holderOfEffects, "AnimationNode1"), 1);
        EXPECT_FALSE(shown(c, "Level/Enahnce/FileNode"));
        EXPECT_FALSE(shown(c, "Level/Enahnce/FileNode_1"));
        EXPECT_EQ(shown(c, "Level/Enahnce/Num"), k.awake != 0);
        if (k.awake != 0) {
            EXPECT_EQ(str(c, "Level/Enahnce/Num"), "+" + std::to_string(k.awake));
        }
    }
    Node* first = holderOfEffects->getChildByName("AnimationNode");
    EXPECT_EQ(first->getPosition().x, 11.f);
    EXPECT_EQ(first->getLocalZOrder(), 0);

    // A playing highlight keeps looping its timeline over many frames.
    const auto p = piece(1, 5, 6);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), c, &p, nullptr, false); });
    // 200 steps of a thirtieth of a second are more than six seconds of play. The action manager
    // is driven directly, since no main loop runs here.
    for (int i = 0; i < 200; ++i) engine::Director::getInstance().getActionManager().update(1.f / 30);
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u);
}

TEST_F(EquipViews, QualityFramesStarsAndTheOtherChildren) {
    Node* c = cell();
    std::vector<std::string> clicked;
    const auto low = piece(1, 7, 0);
    // The callback is never triggered in this test, and clicked stays empty to the end. Passing it
    // matters only because a cell with a callback shows its click area.
    tresk::testsupport::asOpeningOf("the test's window", [&] {
        storeview::setEquipNodeView(
            store(), c, &low, [&](engine::Ref* s) { clicked.push_back(static_cast<Node*>(s)->getStringTag()); },
            true);
    });
    // "Super" does have a child named "3", yet none of its frames show: quality 3 does not count
    // as high.
    EXPECT_EQ(frames(c->getChildByName("Quality")), "3");
    EXPECT_EQ(frames(c->getChildByName("Super")), "");
    // The stars are made only when a piece first needs them, so a cell that has shown nothing but
    // low quality has none.
    EXPECT_EQ(c->getChildByPath("Super/StarParticle"), nullptr);
    EXPECT_FALSE(shown(c, "Type"));
    EXPECT_FALSE(shown(c, "Num"));
    EXPECT_FALSE(shown(c, "Grade"));
    EXPECT_TRUE(shown(c, "Level"));
    EXPECT_EQ(str(c, "Level"), "Lv.7");
    EXPECT_FALSE(shown(c, "Equip"));  // no position: not worn
    EXPECT_TRUE(shown(c, "Icon"));
    EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(c->getChildByName("Icon"))->getTextureFile(), "sword_1.png");
    auto* hot = dynamic_cast<engine::ui::Widget*>(c->getChildByName("Btn_Hot"));
    EXPECT_TRUE(hot->isVisible());
    EXPECT_EQ(hot->getStringTag(), "900000000123");

    // Quality 4: the high frame and stars, made once with the placeholder's scale and place.
    auto high = piece(2, 7, 0);
    // Any other piece in this test has no position type, which is why the worn mark was hidden
    // above. Setting one makes it appear.
    high.set_positiontype(2);
    tresk::testsupport::asOpeningOf("the test's window", [&] { for (int i = 0; i < 2; ++i) storeview::setEquipNodeView(store(), c, &high, nullptr, true); });
    EXPECT_EQ(frames(c->getChildByName("Quality")), "4");
    EXPECT_EQ(frames(c->getChildByName("Super")), "4");
    EXPECT_EQ(count(c->getChildByName("Super"), "StarParticle"), 1);
    auto* stars = dynamic_cast<engine::ParticleSystem*>(c->getChildByPath("Super/StarParticle"));
    ASSERT_NE(stars, nullptr);
    EXPECT_TRUE(stars->isVisible());
    EXPECT_EQ(stars->getPositionType(), engine::ParticleSystem::PositionType::Relative);
    // Scale 2 and height 40 are those of the "Particle" placeholder in the cell layout. The
    // placeholder itself must then be hidden.
    EXPECT_EQ(stars->getScaleX(), 2.f);
    EXPECT_EQ(stars->getPosition().y, 40.f);
    EXPECT_FALSE(shown(c, "Super/Particle"));
    EXPECT_TRUE(shown(c, "Equip"));
    EXPECT_FALSE(hot->isVisible());  // no click: no click area
    EXPECT_TRUE(clicked.empty());

    // Back to quality 3 hides the kept stars; quality 5 has no frame child in "Super" but shows stars.
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), c, &low, nullptr, false); });
    // The pointer stays usable because the stars are hidden and kept, not removed. The same object
    // is seen again for quality 5 below.
    EXPECT_FALSE(stars->isVisible());
    const auto top = piece(3, 1, 0);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), c, &top, nullptr, false); });
    // The cell layout has a child "5" under "Super", and it is the only frame left visible there.
    EXPECT_EQ(frames(c->getChildByName("Super")), "5");
    EXPECT_TRUE(stars->isVisible());
    EXPECT_FALSE(shown(c, "Icon"));  // no icon in the row

    // Nothing for a null piece, a null cell or a piece without its row.
    const auto unknown = piece(99, 1, 9);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), c, &unknown, nullptr, true); });
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), c, nullptr, nullptr, true); });
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), nullptr, &top, nullptr, true); });
    // The cell still shows the quality 5 piece, so the calls above returned before changing or
    // clearing anything.
    EXPECT_EQ(frames(c->getChildByName("Quality")), "5");
}

TEST_F(EquipViews, MissingChildrenAndBadSettingsAreSkipped) {
    // A layout without "Quality", "Grade" or the second placeholder fills the rest and logs each.
    std::vector<std::string> logs;
    // The sink is global and its lambda refers to a local vector, so the previous one must be put
    // back before this test ends. That happens right after the fill under test.
    auto previous = engine::setLogSink([&](const std::string& l) { logs.push_back(l); });
    Node* c = cell();
    c->removeChildByName("Quality", true);
    c->removeChildByName("Grade", true);
    c->getChildByPath("Level/Enahnce")->removeChildByName("FileNode_1", true);
    // Awake level 9 is above both limits, so the second highlight would be due. Its absence below
    // comes from the missing placeholder and not from the level.
    const auto p = piece(2, 3, 9);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), c, &p, nullptr, false); });
    engine::setLogSink(previous);
    // Searches for a part of a line, so the wording of the message may change. The quotes around
    // the names keep longer names that contain them from matching.
    auto logged = [&](const std::string& what) {
        for (const auto& l : logs)
            if (l.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("\"Quality\""));
    EXPECT_TRUE(logged("\"Grade\""));
    EXPECT_TRUE(logged("FileNode_1"));
    EXPECT_EQ(frames(c->getChildByName("Super")), "4");
    EXPECT_EQ(str(c, "Level"), "Lv.3");
    // Without a placeholder there is no position to take over, and no highlight is made.
    EXPECT_EQ(c->getChildByPath("Level/Enahnce/AnimationNode1"), nullptr);

    // Setting texts that hold no number count as missing rows: no highlight, no exception.
    root.table("config.common.SvrGameConfig", settingRow(12120240, "many") + settingRow(12090240, "") +
                                                  settingRow(12060240, "99999999999"));
    // The three texts just written have no digits, nothing at all, and a number beyond the 32-bit
    // limit of 2147483647. Loading again makes them take effect, while the other tables stay as
    // the constructor wrote them.
    ASSERT_TRUE(InitConfigData::init());
    // A new cell is needed here, because the first one has lost children and already carries a
    // highlight from the good settings.
    Node* d = cell();
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::setEquipNodeView(store(), d, &p, nullptr, false); });
    EXPECT_FALSE(shown(d, "Level/Enahnce/AnimationNode"));
    EXPECT_FALSE(shown(d, "Level/Enahnce/AnimationNode1"));
    Node* panelNode = panel();
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), panelNode, &p); });
    EXPECT_FALSE(shown(panelNode, "Details/Attribute/Level/Next"));
    // Kind 2 runs from 10 to 100 with no flat addition, so the top of its curve is 100.0 although
    // the piece is only level 3.
    EXPECT_EQ(str(panelNode, "Details/Attribute/Cell_1/Num"), "100.0");  // no cap: the value at the top
}

TEST_F(EquipViews, DetailPanelAttributesAndTheCap) {
    Node* p = panel();
    // Level 4 of cap 10, growth 1: v(x) = 10 + 90 * x / 9 + 5.
    auto lv4 = piece(1, 4, 0);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &lv4); });
    EXPECT_EQ(p->getName(), "900000000123");
    EXPECT_EQ(str(p, "Details/Tltle/Name"), "Sword1");
    EXPECT_EQ(str(p, "Details/Tltle/Info"), "Sharp");
    // The item cell inside the panel is filled as well, with the same frames as a cell on its own
    // but without a click area.
    EXPECT_EQ(frames(p->getChildByPath("Details/Tltle/Cell/Quality")), "3");
    EXPECT_FALSE(shown(p, "Details/Tltle/Cell/Btn_Hot"));
    // The 30 is the maximum level from the equipment row, not the cap of 10 from the settings. The
    // cap decides only the growth curve and whether a next value is shown.
    EXPECT_EQ(str(p, "Details/Attribute/Level/Num"), "4/30");
    EXPECT_TRUE(shown(p, "Details/Attribute/Level/Next"));
    EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Tag"), "Atk");
    // Level 1 is the start of the curve, so level 4 is three steps up: 10 + 90 * 3 / 9 + 5 = 45.
    // "Add" holds the full value of the next level, 10 + 90 * 4 / 9 + 5 = 55, and not the
    // difference.
    EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Num"), "45.0");
    EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Add"), "55.0");
    EXPECT_TRUE(shown(p, "Details/Attribute/Cell_1/Add"));
    EXPECT_TRUE(shown(p, "Details/Attribute/Cell_1"));
    EXPECT_FALSE(shown(p, "Details/Attribute/Cell_2"));  // beyond the properties: unchanged

    // At the cap neither "Add" nor "Next" shows.
    auto top = piece(1, 10, 0);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &top); });
    EXPECT_FALSE(shown(p, "Details/Attribute/Level/Next"));
    EXPECT_FALSE(shown(p, "Details/Attribute/Cell_1/Add"));
    // Nine of nine steps give 10 + 90 + 5 = 105, the full range plus the flat addition.
    EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Num"), "105.0");

    // Level 0 shows the curve's start, not a wrapped level; the growth exponent 2 squares the step.
    auto zero = piece(2, 0, 0);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &zero); });
    // Levels are unsigned in the message, so taking 1 from level 0 without a check would wrap to a
    // huge number and push the value far off the curve.
    EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Num"), "10.0");
    // The next level is 1, which is also the start of the curve, so both texts are equal here.
    EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Add"), "10.0");
    auto lv4sq = piece(2, 4, 0);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &lv4sq); });
    EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Num"), "20.0");  // 10 + 90 * (3/9)^2

    // A cap of 1 shows the value at the cap instead of dividing by zero.
    root.table("config.common.SvrGameConfig", settingRow(12060240, "1"));
    // The table now holds the cap alone. With a cap of 1 the number of steps, cap minus one, is
    // zero.
    ASSERT_TRUE(InitConfigData::init());
    // Covers a level below, at and above the cap. All three give 105.0, and only level 0 still has
    // a next value to show.
    for (int level : {0, 1, 2}) {
        auto q = piece(1, level, 0);
        tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &q); });
        EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Num"), "105.0") << level;
        EXPECT_EQ(shown(p, "Details/Attribute/Cell_1/Add"), level < 1) << level;
        if (level < 1) {
            EXPECT_EQ(str(p, "Details/Attribute/Cell_1/Add"), "105.0");
        }
    }
    // A null panel and a null piece must simply be ignored. Nothing is asserted, so the check is
    // that both calls return.
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), nullptr, &top); });
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, nullptr); });
}

TEST_F(EquipViews, DetailPanelAffixesShowSixWithTheirAwakeBonus) {
    Node* p = panel();
    auto q = piece(3, 2, 2);  // awake rows 2 (bonus 20 %) and 3 (30 %)
    // The five generated affixes are type 7 at 40, type 8 at 10 and three more of type 7 at 10.
    // They take cells 1 to 5.
    for (int i = 0; i < 5; ++i) {
        auto* a = q.add_genaffixlist();
        a->set_affixprotype(i == 1 ? 8 : 7);
        a->set_affixvalue(i == 0 ? 40 : 10);
    }
    // Three more make eight affixes for six cells. The one of unknown type 55 falls on cell 6, and
    // the last two find no cell left.
    for (int i = 0; i < 3; ++i) {
        auto* a = q.add_upgradeaffixdlist();
        a->set_affixprotype(i == 0 ? 55 : 9);  // 55 has no property row
        a->set_affixvalue(5);
    }
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &q); });
    EXPECT_EQ(str(p, "Details/Enhance/Level/Num"), "2/6");
    EXPECT_TRUE(shown(p, "Details/Enhance/Level/Next"));
    EXPECT_EQ(str(p, "Details/Enhance/Cell_1/Tag"), "Atk");
    // The awake bonus is applied to the rolled value: 40 * 1.2 = 48 now and 40 * 1.3 = 52 at the
    // next awake level.
    EXPECT_EQ(str(p, "Details/Enhance/Cell_1/Num"), "48.0");
    EXPECT_EQ(str(p, "Details/Enhance/Cell_1/Add"), "52.0");
    EXPECT_TRUE(shown(p, "Details/Enhance/Cell_1/Icon"));   // at the type's maximum 40
    EXPECT_FALSE(shown(p, "Details/Enhance/Cell_3/Icon"));  // 10 of 40
    EXPECT_EQ(str(p, "Details/Enhance/Cell_2/Tag"), "Def");
    EXPECT_FALSE(shown(p, "Details/Enhance/Cell_6"));       // type 55: left as it was
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(shown(p, "Details/Enhance/Cell_" + std::to_string(i))) << i;

    // Fewer affixes hide the rest; at the top awake level there is no "Add".
    auto few = piece(3, 2, 6);
    // This affix has a type and no value, which is enough because only visibility is checked.
    // Awake level 6 is the last one with a row, so there is nothing to preview.
    few.add_genaffixlist()->set_affixprotype(7);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &few); });
    EXPECT_TRUE(shown(p, "Details/Enhance/Cell_1"));
    EXPECT_FALSE(shown(p, "Details/Enhance/Cell_1/Add"));
    // Cells 2 to 5 are still visible from the fill before, so the filler has to hide them. Reusing
    // the panel is what makes this check count.
    for (int i = 2; i <= 6; ++i) EXPECT_FALSE(shown(p, "Details/Enhance/Cell_" + std::to_string(i))) << i;
    EXPECT_FALSE(shown(p, "Details/Enhance/Level/Next"));
}

TEST_F(EquipViews, AwakeSkillTexts) {
    Node* p = panel();
    // Row 40 holds nothing for awake levels 0 and 1, skill A for 2 and 3, and skill B for 4 and 5.
    // The title names the level at which the skill next changes, and it is hidden once no later
    // change exists.
    struct Case {
        int awake;
        bool title;
        const char* titleText;
        const char* tag;
    } cases[] = {
        {0, true, "unlock at 2", "Skill A"},  // none yet: the first skill's level
        {1, true, "unlock at 2", "Skill A"},
        {2, true, "next at 4", "Skill A"},  // the current one and when the next comes
        {3, true, "next at 4", "Skill A"},
        {4, false, nullptr, "Skill B"},  // the last one
        {9, false, nullptr, "Skill B"},  // beyond the list: nothing changes
    };
    // The order of the cases matters because they share one panel. Awake level 9 is past the six
    // entries, so its expected "Skill B" and hidden title are what the case for level 4 left
    // there.
    for (const Case& k : cases) {
        auto q = piece(2, 1, k.awake);
        tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &q); });
        EXPECT_TRUE(shown(p, "Details/Skill")) << k.awake;
        EXPECT_FALSE(shown(p, "Details/NoSkills")) << k.awake;
        EXPECT_EQ(shown(p, "Details/Skill/Info/Title"), k.title) << k.awake;
        // A null expectation means the title is hidden, and its old text is then of no interest.
        if (k.titleText != nullptr) {
            EXPECT_EQ(str(p, "Details/Skill/Info/Title"), k.titleText) << k.awake;
        }
        EXPECT_EQ(str(p, "Details/Skill/Info/Tag"), k.tag) << k.awake;
    }
    // A skill without its row leaves the tag; a kind without an awake skill row shows "NoSkills".
    auto unknownSkill = piece(3, 1, 0);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &unknownSkill); });
    // Row 41 has its first skill at awake level 1, and the title is written even though that skill
    // has no row of its own.
    EXPECT_EQ(str(p, "Details/Skill/Info/Title"), "unlock at 1");
    // "Skill B" is left over from the last case of the loop. If the loop ends on another skill,
    // this expectation changes too.
    EXPECT_EQ(str(p, "Details/Skill/Info/Tag"), "Skill B");
    auto none = piece(1, 1, 0);
    tresk::testsupport::asOpeningOf("the test's window", [&] { storeview::showEquipDetailInfo(store(), p, &none); });
    // Kind 1 refers to no awake skill row. The panel showed the skill part until now, so the two
    // parts have to swap.
    EXPECT_FALSE(shown(p, "Details/Skill"));
    EXPECT_TRUE(shown(p, "Details/NoSkills"));
}

}  // namespace
