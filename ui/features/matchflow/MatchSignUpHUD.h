#pragma once

// The sign-up form of a tournament the server announced: picture, name, dates and up to eight
// input rows whose presence and obligation the tournament's record decides. The entries go to
// the server and nowhere else.

#include <cstdint>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "logic/logic.pb.h"
#include "ui/features/matchflow/MatchFlowCommon.h"

namespace engine::ui {
class TextField;
}
namespace pto::logic2 {
class SMatchUserInfo;
}

class MatchSignUpHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/Match.csb";
    static constexpr const char* kChildName = "MatchSignUpHUD";
    static constexpr int kRowCount = 8;
    static constexpr int kTextClosed = 190000;

    static MatchSignUpHUD* create() { return engine::createObject<MatchSignUpHUD>(); }
    MatchSignUpHUD();
    ~MatchSignUpHUD() override;
    bool init() override;

    void show();
    void initAllTextField(const pto::logic::SMatchConfigInfo_MatchConfigInfo& record);
    bool checkAllFilled();
    bool checkOverTime() const;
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
    engine::Node* rootNode = nullptr;
    std::vector<engine::ui::TextField*> textFields;
    std::vector<int> fieldStatus;
    int32_t matchId = -1;
    pto::logic::SMatchConfigInfo_MatchConfigInfo matchConfig;
    ui::common::Asker m_asker{"MatchSignUpHUD", this};
};
