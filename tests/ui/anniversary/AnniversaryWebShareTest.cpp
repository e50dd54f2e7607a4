// The anniversary web page: its signed address, the private scheme's close and share commands,
// and the address helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "engine/net/WebView.h"
#include "events/LogicEventArgs.h"
#include "net/Md5.h"
#include "testkit/AppWays.h"
#include "tests/ui/anniversary/AnniversaryFixture.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/anniversary/AnniversaryWebShare.h"
#include "tests/support/ActFaults.h"
#include "ui/features/anniversary/WebUtils.h"

namespace annivtest {
namespace {

constexpr const char* kKey = "fixture-signing-key-1";

// Drives the page through the real opening path and records what it reports. The constructor sets
// the signing text and player id that the address needs and subscribes to the share event, so each
// test starts with an empty shares list and a page that can be signed.
class WebShareTest : public AnniversaryTest {
protected:
    WebShareTest() {
        ActivityPanel::setSigningText(kKey);
        RoleInfoManager::s_Instance.m_selfInfo.playerId = "P42";
        events()->AnniversaryWebShare->RegisterCallback(engine::doors::key(), &probe_, [this](const LogicEventArgs& a) {
            shares.push_back(static_cast<const AnniversaryWebShareArgs&>(a));
            return true;
        });
    }
    // The handler captures this, so it has to be unregistered before the members go. The signing
    // text and player id are shared statics, and leaving them set would let a later test sign an
    // address by accident.
    ~WebShareTest() override {
        events()->AnniversaryWebShare->UnRegisterCallback(engine::doors::key(), &probe_);
        ActivityPanel::setSigningText("");
        RoleInfoManager::s_Instance.m_selfInfo.playerId.clear();
        tresk::testsupport::closeAsPress(scene->getChildByName(AnniversaryWebShare::kClassName));
    }
    // Closes a page left from an earlier call first, since pages are looked up by one shared name
    // and a leftover would make pageOpen() true.
    AnniversaryWebShare* open(const std::string& address = "https://event.example/page") {
        tresk::testsupport::closeAsPress(scene->getChildByName(AnniversaryWebShare::kClassName));
        AnniversaryWebShare* page = openWebShare(address);
        opened = page != nullptr;
        return page;
    }
    // A page made on an address it refuses, which the opening never shows: built by hand to see
    // that its web view was never told to load.
    AnniversaryWebShare* refused(const std::string& address) {
        // The guard is a named local so that it lasts to the return and covers both the failed
        // init and the adding to the scene.
        const tresk::testsupport::AllowUnopened bare("a page whose init fails, which no opening shows");
        tresk::testsupport::closeAsPress(scene->getChildByName(AnniversaryWebShare::kClassName));
        AnniversaryWebShare* page = AnniversaryWebShare::create();
        EXPECT_FALSE(page->initLayer(address)) << address;
        // Added under the usual name so that the next open(), refused() or the destructor finds
        // and closes it. Until then pageOpen() is true.
        scene->addChild(page, 100, AnniversaryWebShare::kClassName);
        return page;
    }
    bool pageOpen() const { return scene->getChildByName(AnniversaryWebShare::kClassName) != nullptr; }

