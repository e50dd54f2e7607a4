#pragma once

// The own profile's editor: nickname, signature, age, sex and country flag, sent as one change
// to the logic server. A new nickname costs a rename card, so it goes through the rename card
// window, whose use button sends the change. The editor closes on the server's OK to its own
// change, on its close buttons and on the back key. What the player has not chosen (a sex, a
// flag, an age not typed over) is the role store's, drawn through the redraw door, and only what
// the player chose is sent as a change.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace pto::common {
class SChange;
}

class CreateRole : public engine::Layer {
public:
    static constexpr const char* kClassName = "CreateRole";
    static constexpr const char* kLayout = "Gui/CreateRole.csb";
    static constexpr const char* kFlagLayout = "Gui/SetFlag.csb";
    static constexpr const char* kFlagPanelName = "SetFlag";
    static constexpr int kRenameCardItem = 600640110;
    static constexpr int kNameLimit = 16;
    static constexpr int kSignatureLimit = 50;
    static constexpr int kFlagsPerRow = 7;
    static constexpr int kTextRemaining = 5045;
    static constexpr int kTextExceeding = 5046;
    static constexpr int kTextNameTooLong = 5048;
    static constexpr int kTextSignatureTooLong = 5049;
    static constexpr int kTextNotSent = 3004;

    static CreateRole* create();
    ~CreateRole() override;

    void initCreateRole();
    // The editor as the role store holds it now, under what the player chose. Its one draw.
    void drawEditor();

    void onClickButtonOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void selectedSexEvent(engine::Ref* sender, engine::ui::CheckBox::EventType type);
    // The player's pick of a sex.
    void setSex(int value);
    void onTextChanged(engine::Ref* sender, engine::ui::TextField::EventType type);
    void onSignChanged(engine::Ref* sender, engine::ui::TextField::EventType type);
    // Sends the change; false (with tip 3004) when the connection did not take it.
    bool sendChange();
    void processSChange(const pto::common::SChange& message);

    // The flag chooser.
    void onClickChangeFlag(engine::Ref* sender, engine::ui::TouchEventType type);
    void showChangeFlag();
    void hideChangeFlag();
    void updateFlag();
    void onClickSelectFlag(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSelectClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSelectOK(engine::Ref* sender, engine::ui::TouchEventType type);

    // The age as the change carries it: the leading number of the text read as atoi reads it,
    // saturated instead of overflowing, and 0 for a negative one.
    static uint32_t ageOf(const std::string& text);
    // The text without its leading and trailing ' ' (other blanks stay).
    static std::string trimSpaces(const std::string& text);
    // The number of countries the chooser offers.
    static int countryCount();

    engine::Node* root() const { return rootNode; }
    engine::Node* flagRoot() const { return flagPanel; }
    // The sex and flag the change carries: the player's pick, else the store's; the chooser's
    // mark: its pick, else that flag.
    int getSex() const;
    int getFlagIndex() const;
    int getPendingFlagIndex() const { return pendingFlag >= 0 ? pendingFlag : getFlagIndex(); }
    const std::string& getNewName() const { return newName; }
    const std::string& getNewSignature() const { return newSignature; }

private:
    void close();
    void refreshAlert(const char* inputPath, const char* alertPath, int limit);
    std::string fieldText(const char* path) const;

    engine::Node* rootNode = nullptr;
    engine::Node* flagPanel = nullptr;
    engine::ui::CheckBox* femaleBox = nullptr;
    engine::ui::CheckBox* maleBox = nullptr;
    // -1: not chosen by the player.
    int chosenSex = -1;
    int chosenFlag = -1;
    int pendingFlag = -1;
    // The age the editor wrote into its field: while the field still shows it, it follows the store.
    std::string prefilledAge;
    std::string newName;
    std::string newSignature;
    // Set once our own change went out: an OK before it answers someone else's change.
    bool changeSent = false;
    ui::common::Asker asker{"CreateRole", this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawEditor(); },
                                    {&LogicEventSystem::RoleLevelInfoUpdate, &LogicEventSystem::UserGuideUpdate}};
};
