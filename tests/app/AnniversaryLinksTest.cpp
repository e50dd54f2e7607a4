// The application's answers for the anniversary hub: the lobby's makers and set-up of the hub
// and the web page, the activity store's blessing and opening records, the share settings, and
// the jump dispatcher's tab switch.
#include <gtest/gtest.h>

#include "activity/activity.pb.h"
#include "app/AppLinks.h"
#include "app/update/UpdateManager.h"
#include "data/LobbyNeighbours.h"
#include "data/activity/ActivityDataManager.h"
#include "logic/logic.pb.h"
#include "platform/GameConfigManager.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/anniversary/AnniversaryWebShare.h"
#include "ui/neighbours/AnniversaryShareCalls.h"
#include "ui/neighbours/JumpTargetCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

namespace anniversarylinkstest {

using ui::neighbours::Neighbour;

TEST(AnniversaryLinks, TheApplicationMakesSetsUpAndFeedsTheHub) {
    tresk::testsupport::ScreenTestHarness h;
    SceneManager::destroyInstance();
    app::installLinks();

    engine::RefPtr<engine::Node> hub(tresk::testsupport::asOpeningOf(AnniversaryPanel::kClassName, [] {
        return ui::neighbours::WindowMakers::make(AnniversaryPanel::kClassName);
    }));
    ASSERT_NE(dynamic_cast<AnniversaryPanel*>(hub.get()), nullptr);
    // The opener sets the window up in its opening; a jump picks a tab in the press that jumped.
    EXPECT_TRUE(tresk::testsupport::asOpeningOf(AnniversaryPanel::kClassName, [&] {
        return Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(AnniversaryPanel::kClassName, hub.get(), 3);
    }));
    EXPECT_EQ(static_cast<AnniversaryPanel*>(hub.get())->selectedTab(), 3);
    tresk::testsupport::asPressOf(hub.get(),
                                  [&] { Neighbour<ui::neighbours::JumpTargetCalls>::get().anniversaryTab(hub.get(), 4); });
    EXPECT_EQ(static_cast<AnniversaryPanel*>(hub.get())->selectedTab(), 4);

    // The web page's address is our own setting: without an https one it stays shut.
    engine::RefPtr<engine::Node> web(tresk::testsupport::asOpeningOf(AnniversaryWebShare::kClassName, [] {
        return ui::neighbours::WindowMakers::make(AnniversaryWebShare::kClassName);
    }));
    ASSERT_NE(dynamic_cast<AnniversaryWebShare*>(web.get()), nullptr);
    auto initWeb = [&] {
        return tresk::testsupport::asOpeningOf(AnniversaryWebShare::kClassName, [&] {
            return Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(AnniversaryWebShare::kClassName, web.get(), 0);
        });
    };
    EXPECT_FALSE(initWeb());
    // The sample root's client configuration holds the address and the text it is signed with.
    GameConfigManager::getInstance()->init();
    EXPECT_TRUE(initWeb());
    GameConfigManager::destroyInstance();
    ActivityPanel::setSigningText("");

    pto::logic::SSyncPlyBlessingDonate mine;
    mine.set_totaldonatenums(4);
    mine.set_dailydonatenums(2);
    auto& store = korvo_util::Neighbour<data::ActivityStoreNeighbour>::get();
    store.setPlyBlessingData(mine.SerializeAsString());
    ASSERT_NE(ActivityDataManager::Instance()->plyBlessingData(), nullptr);
    EXPECT_EQ(ActivityDataManager::Instance()->plyBlessingData()->dailydonatenums(), 2);
    store.setPlyBlessingData("\x08");  // truncated: dropped, the last one stays
    EXPECT_EQ(ActivityDataManager::Instance()->plyBlessingData()->dailydonatenums(), 2);
    store.setAnniversarySystemOpen(true, 1000, 2000);
    ASSERT_NE(AnniversaryPanel::GetAnniversarySystemOpen(), nullptr);
    EXPECT_EQ(AnniversaryPanel::GetAnniversarySystemOpen()->openstarttime(), 1000u);

    UpdateManager::s_Instance.m_bShareEnable = true;
    UpdateManager::s_Instance.m_szShareUrl = "https://cdn.example/qr.png";
    EXPECT_TRUE(Neighbour<ui::neighbours::AnniversaryShareCalls>::get().shareEnable());
    EXPECT_EQ(Neighbour<ui::neighbours::AnniversaryShareCalls>::get().shareUrl(), "https://cdn.example/qr.png");
    UpdateManager::s_Instance.m_bShareEnable = false;
    UpdateManager::s_Instance.m_szShareUrl.clear();

    hub = nullptr;
    web = nullptr;
    app::uninstallLinks();
    ActivityDataManager::Instance()->clear();
    SceneManager::destroyInstance();
}

}  // namespace anniversarylinkstest
