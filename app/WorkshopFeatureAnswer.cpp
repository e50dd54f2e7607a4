// The workshop screens' calls up to the lobby: the screen-jump dispatcher, the update's share
// settings, the ranking rules popup and the chat store's dynamic quick texts.

#include "app/Answers.h"
#include "app/update/UpdateManager.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "data/chat/CChatDataMgr.h"
#include "ui/features/social/ChatQuickMsgEdit.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopFeatureCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

using WorkshopFeatureSlot = ui::neighbours::Neighbour<ui::neighbours::WorkshopFeatureCalls>;

// Keeps no state of its own: a call goes straight to the singleton or window class concerned, so
// one static instance is enough.
class WorkshopFeatureAnswer : public ui::neighbours::WorkshopFeatureCalls {
public:
    void jumpUIByType(int code, const std::string& parameter, engine::Node* node) override {
        GuiJumpManager::jumpUIByType(code, parameter, node);
    }
    bool shareEnable() override { return UpdateManager::s_Instance.m_bShareEnable; }
    std::string shareUrl() override { return UpdateManager::s_Instance.m_szShareUrl; }
    engine::Node* createRankingRulesTips(int tipsId, const std::optional<std::string>& levelName) override {
        // Without a level name the popup is created bare and tipsId is not used; with one,
        // initLayer gets both values.
        if (!levelName.has_value())
            return ui::neighbours::openWindow<CommonRulerTipsView>(nullptr, [] { return CommonRulerTipsView::create(); });
        return ui::neighbours::openWindow<CommonRulerTipsView>(
            nullptr,
            [](int id, const std::string& name) {
                CommonRulerTipsView* made = CommonRulerTipsView::create();
                // A failed create must skip initLayer and come back as null.
                if (made != nullptr) made->initLayer(id, name);
                return made;
            },
            tipsId, *levelName);
    }
    std::vector<std::string> dynamicQuickTexts() override {
        // Copies of the texts, so the caller's list does not change with the chat store. It is
        // empty while there is no chat data manager.
        std::vector<std::string> out;
        if (CChatDataMgr* chat = CChatDataMgr::Instance())
            for (const auto& line : chat->fastChats[CChatDataMgr::DATATYPE_SECOND]) out.push_back(line.content());
        return out;
    }
    engine::Node* createQuickMsgEdit(ui::neighbours::OpenedIn<ChatQuickMsgEdit> in, int quickType) override {
        // quickType is a plain int from the caller. It is checked before the cast, so openOn sees
        // just these two enum values, and another number gives no window.
        if (quickType != CChatDataMgr::DATATYPE_FIRST && quickType != CChatDataMgr::DATATYPE_SECOND) return nullptr;
        return ChatQuickMsgEdit::openOn(in, static_cast<CChatDataMgr::DATATYPE>(quickType));
    }
};

WorkshopFeatureAnswer g_workshopFeatureAnswer;

}  // namespace

// Install and remove name the same static instance, whose address stays valid for as long as the
// program runs.
void installWorkshopFeatureAnswer() { WorkshopFeatureSlot::install(&g_workshopFeatureAnswer); }
void uninstallWorkshopFeatureAnswer() { WorkshopFeatureSlot::remove(&g_workshopFeatureAnswer); }

}  // namespace app
