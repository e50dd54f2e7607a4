/*
 * Measures, builds and fills the rows of the chat table and handles touches on them, for a private
 * conversation or a public channel as m_tab says. Heights come from an off-screen label,
 * m_tmpLabel, made by the same makeLabel and held to the same m_textWidthLimit as the labels in
 * the rows, so both wrap alike. initChatCellInfo reads those limits from the template row and has
 * to run before anything is measured. Rows are reused, so the fill methods set each state both
 * ways instead of trusting what the last line left. String tags carry a line's data from the fill
 * to the later touch: voice data on a bubble, equipment text or a line key on a button.
 */
#include <string>

#include "data/clock/CTimeMgr.h"
#include "data/equip/EquiDataMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "platform/VoiceMgr.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/ChatShared.h"
#include "ui/store/EquipViews.h"
#include "ui/store/RoleWidgets.h"

using engine::ui::TouchEventType;
using namespace chatwindow;

namespace {

// makeLabel uses this size for the measuring label and for the labels in the rows; two different
// sizes would make measured heights disagree with drawn ones.
constexpr float kTmpFontSize = 16.f;
// Public lines treat chatType as a set of bits, so one value can be voice and horn at once: 18 is
// 16 + 2.
constexpr int kVoiceBit = 2;
constexpr int kHornBit = 16;
constexpr int kGoldenBit = 32;
constexpr int kOnlineUnknown = 3;
// The renderer labels are added under these names so that the next fill of a reused row can find
// and remove them.
constexpr const char* kText = "textRenderer";
constexpr const char* kSender = "senderRenderer";
// Put before a private voice line's text both when it is measured and when it is drawn; the two
// uses have to stay the same.
constexpr const char* kVoicePrefix = "      ";

// 65 is 64 + 1 and 72 is 64 + 8, so neither has the voice, horn or golden bit: a public equipment
// share is drawn in the plain text bubble.
bool sharesEquipment(int chatType, const std::string& equip) { return (chatType == 65 || chatType == 72) && !equip.empty(); }

// A layout lays its children out again for the new size; other nodes have nothing to redo.
void relayout(engine::Node* n) {
    // The cast also gives null for a null node, so callers need not check first.
    if (auto* l = dynamic_cast<engine::ui::Layout*>(n)) l->requestDoLayout();
}

// The Btn_Show of a bubble: an equipment share opens its panel.
void wireShowButton(Chat* chat, engine::Node* bubble, int chatType, const std::string& equip) {
    // A missing bubble, a missing button and a node that is no widget all end in a null button,
    // and the row simply goes without one.
    engine::Node* show = bubble != nullptr ? bubble->getChildByName("Btn_Show") : nullptr;
    auto* button = dynamic_cast<engine::ui::Widget*>(show);
    if (button == nullptr) return;
    if (sharesEquipment(chatType, equip)) {
        // The equipment text travels on the tag, where OnClickShowEqipInfoBtn reads it back; the
        // listener itself holds nothing but the chat pointer, which must outlive the button.
        button->setStringTag(equip);
        button->addClickEventListener([chat](engine::Ref* s) { chat->OnClickShowEqipInfoBtn(s); });
        button->setVisible(true);
    } else {
        // A reused row may still carry the last share's text and listener, so both are cleared
        // along with hiding the button.
        button->setStringTag({});
        button->addClickEventListener(nullptr);
        button->setVisible(false);
    }
}

}  // namespace

// Tries the default font as a TTF file first. An empty font name, a missing file or a failed TTF
// creation each leave the label null and lead to the system font.
engine::Label* Chat::makeLabel(const std::string& text) const {
    const std::string& font = engine::ui::FontSettings::getDefaultFontName();
    engine::Label* l = !font.empty() && engine::FileUtils::getInstance().isFileExist(font)
                           ? engine::Label::createWithTTF(text, font, kTmpFontSize)
                           : nullptr;
    if (l == nullptr) l = engine::Label::createWithSystemFont(text, font, kTmpFontSize);
    return l;
}

// Narrows a label to its text, never wider than the text width limit.
void Chat::narrow(engine::Label* label) const {
    // The limit goes in before the width is read, so the box is that of the wrapped text. With a
    // limit of 300, a text 120 wide gets a label of 120, and a long one gets at most 300.
    label->setMaxLineWidth(m_textWidthLimit);
    const float width = label->getBoundingBox().size.width;
    label->setDimensions(std::min(m_textWidthLimit, width), label->getDimensions().height);
}