    std::vector<AnniversaryWebShareArgs> shares;
    bool opened = false;

private:
    ILogicEventHandler probe_;
};

TEST_F(WebShareTest, TheAddressIsSignedWithIdTimeAndDigest) {
    AnniversaryWebShare* page = open();
    ASSERT_TRUE(opened);
    const std::string ts = std::to_string(CTimeMgr::Instance()->GetCurTime());
    // The digest covers id, time and key joined with no separator, in that order: for time 1000 it
    // is the MD5 of "P421000" followed by the key. The key itself is not a parameter of the
    // address.
    EXPECT_EQ(page->webView()->getCurrentURL(),
              "https://event.example/page?id=P42&ts=" + ts + "&md5=" + zeph::md5Hex("P42" + ts + kKey));
    // The log carries the page, never its signed query.
    EXPECT_TRUE(h.logs.contains("https://event.example/page"));
    // Looks for the parameter's name rather than one digest, so any signed query in the log fails
    // the test.
    EXPECT_FALSE(h.logs.contains("md5="));
}

TEST_F(WebShareTest, AnUnsignableOrForeignAddressIsNotOpened) {
    for (const char* address : {"ftp://event.example/page", "https://event.example/page?x=1", "javascript:alert(1)"}) {
        EXPECT_EQ(open(address), nullptr) << address;
        // Has to come before refused(), which puts a page of the same name on the scene.
        EXPECT_FALSE(pageOpen()) << address;
        EXPECT_TRUE(refused(address)->webView()->getCalls().empty()) << address;
    }
    // An address that was accepted before is now refused too, so the cause is the empty signing
    // text alone.
    ActivityPanel::setSigningText("");
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(refused("https://event.example/page")->webView()->getCalls().empty());
    EXPECT_TRUE(h.logs.contains("no signing text"));
}

TEST_F(WebShareTest, CallbackAddresses) {
    // The four strings are compared just when shares is true; the other rows leave them empty.
    struct Case {
        const char* name;
        std::string address;
        bool closes;
        bool shares;
        std::string link, title, icon, description;
    };
    const std::string share = "sollofennixwebshare://onshare?";
    const std::vector<Case> cases = {
        {"share", share + "url=https%3A%2F%2Fh%2Fa&share=x1&title=T&icon=I&des=D", true, true, "https://h/a?share=x1",
         "T", "I", "D"},
        {"title ends at &", share + "url=https://h/a&share=&title=x&y&icon=I&des=D+E", true, true, "https://h/a?share=",
         "x", "I", "D E"},
        {"close", "sollofennixwebshare://onclose", true, false, "", "", "", ""},
        {"both words close", share + "url=https://h/a&x=sollofennixwebshare://onclose", true, false, "", "", "", ""},
        {"scheme inside a page", "https://h/a?next=sollofennixwebshare://onclose", false, false, "", "", "", ""},
        {"link of another scheme", share + "url=javascript%3Aalert(1)&title=T", true, false, "", "", "", ""},
        {"NUL in a text", share + "url=https://h/a&title=T%00x", true, false, "", "", "", ""},
        {"bad UTF-8 in a text", share + "url=https://h/a&des=%C3%28", true, false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        // The list grows over the whole test, so it is emptied for every case.
        shares.clear();
        AnniversaryWebShare* page = open();
        // As the page's own link calls back: the player's tap in the page.
        tresk::testsupport::asPressOf(page, [&] { page->onWebViewCallBack(page->webView(), c.address); });
        EXPECT_EQ(pageOpen(), !c.closes) << c.name;
        // Fatal on a mismatch, because shares[0] is read below.
        ASSERT_EQ(shares.size(), c.shares ? 1u : 0u) << c.name;
        if (!c.shares) continue;
        EXPECT_EQ(shares[0].text1, c.title) << c.name;
        EXPECT_EQ(shares[0].text2, c.icon) << c.name;
        EXPECT_EQ(shares[0].text3, c.description) << c.name;
        EXPECT_EQ(shares[0].text4, c.link) << c.name;
    }
}

TEST_F(WebShareTest, ThePageReachesTheCallbackThroughItsScheme) {
    AnniversaryWebShare* page = open();
    // Goes through the web view's navigation instead of calling onWebViewCallBack directly, so it
    // fails if the page does not hook up its scheme.
    page->webView()->simulateNavigation("sollofennixwebshare://onclose");
    EXPECT_FALSE(pageOpen());
    open();
    h.key(engine::KeyCode::Back);
    EXPECT_FALSE(pageOpen());
}

TEST(WebUtilsTest, RequestDecodeAndEncode) {
    struct Req {
        const char* address;
        const char* name;
        const char* value;
    };
    // Request returns the raw text, so "a%2Fb" stays encoded. A value ends at the next "&" or at
    // the end of the address, a missing or empty one gives "", and the first of two equal names
    // wins.
    for (const Req r : {Req{"s://a?url=a%2Fb&share=x1&des=D", "url", "a%2Fb"}, Req{"s://a?url=a&des=D and more", "des", "D and more"},
                        Req{"s://a?title=x&y", "title", "x"}, Req{"s://a?url=a", "share", ""},
                        Req{"s://a?share=&url=1", "share", ""}, Req{"s://a?share=1&share=2", "share", "1"}})
        EXPECT_EQ(WebUtils::Request(r.address, r.name), r.value) << r.address << " " << r.name;

    struct Dec {
        std::string in, out;
    };
    // A missing or invalid hex digit counts as 0: "%4" becomes 0x40, "@", and "%G0" becomes a NUL
    // byte. Those expected strings need an explicit length, as a plain literal would end at the
    // NUL.
    for (const Dec& d : {Dec{"%41", "A"}, Dec{"a%", std::string("a\0", 2)}, Dec{"%G0", std::string("\0", 1)},
                        Dec{"a+b", "a b"}, Dec{"%4", std::string("@", 1)}, Dec{"plain", "plain"}})
        EXPECT_EQ(WebUtils::UrlDecode(d.in), d.out) << d.in;
    // A space becomes "+", and "é" is encoded as its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(WebUtils::UrlEncode("a b-_.~/é"), "a+b-_.~%2F%C3%A9");
    EXPECT_EQ(WebUtils::UrlDecode(WebUtils::UrlEncode("x&y=z %")), "x&y=z %");
}

}  // namespace
}  // namespace annivtest
