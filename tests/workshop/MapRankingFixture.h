#pragma once

// The map detail page's ranking tab and the ranking settings panel over the real workshop
// manager: ranked maps as the server's map info describes them, the ranking's parameter rows,
// the rules table and the app's own answer of the workshop screens' calls.

#include <optional>
#include <string>
#include <vector>

#include "app/Answers.h"
#include "config/common/CommonRecords.h"
#include "config/fight/FightLevelRecords.h"
#include "engine/ui/ScrollView.h"
#include "tests/workshop/MapDetailFixture.h"
#include "workshop/screens/MapRankingSettingPanel.h"

namespace workshoptest {

class RankingTest : public DetailPageTest {
protected:
    using Panel = MapRankingSettingPanel;
    static constexpr uint64_t kMap = 0x2004;
    static constexpr const char* kPage = "Root/Page/Page_3";

    void SetUp() override {
        DetailPageTest::SetUp();
        const std::pair<int, const char*> texts[] = {
            {100272, "needs level #1"}, {100276, "remove?"}, {100280, "upload first"}};
        for (const auto& [id, text] : texts) tresk::testsupport::addUiText(id, text);
        auto* name = workshoptables::addRow<workshoptables::cfg::TextTypeParamConfig>(Panel::kNameParam);
        name->Name = "Ranking name";
        name->Desc = "What the ranking is called";
        name->DefaultText = "Top players";
        name->MaxChars = 12;
        auto* wins = workshoptables::addRow<workshoptables::cfg::EnumTypeParamConfig>(Panel::kWinsParam);
        wins->Name = "Wins count";
        wins->MaxSelect = 1;
        for (const char* label : {"no", "yes"}) {
            auto c = std::make_unique<workshoptables::cfg::EnumTypeParamConfig::EnumValueConfig>();
            c->Label = label;
            wins->Choices.push_back(std::move(c));
        }
        wins->DefaultIndex = 1;
        openRow = workshoptables::addRow<workshoptables::cfg::BoolTypeParamConfig>(Panel::kOpenParam);
        openRow->Default = false;
        app::installWorkshopFeatureAnswer();
    }
    void TearDown() override {
        app::uninstallWorkshopFeatureAnswer();
        DetailPageTest::TearDown();
    }

    static me::MapRankUserInfo ranked(const std::string& id, const std::string& name, std::optional<uint32_t> rank,
                                      int32_t value) {
        me::MapRankUserInfo r;
        r.set_userid(id);
        r.set_nickname(name);
        if (rank) r.set_rank(*rank);
        r.set_headicon(3);
        r.set_value(value);
        return r;
    }
    // A published map with an open ranking of these entries, by `author`, made current.
    me::DetailMapInfo rankedMap(const std::vector<me::MapRankUserInfo>& entries, const std::string& author = "u200",
                                bool open = true, uint64_t id = kMap) {
        me::DetailMapInfo d = othersMap(id, "maps/r/1", author);
        d.set_openrank(open);
        for (const auto& e : entries) d.add_rankuserinfos()->CopyFrom(e);
        EXPECT_TRUE(makeCurrent(d));
        return d;
    }
    // A setting row of the server settings table.
    static void setting(int row, const std::string& value) {
        workshoptables::addRow<config::common::SvrGameConfig>(row)->Value = value;
    }

    workshoptables::cfg::BoolTypeParamConfig* openRow = nullptr;
    static std::vector<engine::ui::Widget*> rows(Page* p) {
        auto* list = dynamic_cast<engine::ui::ListView*>(at(p, "Root/Page/Page_3/List"));
        return list != nullptr ? list->getItems() : std::vector<engine::ui::Widget*>{};
    }
    static bool delShown(engine::Node* row) { return nodes::shown(nodes::child(row, "Btn_Del")); }
    static Panel* panelOf(Page* p) { return dynamic_cast<Panel*>(p->getChildByName(Panel::kChildName)); }
    void tapNode(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        harness_.step();  // lists lay their items out on a frame
        harness_.tap(n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2}));
    }
    void tapAt(engine::Node* root, const std::string& path) {
        engine::Node* n = nodes::child(root, path);
        ASSERT_NE(n, nullptr) << path;
        tapNode(n);
    }
};

}  // namespace workshoptest