// Each size is read on its own: a part absent from the template leaves its member as it was, and
// the others are still taken.
void Chat::initChatCellInfo(engine::Node* templateRow) {
    if (templateRow != nullptr) m_cellWidth = templateRow->getContentSize().width;
    if (engine::Node* msg = nodes::child(templateRow, "Cell_1/Msg")) {
        m_messageWidth = msg->getContentSize().width;
        // The 21 + 7 + 12 = 40 taken off here is the 40 the fill methods add to the text width
        // again. A message 400 wide gives a limit of 360, and a full line then makes a bubble of
        // 360 + 40 = 400.
        m_textWidthLimit = m_messageWidth - 21 - 7 - 12;
    }
    // This is the size of the template's own title, not of the text initEnterRoomBtn sets later.
    // Measuring and placing both use it as the room kept for the button.
    if (auto* join = nodes::childAs<engine::ui::Button>(templateRow, "Cell_3/Msg/Btn_Join"))
        m_joinTitleSize = engine::ui::measureText(join->getTitleText(), join->getTitleFontSize());
    if (engine::Node* voice = nodes::child(templateRow, "Cell_3/Msg_2/Voice")) m_voiceHeight = voice->getContentSize().height;
}

// Has to run again when m_textWidthLimit changes: the label's maximum line width is set here and
// not in measureOnLabel.
void Chat::initTmpLabel() {
    // Kept heights belong to the old label and limit, and would be wrong for the new one.
    m_heights.clear();
    if (m_tmpLabel != nullptr) m_tmpLabel->release();
    m_tmpLabel = makeLabel("");
    // The label is given no parent here, so this reference is what keeps it; the release above
    // gives it back at the next call.
    m_tmpLabel->retain();
    m_tmpLabel->setMaxLineWidth(m_textWidthLimit);
    m_tmpLabel->setDimensions(m_textWidthLimit, m_tmpLabel->getDimensions().height);
}

// Heights are kept by the whole text, so a repeated line costs a lookup and no text layout. On a
// hit m_tmpLabel is not touched and still holds whatever was measured last.
float Chat::measure(const std::string& text) {
    if (auto it = m_heights.find(text); it != m_heights.end()) return it->second;
    const float height = measureOnLabel(text);
    // A full table is emptied at once rather than entry by entry. That bounds its size at
    // kKeptHeights, and the cost is measuring again the texts still in use.
    if (m_heights.size() >= kKeptHeights) m_heights.clear();
    m_heights.emplace(text, height);
    return height;
}

// Leaves the label narrowed to the text, as the sender line's measure needs it.
float Chat::measureOnLabel(const std::string& text) {
    if (m_tmpLabel == nullptr) initTmpLabel();
    m_tmpLabel->setString(text);
    // The previous call left the label as narrow as its own text. Without widening it again, a
    // long text after a short one would wrap at the short one's width and come out too high.
    m_tmpLabel->setDimensions(m_textWidthLimit, m_tmpLabel->getDimensions().height);
    const float width = m_tmpLabel->getBoundingBox().size.width;
    m_tmpLabel->setDimensions(std::min(m_textWidthLimit, width), m_tmpLabel->getDimensions().height);
    return m_tmpLabel->getBoundingBox().size.height;
}

// Size of a row that also has a sender line and a join button; an empty sender is sized as a plain
// text row.
engine::Size Chat::GetChatCellSize(const std::string& text, const std::string& sender) {
    if (sender.empty()) return GetChatCellSize(text, false);
    // Calls measureOnLabel and not measure, because the sender is measured next on the same label:
    // a kept height would leave it with another text's width.
    float height = measureOnLabel(text) + kRowHeightExtra;
    m_tmpLabel->setString(sender);
    // Adds the same parts as initGlobalChatCellLabel does for the bubble: with a sender of 20 and
    // a join title of 22, that is 20 + 22 + 10 + 3 = 55 more than the text row.
    height += m_tmpLabel->getBoundingBox().size.height + m_joinTitleSize.height + 10 + 3;
    return engine::Size(m_cellWidth, height);
}

// Beware of the overloads: a string literal as second argument converts to bool before it converts
// to std::string, and would land here.
engine::Size Chat::GetChatCellSize(const std::string& text, bool voice) {
    float height = measure(text) + kRowHeightExtra;
    if (voice) height += m_voiceHeight;
    return engine::Size(m_cellWidth, height);
}

