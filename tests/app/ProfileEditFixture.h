#pragma once

// The own profile's editing windows in the lobby with the app's answers and a logic server on
// 127.0.0.1: the role, the bag and the store filled by server frames, a stand-in of the
// profile window (its own back key and its do-nothing change handler) as the windows' parent,
// and what they send read back by the server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/DataStores.h"
#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "engine/ui/TextField.h"
#include "shop/shop.pb.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/support/UiTexts.h"
#include "ui/common/BackKeyListener.h"
#include "ui/features/profile/CreateRole.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace profileedit {

inline constexpr int kCard = 600640110;
inline constexpr int kBooty = 20110;
inline constexpr int kCoin = 10110;

// Text rows "T<id>"; with `withArgument`, a space and the first argument follow.
inline void addTexts(std::initializer_list<int> ids, bool withArgument) {
    for (int id : ids) tresk::testsupport::addUiText(id, "T" + std::to_string(id) + (withArgument ? " #1" : ""));
}

// A bag row: a consumable of the sub-kind, with its own price and purchase limit.
inline void addItemRow(int id, int subKind, int moneyType = 0, int price = 0, int limit = 0) {
    auto* r = new config::item::BaseItemConfig();
    r->Id = id;
    r->Classification = {1, subKind, 0, 0, 0};
    r->Prices = {0, 0, moneyType, price, limit};
    zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
}

inline void addCountries(int count) {
    for (int k = 0; k < count; ++k) {
        auto* r = new config::Role::CountryConfig();
        r->Id = k * 10000 + 10103;
        r->CountryIndex = k;
        r->FlagImage = "flag_" + std::to_string(k) + ".png";
        zeph::xconf::TableConfigs::registerConf(config::Role::CountryConfig::runtime_typeid(), r);
    }
}

class ProfileEdit : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        // The stores on the handler table as the app starts them, emptied as at start-up.
        data::DataStores::init();
        data::DataStores::clearData();
        addTexts({5045, 5046, 11800, 40333, 40334, 40335, 40336, 40404}, true);
        addTexts({5048, 5049, 11802, 10717, 217, 40411, 40412, 40413, 40414, 40424}, false);
        tresk::testsupport::addUiText(11801, "#1 to #2");
        if (cardRow) addItemRow(kCard, 37, 1, 100, cardLimit);
        addItemRow(kBooty, 0);
        addItemRow(kCoin, 0);
    }

    // The lobby, the own role as the server sends it, and the profile window's stand-in.
    void enterWithRole(const std::string& name = "Hero#123", int flag = 2, uint32_t sex = 1, uint32_t age = 20,
                       const std::string& signature = "sig") {
        ASSERT_NE(enterConnected(), nullptr);
        sendOwnRole(name, flag, sex, age, signature);
        profile = tresk::testsupport::holderOnScene(lobby(), "RoleInfoHUD", 300, "RoleInfo");
        ASSERT_NE(profile, nullptr);
        ui::common::addBackKeyListener(profile, [this] {
            profile->removeFromParentAndCleanup(true);
            profile = nullptr;
        });
    }
    // The own role's sync, as the server sends it at the login and after a change.
    void sendOwnRole(const std::string& name, int flag, uint32_t sex, uint32_t age, const std::string& signature) {
        pto::common::SSynRoleInfo m;
        m.set_isself(true);
        auto* u = m.mutable_userinfo();
        u->set_userid("U1");
        u->set_nickname(name);
        u->set_age(age);
        u->set_signature(signature);
        u->set_headicon(headIcon);
        u->set_sex(sex);
        u->set_nationalflag(flag);
        u->set_userlevel(userLevel);
        if (!customHeadIcon.empty()) u->set_customheadicon(customHeadIcon);
        serverSends(m);
    }
    void TearDown() override {
        // The stores' clear at the session's end, as its end runs it: the running scene cut
        // first (its windows hear nothing more), the clear in its leave.
        engine::Director::getInstance().cutRunningScene();
        tresk::testsupport::asSceneLeave([] { data::DataStores::clearData(); });
        data::DataStores::deInit();
        ProfileLinks::TearDown();
    }

    void bag(std::initializer_list<std::pair<int, int>> counts) {
        pto::backpack::SSynItem m;
        for (auto [id, n] : counts) {
            auto* i = m.add_info();
            i->set_itemid(static_cast<uint32_t>(id));
            i->set_itemnum(static_cast<uint32_t>(n));
        }
        serverSends(m);
    }

    CreateRole* openEditor() {
        // As the profile's edit button opens it.
        CreateRole* e = tresk::testsupport::openedInPressOf<CreateRole>(profile, profile, CreateRole::kClassName, 0, [] {
            CreateRole* made = CreateRole::create();
            if (made != nullptr) made->initCreateRole();
            return made;
        });
        EXPECT_NE(e, nullptr);
        return e;
    }
    CreateRole* editor() {
        return profile != nullptr ? dynamic_cast<CreateRole*>(profile->getChildByName(CreateRole::kClassName)) : nullptr;
    }
    engine::ui::TextField* field(const std::string& path) {
        return nodes::childAs<engine::ui::TextField>(editor()->root(), path);
    }
    // Types into a field as the keyboard does (its listener hears it).
    void type(const std::string& path, const std::string& text) {
        engine::ui::TextField* f = field(path);
        ASSERT_NE(f, nullptr) << path;
        // The player's typing, a press of the field.
        const auto press = tresk::testsupport::pressOf(f);
        f->setString("");
        f->detachWithIME();
        f->attachWithIME();
        f->insertText(text);
    }
    // The changes the server has read (all of them, after a marker).
    std::vector<pto::common::CChange> changes() {
        marker();
        return sent<pto::common::CChange>();
    }

    // Set by a fixture's constructor: the rename card's bag row and its purchase limit.
    bool cardRow = true;
    int cardLimit = 5;
    engine::Node* profile = nullptr;
    uint32_t headIcon = 3;
    std::string customHeadIcon;
    int userLevel = 10;
};

}  // namespace profileedit
