/*
 * Checks the country store's lookups over rows put into the config tables, and what the scene
 * manager passes to the host platform for analytics events and customer service. The country tests
 * add rows through a helper, set the store's country and compare the index, name and flag that
 * come back. The analytics tests install an Android binding as the current SDK manager and read
 * the calls that the host bridge recorded. Both fixtures work on process-wide singletons, so they
 * reset them around each test.
 */
#include <set>

#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/country/QuaryDataManager.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "platform/SDKManager_Android.h"
#include "tests/scene/SceneFixture.h"
#include "ui/store/CountryFlags.h"

namespace scenetest {
namespace {

using config::Role::CountryConfig;

void addCountry(int index, const std::string& key, const std::string& flag, const std::string& netpas) {
    auto* row = new CountryConfig();
    // Derived from the index, so rows with different indexes get different ids: index 3 gives 3 *
    // 10000 + 10103 = 40103.
    row->Id = index * 10000 + 10103;
    row->CountryIndex = index;
    row->CountryCode = key;
    row->FlagImage = flag;
    row->NetpasName = netpas;
    zeph::xconf::TableConfigs::registerConf(CountryConfig::runtime_typeid(), row);
}

class CountryTest : public ::testing::Test {
protected:
    CountryTest() { store = QuaryDataManager(); }
    ~CountryTest() override {
        store = QuaryDataManager();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        SceneManager::destroyInstance();
    }
    // A reference bound before the constructor body runs, so the assignments in the constructor
    // and destructor overwrite the singleton itself, not a copy.
    QuaryDataManager& store = QuaryDataManager::s_Instance;
};

TEST_F(CountryTest, StartValues) {
    const QuaryDataManager fresh;
    EXPECT_EQ(fresh.m_iMatchArea, -1);
    EXPECT_EQ(static_cast<uint32_t>(fresh.m_iMatchArea), 0xFFFFFFFFu);
    EXPECT_TRUE(fresh.m_strCountry.empty() && fresh.m_strClientIP.empty() && fresh.m_strRegion.empty());
    EXPECT_EQ(fresh.m_fLongitude, 0.f);
    EXPECT_EQ(fresh.m_fLatitude, 0.f);
}

TEST_F(CountryTest, EmptyCountryGivesZeroAndEmptyWithoutTheTable) {
    addCountry(0, "", "flag_00.png", "zero");  // a row keyed by the empty string is never looked at
    EXPECT_EQ(store.getCountryIndex(), 0);
    EXPECT_EQ(store.getCountryNetpasName(), "");
}

// The first matching row wins: TH is in the table twice and gives index 3, not 4. A different case
// or a trailing space is a miss, and a miss gives index 0 with an empty name, not row 0's "none".
TEST_F(CountryTest, KeysCompareByteExactInTableOrder) {
    addCountry(0, "XX", "flag_00.png", "none");
    addCountry(3, "TH", "flag_th.png", "Thailand");
    addCountry(4, "TH", "flag_th2.png", "Thailand2");
    struct Case {
        const char* country;
        int index;
        const char* netpas;
    };
    for (const Case& c : {Case{"TH", 3, "Thailand"}, Case{"th", 0, ""}, Case{"TH ", 0, ""}, Case{"JP", 0, ""}}) {
        SCOPED_TRACE(c.country);
        store.m_strCountry = c.country;
        EXPECT_EQ(store.getCountryIndex(), c.index);
        EXPECT_EQ(store.getCountryNetpasName(), c.netpas);
    }
}

TEST_F(CountryTest, FlagFallsBackToRowZeroThenTheDefaultPicture) {
    addCountry(3, "TH", "flag_th.png", "");
    EXPECT_EQ(store.getCountryFlag(3), "flag_th.png");
    // There is no row 0 yet, so a miss ends at the built-in picture. Once row 0 is added below,
    // the same index 7 gives flag_00.png instead.
    EXPECT_EQ(store.getCountryFlag(7), "flag_01.png");
    addCountry(0, "XX", "flag_00.png", "");
    EXPECT_EQ(store.getCountryFlag(7), "flag_00.png");
    EXPECT_EQ(store.getCountryFlag(2147483647), "flag_00.png");
    EXPECT_EQ(store.getCountryFlag(-5), "flag_00.png");
}

TEST_F(CountryTest, FlagsSetUpAfterTheSwitchGoesOffAreHidden) {
    addCountry(3, "TH", "flag_th.png", "");
    SceneManager* sm = SceneManager::Instance();  // installs how flags are set up
    auto* shown = engine::ui::ImageView::create();
    auto* later = engine::ui::ImageView::create();
    // Neither view has a parent, so the test keeps its own reference to each until the releases at
    // the end.
    shown->retain();
    later->retain();
    storeview::setCountryFlagIcon(store, shown, 3);
    EXPECT_TRUE(shown->isVisible());
    sm->m_flags.showFlag = false;
    storeview::setCountryFlagIcon(store, later, 3);
    EXPECT_FALSE(later->isVisible());
    EXPECT_TRUE(shown->isVisible());  // kept until set up again
    storeview::setCountryFlagIcon(store, nullptr, 3);
    shown->release();
    later->release();
}

class AnalyticsTest : public SceneTest {
protected:
    AnalyticsTest() {
        engine::HostBridge::getInstance().reset();
        sdk = std::make_unique<SDKManager_Android>();
        SDKManager::setCurrent(sdk.get());
    }
    ~AnalyticsTest() override {
        // The destructor body runs before the members are destroyed, so the current pointer is
        // cleared while the manager it points to still exists.
        SDKManager::setCurrent(nullptr);
        engine::HostBridge::getInstance().reset();
    }
    // The first argument of each host call of that name.
    std::vector<std::string> sentAs(const std::string& method) {
        std::vector<std::string> out;
        // Calls without arguments are skipped. std::get throws if the first argument is not a
        // string, so use this only for methods whose first argument is text.
        for (const auto& c : engine::HostBridge::getInstance().getCalls())
            if (c.name == method && !c.args.empty()) out.push_back(std::get<std::string>(c.args[0]));
        return out;
    }
    std::unique_ptr<SDKManager_Android> sdk;
};

TEST_F(AnalyticsTest, TableEventsGoOutAsTokensOthersUnderTheirOwnName) {
    std::string shopToken;
    // The table's keys carry a platform prefix that callers leave out. "Enter_shop" is therefore
    // found, while the full key passed as an event name is not and goes out unchanged.
    for (const auto& [key, token] : SceneManager::analyticsTokens())
        if (std::string(key) == "android_Enter_shop") shopToken = token;
    ASSERT_FALSE(shopToken.empty());
    for (const char* e : {"Enter_shop", "login", "PVERevive_ads", "android_Enter_shop"}) sm()->trackEvent(e, "");
    EXPECT_EQ(sentAs("trackEvent"),
              (std::vector<std::string>{shopToken, "login", "PVERevive_ads", "android_Enter_shop"}));
}

TEST_F(AnalyticsTest, TheTokenTableHasAnEntryPerEventAndPlatformAllDistinct) {
    std::set<std::string> keys, tokens;
    for (const auto& [key, token] : SceneManager::analyticsTokens()) {
        keys.insert(key);
        tokens.insert(token);
        EXPECT_EQ(std::string(token).size(), 6u);
    }
    // Sets drop duplicates, so a repeated key or token would make its set smaller than 34.
    EXPECT_EQ(keys.size(), 34u);
    EXPECT_EQ(tokens.size(), 34u);
}

TEST_F(AnalyticsTest, CustomerServiceGoesToThePlatform) {
    sm()->touchService("help");
    EXPECT_EQ(sentAs("touchService"), std::vector<std::string>{"help"});
    EXPECT_FALSE(sm()->isServiceVisible());
}

}  // namespace
}  // namespace scenetest
