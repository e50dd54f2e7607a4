// The map cover window over the cover manager: its cells, marks and buttons for the map
// records and audit states, the change-cover gates, the switch, and its refresh on events.
#include "data/avatar/AvatarCalls.h"
#include "testkit/AppWays.h"
#include "engine/Director.h"
#include "engine/WindowPart.h"
#include "engine/media/LayoutKinds.h"
#include "engine/ui/Controls.h"
#include "tests/ui/UiFixture.h"
#include "tests/workshop/CoverFixture.h"
#include "ui/common/NodeHelpers.h"
#include "util/Neighbour.h"
#include "workshop/screens/CustomMapCoverHUD.h"

namespace workshoptest {
namespace {

// 4294967297 needs 33 bits; cut to 32 it becomes 1. Comparing a sent map id with this value
// therefore fails if any step on the way narrows it.
constexpr uint64_t kBigIdForWindow = (uint64_t(1) << 32) + 1;

// Stands in for the avatar picker and opens nothing: a call becomes one string, the kind, a space
// and the path, so a test can check both and the number of calls with one vector comparison.
struct Picker : data::AvatarPickerCalls {
    void openPhoto(int kind, const std::string& path) override { opened.push_back(std::to_string(kind) + " " + path); }
    std::vector<std::string> opened;
};

// Puts the window under a node of a running scene, so a test can press its real buttons by tap and
// read the result from three places: the node tree, the messages taken with takeSent, and the tips
// in views.tips. A test sets the map record first and opens the window after, because the window
// is bound to its map on opening.
class CoverWindow : public CoverTest {
protected:
    void SetUp() override {
        CoverTest::SetUp();
        engine::registerMediaLayoutKinds();
        korvo_util::Neighbour<data::AvatarPickerCalls>::install(&picker);
        // A common scene, so the window's own tips show, recorded among the stores'.
        scene = uitest::TestCommonScene::create();
        scene->tipsShown = &views.tips;
        harness_.runScene(scene);
        // The lobby's root the window opens under: a part of its scene.
        parent = engine::ScenePartNode::create();
        scene->addChild(parent);
    }
    // The installed pointer leads to a member of this fixture, so it has to be taken out before
    // the fixture goes.
    void TearDown() override {
        korvo_util::Neighbour<data::AvatarPickerCalls>::remove(&picker);
        CoverTest::TearDown();
    }
    // CurPick() is read at the moment of opening, so coverMap must run before this to give the
    // window a map. A null result is only recorded as a failure here; callers need their own
    // ASSERT before using the pointer.
    CustomMapCoverHUD* open() {
        CustomMapCoverHUD* w = tresk::testsupport::asOpeningOf("CustomMapCoverHUD", [&] { return CustomMapCoverHUD::Open(parent, mgr().CurPick()); });
        EXPECT_NE(w, nullptr);
        return w;
    }
    engine::Node* at(CustomMapCoverHUD* w, const std::string& path) { return nodes::child(w->rootNode(), path); }
    // Answers for the node itself and not for its ancestors: the first case below expects a mark
    // to be shown while the ShowPhoto node above it is hidden.
    bool shown(CustomMapCoverHUD* w, const std::string& path) { return nodes::shown(at(w, path)); }
    // False means disabled, but also that the path finds no node or one that is no widget. Only a
    // true result proves that the button exists.
    bool enabled(CustomMapCoverHUD* w, const std::string& path) {
        auto* b = dynamic_cast<engine::ui::Widget*>(at(w, path));
        return b != nullptr && b->isEnabled();
    }
    // Taps the middle of the node, turned from its own coordinates into the world's, so the press
    // takes the touch route. The ASSERT leaves only this helper when the path is wrong; the
    // calling test goes on.
    void press(CustomMapCoverHUD* w, const std::string& path) {
        engine::Node* n = at(w, path);
        ASSERT_NE(n, nullptr) << path;
        harness_.tap(n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2}));
    }

