#include "ui/features/matchflow/MatchSignUpHUD.h"

#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "logic2/logic2.pb.h"
#include "session/HttpFileDownload.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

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
constexpr int kRowPlayerName = 3;
constexpr int kRowPlayerId = 4;
constexpr int kRequired = 2;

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
    textFields.clear();
    fieldStatus.clear();
    if (rootNode == nullptr) {
        rootNode = HelpFunc::CreateUINode(kLayout, true);
        if (rootNode == nullptr) {
            engine::log("MatchSignUpHUD: %s does not load", kLayout);
            return true;
        }
        addChild(rootNode, 0, kChildName);
    }
    matchflow::bind(rootNode, "Root/Btn_Close", [this](engine::Ref* s, TouchType t) { onCloseClick(s, t); });
    matchflow::bind(rootNode, "Root/Btn_Enter", [this](engine::Ref* s, TouchType t) { onSureClick(s, t); });
    matchflow::bind(rootNode, "Root/MatchInfo/Btn_Info", [this](engine::Ref* s, TouchType t) { onInfoClick(s, t); });
    show();
    ui::common::addBackKeyListener(this, [this] { hide(); });
    return true;
}

void MatchSignUpHUD::show() {
    const auto* record = RoleInfoManager::s_Instance.getFirstSMatchConfigInfo();
    if (rootNode == nullptr || record == nullptr) return;
    matchId = static_cast<int32_t>(record->id());
    HttpFileDownload* downloads = HttpFileDownload::getInstance();
    if (downloads != nullptr && !record->picture().empty() && downloads->getIsDownloadFile(record->picture().c_str()))
        if (auto* picture = find<engine::ui::ImageView>(rootNode, "Root/MatchInfo/MatchPicture"))
            picture->loadTexture(HttpFileDownload::getLocalFilePathFromURL(record->picture()));
    matchflow::setText(rootNode, "Root/Cell/Text", record->name());
    const CTimeMgr* clock = CTimeMgr::Instance();
    matchflow::setText(rootNode, "Root/Cell/Time",
                       clock->GetLocalTimeString("%Y-%m-%d", static_cast<long>(record->starttime())) + "-" +
                           clock->GetLocalTimeString("%Y-%m-%d", static_cast<long>(record->endtime())));
    initAllTextField(*record);
}

void MatchSignUpHUD::initAllTextField(const pto::logic::SMatchConfigInfo_MatchConfigInfo& record) {
    textFields.clear();
    fieldStatus.clear();
    matchConfig = record;
    for (int i = 0; i < kRowCount; ++i) {
        const int s = statusOf(record, i);
        engine::Node* row = find(rootNode, kRows[i].node);
        matchflow::setVisible(row, "Text", s == 1);
        if (engine::Node* label = find(row, "Text_1")) {
            label->setVisible(s == kRequired);
            if (engine::Node* parent = label->getParent()) parent->setVisible(s != 0);
        }
        textFields.push_back(find<engine::ui::TextField>(row, "Input/Field"));
        fieldStatus.push_back(s);
    }
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    if (textFields[kRowPlayerName] != nullptr) textFields[kRowPlayerName]->setString(self.nickName);
    if (textFields[kRowPlayerId] != nullptr) textFields[kRowPlayerId]->setString(self.userId);
}

bool MatchSignUpHUD::checkAllFilled() {
    for (size_t i = 0; i < textFields.size() && i < fieldStatus.size(); ++i) {
        if (textFields[i] != nullptr && fieldStatus[i] == kRequired && textFields[i]->getString().empty()) {
            matchflow::tipText(kRows[i].tip);
            return false;
        }
    }
    return true;
}

bool MatchSignUpHUD::checkOverTime() const {
    return CTimeMgr::Instance()->GetCurTime() / 1000 >= static_cast<int64_t>(matchConfig.endtime());
}

void MatchSignUpHUD::onSureClick(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Without a tournament shown there is nothing to sign up for.
    if (matchId < 0 || textFields.size() != kRowCount) return;
    if (!checkAllFilled()) return;
    if (checkOverTime()) {
        matchflow::tipText(kTextClosed);
        return;
    }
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
    const auto* record = RoleInfoManager::s_Instance.getFirstSMatchConfigInfo();
    if (record == nullptr) return;
    if (engine::Node* old = getChildByName("CommonRulerTipsView")) old->removeFromParentAndCleanup(true);
    if (engine::Node* tips =
            ui::neighbours::Neighbour<ui::neighbours::MatchServiceCalls>::get().createRulerTips(record->name(), record->desc()))
        addChild(tips, 0, "CommonRulerTipsView");
}

void MatchSignUpHUD::onCloseClick(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    hide();
}

void MatchSignUpHUD::processSMatchUserInfo(const pto::logic2::SMatchUserInfo&) { hide(); }

void MatchSignUpHUD::hide() {
    engine::RefPtr<MatchSignUpHUD> keep(this);
    removeFromParentAndCleanup(true);
}
