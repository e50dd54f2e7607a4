/*
 * Runs the sign-up form of a tournament that the role store holds. init() loads the layout,
 * collects the input fields in row order and opens the redraw door, whose draw is show(). Drawing
 * picks the tournament and records the status of each row; a press on Btn_Enter looks the record
 * up again, checks the required rows and the end time, and sends the entries. The row index ties
 * kRows, statusOf(), textFields, fieldStatus and prefilled together, so their orders must match.
 */
#include "ui/features/matchflow/MatchSignUpHUD.h"

#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "logic2/logic2.pb.h"
#include "session/HttpFileDownload.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

// One input row: the path of its node in the layout, and the text id of the tip shown when the row
// is required but empty.
struct Row {
    const char* node;
    int tip;
};
// In row order: team name, position, guild, player name, player id, identity number, phone, QQ.
constexpr Row kRows[MatchSignUpHUD::kRowCount] = {
    {"Root/TeamInfo/TeamName", 190005},  {"Root/TeamInfo/TeamPosition", 190006}, {"Root/TeamInfo/GuildName", 190007},
    {"Root/TeamInfo/PlayerName", 190008}, {"Root/TeamInfo/PlayerId", 190009},    {"Root/TeamInfo/ID", 190010},
    {"Root/TeamInfo/PhoneNumber", 190011}, {"Root/TeamInfo/QQ", 190012},
};
// Indexes into kRows of the two rows that show() prefills; they must follow any change in the
// table's order.
constexpr int kRowPlayerName = 3;
constexpr int kRowPlayerId = 4;
// The status of a row that must be filled. Status 0 hides a row, and 1 shows it without requiring
// an entry.
constexpr int kRequired = 2;

// Maps a row index to the record's status field for it, in the order of kRows. Row 7 falls to the
// default, so a row added to the table needs a case of its own here.
int statusOf(const pto::logic::SMatchConfigInfo_MatchConfigInfo& r, int row) {
    switch (row) {
    case 0: return r.groupnamestatus();
    case 1: return r.positionstatus();
    case 2: return r.tribenamestatus();
    case 3: return r.nicknamestatus();
    case 4: return r.playeridstatus();
    case 5: return r.idnumberstatus();
    case 6: return r.phonestatus();
    default: return r.qqstatus();
    }
}

// The sign-up; its answer names the tournament it signed up for.
using SignUpAsk = ui::common::AskKind<pto::logic2::SMatchUserInfo>;
// The local static is built on the first call and shared by all forms. The answer is keyed by the
// tournament id, the same value onSureClick() passes to ask().
SignUpAsk& signUpAsk() {
    static SignUpAsk kind("the tournament sign-up", SignUpAsk::FromMessage{}, [](const pto::logic2::SMatchUserInfo& m) {
        return std::optional(ui::common::Answers::of(m.id()));
    });
    return kind;
}

}  // namespace

using matchflow::find;
using matchflow::TouchType;

MatchSignUpHUD::MatchSignUpHUD() = default;

MatchSignUpHUD::~MatchSignUpHUD() = default;

bool MatchSignUpHUD::init() {
    if (!engine::Layer::init()) return false;
    // Cleared so that a repeated init() does not append a second set of eight fields.
    textFields.clear();
    fieldStatus.clear();
    if (rootNode == nullptr) {
        rootNode = HelpFunc::CreateUINode(kLayout, true);
        if (rootNode == nullptr) {
            engine::log("MatchSignUpHUD: %s does not load", kLayout);
            // Still true: the form then exists as an empty layer. show() returns on the null root,
            // and onSureClick() on the empty field list.
            return true;
        }
        addChild(rootNode, 0, kChildName);
    }
    // Pushed even when the look-up gives null, so that index i stays row i; the readers test for
    // null.
    for (const Row& row : kRows) textFields.push_back(find<engine::ui::TextField>(rootNode, std::string(row.node) + "/Input/Field"));
    fieldStatus.assign(kRowCount, 0);
    matchflow::bind(rootNode, "Root/Btn_Close", [this](engine::Ref* s, TouchType t) { onCloseClick(s, t); });
    matchflow::bind(rootNode, "Root/Btn_Enter", [this](engine::Ref* s, TouchType t) { onSureClick(s, t); });
    matchflow::bind(rootNode, "Root/MatchInfo/Btn_Info", [this](engine::Ref* s, TouchType t) { onInfoClick(s, t); });
    // Opened only after both vectors have their eight entries, because show() reads and writes
    // them by index.
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { hide(); });
    return true;
}

const pto::logic::SMatchConfigInfo_MatchConfigInfo* MatchSignUpHUD::record() const {
    // The negative test must come before the cast: -1 would turn into 4294967295 and be looked up
    // as a real id.
    return matchId < 0 ? nullptr : RoleInfoManager::s_Instance.findMatchConfigInfo(static_cast<uint32_t>(matchId));
}

