#pragma once

// The own-guild window: the main page (name, id, flag, level, experience, declaration, member
// count, sign-in and the member list) and the info page (details, log and the quit, recruit,
// expand and applications buttons), with the member menu, the appoint window and the custom,
// declaration, expansion and application pop-ups. It keeps no guild data: the selected member is
// kept by user id, and the whole window draws from the guild store (drawWindow()) through its
// redraw door on the guild's and the follow lists' events. The log is asked once per window, by
// its ask; the recruit line is posted on the text of the editor this window opened, a window's
// notice.

#include <memory>
#include <string>

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "guild/guild.pb.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/social/GuildRules.h"

namespace engine {
class Timeline;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class GuildMainHUD : public engine::Layer,
                     public engine::ui::TableViewDataSource,
                     public engine::ui::TableViewDelegate,
                     public engine::MeantPresses {
public:
    static constexpr const char* kClassName = "GuildMainHUD";
    static constexpr const char* kLayout = "Gui/Guild_Main.csb";
    static constexpr const char* kOperateLayout = "Gui/Guild_Tab.csb";
    static constexpr const char* kAppointLayout = "Gui/Guild_Member.csb";
    static constexpr const char* kCustomLayout = "Gui/Guild_Edit.csb";
    static constexpr const char* kDeclarationLayout = "Gui/Guild_EditText.csb";
    static constexpr const char* kExpandLayout = "Gui/Guild_Expand.csb";
    static constexpr const char* kApplicationLayout = "Gui/Guild_Application.csb";
    static constexpr int kMemberTable = 0;
    static constexpr int kLogTable = 1;
    static constexpr int kApplicantTable = 2;
    static constexpr int kTextNotSent = 3004;
    static constexpr int kTextNoRight = 15028;
    static constexpr int kRecruitSound = 324;
    static constexpr int kRecruitMsgType = 2;

    static GuildMainHUD* create();
    GuildMainHUD();
    ~GuildMainHUD() override;
    void update(float dt) override;
    // The guild store echoes the server's refreshes while the window is on the screen.
    void onEnter() override;
    void onExit() override;

    void show();
    void hide();
    void showPage(int page);
    // The one draw: every page, list and open pop-up from the guild store (the lists where they
    // were scrolled, but after the opening).
    void drawWindow();
    void updateApplicationHUD(bool keepOffset);
    void p1_s_out_callback();
    void p2_s_out_callback();
    // The text of the recruit editor this window opened: posted on the world channel.
    void postRecruitLine(const EditedTextArgs& edited);

    // Main window buttons.
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSetApply(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabBar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChangeDeclaration(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChangeFlag(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickProgressBar(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseProgressTip(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickQuit(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRecruit(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickExpand(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickApply(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSign(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRule(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseRule(engine::Ref* sender, engine::ui::TouchEventType type);

    // The three lists.
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}
    // A member row's press picks a member: told by the user id and whether its menu came up
    // ("member m12 menu"), picked again wherever the list holds it now.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;
    // The applications' press leaves nothing once a sync took the list away.
    std::string meaningNow(const std::string& meaning) const override;

    // Member menu and appoint window.
    void showMemberOperateWindow();
    void initMemberOperateHUD();
    void hideMemberOperateWindow();
    void onClickMemberOperateWindowBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickInfo(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollow(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickExpel(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAppoint(engine::Ref* sender, engine::ui::TouchEventType type);
    void showMemberAppointWindow();
    void initMemberAppointHUD();
    // The posts with their holders and the member's own, from the store (the post chosen kept).
    void drawMemberAppoint();
    void hideMemberAppointWindow();
    void onClickMemberAppointBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMemberAppointOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void selectedPostEvent(engine::Ref* sender, int eventType);
    void selectPost(int post);

    // Edit windows.
    void showCustomWindow();
    void showChangeDeclarationWindow();
    void showExpandWindow();
    // The price of the next expansion as the guild store holds it (a sync may move it on).
    void drawExpandPrice();
    void showApplicationWindow();
    void hideCustomWindow();
    void hideChangeDeclarationWindow();
    void hideExpandWindow();
    void hideApplicationWindow();
    void onClickCustomBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChangeDeclarationBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickExpandBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickApplicationBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateCustomHUD();
    void showSelectFlag();
    void onClickSelectFlag(engine::Ref* sender, engine::ui::TouchEventType type);
    void onNameTextChanged(engine::Ref* sender, int eventType);
    void onClickCustomOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onDeclarationTextChanged(engine::Ref* sender, int eventType);
    void onClickChangeDeclarationOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickExpandOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickApplicationSure(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickApplicationCancel(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickApplicationRefuseAll(engine::Ref* sender, engine::ui::TouchEventType type);

    // For tests and the lobby.
    engine::Node* root() const { return m_root; }
    engine::Timeline* timeline() const { return m_timeline; }
    int currentPage() const { return m_currentPage; }
    // The player's post in the guild the store holds now, -1 when not among its members.
    int ownPost() const;
    int selectedPost() const { return m_selectedPost; }
    // The selected member's row in the store's list now, -1 for none.
    int selectedMemberIndex() const;
    // The member selected, as the store holds it now; null once it has left.
    const pto::guild::PBGuildMemberInfo* selectedMember() const;
    const guildrules::FlagParts& flagParts() const { return m_flagParts; }
    engine::ui::TableView* memberTable() const { return m_memberTable; }
    engine::ui::TableView* logTable() const { return m_logTable; }
    engine::ui::TableView* applicantTable() const { return m_applicantTable; }
    engine::Node* operateRoot() const { return m_operateRoot; }
    engine::Node* appointRoot() const { return m_appointRoot; }
    engine::Node* customRoot() const { return m_customRoot; }
    engine::Node* declarationRoot() const { return m_declarationRoot; }
    engine::Node* expandRoot() const { return m_expandRoot; }
    engine::Node* applicationRoot() const { return m_applicationRoot; }
    engine::Node* page(int index) const { return index == 0 ? m_mainPage : m_infoPage; }

private:
    void build();
    // A pop-up window: its layout under `name`, its timeline with "all_out" hiding it, its close
    // button and the back key. Null when the layout does not load.
    engine::Node* buildPopup(const char* layout, const char* name, const char* closePath, engine::Timeline*& timeline,
                             void (GuildMainHUD::*onClose)(engine::Ref*, engine::ui::TouchEventType),
                             void (GuildMainHUD::*onHidden)());
    static void playOnce(engine::Timeline* timeline, const char* clip);
    // A pop-up taken off the window with its timeline (both forgotten).
    static void dropPopup(engine::Node*& root, engine::Timeline*& timeline);
    // After a reload: the player's place kept (the offset and content height before it).
    static void restoreOffset(engine::ui::TableView* table, const engine::Vec2& offset, float oldContent);
    bool has(int right) const;
    // The rows a table shows, as the store holds them now.
    static int rowsOf(int table);
    bool hasSelection() const { return selectedMember() != nullptr; }
    // The member the menu and the appoint window act on: the one selected, but for the player.
    const pto::guild::PBGuildMemberInfo* menuMember() const;
    // Selects the member and shows its menu, as a touch of its row does (the own row: a tip).
    void pickMember(const std::string& userId);
    void fillMemberRow(engine::Node* row, int index);
    void fillLogRow(engine::Node* row, int index);
    void fillApplicantRow(engine::Node* row, int index);
    void answerApplicant(engine::Ref* sender, int opType, const char* what);
    const engine::Node* rowTemplate(int tag) const;
    engine::ui::TableView* tableInPlaceOf(const std::string& placeholderPath, engine::Node* from, int tag);
    // A weak handle that confirm boxes check: false once the window is gone or off the lobby.
    std::function<bool()> aliveCheck() const;

    engine::Node* m_root = nullptr;
    engine::ui::Widget* m_tab1 = nullptr;
    engine::ui::Widget* m_tab2 = nullptr;
    engine::Node* m_mainPage = nullptr;
    engine::Node* m_infoPage = nullptr;
    engine::Timeline* m_timeline = nullptr;
    engine::Node* m_recruitButton = nullptr;
    engine::Node* m_recruitLabel = nullptr;
    int m_currentPage = 0;
    // The experience bar as the layout has it, shown for a level with no target.
    float m_expLayoutPercent = 0.f;
    std::string m_recruitLabelText;
    // The log's answer came to this window: it is not asked again.
    bool m_logAnswered = false;
    engine::Node* m_operateRoot = nullptr;
    engine::Timeline* m_operateTimeline = nullptr;
    std::string m_selectedMemberId;
    engine::Node* m_customRoot = nullptr;
    engine::Timeline* m_customTimeline = nullptr;
    guildrules::FlagParts m_flagParts{0, 0, 0, 0, 0};
    engine::Node* m_declarationRoot = nullptr;
    engine::Timeline* m_declarationTimeline = nullptr;
    engine::Node* m_expandRoot = nullptr;
    engine::Timeline* m_expandTimeline = nullptr;
    engine::Node* m_appointRoot = nullptr;
    engine::Timeline* m_appointTimeline = nullptr;
    int m_selectedPost = -1;
    engine::Node* m_applicationRoot = nullptr;
    engine::Timeline* m_applicationTimeline = nullptr;
    engine::ui::TableView* m_applicantTable = nullptr;
    engine::ui::TableView* m_memberTable = nullptr;
    engine::ui::TableView* m_logTable = nullptr;
    // The log rows the table drew last: a first fill shows the top.
    int m_logDrawn = 0;
    bool m_built = false;
    // The next draw shows the lists from their top.
    bool m_toTop = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The profile card a member row asks for opens on its answer to this window.
    ui::common::Asker m_asker{"GuildMainHUD", this};
    // The recruit editor this window opened last (0: none), whose edited text it posts.
    int m_recruitEditor = 0;
    ui::common::NoticeDoor m_notices{this};
    // The own role's sync too: the rights drawn are the post of the member the own user id names.
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawWindow(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::OpenClan, &LogicEventSystem::FriendInfoUpdate,
         &LogicEventSystem::RoleLevelInfoUpdate}};
};
