// The battle-royale screen over a live battle world: the skill icons of the hero as it chose
// them in the battle, and the own mastery icon from the per-hero records, a skin card's hero
// found through the enhance store.

#include "ResultRecordFixture.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/Hero.h"
#include "battle/model/RandNum.h"
#include "battle/ui/BattleResult_PUBG.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/SkillRecords.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "tests/battle/WorldFixture.h"
#include "tests/support/RecordCopy.h"

namespace resulttest {
namespace {

// The enhance store's hero of each skin card type, with the types it was asked for.
struct SkinNeighbours : RecordNeighbours {
    std::map<int, int> heroOfType;
    std::vector<int> asked;
    int enhanceHeroId(int enhanceType) override {
        asked.push_back(enhanceType);
        auto it = heroOfType.find(enhanceType);
        return it != heroOfType.end() ? it->second : 0;
    }
};

class ResultLiveHero : public RecordScreenTest {
protected:
    static constexpr int kRandomSkills = 900;
    static constexpr int kEnhanceSkill = 7100;
    static constexpr int kSkills[] = {7101, 7102, 7103};

    void SetUp() override {
        RecordScreenTest::SetUp();
        ui::neighbours::BattleResults::swap(&skins);
        RandNum::Instance().Initialize(12345, false);
        battletest::registerContent();
        ASSERT_TRUE(CBattleSceneManager::Instance()->InitBattleScene(nullptr, 1, false));
        BattleManager::InitData d;
        d.mapInfo = &map;
        bm = BattleManager::create(d);
        ASSERT_NE(bm, nullptr);
        bm->init();
        // Three offered skills and the enhance skill, each with its picture.
        const std::string picture = std::string(TRESK_FIXTURES) + "/battle_view/Media/corner_1.png";
        auto frame = [&](const std::string& name) {
            engine::SpriteFrameCache::getInstance().addSpriteFrame(
                engine::SpriteFrame::create(picture, engine::Rect(0, 0, 8, 8)), name);
        };
        for (const char* f : {"unknow_skill.png", "unknow_item.png", "m1.png", "m2.png"}) frame(f);
        for (int id : {kEnhanceSkill, kSkills[0], kSkills[1], kSkills[2]}) {
            auto* s = addRow<config::skill::HeroSkillConfig>(id);
            s->Icon = "skill" + std::to_string(id) + ".png";
            s->Description = "does " + std::to_string(id);
            frame(s->Icon);
        }
        for (int i = 0; i < 3; ++i)
            addRow<config::hero::EntityRandomSkillPlans>(910 + i * 10000)->Skill =
                zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(kSkills[i]);
        auto* random = addRow<config::hero::EntityRandomSkill>(kRandomSkills);
        random->FirstPlan = zeph::xconf::TableConfigs::get<config::hero::EntityRandomSkillPlans>(910);
        random->PlanCount = 3;
    }
    void TearDown() override {
        RoleInfoManager::s_Instance.m_selfSeasonKDA.clear();
        if (bm != nullptr) bm->deInit();
        BattleManager::destroyInstance();
        BattleManager::hooks() = BattleWorldHooks{};
        CustomTimer::s_Instance.Clear();
        Hero::hooks() = HeroHooks{};
        RecordScreenTest::TearDown();
    }
    // The own player (seat 0) on a hero of the world.
    Hero* ownHero() {
        Entity::DataForInit e;
        e.configId = battletest::kHeroEntity;
        e.position = b2Vec2(500.f, 500.f);
        e.level = 1;
        e.camp = 1;
        auto* hero = dynamic_cast<Hero*>(bm->createEntity(e));
        EXPECT_NE(hero, nullptr);
        if (hero == nullptr) return nullptr;
        PlayInfo::DataForInit d;
        d.common.seatIndex = 0;
        d.common.key = hero->getKey();
        d.common.camp = 1;
        d.common.accountId = "me";
        d.common.nickName = "P0";
        PlayerInfoManager::Instance().addPlayer(d);
        PlayerInfoManager::Instance().getPlayInfoByKey(hero->getKey())->teamRank = 2;
        return hero;
    }
    BattleResult_PUBG* openPubg(int key) {
        auto* s = openOnSeat<BattleResult_PUBG>("BattleResult", 0, PlayerInfoManager::Instance().findIndexByKey(key), 2);
        EXPECT_NE(s, nullptr);
        EXPECT_TRUE(built());
        return s;
    }
    engine::Node* ownCell(BattleResult_PUBG* s) {
        return s->getDataPanel()->getChildByPath("Root/Page/PlayerData/Cell_1");
    }
    static std::string icon(engine::Node* cell, const std::string& path) {
        auto* image = dynamic_cast<engine::ui::ImageView*>(cell->getChildByPath(path + "/Icon"));
        return image != nullptr ? image->getTextureFile() : "<none>";
    }
    // A hero card in the own per-hero records with its mastery points of the season.
    static void heroRecord(int hero, int points) {
        auto* card = addRow<config::skill::EnhanceConfig>(hero);
        card->CardClass = 2;
        card->ListState = 1;
        pto::logic::KDA k;
        k.set_maplevel(2);
        k.set_proficiency(static_cast<uint32_t>(points));
        RoleInfoManager::s_Instance.m_selfSeasonKDA[hero].push_back(k);
    }
    static void masteryRows() {
        int level = 1;
        for (auto [points, picture] : {std::pair{0, "m1.png"}, {100, "m2.png"}, {300, "m3.png"}}) {
            auto* r = addRow<config::hero::HeroProficiencyConfig>(level * 10000 + 284);
            r->Level = level++;
            r->PointsNeeded = points;
            r->Icon = picture;
        }
    }
    static pto::common::SSyncGameOverInfo masteryChange(int heroOrSkin) {
        auto m = summary({});
        m.set_maplevel(3);
        auto* c = m.mutable_changeproficiency();
        c->set_heroorskinid(static_cast<uint32_t>(heroOrSkin));
        c->set_beforeproficiency(10);
        c->set_afterproficiency(14);
        return m;
    }