// Counts from the same list that the size and cell methods index, chosen by m_tab and, for
// channels, by m_publicTab. Any other tab has no rows.
long Chat::numberOfCellsInTableView(engine::ui::TableView*) {
    if (m_tab == CHAT_TAB_PRIVATE) {
        if (store().chatInfos.empty()) return 0;
        const SChatInfo* info = currentConversation();
        return info != nullptr ? static_cast<long>(info->cells.size()) : 0;
    }
    if (m_tab == CHAT_TAB_PUBLIC) return static_cast<long>(getMessagesByTab(m_publicTab)->size());
    return 0;
}

// The height has to be worked out without a built row, so this composes the line's text again and
// measures it. An index outside the list gets a fixed placeholder size instead of a read past the
// end.
engine::Size Chat::tableCellSizeForIndex(engine::ui::TableView*, long idx) {
    if (m_tab == CHAT_TAB_PRIVATE) {
        if (store().chatInfos.empty()) return engine::Size();
        const SChatInfo* info = currentConversation();
        if (info == nullptr || idx < 0 || static_cast<size_t>(idx) >= info->cells.size())
            return engine::Size(kMissingRowWidth, kMissingPrivateRowHeight);
        const SChatDataCell& line = info->cells[static_cast<size_t>(idx)];
        std::string text = line.text;
        // A translation takes precedence over the voice prefix, as in privateChatTableCellAtIndex:
        // a voice line gets the leading spaces only while it has no translation.
        if (!line.translation.empty())
            text = TextFormatUtil::getSingleton()->formatText(textOf(kTextKindsTranslated[2]).c_str(), line.text,
                                                              line.translation);
        else if (line.chatType == 2)
            text = kVoicePrefix + line.text;
        return engine::Size(m_cellWidth, measure(text) + kRowHeightExtra);
    }
    if (m_tab == CHAT_TAB_PUBLIC) {
        auto* list = getMessagesByTab(m_publicTab);
        if (idx < 0 || static_cast<size_t>(idx) >= list->size())
            return engine::Size(kMissingRowWidth, kMissingPublicRowHeight);
        const SGlobalMsgCell& line = *(*list)[static_cast<size_t>(idx)];
        const std::string text = getGlobalChatCellContent(line, TEXT_GOLDEN_HORN);
        // Types 1 and 2 are the ones that get a sender line in the bubble, so they need the taller
        // size.
        if (line.jsonInfo && (line.jsonInfo->type == 1 || line.jsonInfo->type == 2))
            return GetChatCellSize(text, line.jsonInfo->sender);
        return GetChatCellSize(text, (line.chatType & kVoiceBit) != 0);
    }
    return engine::Size();
}

// Takes a used cell if the table has one and clones the template row only for a new cell, then
// fills the row for the index. If the template is not found the cell stays without a row; the fill
// methods return on a null row, and an empty cell goes back.
engine::ui::TableViewCell* Chat::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (engine::Node* templ = nodes::child(m_root, "Root/Wnd/Message/Page/Cell")) {
            engine::Node* row = templ->clone();
            // The clone is placed at the cell's origin rather than where the template sits in the
            // page, and shown even if the template itself is hidden.
            row->setPosition(engine::Vec2());
            nodes::disableTouch(row);
            row->setVisible(true);
            cell->addChild(row, 1, "Cell");
        }
    }
    engine::Node* row = cell->getChildByName("Cell");
    if (m_tab == CHAT_TAB_PRIVATE) {
        privateChatTableCellAtIndex(row, idx);
    } else if (m_tab == CHAT_TAB_PUBLIC && m_publicTab >= 0 && m_publicTab <= 3) {
        auto* list = getMessagesByTab(m_publicTab);
        if (idx >= 0 && static_cast<size_t>(idx) < list->size())
            globalChatTableCellAtIndex(row, (*list)[static_cast<size_t>(idx)].get(), static_cast<int>(idx), false);
        // Building a row of this channel counts as looking at it, so scrolling moves the check
        // time on too.
        if (m_publicTab == 1) noteGuildLook();
    }
    return cell;
}

// The time of the latest look at the guild list, once a frame however many rows are built.
void Chat::noteGuildLook() {
    // If ten rows are built in frame 500, the first one stamps the time and the other nine return
    // here.
    const unsigned long long frame = engine::Director::getInstance().getTotalFrames();
    if (frame == m_guildLookFrame) return;
    m_guildLookFrame = frame;
    store().SetGuildCheckTime(CTimeMgr::Instance()->GetTimeStamp(nullptr));
}