    Picker picker;
    uitest::TestCommonScene* scene = nullptr;
    engine::Node* parent = nullptr;
};

TEST_F(CoverWindow, CellsMarksAndButtonsFollowTheMapAndTheLatestUpload) {
    // mark1 goes with statuses 0 and 3, mark2 with 2 and 4. Cell 2 needs a latest upload whose url
    // differs from the cover's and whose status is not 1; while it shows, both marks of cell 1 are
    // off. So status 2 with c/b.png refused gives mark2 false and cell2Mark2 true. The switch is
    // enabled for a cover with status 1, and On also needs the use flag.
    struct Case {
        const char* name;
        std::string url;
        uint32_t status;
        bool use;
        std::string latest;
        uint32_t latestStatus;
        bool cell1, mark1, mark2, cell2, cell2Mark1, cell2Mark2, mainUpload, setting, on;
    };
    const Case cases[] = {
        {"no custom cover", "", 0, false, "", 0, false, true, false, false, false, false, true, false, false},
        {"approved and in use", "c/a.png", 1, true, "", 0, true, false, false, false, false, false, false, true, true},
        {"approved, not used", "c/a.png", 1, false, "", 0, true, false, false, false, false, false, false, true, false},
        {"in audit", "c/a.png", 0, false, "", 0, true, true, false, false, false, false, false, false, false},
        {"status 3", "c/a.png", 3, true, "", 0, true, true, false, false, false, false, false, false, false},
        {"refused (2)", "c/a.png", 2, true, "", 0, true, false, true, false, false, false, false, false, false},
        {"refused (4)", "c/a.png", 4, true, "", 0, true, false, true, false, false, false, false, false, false},
        {"newer upload equal to the cover", "c/a.png", 1, true, "c/a.png", 2, true, false, false, false, false, false, false, true, true},
        {"newer upload approved", "c/a.png", 1, true, "c/b.png", 1, true, false, false, false, false, false, false, true, true},
        {"newer upload refused (2)", "c/a.png", 2, true, "c/b.png", 2, true, false, false, true, false, true, false, false, false},
        {"newer upload refused (4)", "c/a.png", 0, true, "c/b.png", 4, true, false, false, true, false, true, false, false, false},
        {"newer upload in audit (3)", "c/a.png", 1, true, "c/b.png", 3, true, false, false, true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        coverMap(kBigIdForWindow, c.url, c.status, c.use);
        CustomMapCoverHUD* w = open();
        ASSERT_NE(w, nullptr);
        auto audits = takeSent<me::CMapIconAudit>();
        ASSERT_EQ(audits.size(), 1u) << "opening asks for the audit state";
        EXPECT_EQ(audits[0].mapid(), kBigIdForWindow);
        // These are plain assignments to the store, which announce nothing, so updateHUD has to be
        // called to draw them.
        covers().m_strLatestIconUrl = c.latest;
        covers().m_iLatestIconAuditStatus = c.latestStatus;
        w->updateHUD();
        EXPECT_EQ(shown(w, "Root/Cell_1/ShowPhoto"), c.cell1);
        EXPECT_EQ(shown(w, "Root/Cell_1/ShowPhoto/State/Cell_1"), c.mark1);
        EXPECT_EQ(shown(w, "Root/Cell_1/ShowPhoto/State/Cell_2"), c.mark2);
        EXPECT_EQ(shown(w, "Root/Cell_2"), c.cell2);
        // The marks of cell 2 are checked only while it shows; for a hidden cell the table's two
        // false values say nothing.
        if (c.cell2) {
            EXPECT_EQ(shown(w, "Root/Cell_2/ShowPhoto/State/Cell_1"), c.cell2Mark1);
            EXPECT_EQ(shown(w, "Root/Cell_2/ShowPhoto/State/Cell_2"), c.cell2Mark2);
        }
        EXPECT_EQ(enabled(w, "Root/Cell_1/Empty/Btn_Upload"), c.mainUpload) << "a map id past 32 bits counts";
        EXPECT_EQ(enabled(w, "Root/Btn_Setting"), c.setting);
        EXPECT_EQ(shown(w, "Root/Btn_Setting/On"), c.on);
        EXPECT_EQ(shown(w, "Root/Btn_Setting/Off"), !c.on);
        // The flag is the record's own, whatever the switch shows: status 3 with use set draws Off
        // and still returns true here.
        EXPECT_EQ(w->useCustomCover(), c.use);
    }
}

TEST_F(CoverWindow, TheDailyLimitAndTheChangeCoverGates) {
    // The text shows limit minus done, so 2 of 5 gives 3 left. At 3 of 3 the label is hidden but
    // its text is still filled in, which is why the text is checked in both cases.
    struct Case {
        const char* name;
        int done, limit;
        std::string url;
        uint32_t status;
        uint32_t latestStatus;
        bool limitShown;
        std::string limitText;
        std::vector<std::string> tips;
        bool picks;
    };
    const Case cases[] = {
        {"3 of 3", 3, 3, "", 0, 0, false, "0 left today", {"text 100263"}, false},
        {"2 of 5", 2, 5, "", 0, 0, true, "3 left today", {}, true},
        {"own cover in audit", 0, 5, "c/a.png", 0, 0, true, "5 left today", {"text 100262"}, false},
        {"own cover status 3", 0, 5, "c/a.png", 3, 0, true, "5 left today", {"text 100262"}, false},
        {"a newer upload in audit", 0, 5, "c/a.png", 1, 3, true, "5 left today", {"text 100262"}, false},
        {"an approved cover may be replaced", 0, 5, "c/a.png", 1, 2, true, "5 left today", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        coverMap(kBigIdForWindow, c.url, c.status, true);
        covers().m_iCurDailyUploadIconNum = c.done;
        covers().m_iMaxUploadIconNum = c.limit;
        // Cleared so that finding the id after the press proves this press stored it, not an
        // earlier case. The picker's and the tips' records are emptied for the same reason.
        covers().m_ullCoverMapId = 0;
        picker.opened.clear();
        views.tips.clear();
        CustomMapCoverHUD* w = open();
        ASSERT_NE(w, nullptr);
        // Set after opening and without a redraw: the press itself must read the store. With
        // status 1 on the cover and 3 here, it is this value that refuses the change.
        covers().m_iLatestIconAuditStatus = c.latestStatus;
        EXPECT_EQ(shown(w, "Root/LimitTips"), c.limitShown);
        EXPECT_EQ(nodes::getText(at(w, "Root/LimitTips")), c.limitText);
        // A press that reaches the picker takes the window off its parent, which could free it;
        // this reference keeps getParent below valid.
        engine::RefPtr<CustomMapCoverHUD> keep(w);
        press(w, "Root/Btn_Upload");
        EXPECT_EQ(views.tips, c.tips);
        if (c.picks) {
            EXPECT_EQ(picker.opened, std::vector<std::string>{"2 " + covers().pickedPicturePath()});
            EXPECT_EQ(covers().m_ullCoverMapId, kBigIdForWindow);
            EXPECT_EQ(w->getParent(), nullptr) << "the window leaves for the picker";
        } else {
            EXPECT_TRUE(picker.opened.empty());
            EXPECT_EQ(w->getParent(), parent);
        }
    }
}

TEST_F(CoverWindow, TheSwitchSendsTheInverseAndKeepsShowingTheStateInForce) {
    coverMap(kBigIdForWindow, "c/a.png", 1, true);
    CustomMapCoverHUD* w = open();
    ASSERT_NE(w, nullptr);
    takeSent<me::CMapIconAudit>();
    press(w, "Root/Btn_Setting");
    // The press only sends the request. The record still says in use, so On stays until the reply
    // arrives.
    EXPECT_TRUE(shown(w, "Root/Btn_Setting/On"));
    auto sent = takeSent<me::CUseCustomIcon>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].status());
    EXPECT_EQ(sent[0].mapid(), kBigIdForWindow);

    // The reply refreshes the window through the event.
    me::SUseCustomIcon reply;
    reply.set_mapid(kBigIdForWindow);
    reply.set_status(false);
    deliver(reply);
    EXPECT_TRUE(shown(w, "Root/Btn_Setting/Off"));
    EXPECT_FALSE(w->useCustomCover());

    // Without a sink the send fails, which is the refusal wanted here. The former sink is put back
    // straight after the press, so later sends work again.
    auto kept = data::LogicLink::setSendSink(nullptr);
    views.tips.clear();
    press(w, "Root/Btn_Setting");
    data::LogicLink::setSendSink(kept);
    EXPECT_EQ(views.tips, std::vector<std::string>{"text 3004"}) << "a refused switch says so";

    // The audit's answer refreshes too: a newer upload appears in cell 2.
    me::SMapIconAudit audit;
    audit.set_mapid(kBigIdForWindow);
    audit.set_iconurl("c/new.png");
    audit.set_iconauditstatus(2);
    deliver(audit);
    EXPECT_TRUE(shown(w, "Root/Cell_2"));
}

