/*
 * Builds the table rows by hand and lets the stores take hero and card records from encoded
 * messages, so a test starts from known levels, cards and materials. SetUp makes the rows before
 * it starts the managers and delivers the two messages, and it installs the send recorder last, so
 * sends made during setup stay out of sent. A test then calls open() and reads the window by node
 * paths, which go through hud() and look the window up afresh. TearDown restores the earlier sink
 * first, because the recorder captures the fixture, and then releases h ahead of the managers.
 */
#pragma once

// The hero window on the lobby's bench with the app's answers: four heroes of 26 upgrade
// levels (their cards ordered 30, 10, 20 and one without a card row), three skins of the first
// listed hero, the stores filled from the hero list and enhance sync messages through their
// bytes, recorded sends, and the window opened by the lobby's hero button.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "logic/logic.pb.h"
#include "testkit/AppWays.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/LogicMessages.h"
#include "tests/support/UiTexts.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/hero/HeroUpgradeHUD.h"

namespace herotest {

using configrows::row;

// Heroes by id; their cards' order numbers 30, 10, 20, and none for the fourth.
inline constexpr int kHeroA = 10280, kHeroB = 20280, kHeroC = 30280, kHeroD = 40280;
inline constexpr int kCardA = 9010170, kCardB = 9020170, kCardC = 9030170;
// The listed order: B, C, A, D. B has three skins: its own card and two skin cards.
inline constexpr int kSkin1 = 10281, kSkin2 = 20281, kSkin3 = 30281;
inline constexpr int kSkinCard2 = 9040170, kSkinCard3 = 9050170;
inline constexpr int kMaterial = 7010110;
// SetUp moves hero B's own card onto this type as well, so its three skin cards share one type.
// Cards A and C keep the types 102 and 104 that come from the hero's index.
inline constexpr int kSkinType = 112;

// Kept as encoded bytes because the sink sees a MessageLite of no known type; sentOf parses them
// back once the test names the type.
struct SentMessage {
    int id;
    std::string bytes;
};

class HeroTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // Four of the ids get a bare text and the others a "#1" slot to be filled: 3004 reads
        // "T3004", while 100258 with 40% reads "T100258 40%".
        for (int id : {233, 234, 1553, 3004, 40301, 40302, 40303, 40304, 40305, 40306, 40307, 40308, 100257, 100258})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id) + (id == 233 || id == 234 || id == 1553 || id == 3004 ? "" : " #1"));
        tresk::testsupport::addUiText(470, "rate #1");
        tresk::testsupport::addUiText(5068, "#1 #2 #3");
        tresk::testsupport::addUiText(15033, "#1/#2");
        app::installLinks();
        HeroUpgradeHUD::clearLookupTablesForTesting();
        auto* material = row<config::item::BaseItemConfig>(kMaterial);
        material->Icon = "material.png";
        int hIndex = 0;
        for (auto [hero, card, order] : {std::tuple{kHeroA, kCardA, 30}, std::tuple{kHeroB, kCardB, 10},
                                         std::tuple{kHeroC, kCardC, 20}, std::tuple{kHeroD, 0, 0}}) {
            auto* h = row<config::hero::HeroSelectConfig>(hero);
            h->Enabled = true;
            h->Name = "hero" + std::to_string(hero);
            if (card != 0) h->Enhance = makeCard(card, 102 + hIndex, order, "about " + std::to_string(hero));
            for (int i = 0; i < 26; ++i) {
                // Row ids give a hero 100000 ids and a step 100 of them: hero B (index 1) at step
                // 2 gets 200000 + 200 + 19 = 200219. Step 25 adds 2519, so the heroes' rows cannot
                // meet.
                auto* l = row<config::skill::EnhanceLevelConfig>(100000 * (hIndex + 1) + i * 100 + 19);
                l->Name = "step " + std::to_string(i);
                l->Text1 = "done_" + std::to_string(i) + ".png";
                l->Text2 = "ahead_" + std::to_string(i) + ".png";
                l->Text3 = "skill_" + std::to_string(i) + ".png";
                l->Text4 = "desc " + std::to_string(i);
                l->Material = std::make_unique<config::skill::EnhanceLevelConfig::UpgardeMaterial>();
                l->Material->Item = material;
                // The cost grows with the entry. An attempt from level 0 pays for entry 1, which
                // needs 2 materials.
                l->Material->Count = i + 1;
                auto v = std::make_unique<config::hero::HeroUpgradeLevelValue>();
                v->Level = l;
                v->Value1 = i * 4;
                v->Value2 = i * 2;
                v->Value3 = 1000 + 10 * i;
                // The position in this list is the hero's total level, so 26 entries cover levels
                // 0 to 25 and there is no entry for a step to 26.
                h->UpgradeLevels.push_back(std::move(v));
            }
            ++hIndex;
        }
        // B's skins: its own card first, then two skin cards of one type.
        const auto* heroB = zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(kHeroB);
        // Table rows are handed out as const, so the cast changes the shared row in place.
        const_cast<config::skill::EnhanceConfig*>(heroB->Enhance)->CardType = kSkinType;
        skin(kSkin1, heroB->Enhance);
        skin(kSkin2, makeCard(kSkinCard2, kSkinType, 40, "skin2"));
        skin(kSkin3, makeCard(kSkinCard3, kSkinType, 50, "skin3"));

        RoleInfoManager::s_Instance.m_selfInfo.level = 10;
        ItemManager::s_pItemManager.m_items[kMaterial] = std::make_unique<Item>(kMaterial, 5);
        HeroUpgradeDataManager::s_Instance.init();
        // The manager is replaced before sync() delivers, so card records from an earlier test
        // cannot remain.
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance();
        // Card A is the one at level 0, which makes its hero unusable for an upgrade. Skin card 3
        // is the one with a chosen site, 0; the others carry -1.
        sync({{kCardB, 1, -1}, {kCardC, 1, -1}, {kCardA, 0, -1}, {kSkinCard2, 1, -1}, {kSkinCard3, 1, 0}});
        pto::logic::SHeroUpgradeList list;
        // The totals put C on the last entry (25), A one step before it (24) and B at the start
        // (0).
        for (auto [hero, lv, total] : {std::tuple{kHeroA, 3, 24}, std::tuple{kHeroB, 3, 0}, std::tuple{kHeroC, 0, 25},
                                       std::tuple{kHeroD, 6, 5}}) {
            auto* info = list.add_herolist();
            info->set_id(static_cast<uint32_t>(hero));
            info->set_lv(static_cast<uint32_t>(lv));
            info->set_safevalue(40);
            info->set_totallv(static_cast<uint32_t>(total));
        }
        tresk::testsupport::deliverEncoded(list);
        recordSends();
    }
    // h goes before the managers, so nothing it owns can call into them once they are destroyed.
    void TearDown() override {
        data::LogicLink::setSendSink(previousSink);
        h.reset();
        CEnhanceMgr::destroyInstance();
        HeroUpgradeDataManager::s_Instance.unregisterHandlers();
        HeroUpgradeDataManager::s_Instance.heroes.clear();
        HeroUpgradeHUD::clearLookupTablesForTesting();
        ItemManager::s_pItemManager.m_items.clear();
        app::uninstallLinks();
        LobbyTest::TearDown();
    }

    config::skill::EnhanceConfig* makeCard(int id, int type, int order, const std::string& about) {
        auto* c = row<config::skill::EnhanceConfig>(id);
        c->CardType = type;
        c->CardClass = 1;
        c->SortOrder = order;
        c->ListState = 1;
        c->Description = about;
        // The card's single level row takes the card's id plus 19 and points back at the card, so
        // either can be reached from the other.
        auto* level = row<config::skill::EnhanceLevelConfig>(id + 19);
        level->Card = c;
        c->Levels.push_back(level);
        return c;
    }
    // Reads hero B's row back from the tables, so that row must exist before the first skin is
    // made.
    static void skin(int id, const config::skill::EnhanceConfig* card) {
        auto* s = row<config::hero::HeroSkinConfig>(id);
        s->Name = "skin" + std::to_string(id);
        s->Hero = zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(kHeroB);
        s->Enhance = card;
        s->Icon = "skin.png";
        s->ModelFile = "Models/hero" + std::to_string(id) + ".c3b";
        s->ModelScale = 1;
    }
    struct CardState {
        int id;
        int level;
        int site;
    };
    // Every card is sent as unlocked and owned, whatever its level; the level and the chosen site
    // are what a caller can vary.
    static void sync(std::initializer_list<CardState> cards) {
        pto::logic::SSyncEnhanceInfo m;
        for (const CardState& c : cards) {
            auto* e = m.add_enhanceinfos();
            e->set_uid(static_cast<uint32_t>(c.id));
            e->set_level(static_cast<uint32_t>(c.level));
            e->set_curlevelpourtimes(0);
            e->set_unlocked(true);
            e->set_isowned(true);
            e->set_choosedsite(c.site);
        }
        tresk::testsupport::deliverEncoded(m);
    }
    // Keeps the sink it replaces for TearDown. Calling it a second time would store the recorder
    // itself as the previous sink.
    void recordSends() {
        previousSink = data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
            sent.push_back({id, m.SerializePartialAsString()});
        });
    }
    // From here on sends are refused (no connection, no sink).
    void refuseSends() { data::LogicLink::setSendSink(nullptr); }
    // Returns the recorded messages of one type in send order and leaves sent as it is, so a test
    // that counts per case clears sent itself. The partial calls accept messages whose required
    // fields are unset.
    template <class T>
    std::vector<T> sentOf() {
        std::vector<T> out;
        for (const auto& s : sent)
            if (s.id == data::LogicLink::idOf<T>()) {
                T m;
                m.ParsePartialFromString(s.bytes);
                out.push_back(m);
            }
        return out;
    }

    // The lobby's hero button, and the window it opened.
    HeroUpgradeHUD* open() {
        // Null comes back when the lobby cannot be entered or the press opened no window, so
        // callers assert on the result.
        MainScene* s = enter();
        if (s == nullptr) return nullptr;
        press(at("Root/BtnBar_1/Btn_2"));
        h->step();
        return hud();
    }
    // Searches by name on every call instead of holding a pointer, so a closed window reads as
    // null and a reopened one is found.
    HeroUpgradeHUD* hud() {
        MainScene* s = lobby();
        return s != nullptr ? dynamic_cast<HeroUpgradeHUD*>(s->getChildByName(HeroUpgradeHUD::kClassName)) : nullptr;
    }
    engine::Node* node(const std::string& path) { return hud() != nullptr ? nodes::child(hud()->getRoot(), path) : nullptr; }
    std::string textAt(const std::string& path) { return nodes::getText(node(path)); }
    bool shownAt(const std::string& path) { return nodes::shown(node(path)); }
    // Needs an open window; at() throws for an index outside the list.
    int heroAt(size_t index) { return hud()->getHeroList().at(index)->heroId; }
    SEnhanceInfoWithConfig* record(int id) { return CEnhanceMgr::Instance()->FindEnhanceInfoByID(id); }

    std::vector<SentMessage> sent;
    data::LogicLink::SendSink previousSink;
};

}  // namespace herotest