// Fills a given row from the channel now open; an index outside its list leaves the row as it is.
void Chat::globalChatTableCellAtIndex(engine::Node* row, long index) {
    auto* list = getMessagesByTab(m_publicTab);
    if (index < 0 || static_cast<size_t>(index) >= list->size()) return;
    globalChatTableCellAtIndex(row, (*list)[static_cast<size_t>(index)].get(), static_cast<int>(index), false);
}

// The order decides when several hold: the panel goes before any bit, and golden before horn, so
// 48 (32 + 16) is a golden horn.
Chat::GlobalChatTextType Chat::getGlobalChatTextType(int chatType, bool goldenPanel) {
    if (goldenPanel) return TEXT_GOLDEN_PANEL;
    if ((chatType & kGoldenBit) != 0) return TEXT_GOLDEN_HORN;
    if ((chatType & kHornBit) != 0) return TEXT_HORN;
    return TEXT_PLAIN;
}

// The kind is an index into two parallel tables, one for lines with a translation and one for
// lines without, so the enum's order and both tables must change together. A kind outside the
// range gives an empty text.
std::string Chat::getGlobalChatCellContent(const SGlobalMsgCell& line, GlobalChatTextType kind) {
    if (kind < TEXT_PLAIN || kind > TEXT_GOLDEN_PANEL) return {};
    TextFormatUtil* f = TextFormatUtil::getSingleton();
    if (line.translation.empty()) return f->formatText(textOf(kTextKinds[kind]).c_str(), line.msg);
    return f->formatText(textOf(kTextKindsTranslated[kind]).c_str(), line.msg, line.translation);
}

// Fills Cell_3 of the row, the half used for public lines. It holds two bubbles, Msg for text and
// Msg_2 for voice; one is shown and the rest of the method works on that one. A null row or line
// changes nothing.
void Chat::globalChatTableCellAtIndex(engine::Node* row, const SGlobalMsgCell* line, int index, bool goldenPanel) {
    if (row == nullptr || line == nullptr) return;
    // Cell_1 and Cell_2 belong to private lines, and a reused row may still show one of them.
    nodes::showAt(row, "Cell_1", false);
    nodes::showAt(row, "Cell_2", false);
    engine::Node* cell = row->getChildByName("Cell_3");
    if (cell == nullptr) return;
    cell->setVisible(true);
    const bool voice = (line->chatType & kVoiceBit) != 0;
    engine::Node* text = cell->getChildByName("Msg");
    engine::Node* voiceBubble = cell->getChildByName("Msg_2");
    nodes::show(text, !voice);
    nodes::show(voiceBubble, voice);
    // tableCellTouched reads an empty tag as nothing to play, so a text line has to clear what an
    // earlier voice line left.
    if (voiceBubble != nullptr) voiceBubble->setStringTag(voice ? line->jsonString : std::string());
    engine::Node* bubble = voice ? voiceBubble : text;
    const GlobalChatTextType kind = getGlobalChatTextType(line->chatType, goldenPanel);
    std::string visible = getGlobalChatCellContent(*line, kind);
    const SGlobalMsgCell::JsonInfo* payload = line->jsonInfo.get();
    if (bubble != nullptr) {
        // These types show the join button but get no sender line, and so none of the height that
        // comes with it; the spaces lengthen the text itself.
        if (payload != nullptr && payload->type >= 3)
            visible.append(engine::getCurrentLanguage() == kJapanese ? 21 : 13, ' ');
        initEnterRoomBtn(bubble, payload, index);
        initGlobalChatCellLabel(bubble, visible, payload, voice);
        if (engine::Node* translate = bubble->getChildByName("Btn_Translate")) {
            // The listener captures no line, so this key is what ties a reused button to the line
            // it now stands under.
            translate->setStringTag(channelLineKey(store(), *line));
            nodes::bindTouch(translate,
                             [this](engine::Ref* s, TouchEventType t) { onClickGlobalTranslateButton(s, t); });
        }
        nodes::showAt(bubble, "Back_VIP", line->monthlyCard);
        if (voice) {
            int length = 0;
            std::string file, url;
            // Only the length is used here; the same text is parsed again from the bubble's tag
            // when the row is touched.
            ParsePublicVoiceInfo(line->jsonString, length, file, url);
            nodes::setTextAt(bubble, "Voice/Time",
                             TextFormatUtil::getSingleton()->formatText(textOf(kTextVoiceLength).c_str(), length));
            nodes::showAt(bubble, "Voice/Icon", true);
        } else {
            // At most one background is shown. A line drawn for the golden panel matches none of
            // the three.
            nodes::showAt(bubble, "Back_1", kind == TEXT_PLAIN);
            nodes::showAt(bubble, "Back_2", kind == TEXT_HORN);
            nodes::showAt(bubble, "Back_3", kind == TEXT_GOLDEN_HORN);
        }
        wireShowButton(this, bubble, line->chatType, line->equipInfo);
        // Needs the bubble size that initGlobalChatCellLabel has just set: a bubble 60 high gives
        // a row of 100. The table's own height comes from the measuring methods with
        // kRowHeightExtra, so a change to this margin concerns them as well.
        row->setContentSize(engine::Size(row->getContentSize().width, bubble->getContentSize().height + 40));
        relayout(row);
    }
    std::string name = line->nickName;
    // With the switch on, node 7 and the name Fox show as 7_Fox.
    if (m_showNodeNumber) name = std::to_string(line->chatNodeNo) + "_" + name;
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, cell, line->userId, name, line->headIcon,
                               line->customHeadIcon, line->monthlyCard, line->sex, line->nationalFlag, line->fightLevel,
                               line->fightStar, 1, kOnlineUnknown, line->officialVerify, false, line->vipLevel,
                               line->frozen);
}