TEST_F(CoverWindow, ASyncOfTheCurrentMapRedrawsTheOpenWindow) {
    // The cover comes approved while the window is open: its cell, marks and switch follow the
    // record the sync brings, not the one the window opened on.
    coverMap(kBigIdForWindow, "c/a.png", 0, false);
    CustomMapCoverHUD* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(shown(w, "Root/Cell_1/ShowPhoto/State/Cell_1"));
    ASSERT_FALSE(enabled(w, "Root/Btn_Setting"));
    me::SSyncMapInfo sync;
    me::DetailMapInfo* d = sync.mutable_mapinfo();
    d->set_mapid(kBigIdForWindow);
    d->set_version(1);
    d->set_versionflag(me::VersionFlag_1);
    d->set_iconurl("c/a.png");
    d->set_iconauditstatus(1);
    d->set_useiconurl(true);
    deliver(sync);
    // Checks that the sync reached the record first, so a failure further down points to the
    // window's redraw and not to the store.
    ASSERT_EQ(mgr().m_pCurMapInfo->iconauditstatus(), 1u);
    EXPECT_FALSE(shown(w, "Root/Cell_1/ShowPhoto/State/Cell_1"));
    EXPECT_FALSE(shown(w, "Root/Cell_1/ShowPhoto/State/Cell_2"));
    EXPECT_TRUE(enabled(w, "Root/Btn_Setting"));
    EXPECT_TRUE(shown(w, "Root/Btn_Setting/On"));
    EXPECT_TRUE(w->useCustomCover());
}

