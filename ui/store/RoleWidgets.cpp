// The role store's fillers: a player's head cell, frame, online marks, row and whole name.

#include "ui/store/RoleWidgets.h"

#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/Neighbours.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Node.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PlayerHeadCalls.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RankTiers.h"
#include "ui/store/StoreNodes.h"
#include "util/TextFormatUtil.h"

using engine::Node;
using engine::ui::TextureResType;
using storeview::child;

namespace {

// This is what rowOf gives for number 10000; setHeadIcon uses it when the head names no frame.
constexpr unsigned kDefaultFrameRow = 100000111;
constexpr int kWholeNameText = 40000;

// Row 0 stands for none, and a row above INT32_MAX would not survive the cast to the table's int
// key. Both give null, which callers must handle.
const config::item::HeadIconConfig* headRow(unsigned row) {
    if (row == 0 || row > static_cast<unsigned>(INT32_MAX)) return nullptr;
    return zeph::xconf::TableConfigs::get<config::item::HeadIconConfig>(static_cast<int>(row));
}

// Number 5 gives row 50111. 0 has to stay 0 and not become 111, because headRow and setHeadIcon
// read 0 as none. The largest 16-bit number, 65535, gives 655350111, which still fits an int.
unsigned rowOf(unsigned number) { return number == 0 ? 0u : number * 10000u + 111u; }

// Outside the lobby and the battle no scene answers: there is none to open the player on.
void onHeadTouched(engine::Ref* sender, engine::ui::TouchEventType type, bool mushroomGod) {
    if (type != engine::ui::TouchEventType::Ended) return;
    ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::get().headTouched(static_cast<Node*>(sender), mushroomGod);
}

}  // namespace