// Replaces the bubble's labels and sizes the bubble around them. With a sender the order from the
// top is join button, text, sender; without one the text sits at the bottom, and a voice bubble
// keeps m_voiceHeight free above it.
void Chat::initGlobalChatCellLabel(engine::Node* bubble, const std::string& text, const SGlobalMsgCell::JsonInfo* payload,
                                   bool voice) {
    if (bubble == nullptr) return;
    // Removed even when the new line has no sender, or a reused bubble would keep the old name.
    bubble->removeChildByName(kSender, true);
    engine::Size senderSize;
    engine::Label* sender = nullptr;
    if (payload != nullptr && (payload->type == 1 || payload->type == 2)) {
        sender = makeLabel(payload->sender);
        sender->setTextColor(SENDER_COLOR);
        bubble->addChild(sender, 0, kSender);
        narrow(sender);
        senderSize = sender->getContentSize();
    }
    bubble->removeChildByName(kText, true);
    engine::Label* label = makeLabel(text);
    bubble->addChild(label, 0, kText);
    narrow(label);
    const engine::Size textSize = label->getContentSize();
    // Margins around the text: 27 left and 13 right make 40, and 14 below and 15 above make 29.
    // The positions further down use the same numbers.
    engine::Size size(40, 29);
    if (sender != nullptr) {
        // The widest of the three sets the width, so a short text does not squeeze the sender or
        // the button title.
        size.width += std::max({senderSize.width, textSize.width, m_joinTitleSize.width});
        size.height += textSize.height + senderSize.height + m_joinTitleSize.height + 10 + 3;
    } else {
        size.width += textSize.width;
        size.height += textSize.height + (voice ? m_voiceHeight : 0.f);
    }
    bubble->setContentSize(size);
    relayout(bubble);
    if (sender != nullptr) {
        sender->setAnchorPoint(engine::Vec2(1, 1));
        // Worked through for a text of 40, a sender of 20 and a join title of 22: the bubble is 29
        // + 40 + 20 + 22 + 13 = 124 high. The sender spans 14 to 34. The text's top is 124 - 15 -
        // 22 - 3 = 84 and its bottom 44, which leaves the gap of 10 above the sender and the gap
        // of 3 below the title.
        sender->setPosition(engine::Vec2(size.width - 7 - 6, senderSize.height + 14));
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setPosition(engine::Vec2(27, size.height - 9 - 6 - m_joinTitleSize.height - 3));
    } else {
        label->setAnchorPoint(engine::Vec2(0, 0));
        label->setPosition(engine::Vec2(27, 14));
    }
}

