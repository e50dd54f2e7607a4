#pragma once

// The sign-up form of a tournament the server announced: picture, name, dates and up to eight
// input rows whose presence and obligation the tournament's record decides. The entries go to
// the server and nowhere else. It is of the first tournament the store announces, drawn through
// the redraw door on every announcement and role change; with none announced it keeps the id of
// the last shown, draws no rows and refuses the sign-up with a word.

#include <cstdint>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include <string>

#include "logic/logic.pb.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/matchflow/MatchFlowCommon.h"

namespace engine::ui {
class TextField;
}
namespace pto::logic2 {
class SMatchUserInfo;
}

class MatchSignUpHUD : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/Match.csb";
    static constexpr const char* kChildName = "MatchSignUpHUD";
    static constexpr int kRowCount = 8;
    static constexpr int kTextClosed = 190000;

    static MatchSignUpHUD* create() { return engine::createObject<MatchSignUpHUD>(); }
    MatchSignUpHUD();
    ~MatchSignUpHUD() override;
    bool init() override;

    // The one draw: the tournament's picture, name, dates and rows, the player's prefill in the
    // rows the player has not written in. Never acts.
    void show();
    bool checkAllFilled();
    bool checkOverTime(const pto::logic::SMatchConfigInfo_MatchConfigInfo& record) const;
    void onCloseClick(engine::Ref* sender, matchflow::TouchType type);
    void onSureClick(engine::Ref* sender, matchflow::TouchType type);
    void onInfoClick(engine::Ref* sender, matchflow::TouchType type);
    void processSMatchUserInfo(const pto::logic2::SMatchUserInfo& message);
    void hide();

    engine::Node* getRootNode() const { return rootNode; }
    int getMatchId() const { return matchId; }
    const std::vector<engine::ui::TextField*>& getTextFields() const { return textFields; }
    const std::vector<int>& getFieldStatus() const { return fieldStatus; }

private:
    // The tournament of matchId as the store holds it now; null when none is shown or it went.
    const pto::logic::SMatchConfigInfo_MatchConfigInfo* record() const;
    void drawRows(const pto::logic::SMatchConfigInfo_MatchConfigInfo* record);
    // Fills the field with `value` unless the player wrote in it since the last fill.
    void prefill(int row, const std::string& value);

    engine::Node* rootNode = nullptr;
    std::vector<engine::ui::TextField*> textFields;
    std::vector<int> fieldStatus;
    int32_t matchId = -1;
    // What the draw last put in the name and id rows.
    std::string prefilled[kRowCount];
    ui::common::Asker m_asker{"MatchSignUpHUD", this};
    ui::common::RedrawDoor m_redraw{this, [this] { show(); },
                                    {&LogicEventSystem::MatchSignUp, &LogicEventSystem::RoleLevelInfoUpdate}};
};