void MatchSignUpHUD::show() {
    if (rootNode == nullptr) return;
    // The form is of the first tournament the store announces now, as a form opened now is; with
    // none, of the one last shown, which its sign-up says is closed.
    if (const auto* first = RoleInfoManager::s_Instance.getFirstSMatchConfigInfo())
        matchId = static_cast<int32_t>(first->id());
    const auto* shown = record();
    drawRows(shown);
    // The own name and id are the role store's, whichever tournament shows (or none).
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    prefill(kRowPlayerName, self.nickName);
    prefill(kRowPlayerId, self.userId);
    if (shown == nullptr) {
        matchflow::setText(rootNode, "Root/Cell/Text", "");
        matchflow::setText(rootNode, "Root/Cell/Time", "");
        return;
    }
    HttpFileDownload* downloads = HttpFileDownload::getInstance();
    // Without a downloaded file the image keeps what it has, and a later redraw tests again.
    if (downloads != nullptr && !shown->picture().empty() && downloads->getIsDownloadFile(shown->picture().c_str()))
        if (auto* picture = find<engine::ui::ImageView>(rootNode, "Root/MatchInfo/MatchPicture"))
            picture->loadTexture(HttpFileDownload::getLocalFilePathFromURL(shown->picture()));
    matchflow::setText(rootNode, "Root/Cell/Text", shown->name());
    const CTimeMgr* clock = CTimeMgr::Instance();
    matchflow::setText(rootNode, "Root/Cell/Time",
                       clock->GetLocalTimeString("%Y-%m-%d", static_cast<long>(shown->starttime())) + "-" +
                           clock->GetLocalTimeString("%Y-%m-%d", static_cast<long>(shown->endtime())));
}

// Goes through all eight rows even without a record: null gives status 0 throughout, which hides
// every row and leaves none required.
void MatchSignUpHUD::drawRows(const pto::logic::SMatchConfigInfo_MatchConfigInfo* shown) {
    for (int i = 0; i < kRowCount; ++i) {
        const int s = shown != nullptr ? statusOf(*shown, i) : 0;
        engine::Node* row = find(rootNode, kRows[i].node);
        if (row != nullptr) row->setVisible(s != 0);
        matchflow::setVisible(row, "Text", s == 1);
        matchflow::setVisible(row, "Text_1", s == kRequired);
        // Kept for checkAllFilled(), which judges a press by the statuses of the last draw.
        fieldStatus[static_cast<size_t>(i)] = s;
    }
}

// Equality with prefilled means the player has not changed the field. After a draw wrote "abc", a
// field still holding "abc" takes a new name, while one edited to "abcd" is left alone by later
// draws.
void MatchSignUpHUD::prefill(int row, const std::string& value) {
    engine::ui::TextField* field = textFields[static_cast<size_t>(row)];
    if (field == nullptr || field->getString() != prefilled[row]) return;
    // Not written in since: the field is the form's own drawing of the store, an empty name too.
    field->setString(value);
    // Must follow the write to the field; with a stale value the next draw would take the form's
    // own text for the player's.
    prefilled[row] = value;
}

// Stops at the first required row that is empty and shows that row's tip, so one press gives at
// most one tip from here.
bool MatchSignUpHUD::checkAllFilled() {
    for (size_t i = 0; i < textFields.size() && i < fieldStatus.size(); ++i) {
        if (textFields[i] != nullptr && fieldStatus[i] == kRequired && textFields[i]->getString().empty()) {
            matchflow::tipText(kRows[i].tip);
            return false;
        }
    }
    return true;
}

bool MatchSignUpHUD::checkOverTime(const pto::logic::SMatchConfigInfo_MatchConfigInfo& shown) const {
    // The clock is in milliseconds and the end time in seconds. With an end time of 1000, a clock
    // of 999999 gives 999 and is still open, while 1000000 gives 1000 and is over.
    return CTimeMgr::Instance()->GetCurTime() / 1000 >= static_cast<int64_t>(shown.endtime());
}

void MatchSignUpHUD::onSureClick(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Without a tournament shown there is nothing to sign up for.
    if (matchId < 0 || textFields.size() != kRowCount) return;
    // Judged by the record the store holds at the press: a tournament withdrawn is closed.
    const auto* shown = record();
    if (shown == nullptr) {
        matchflow::tipText(kTextClosed);
        return;
    }
    // Comes before the end-time check, so an empty required row is reported first even when the
    // time is up.
    if (!checkAllFilled()) return;
    if (checkOverTime(*shown)) {
        matchflow::tipText(kTextClosed);
        return;
    }
    // A row without a field gives an empty string, so the indexes below can follow kRows from 0 to
    // 7 without gaps.
    auto entry = [this](int i) { return textFields[i] != nullptr ? textFields[i]->getString() : std::string(); };
    pto::logic2::CMatchUserInfo m;
    m.set_id(static_cast<uint32_t>(matchId));
    m.set_groupname(entry(0));
    m.set_position(entry(1));
    m.set_tribename(entry(2));
    m.set_nickname(entry(3));
    m.set_playerid(entry(4));
    m.set_idnumber(entry(5));
    m.set_phone(entry(6));
    m.set_qq(entry(7));
    // The form closes on the answer to its own sign-up only.
    if (!signUpAsk().ask(m_asker, matchId, m,
                         [this](const pto::logic2::SMatchUserInfo& answer) { processSMatchUserInfo(answer); },
                         {.sayRefused = false}))
        matchflow::tipText(matchflow::kTextNotSent);
}

void MatchSignUpHUD::onInfoClick(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const auto* shown = record();
    if (shown == nullptr) return;
    // The tips view of an earlier press is found by the name it is added under below, so repeated
    // presses do not stack views.
    if (engine::Node* old = getChildByName("CommonRulerTipsView")) old->removeFromParentAndCleanup(true);
    if (engine::Node* tips =
            ui::neighbours::Neighbour<ui::neighbours::MatchServiceCalls>::get().createRulerTips(shown->name(), shown->desc()))
        addChild(tips, 0, "CommonRulerTipsView");
}

void MatchSignUpHUD::onCloseClick(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    hide();
}

// The content of the answer is not read; its arrival is what closes the form.
void MatchSignUpHUD::processSMatchUserInfo(const pto::logic2::SMatchUserInfo&) { hide(); }

void MatchSignUpHUD::hide() {
    // Removal can drop the last other reference while a handler of this form is still running, so
    // this one holds the object until the call ends.
    engine::RefPtr<MatchSignUpHUD> keep(this);
    removeFromParentAndCleanup(true);
}