    SMapInfo map;
    BattleManager* bm = nullptr;
    SkinNeighbours skins;
};

TEST_F(ResultLiveHero, SkillIconsAreThoseTheHeroChoseInTheBattle) {
    Hero* hero = ownHero();
    ASSERT_NE(hero, nullptr);
    // Offered the three skills, the hero took the third, then the first.
    const std::vector<int> offered(std::begin(kSkills), std::end(kSkills));
    const std::vector<int> picks{2, 0};
    hero->getSkillRandom().InitWithInfo(kRandomSkills, 2, &offered, &picks, 0, kEnhanceSkill);
    BattleResult_PUBG* s = openPubg(hero->getKey());
    engine::Node* cell = ownCell(s);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(icon(cell, "Skill/Cell_0"), "skill7100.png");
    EXPECT_EQ(textAt(cell, "Skill/Cell_0/Tips"), "does 7100");
    EXPECT_EQ(icon(cell, "Skill/Cell_1"), "skill7103.png");
    EXPECT_EQ(textAt(cell, "Skill/Cell_1/Tips"), "does 7103");
    EXPECT_EQ(icon(cell, "Skill/Cell_2"), "skill7101.png");
    // Cells past the choices show the unknown skill without a text.
    for (const char* rest : {"Skill/Cell_3", "Skill/Cell_4"}) {
        EXPECT_EQ(icon(cell, rest), "unknow_skill.png") << rest;
        EXPECT_EQ(textAt(cell, std::string(rest) + "/Tips"), "") << rest;
    }
}

TEST_F(ResultLiveHero, WithoutAnEnhanceSkillItsCellShowsTheUnknownSkill) {
    Hero* hero = ownHero();
    ASSERT_NE(hero, nullptr);
    const std::vector<int> offered{kSkills[1]};
    const std::vector<int> picks{0};
    hero->getSkillRandom().InitWithInfo(kRandomSkills, 1, &offered, &picks, 0, 0);
    engine::Node* cell = ownCell(openPubg(hero->getKey()));
    EXPECT_EQ(icon(cell, "Skill/Cell_0"), "unknow_skill.png");
    EXPECT_EQ(icon(cell, "Skill/Cell_1"), "skill7102.png");
    EXPECT_EQ(icon(cell, "Skill/Cell_2"), "unknow_skill.png");
}

TEST_F(ResultLiveHero, TheMasteryIconFollowsTheOwnRecordOfTheHero) {
    constexpr int kHero = 30001;
    masteryRows();
    struct Case {
        const char* what;
        int points;  // -1: no record of the hero
        std::string picture;
    } cases[] = {
        {"no record", -1, "<layout>"},
        {"level 1", 50, "m1.png"},
        {"level 2", 150, "m2.png"},
    };
    Hero* hero = ownHero();
    ASSERT_NE(hero, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoleInfoManager::s_Instance.m_selfSeasonKDA.clear();
        forgetSummary();
        if (c.points >= 0) heroRecord(kHero, c.points);
        BattleResult_PUBG* s = openPubg(hero->getKey());
        engine::Node* panel = ownCell(s)->getChildByName("Mastery_Panel");
        auto* image = dynamic_cast<engine::ui::ImageView*>(panel->getChildByName("Mastery_Icon"));
        ASSERT_NE(image, nullptr);
        const std::string layout = image->getTextureFile();
        deliver(s, masteryChange(kHero));
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(textAt(panel, "Mastery_plus"), "+4");
        EXPECT_EQ(image->getTextureFile(), c.points < 0 ? layout : c.picture);
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(ResultLiveHero, ASkinCardsMasteryIsThatOfItsHeroFromTheEnhanceStore) {
    constexpr int kHero = 30002, kSkin = 40002, kSkinType = 77;
    masteryRows();
    heroRecord(kHero, 150);
    auto* skin = addRow<config::skill::EnhanceConfig>(kSkin);
    skin->CardClass = 3;
    skin->CardType = kSkinType;
    Hero* hero = ownHero();
    ASSERT_NE(hero, nullptr);

    BattleResult_PUBG* s = openPubg(hero->getKey());
    engine::Node* panel = ownCell(s)->getChildByName("Mastery_Panel");
    auto* image = dynamic_cast<engine::ui::ImageView*>(panel->getChildByName("Mastery_Icon"));
    const std::string layout = image->getTextureFile();
    deliver(s, masteryChange(kSkin));  // the store knows no hero of the type
    EXPECT_EQ(skins.asked, std::vector<int>{kSkinType});
    EXPECT_EQ(image->getTextureFile(), layout);

    skins.heroOfType[kSkinType] = kHero;
    deliver(s, masteryChange(kSkin));
    EXPECT_EQ(skins.asked, (std::vector<int>{kSkinType, kSkinType}));
    EXPECT_EQ(image->getTextureFile(), "m2.png");

    deliver(s, masteryChange(kHero));  // a hero card is its own hero: the store is not asked
    EXPECT_EQ(skins.asked.size(), 2u);
}

// The time lived is the battle's fighting time: none while the battle is still in its ready
// time, never a negative one.
TEST_F(ResultLiveHero, TheTimeLivedIsNeverNegativeWhileTheBattleIsInItsReadyTime) {
    Hero* hero = ownHero();
    ASSERT_NE(hero, nullptr);
    bm->SetReadyForBattleTime(10);
    EXPECT_EQ(BattleResult_PUBG::fightingSeconds(), 0);
    BattleResult_PUBG* s = openPubg(hero->getKey());
    auto* lived = dynamic_cast<engine::ui::Text*>(s->getLayout()->getChildByPath("Root/Node_LT/Record/Lived/Num"));
    ASSERT_NE(lived, nullptr);
    EXPECT_EQ(lived->getString(), "00:00");
}

// The own hero leaves the world in the frame that opened the screen, and the battle's clock goes
// on: the screen, and a copy opened after, draw the skills as the hero chose them and the time
// lived as the team went out.
TEST_F(ResultLiveHero, AHeroThatLeftAndALaterClockDrawAsTheTeamWentOut) {
    Hero* hero = ownHero();
    ASSERT_NE(hero, nullptr);
    const int key = hero->getKey();
    const std::vector<int> offered(std::begin(kSkills), std::end(kSkills));
    const std::vector<int> picks{1};
    hero->getSkillRandom().InitWithInfo(kRandomSkills, 1, &offered, &picks, 0, kEnhanceSkill);
    for (int i = 0; i < 90; ++i) bm->updateSingleFrame();
    const int lived = BattleResult_PUBG::fightingSeconds();
    ASSERT_GT(lived, 0);
    BattleResult_PUBG* s = openPubg(key);
    // As the leave does: the record out of the register, then the hero out of the world.
    PlayerInfoManager::Instance().removePlayerByKey(key);
    bm->destroyEntity(key);
    for (int i = 0; i < 90; ++i) bm->updateSingleFrame();
    ASSERT_GT(BattleResult_PUBG::fightingSeconds(), lived);
    deliver(s, masteryChange(7));
    engine::Node* cell = ownCell(s);
    EXPECT_EQ(icon(cell, "Skill/Cell_0"), "skill7100.png");
    EXPECT_EQ(icon(cell, "Skill/Cell_1"), "skill7102.png");
    EXPECT_EQ(textAt(s->getLayout(), "Root/Node_LT/Record/Lived/Num"), BattleResult_PUBG::minutesAndSeconds(lived));
    tresk::testsupport::expectCopyDrawsAsWindow(s, h.runningScene());
}

}  // namespace
}  // namespace resulttest