void Chat::initEnterRoomBtn(engine::Node* bubble, const SGlobalMsgCell::JsonInfo* payload, int index) {
    auto* join = nodes::childAs<engine::ui::Button>(bubble, "Btn_Join");
    if (join == nullptr) return;
    join->setVisible(payload != nullptr && payload->type != 0);
    join->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickEnterGroupButton(s, t); });
    // The handler is given just the button, so the row's index goes with it as the tag.
    join->setTag(index);
    // Without a payload the kind is 0: no title is set, and the old one stays on a button that is
    // hidden anyway.
    const int kind = payload != nullptr ? payload->type : 0;
    if (kind == 1) join->setTitleText(textOf(kTextJoinTeam));
    if (kind == 2) join->setTitleText(textOf(kTextJoinGuild));
    if (kind == 3) join->setTitleText(textOf(kTextWatch));
}

// Fills Cell_1 for the other player's line or Cell_2 for the player's own and hides the other
// half. An index outside the conversation leaves the row untouched.
void Chat::privateChatTableCellAtIndex(engine::Node* row, long index) {
    SChatInfo* info = currentConversation();
    if (row == nullptr || info == nullptr || index < 0 || static_cast<size_t>(index) >= info->cells.size()) return;
    const SChatDataCell& line = info->cells[static_cast<size_t>(index)];
    // The conversation is kept under the other player's id, so a line from any other sender counts
    // as the player's own.
    const bool own = line.senderId != info->userId;
    engine::Node* cell = row->getChildByName(own ? "Cell_2" : "Cell_1");
    nodes::showAt(row, own ? "Cell_1" : "Cell_2", false);
    nodes::showAt(row, "Cell_3", false);
    if (cell == nullptr) return;
    cell->setVisible(true);
    const bool voice = line.chatType == 2;
    engine::Node* bubble = cell->getChildByName("Msg");
    if (bubble != nullptr) {
        bubble->removeChildByName(kText, true);
        const std::string shown = voice ? kVoicePrefix + line.text : line.text;
        TextFormatUtil* f = TextFormatUtil::getSingleton();
        const std::string text = !line.translation.empty()
                                     ? f->formatText(textOf(kTextKindsTranslated[0]).c_str(), line.text, line.translation)
                                     : f->formatText(textOf(kTextKinds[0]).c_str(), shown);
        engine::Label* label = makeLabel(text);
        if (engine::Node* translate = bubble->getChildByName("Btn_Translate")) {
            translate->setStringTag(privateLineKey(info->userId, line));
            nodes::bindTouch(translate,
                             [this](engine::Ref* s, TouchEventType t) { onClickPrivateTranslateButton(s, t); });
            // A voice line offers no translation; the else case matters too, since a reused button
            // may be hidden.
            translate->setVisible(!voice);
        }
        wireShowButton(this, bubble, line.chatType, line.equipInfo);
        // The player's own card is judged by the time it has left, the other player's by the flag
        // stored with the conversation.
        nodes::showAt(bubble, "Back_VIP",
                      own ? RechargeManager::s_Instance.getMonthCardLeftTime() >= 1 : info->monthlyCard);
        bubble->addChild(label, 0, kText);
        narrow(label);
        const engine::Size textSize = label->getContentSize();
        // A text of 100 by 20 gives a bubble of 140 by 49, and the row below becomes 49 + 32 = 81
        // high.
        bubble->setContentSize(engine::Size(textSize.width + 40, textSize.height + 29));
        relayout(bubble);
        label->setAnchorPoint(engine::Vec2(0, 0));
        // The two sides mirror each other: of the 40 spare, the wide margin of 27 is on the left
        // for the other player and on the right for the player's own line.
        label->setPosition(engine::Vec2(own ? 13 : 27, 14));
        row->setContentSize(engine::Size(cell->getContentSize().width, bubble->getContentSize().height + 32));
        relayout(row);
    }
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    std::string name = own ? self.nickName : info->name;
    if (m_showNodeNumber) name = std::to_string(line.chatNodeNo) + "_" + name;
    // For the other player, extraValue and extraFlag fill the places of VIP level and frozen flag,
    // which is what CreateNewChat stores in them.
    if (own)
        storeview::setRoleInfoView(RoleInfoManager::s_Instance, cell, "", name, self.headIcon, self.customHeadIcon,
                                   self.monthlyCard, static_cast<int>(self.sex), self.nationalFlag,
                                   static_cast<int>(self.fightLevel), static_cast<int>(self.fightStar), 1,
                                   kOnlineUnknown, false, false, self.vipLevel, self.vipFrozen);
    else
        storeview::setRoleInfoView(RoleInfoManager::s_Instance, cell, "", name, info->headIcon, info->customHeadIcon,
                                   info->monthlyCard, static_cast<int>(info->sex), info->nationalFlag,
                                   static_cast<int>(info->fightLevel), static_cast<int>(info->fightStar), 1,
                                   kOnlineUnknown, false, false, info->extraValue, info->extraFlag);
    nodes::showAt(cell, "Msg/Icon", (line.chatType & kVoiceBit) != 0);
    // For a voice line this tag is the number tableCellTouched turns into the file id; empty makes
    // a touch do nothing.
    if (bubble != nullptr) bubble->setStringTag((line.chatType & kVoiceBit) != 0 ? line.payload : std::string());
}