TEST_F(CoverWindow, DrawsAndSwitchesTheMapItOpenedOnWhicheverMapIsMadeCurrentAfter) {
    // Another page (or a room on a workshop map) makes another map current while the window is
    // open: the window still shows, and switches, the map it opened on.
    coverMap(kBigIdForWindow, "c/a.png", 1, true);
    CustomMapCoverHUD* w = open();
    ASSERT_NE(w, nullptr);
    takeSent<me::CMapIconAudit>();
    // The new current map has no cover. A window that read the current record would now hide the
    // photo and disable the switch, as in the case without a custom cover.
    coverMap(kBigIdForWindow + 1, "", 0, false);
    w->updateHUD();
    EXPECT_TRUE(shown(w, "Root/Cell_1/ShowPhoto"));
    EXPECT_TRUE(enabled(w, "Root/Btn_Setting"));
    EXPECT_TRUE(shown(w, "Root/Btn_Setting/On"));
    press(w, "Root/Btn_Setting");
    auto sent = takeSent<me::CUseCustomIcon>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapid(), kBigIdForWindow);
    EXPECT_FALSE(sent[0].status());
}

TEST_F(CoverWindow, TheCoverStoresClearRedrawsTheOpenWindow) {
    coverMap(kBigIdForWindow, "c/a.png", 1, true);
    covers().m_iMaxUploadIconNum = 3;
    CustomMapCoverHUD* w = open();
    ASSERT_NE(w, nullptr);
    covers().m_strLatestIconUrl = "c/b.png";
    covers().m_iLatestIconAuditStatus = 2;
    w->updateHUD();
    ASSERT_TRUE(shown(w, "Root/Cell_2"));
    ASSERT_TRUE(shown(w, "Root/LimitTips"));
    // No updateHUD follows, so the redraw has to come from the clear itself.
    covers().clearData();
    EXPECT_FALSE(shown(w, "Root/Cell_2")) << "the latest upload went with the store";
    EXPECT_FALSE(shown(w, "Root/LimitTips")) << "and today's allowance";
}