namespace storeview {

// The label serves as a template: the rich text takes over its size, anchor and position and is
// added beside it, and the label is hidden.
void setWholeName(const RoleInfoManager& roles, Node* label, const std::string& name) {
    if (label == nullptr) return;
    std::string tag;
    const std::string simple = RoleInfoManager::getSimpleName(name, &tag);
    // The name is the player's own text: escaped, it cannot add markup of its own.
    const std::string markup = TextFormatUtil::getSingleton()->formatText(
        TextConfigLoader::s_pInstance.getTextByID(kWholeNameText), storeview::escapeMarkup(simple),
        storeview::escapeMarkup(tag));
    Node* parent = label->getParent();
    // Removes the text of an earlier fill, which would otherwise lie under the new one. The name
    // is looked up in the parent, so one parent can hold only one such whole name.
    if (parent != nullptr) parent->removeChildByName("RichTextName", true);
    engine::ui::RichText* rich = engine::ui::RichText::createWithXML(markup);
    if (rich == nullptr) {
        engine::log("setWholeName: text %d does not build rich text; the label stays", kWholeNameText);
        return;
    }
    // With content adaption off the rich text keeps the label's size set below instead of one
    // measured from its own text.
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(label->getContentSize());
    rich->setAnchorPoint(label->getAnchorPoint());
    rich->setPosition(label->getPosition());
    label->setVisible(false);
    if (parent != nullptr) parent->addChild(rich, 0, "RichTextName");
}

void setHeadIcon(const RoleInfoManager& roles, Node* node, unsigned head, const std::string& userId,
                 const std::string& avatarOwner, int tag, bool mushroomGod, int vipLevel, bool hideVip) {
    if (node == nullptr) return;
    // The head packs two 16-bit numbers, the icon in the low half and the frame in the high half.
    // 0x27100005 is icon 5 and frame 10000, so rows 50111 and 100000111.
    const unsigned iconRow = rowOf(head & 0xFFFFu);
    const unsigned frameRow = rowOf(head >> 16);
    const std::string custom = data::Neighbour<data::CustomAvatarNeighbour>::get().localCustomHeadIconPath(avatarOwner);
    // A custom picture replaces the icon only; the frame still comes from the head number. It is
    // loaded as a local file, while a table icon is a sprite sheet frame.
    if (!custom.empty()) {
        setHeadIcon(roles, node, custom, frameRow, userId, tag, true, mushroomGod, vipLevel, hideVip);
        return;
    }
    const auto* row = headRow(iconRow);
    // An unknown icon row passes an empty picture, for which the overload below hides the icon and
    // still draws the frame.
    setHeadIcon(roles, node, row != nullptr ? row->Icon : std::string(), frameRow, userId, tag, false, mushroomGod,
                vipLevel, hideVip);
}

void setHeadIcon(const RoleInfoManager& roles, Node* node, const std::string& picture, unsigned frameRow,
                 const std::string& userId, int tag, bool pictureIsFile, bool mushroomGod, int vipLevel,
                 bool hideVip) {
    if (node == nullptr) return;
    node->setVisible(true);
    Node* cell = node->getChildByName("Cell");
    if (cell == nullptr) {
        cell = storeview::cloneTemplate("Gui/HeadCell.csb", "Cell");
        if (cell == nullptr) return;
        node->addChild(cell, 0, "Cell");
    }
    cell->setVisible(true);
    const auto& cellSize = cell->getContentSize();
    const auto& nodeSize = node->getContentSize();
    // Each axis is scaled on its own to fill the node: a cell of 120 by 120 in a node of 60 by 90
    // gets 0.5 and 0.75. The check avoids a division by zero.
    if (cellSize.width > 0 && cellSize.height > 0)
        cell->setScale(nodeSize.width / cellSize.width, nodeSize.height / cellSize.height);

    if (auto* icon = child<engine::ui::ImageView>(cell, "Icon")) {
        if (!picture.empty()) icon->loadTexture(picture, pictureIsFile ? TextureResType::Local : TextureResType::Plist);
        icon->setVisible(!picture.empty());
    }
    setHeadFrame(roles, cell, frameRow == 0 ? kDefaultFrameRow : frameRow);

    if (auto* hot = child<engine::ui::Widget>(cell, "Btn_Hot")) {
        hot->setVisible(!userId.empty());
        if (!userId.empty()) {
            // The id and the tag travel on the button, and the listener captures only the
            // mushroomGod flag. All three are set on each fill, so a reused cell names its present
            // player.
            hot->setStringTag(userId);
            hot->setTag(tag);
            hot->addTouchEventListener([mushroomGod](engine::Ref* sender, engine::ui::TouchEventType type) {
                onHeadTouched(sender, type, mushroomGod);
            });
        } else {
            // No player: the hidden button keeps nothing of the one it named before.
            hot->setStringTag("");
            hot->setTag(Node::kInvalidTag);
            hot->addTouchEventListener(nullptr);
        }
    }
    if (Node* vip = child<Node>(cell, "Vip")) {
        vip->setVisible(vipLevel >= 1 && !hideVip);
        if (auto* level = child<engine::ui::Text>(vip, "Level")) level->setString(std::to_string(vipLevel));
    }
}

void setHeadFrame(const RoleInfoManager& roles, Node* cell, unsigned frameRow) {
    if (cell == nullptr) return;
    auto* frame = child<engine::ui::ImageView>(cell, "Frame");
    if (frame == nullptr) return;
    // A frame with no row is hidden whole, and its overlays go with it as its children.
    const auto* row = headRow(frameRow);
    if (row == nullptr) {
        frame->setVisible(false);
        return;
    }
    frame->setVisible(true);
    frame->loadTexture(row->Icon, TextureResType::Plist);
    // Read after the texture is loaded, since a new picture can change the size the overlay is
    // centred by.
    const auto& size = frame->getContentSize();

    if (!row->FrameLayout.empty()) {
        // The overlay is rebuilt on each fill under a fixed name. A frame without one only hides
        // what an earlier frame left, and the next frame that has one removes it here. The spine
        // below is handled the same way.
        frame->removeChildByName("csdNode", true);
        if (Node* overlay = HelpFunc::CreateUINode(row->FrameLayout, false)) {
            overlay->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            frame->addChild(overlay, 1, "csdNode");
        }
    } else if (Node* old = frame->getChildByName("csdNode")) {
        old->setVisible(false);
    }

    if (!row->FrameSpine.empty()) {
        frame->removeChildByName("spineNode", true);
        auto* spine = engine::SkeletonAnimation::createWithJsonFile("Spine/" + row->FrameSpine + ".json",
                                                                    "Spine/" + row->FrameSpine + ".atlas", 1.f);
        if (spine != nullptr) {
            frame->addChild(spine, 2, "spineNode");
            const auto& own = spine->getContentSize();
            spine->setPosition(engine::Vec2(own.width / 2, own.height / 2));
            spine->setAnimation(0, "animation", true);
        }
    } else if (Node* old = frame->getChildByName("spineNode")) {
        old->setVisible(false);
    }
}

// Status counts from 1 in the order of kMarks, so 3 shows "Online" and 4 "Offline". 0 or a value
// above 7 hides all seven marks.
void setOnlineState(const RoleInfoManager& roles, Node* marks, int status, bool inYourTeam) {
    if (marks == nullptr) return;
    static const char* const kMarks[] = {"InGame", "InTeam", "Online", "Offline", "InLive", "InPve", "InGenerate"};
    for (int i = 0; i < 7; ++i)
        if (Node* mark = marks->getChildByName(kMarks[i])) mark->setVisible(status == i + 1);
    if (Node* own = marks->getChildByName("InYourTeam")) own->setVisible(inYourTeam);
    // This has to follow the loop, which may just have shown one of the two. The other marks stay,
    // so "InGame" can show beside "InYourTeam".
    if (inYourTeam) {
        for (const char* hidden : {"Online", "InTeam"})
            if (Node* mark = marks->getChildByName(hidden)) mark->setVisible(false);
    }
}

// Fills whatever parts the row's layout has. The helpers return on a null node, so a row without a
// rank or online part can use this too.
void setRoleInfoView(const RoleInfoManager& roles, Node* row, const std::string& userId, const std::string& name,
                     unsigned head, const std::string& avatarOwner, bool vipName, int sex, int country,
                     int fightLevel, int stars, int tierStyle, int status, bool verified, bool checkTeam,
                     int vipLevel, bool hideVip) {
    if (row == nullptr) return;
    setHeadIcon(roles, child<Node>(row, "Head"), head, userId, avatarOwner, 1, false, vipLevel, hideVip);
    const std::string simple = RoleInfoManager::getSimpleName(name);
    auto* plain = child<engine::ui::Text>(row, "Name");
    if (plain != nullptr) plain->setString(simple);
    if (auto* vip = child<engine::ui::Text>(row, "Name_VIP")) {
        if (vipName) vip->setString(simple);
        vip->setVisible(vipName);
        // The plain name is hidden only when the row has a "Name_VIP" label to take its place;
        // otherwise it stays, even for a VIP name.
        if (plain != nullptr) plain->setVisible(!vipName);
    }
    if (Node* flag = child<Node>(row, "Flag")) setCountryFlagIcon(QuaryDataManager::s_Instance, flag, country);
    if (Node* certify = child<Node>(row, "Certify")) certify->setVisible(verified);
    if (auto* sexMark = child<engine::ui::ImageView>(row, "Sex"))
        sexMark->loadTexture(sex == 0 ? "sex_0.png" : "sex_1.png", TextureResType::Plist);

    setFightLevel(roles, child<Node>(row, "Rank"), fightLevel, stars, tierStyle, RoleInfoManager::kKeepColor, false);

    bool inYourTeam = false;
    // Members are compared with the row's string tag and not with userId, so the caller has to put
    // the player's id on the row before this call. Without a member list the player counts as not
    // in the team.
    if (checkTeam && dynamic_cast<engine::ui::Widget*>(row) != nullptr) {
        if (const auto* members = CTeamMgr::Instance()->getSGroupMemberInfo()) {
            for (const auto& m : members->members())
                if (m.userid() == row->getStringTag()) inYourTeam = true;
        }
    }
    setOnlineState(roles, child<Node>(row, "Online"), status, inYourTeam);
}

}  // namespace storeview