// Fills one item of the conversation list. A null lastTime or lastText shows as an empty string,
// so a conversation without messages can be passed as it is.
void Chat::loadConnectionCell(engine::Node* item, const std::string& userId, const std::string& name, unsigned headIcon,
                              const std::string& customHeadIcon, const timeval* lastTime, int unread,
                              const char* lastText, bool monthCard, bool selected, int vipLevel, bool frozen) {
    if (item == nullptr) return;
    item->setStringTag(userId);
    engine::Node* cell = item->getChildByName("Cell_2");
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, cell, userId, name, headIcon, customHeadIcon, false, 0, 0,
                               0, 0, 0, kOnlineUnknown, false, false, vipLevel, frozen);
    engine::Node* point = nodes::child(cell, "Point");
    // With nothing unread the point is hidden, and its old number may stay since it is not seen.
    nodes::show(point, unread > 0);
    if (unread > 0) nodes::setTextAt(point, "Num", std::to_string(unread));
    if (engine::Node* back = nodes::child(cell, "Back")) {
        nodes::bindTouch(back, [this](engine::Ref* s, TouchEventType t) { onClickHotButton(s, t); });
        // The selected conversation's button is the one that is not bright.
        HelpFunc::SetButtonBright(back, !selected);
        back->setStringTag(userId);
    }
    nodes::showAt(item, "Back_VIP", monthCard);
    // A line stamped 0 has no time to show: the clock's reading of 0 is now, which would move
    // under an item that is not redrawn.
    const bool stamped = lastTime != nullptr && lastTime->tv_sec != 0;
    nodes::setTextAt(item, "Time", stamped ? CTimeMgr::Instance()->GetLocalTimeString("%H:%M", lastTime->tv_sec) : "");
    nodes::setTextAt(item, "Content", lastText != nullptr ? lastText : "");
}

// Opens the private conversation with a player, bringing the stored name, icon and state up to
// date first. An empty id or no conversation for it leaves the present tab as it is.
void Chat::CreateNewChat(const std::string& userId, const std::string& name, unsigned headIcon, int sex,
                         int onlineStatus, int vipLevel, bool frozen) {
    if (userId.empty()) return;
    SChatInfo* info = store().GetChatInfoByUserId(userId, false);
    if (info == nullptr) return;
    info->name = name;
    info->headIcon = headIcon;
    info->sex = static_cast<uint32_t>(sex);
    info->onlineStatus = onlineStatus;
    info->extraValue = vipLevel;
    info->extraFlag = frozen;
    // Comes after the fields are set, since the row fill reads name, icon and VIP state from the
    // conversation.
    changeTab(CHAT_TAB_PRIVATE);
    showChatContent(userId);
}