TEST_F(CoverWindow, TheServersCoverAllowanceRedrawsTheOpenWindow) {
    coverMap(kBigIdForWindow, "", 0, false);
    covers().m_iMaxUploadIconNum = 3;
    covers().m_iCurDailyUploadIconNum = 0;
    CustomMapCoverHUD* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(nodes::getText(at(w, "Root/LimitTips")), "3 left today");
    me::SCustomMapLimit limits;
    limits.set_maxuploadiconnum(3);
    limits.set_curdailyuploadiconnum(2);
    // With 2 of 3 used, 1 is left; the new text must appear through the delivered message alone.
    deliver(limits);
    EXPECT_EQ(nodes::getText(at(w, "Root/LimitTips")), "1 left today");
}

TEST_F(CoverWindow, ClosingAndTheBackKey) {
    coverMap(kBigIdForWindow, "", 0, false);
    CustomMapCoverHUD* closed = open();
    ASSERT_NE(closed, nullptr);
    press(closed, "Root/Btn_Close");
    // Looked up by name under the parent, because the window's pointer may no longer be valid once
    // it has closed.
    EXPECT_EQ(parent->getChildByName(CustomMapCoverHUD::kChildName), nullptr);
    closed = open();
    ASSERT_NE(closed, nullptr);
    harness_.tap(closed->rootNode()->convertToWorldSpace({10, 10}));  // the backdrop outside the panel
    EXPECT_EQ(parent->getChildByName(CustomMapCoverHUD::kChildName), nullptr);
    CustomMapCoverHUD* w = open();
    ASSERT_NE(w, nullptr);
    // Hidden and shown again by a press in it.
    tresk::testsupport::asPressOf(w, [&] { w->setVisible(false); });
    harness_.key(engine::KeyCode::Back);
    EXPECT_NE(parent->getChildByName(CustomMapCoverHUD::kChildName), nullptr) << "a hidden window ignores the key";
    tresk::testsupport::asPressOf(w, [&] { w->setVisible(true); });
    harness_.key(engine::KeyCode::Back);
    EXPECT_EQ(parent->getChildByName(CustomMapCoverHUD::kChildName), nullptr);
}

// No coverMap call comes first, so the window opens without a map. It asks for no audit and the
// upload press does nothing, while the switch still sends its request, with map id 0.
TEST_F(CoverWindow, WithoutACurrentMapNothingChangesButTheSwitchStillAsks) {
    CustomMapCoverHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(takeSent<me::CMapIconAudit>().empty());
    press(w, "Root/Btn_Upload");
    EXPECT_TRUE(picker.opened.empty());
    press(w, "Root/Btn_Setting");
    auto sent = takeSent<me::CUseCustomIcon>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapid(), 0u);
}

}  // namespace
}  // namespace workshoptest