// Plays the voice line under the touch. Text lines are passed over because their bubble's tag is
// empty, and a touch beside the bubble does nothing.
void Chat::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    const engine::Vec2 at = touch->getLocation();
    auto inside = [&at](engine::Node* bubble) {
        if (bubble == nullptr || bubble->getParent() == nullptr) return false;
        engine::Rect box = bubble->getBoundingBox();
        // The box is in the parent's coordinates while the touch is in world ones, so the origin
        // is converted before the test.
        const engine::Vec2 origin = bubble->getParent()->convertToWorldSpace(box.origin);
        box.origin = origin;
        return box.containsPoint(at);
    };
    if (m_tab == CHAT_TAB_PRIVATE) {
        engine::Node* shown = nodes::child(cell, "Cell/Cell_1");
        // Visibility decides which half to use: the hidden one may still carry the tag of a line
        // the row showed earlier.
        if (!nodes::shown(shown)) shown = nodes::child(cell, "Cell/Cell_2");
        engine::Node* bubble = nodes::child(shown, "Msg");
        if (bubble == nullptr || bubble->getStringTag().empty() || !inside(bubble)) return;
        if (engine::Node* icon = nodes::child(bubble, "Voice/Icon")) {
            followVoiceIcon(icon);
            if (m_voiceIcon != nullptr) m_voiceIcon->stopAllActions();
        }
        // The file id is the whole unsigned 64-bit number the server sent.
        if (CVoiceMgr* voice = CVoiceMgr::Instance())
            voice->DownloadRecordedFile(static_cast<uint64_t>(StringToInt(bubble->getStringTag())), 60000);
        return;
    }
    if (m_tab != CHAT_TAB_PUBLIC) return;
    // No visibility test is needed here, because filling a text line empties this bubble's tag.
    engine::Node* bubble = nodes::child(cell, "Cell/Cell_3/Msg_2");
    if (bubble == nullptr || bubble->getStringTag().empty() || !inside(bubble)) return;
    CVoiceMgr* voice = CVoiceMgr::Instance();
    if (voice == nullptr) return;
    int length = 0;
    std::string file, url;
    ParsePublicVoiceInfo(bubble->getStringTag(), length, file, url);
    if (m_voiceIcon != nullptr) m_voiceIcon->stopAllActions();
    if (engine::Node* icon = nodes::child(bubble, "Voice/Icon")) followVoiceIcon(icon);
    // Whose line it is: another player's recording path names nothing on this device.
    const long idx = cell->getIdx();
    auto* list = getMessagesByTab(m_publicTab);
    const SGlobalMsgCell* line =
        idx >= 0 && static_cast<size_t>(idx) < list->size() ? (*list)[static_cast<size_t>(idx)].get() : nullptr;
    const bool own = line != nullptr && line->userId == RoleInfoManager::s_Instance.m_selfInfo.userId;
    // The player's own recording is played from disk while the file is still there; otherwise it
    // is fetched by address like anyone else's.
    if (own && !file.empty() && engine::FileUtils::getInstance().isFileExist(file)) {
        voice->PlayRecordedFile(file);
        return;
    }
    // rfind from position 0 can match only at the start, so this is a prefix test, and a
    // case-sensitive one. An empty address ends quietly, while another scheme is logged.
    if (url.size() > 5 && (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0))
        voice->DownloadFileFromURL(url);
    else if (!url.empty())
        engine::log("Chat: a voice address that is not http or https is not fetched");
}

// Shows the equipment described by the text on the button's tag. The panel is built at the first
// click and kept, so later clicks only show and fill it again.
void Chat::OnClickShowEqipInfoBtn(engine::Ref* button) {
    auto* n = dynamic_cast<engine::Node*>(button);
    praseJSON(n != nullptr ? n->getStringTag() : std::string());
    if (m_root == nullptr) return;
    if (m_equipPanel == nullptr) {
        m_equipPanel = HelpFunc::CreateUINode(kEquipLayout, true);
        // The member stays null after a failed load, so the next click tries again.
        if (m_equipPanel == nullptr) {
            engine::log("Chat: %s does not load; no equipment panel", kEquipLayout);
            return;
        }
        // The anchor has to count for the position, or the panel would not be centred: with a root
        // of 960 by 640 its middle goes to 480, 320.
        m_equipPanel->setIgnoreAnchorPointForPosition(false);
        m_equipPanel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_root->addChild(m_equipPanel, 0, "EquipInfoPanel");
        const engine::Size& size = m_root->getContentSize();
        m_equipPanel->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        if (auto* space = nodes::childAs<engine::ui::Widget>(m_equipPanel, "Space")) {
            engine::Node* panel = m_equipPanel;
            // Hides the panel and does not remove it, so m_equipPanel stays usable for the next
            // click.
            space->addClickEventListener([panel](engine::Ref*) { panel->setVisible(false); });
        }
    }
    m_equipPanel->setVisible(true);
    // A layout without a timeline still shows its panel, just without the opening animation.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kEquipLayout)) {
        m_equipPanel->runAction(t);
        t->play("animation1", false);
    }
    // Done at each click, since the kept panel still shows the item from the time before.
    storeview::setEquipNodeView(*EquiDataMgr::Instance(), nodes::child(m_equipPanel, "Details/Tltle/Cell"),
                                m_equipInfo.get(), nullptr, false);
    storeview::showEquipDetailInfo(*EquiDataMgr::Instance(), m_equipPanel, m_equipInfo.get());
}
