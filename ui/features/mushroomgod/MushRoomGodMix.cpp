// The synthesis tab of the mushroom-god window: the two parts, the preview, the manual mix with
// its keep or discard, the automatic mix and the gained items at its end.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "backpack/backpack.pb.h"
#include "config/pet/PetRecords.h"
#include "data/ServerSettings.h"
#include "data/StoreSlots.h"
#include "data/item/ItemManager.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "logic2/logic2.pb.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/mushroomgod/MushRoomGodAsks.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/features/mushroomgod/MushRoomGodHUD_List.h"
#include "ui/features/mushroomgod/MushRoomGodRecords.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "util/HelpFuncText.h"
#include "util/TextNumber.h"

using engine::ui::TouchEventType;
using mushroomgod::ended;
using mushroomgod::recordOf;
using mushroomgod::store;

namespace {


engine::ui::CheckBox* checkBox(engine::Node* n, const std::string& path) {
    return nodes::childAs<engine::ui::CheckBox>(n, path);
}

// Stopping the node's actions first cuts off an earlier play, so its end callback no longer comes.
// atEnd runs at the last frame, or at once when there is no timeline or the animation does not
// start. A null node returns without calling atEnd, which is why startMixEffect handles a missing
// effect itself.
void playOnce(engine::Node* n, const char* layout, const char* animation, std::function<void()> atEnd) {
    if (n == nullptr) return;
    n->setVisible(true);
    n->stopAllActions();
    engine::Timeline* t = engine::LayoutLoader::createTimeline(layout);
    if (t == nullptr) {
        engine::log("MushRoomGodHUD: %s has no timeline", layout);
        if (atEnd) atEnd();
        return;
    }
    n->runAction(t);
    if (!t->play(animation, false)) {
        // An effect that cannot play ends at once rather than never.
        if (atEnd) atEnd();
        return;
    }
    if (atEnd) t->setLastFrameCallFunc(std::move(atEnd));
}

}  // namespace

void MushRoomGodHUD::initMixUI() {
    m_panelGroup = nodes::child(m_panelSynthesis, "Panel_Group");
    m_panelResult = nodes::child(m_panelSynthesis, "Panel_Result");
    nodes::show(m_panelResult, false);
    bindTouch(nodes::child(m_panelSynthesis, "Btn_Rule"), &MushRoomGodHUD::onClickRulerButton);
    for (int part : {1, 2}) {
        const std::string p = "Panel_Part_" + std::to_string(part);
        if (engine::Node* b = nodes::child(m_panelGroup, p + "/Btn")) {
            // The tag tells onClickSelectMix which of the two parts was pressed.
            b->setTag(part);
            bindTouch(b, &MushRoomGodHUD::onClickSelectMix);
        }
        nodes::showAt(m_panelGroup, p + "/Price", false);
    }
    bindTouch(nodes::child(m_panelGroup, "But_Synthesis"), &MushRoomGodHUD::onClickConfirmMix);
    for (const char* path : {"Root/Backpack", "Root/Reconfirm", "Root/Synthesis_Show"}) nodes::showAt(m_root, path, false);

    engine::Node* confirm = nodes::child(m_root, "Root/Reconfirm");
    bindTouch(nodes::child(confirm, "Root/Wnd/Btn_Close"), &MushRoomGodHUD::onClickTipsBack);
    bindTouch(nodes::child(confirm, "Root/Wnd/Btn_No"), &MushRoomGodHUD::onClickTipsBack);
    nodes::bindTouchAt(confirm, "Root/Wnd/Btn_Synthesis", [this](engine::Ref* s, TouchEventType t) {
        if (!ended(t)) return;
        // Runs before the check so that the panel closes and its checkbox is stored whatever the
        // check decides.
        onClickTipsBack(s, t);
        // The parts it asked about may have left the store (a sync, a use) while it was up.
        if (!ui::common::confirmHolds(this, [this]() -> std::string {
                return recordOf(m_mixUids[0]) != nullptr && recordOf(m_mixUids[1]) != nullptr
                           ? ""
                           : nodes::text(kTextPartsMissing);
            }))
            return;
        startManualMix();
    });
    engine::Node* result = nodes::child(m_root, "Root/Synthesis_Show");
    for (const auto& [path, keep] : {std::pair{"Root/But_Save", true}, std::pair{"Root/But_Not_Save", false}}) {
        nodes::bindTouchAt(result, path, [this, keep = keep](engine::Ref*, TouchEventType t) {
            if (ended(t)) settleResult(keep);
        });
    }
    // A tap here does not cut a round short: the flag is read in nextAutoPair, once the current
    // result has been settled.
    nodes::bindTouchAt(m_root, "Root/Space", [this](engine::Ref*, TouchEventType t) {
        if (ended(t)) m_stopAutoMix = true;
    });
}

// --- the parts

void MushRoomGodHUD::onClickSelectMix(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const int part = nodes::tagOf(sender);
    // The second part's candidates come from the first part's position, so there is nothing to
    // list until a first part is picked.
    if (part == 2 && m_mixUids[0] < 0) {
        MessageTip::CreateTips(nodes::text(kTextPartOneFirst));
        return;
    }
    if (m_mushRoomGodList == nullptr) {
        m_mushRoomGodList = MushRoomGodHUD_List::create();
        if (m_mushRoomGodList == nullptr) return;
        // The picker is not added to any node here, so this reference keeps it alive between
        // openings, along with the first pick it remembers.
        m_mushRoomGodList->retain();
    }
    m_mushRoomGodList->show(nodes::child(m_root, "Root/Backpack"), part);
}

// Serves both the picker's event and pickPair in the automatic mix. A uid the store no longer has
// leaves the picks as they were.
bool MushRoomGodHUD::onSelectMixMushRoomGodSlot(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const Int2Args*>(&args);
    if (a == nullptr || (a->value1 != 1 && a->value1 != 2)) return true;
    const int part = a->value1;
    engine::Node* image = nodes::child(m_panelGroup, "Panel_Part_" + std::to_string(part) + "/Price");
    const MushRoomGodItemData* c = recordOf(a->value2);
    if (c == nullptr && a->value2 >= 0) engine::log("MushRoomGodHUD: component %d is gone; not picked", a->value2);
    if (c != nullptr && image != nullptr) {
        m_mixUids[part - 1] = c->uid;
        image->setVisible(true);
        mushroomgod::showIcon(image, c->icon);
        if (part == 1) {
            // A new first part may belong to another position, so the second part chosen for the
            // old one is dropped and has to be picked anew.
            m_mixUids[1] = -1;
            nodes::showAt(m_panelGroup, "Panel_Part_2/Price", false);
        }
    }
    if (!_isSelectAllMIXSlot()) return true;
    // The preview is about the two parts picked: parts picked again ask anew.
    const int64_t parts = (int64_t{std::max(m_mixUids[0], 0)} << 32) | std::max(m_mixUids[1], 0);
    // The key holds the first uid in the high 32 bits and the second in the low ones: uids 5 and 7
    // give 21474836487, and 7 and 5 give a different key. An empty part has to count as 0 here,
    // because -1 in the low half would set every high bit too.
    if (mushroomgod::previewAsk().ask(
            m_asker, parts, [this] { return sendCMushroomGodComponentMix(false); },
            [this](const pto::logic::SMushroomGodComponentMixPreview& m) { processSMushroomGodComponentMixPreview(m); },
            {.sayRefused = false})) {
        // Outside a mix the preview is only a display and its wait has no limit. In the automatic
        // mix the whole cycle hangs on this reply, so the wait is timed.
        if (m_mixing) armReplyTimer();
        return true;
    }
    mushroomgod::refusedSend("the mix preview request");
    if (m_mixing && m_autoMix) endAutoMix();
    return true;
}

// One message does two jobs: status false asks for a preview, true for the mix itself. The
// component fields are unsigned, so an empty part goes out as 0 where a plain cast of -1 would
// give 4294967295.
bool MushRoomGodHUD::sendCMushroomGodComponentMix(bool status) {
    pto::logic::CMushroomGodComponentMix m;
    m.set_status(status);
    m.set_component1(static_cast<uint32_t>(std::max(m_mixUids[0], 0)));
    m.set_component2(static_cast<uint32_t>(std::max(m_mixUids[1], 0)));
    return data::LogicLink::send(m);
}

// --- the preview

void MushRoomGodHUD::processSMushroomGodComponentMixPreview(const pto::logic::SMushroomGodComponentMixPreview& m) {
    // Its own preview's reply only (a preview of parts picked since is its earlier ask's).
    if (m_mixing) disarmReplyTimer();
    nodes::show(m_panelResult, true);
    _updateMixPreViewGrade(&m);
    // The reply brings bare skill ids. They are put into a temporary component message so that the
    // ordinary converter can turn them into the records updateSkillPanel draws.
    pto::logic::MushroomGodComponent skills;
    skills.set_uid(0);
    skills.set_position(std::numeric_limits<uint32_t>::max());
    for (uint32_t id : m.skills()) skills.add_skills(id);
    MushRoomGodItemData preview;
    MushRoomGodItemDataManager::convertMushRoomGodComponentToMushRoomGodItemData(preview, skills);
    // Only the skills: the preview is no component of any position.
    preview.uid = -1;
    preview.slot = -1;
    preview.name.clear();
    preview.icon.clear();
    preview.grade = 0;
    preview.score = 0;
    preview.fightValue = 0;
    updateSkillPanel(nodes::child(m_panelResult, "Skill"), &preview);

    m_autoMix = mixBoxTicked();
    // A preview that came from picking by hand ends here, since no mix is running. In the
    // automatic mix it is the step that leads on to sending the mix.
    if (!(m_mixing && m_autoMix)) return;
    runAction(engine::CallFunc::create([this] {
        // The stop button or a closed connection may have ended the mix meanwhile.
        if (!(m_mixing && m_autoMix)) return;
        if (askMix()) {
            armReplyTimer();
            return;
        }
        mushroomgod::refusedSend("the automatic mix");
        endAutoMix();
    }));
}

// Adds up the chances of the possible skill counts per band and shows one cell for each band that
// has a chance. If the setting were "1|3|5", the bands would be 1 to 2, 3 to 4 and 5 upwards;
// counts 2, 3, 4 with chances 50, 30, 20 would then give 50% for the first band, 50% for the
// second and no cell for the third. A null message just hides the cells.
void MushRoomGodHUD::_updateMixPreViewGrade(const pto::logic::SMushroomGodComponentMixPreview* m) {
    engine::Node* colour = nodes::child(m_panelResult, "Quality/Colour");
    for (int n = 1;; ++n) {
        engine::Node* cell = nodes::child(colour, "Cell_" + std::to_string(n));
        if (cell == nullptr) break;
        cell->setVisible(false);
    }
    const std::string* bands = data::serverSetting(kGradeBandsSetting);
    if (m == nullptr || bands == nullptr) return;
    std::vector<std::string> pieces;
    HelpFunc::split(*bands, "|", pieces);
    std::vector<int64_t> bounds;
    for (const std::string& p : pieces) bounds.push_back(util::textToInt(p));
    // Two lists that should pair up: only the entries both have count.
    const int common = std::min(m->skillnum_size(), m->skillnumpercent_size());
    if (m->skillnum_size() != m->skillnumpercent_size())
        engine::log("MushRoomGodHUD: %d skill counts and %d chances; the first %d read", m->skillnum_size(),
                    m->skillnumpercent_size(), common);
    int bar = 0;
    for (size_t band = 0; band < bounds.size(); ++band) {
        const int64_t low = bounds[band];
        // Each band runs up to, but not including, the start of the next, so a count on a border
        // falls in the higher band. The last band has no next one and is open up to the largest
        // 32-bit value.
        const int64_t high = band + 1 < bounds.size() ? bounds[band + 1] : std::numeric_limits<int32_t>::max();
        int64_t sum = 0;
        for (int j = 0; j < common; ++j) {
            const int64_t n = m->skillnum(j);
            if (n >= low && n < high) sum += m->skillnumpercent(j);
        }
        if (sum < 1) continue;
        // Cells are handed out by bar and colours by band, so an empty band leaves no gap: if only
        // the second band has a chance, it takes Cell_1 but keeps its own colour.
        updateMixPreViewGrade(static_cast<int>(band), colour, ++bar,
                              static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    }
}

// The band counts from 0 and the colour nodes from 1, hence band + 1 below. A bar beyond the last
// cell of the layout is not shown.
void MushRoomGodHUD::updateMixPreViewGrade(int band, engine::Node* colour, int cell, int percent) {
    engine::Node* c = nodes::child(colour, "Cell_" + std::to_string(cell));
    if (c == nullptr) return;
    c->setVisible(true);
    nodes::setTextAt(c, "Tag", std::to_string(percent) + "%");
    for (int n = 1;; ++n) {
        engine::Node* piece = c->getChildByPath("Colour/Colour_" + std::to_string(n));
        if (piece == nullptr) break;
        piece->setVisible(false);
    }
    nodes::showAt(c, "Colour/Colour_" + std::to_string(band + 1), true);
}

// --- mixing

bool MushRoomGodHUD::mixBoxTicked() const {
    engine::ui::CheckBox* box = checkBox(m_panelGroup, "Check_1/Check_1");
    return box != nullptr && box->isSelected();
}

// The manual way sends the mix directly, or leaves that to the confirm panel when the parts share
// skills. The automatic way sends no mix here: it picks a pair, and the preview's reply carries
// the cycle on.
void MushRoomGodHUD::onClickConfirmMix(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    m_autoMix = mixBoxTicked();
    if (!m_autoMix) {
        // Nothing is mixing until the mix is sent: a refusal here leaves no state behind.
        if (recordOf(m_mixUids[0]) == nullptr || recordOf(m_mixUids[1]) == nullptr) {
            MessageTip::CreateTips(nodes::text(kTextPartsMissing));
            return;
        }
        if (_checkMixRepeatSkill()) return;
        startManualMix();
        return;
    }
    m_stopAutoMix = false;
    m_autoMixStartUids.clear();
    // Remembers what was held at the start; endAutoMix takes whatever is in the store beyond these
    // uids as gained.
    for (const auto& [uid, record] : store().items) m_autoMixStartUids.push_back(uid);
    std::vector<int> pair;
    if (!store().getAutoMixData(pair) || pair.size() != 2) {
        MessageTip::CreateTips(nodes::text(kTextNoPair));
        m_mixing = false;
        return;
    }
    // Has to be set before the pair is picked: the pick handler starts the reply timer, and the
    // preview's reply sends the mix, only while m_mixing is true.
    m_mixing = true;
    nodes::showAt(m_root, "Root/Space", true);
    pickPair(pair);
}

// Feeds the pair through the same handler as the picker's event. The order matters, since picking
// the first part clears the second. The first call may also end the automatic mix when a preview
// is refused, so m_mixing is checked before the second.
void MushRoomGodHUD::pickPair(const std::vector<int>& pair) {
    Int2Args first;
    first.value1 = 1;
    first.value2 = pair[0];
    onSelectMixMushRoomGodSlot(first);
    Int2Args second;
    second.value1 = 2;
    second.value2 = pair[1];
    if (m_mixing) onSelectMixMushRoomGodSlot(second);
}

// State changes only after the request has gone out, so a refused one leaves the button usable and
// no timer running. The button then stays disabled until the result is settled or the mix is
// stopped.
void MushRoomGodHUD::startManualMix() {
    m_autoMix = false;
    if (!askMix()) {
        mushroomgod::refusedSend("the mix");
        return;
    }
    m_mixing = true;
    setMixButtonEnable(false);
    armReplyTimer();
}

// Returns true when the player has to be asked first, in which case the panel's own button starts
// the mix. Skills 1, 2, 3 with 2, 3 make 3 distinct ids, as many as the larger part has, so the
// smaller adds nothing new. Skills 1, 2, 3 with 3, 4 make 4 of a possible 5, a partial overlap.
// Skills 1, 2 with 3, 4 make all 4 and raise no question.
bool MushRoomGodHUD::_checkMixRepeatSkill() {
    const MushRoomGodItemData* one = recordOf(m_mixUids[0]);
    const MushRoomGodItemData* two = recordOf(m_mixUids[1]);
    if (one == nullptr || two == nullptr) return false;
    std::vector<int> ids;
    for (const auto* c : {one, two})
        for (const MushRoomGodItemSkill& s : c->skills) ids.push_back(s.skillId);
    std::sort(ids.begin(), ids.end());
    const size_t distinct = static_cast<size_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
    const size_t c1 = one->skills.size();
    const size_t c2 = two->skills.size();
    const size_t most = std::max(c1, c2);
    if (distinct <= most) {
        if (distinct != most) return false;
        showRepeatPanel(kTextSameSkills, false);
        return true;
    }
    // The question about a partial overlap can be switched off through the panel's checkbox; the
    // one for fully contained skills above does not look at that setting.
    if (distinct >= c1 + c2 || !store().repeatSkillTip) return false;
    showRepeatPanel(kTextSharedSkills, true);
    return true;
}

void MushRoomGodHUD::showRepeatPanel(int textId, bool withCheckBox) {
    engine::Node* confirm = nodes::child(m_root, "Root/Reconfirm");
    if (confirm == nullptr) return;
    confirm->setVisible(true);
    nodes::setTextAt(confirm, "Root/Wnd/Tag", nodes::text(textId));
    nodes::showAt(confirm, "Root/Wnd/Check_1", withCheckBox);
    // Cleared even when hidden, because onClickTipsBack reads the box each time the panel is
    // closed by a button.
    if (engine::ui::CheckBox* box = checkBox(confirm, "Root/Wnd/Check_1/Check_1")) box->setSelected(false);
}

void MushRoomGodHUD::onClickTipsBack(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    engine::Node* confirm = nodes::child(m_root, "Root/Reconfirm");
    nodes::show(confirm, false);
    if (engine::ui::CheckBox* box = checkBox(confirm, "Root/Wnd/Check_1/Check_1"))
        store().repeatSkillTip = !box->isSelected();
}

// Refusals are not announced by the ask itself, since both callers report them through refusedSend
// and clean up in their own way.
bool MushRoomGodHUD::askMix() {
    return mushroomgod::mixAsk().ask(
        m_asker, {}, [this] { return sendCMushroomGodComponentMix(true); },
        [this](const pto::logic::SMushroomGodComponentMixResult& m) { processSMushroomGodComponentMixResult(m); },
        {.sayRefused = false});
}

void MushRoomGodHUD::processSMushroomGodComponentMixResult(const pto::logic::SMushroomGodComponentMixResult& m) {
    if (!m_mixing) {
        engine::log("MushRoomGodHUD: a mix result arrived with no mix of this window out; ignored");
        return;
    }
    disarmReplyTimer();
    m_result = MushRoomGodItemData();
    MushRoomGodItemDataManager::convertMushRoomGodComponentToMushRoomGodItemData(m_result, m.result());
    // From here until settleResult has sent the choice, m_result waits for a decision. This flag
    // keeps it from being settled twice.
    m_resultPending = true;
    engine::Node* show = nodes::child(m_root, "Root/Synthesis_Show");
    if (!m_autoMix && show != nullptr) {
        // The manual mix shows the first part beside the result for comparison. The automatic one
        // decides by itself and leaves these panels alone.
        updateSlotPanel(nodes::child(show, "Root/Panel_Part_1"), recordOf(m_mixUids[0]));
        updateSlotPanel(nodes::child(show, "Root/Panel_Part_2"), &m_result);
    }
    if (m_panelGroup != nullptr && m_timeline != nullptr) {
        m_panelGroup->stopAllActions();
        engine::Timeline* t = m_timeline->clone();
        m_panelGroup->runAction(t);
        t->gotoFrameAndPlay(0, t->getDuration(), false);
    }
    // The effect starts here without waiting for a "hit" event from the timeline, so the result is
    // settled or shown even if no such event comes. A later "hit" plays the effect again.
    startMixEffect();
}

void MushRoomGodHUD::startMixEffect() {
    data::StoreSlots::sceneManager().playSoundEffect(kSoundMix);
    engine::Node* effect = nodes::child(m_panelGroup, "Effects_Synthesis");
    if (effect == nullptr) {
        onMixEffectEnd();
        return;
    }
    playOnce(effect, kMixEffectLayout, "animation0", [this] { onMixEffectEnd(); });
}

void MushRoomGodHUD::onFrameEvent(const std::string& event) {
    if (event != "hit") return;
    // One settlement per result: the effect's end settles or shows the result once, and only
    // a result still waiting for it.
    startMixEffect();
}

// The automatic mix settles the result here, while the manual one opens the result view and leaves
// m_resultPending set until a button is pressed. Without a pending result the effect is just
// hidden.
void MushRoomGodHUD::onMixEffectEnd() {
    nodes::showAt(m_panelGroup, "Effects_Synthesis", false);
    if (!m_resultPending) return;
    if (m_autoMix) {
        const MushRoomGodItemData* one = recordOf(m_mixUids[0]);
        const size_t skills = one != nullptr ? one->skills.size() : 0;
        const int score = one != nullptr ? one->score : 0;
        // More skills or a higher score is enough to keep a result. Against a first part with 3
        // skills and score 900, a result with 4 skills and 700 is kept, as is one with 3 and 950;
        // one with 3 and 900 is discarded. If the first part is gone, both limits are 0.
        const bool keep = m_result.skills.size() > skills || m_result.score > score;
        for (int uid : m_mixUids) store().removeMushRoomGodRedPointByUid(uid);
        settleResult(keep);
        return;
    }
    engine::Node* show = nodes::child(m_root, "Root/Synthesis_Show");
    // The effect may end twice for one result, so a view that is already open is not played in
    // again.
    if (show == nullptr || show->isVisible()) return;
    playOnce(show, kResultShowLayout, "in", nullptr);
}

// Sends the choice and then waits for the confirmation, which clears the picks. If the send is
// refused, a manual result stays pending and its buttons can be pressed again, while the automatic
// mix ends.
void MushRoomGodHUD::settleResult(bool keep) {
    if (!m_resultPending) return;
    if (!mushroomgod::makesureAsk().ask(
            m_asker, {}, [this, keep] { return sendCMushroomGodComponentMixMakesure(keep); },
            [this](const pto::logic::SMushroomGodComponentMixMakesure& m) { processSMushroomGodComponentMixMakesure(m); },
            {.sayRefused = false})) {
        mushroomgod::refusedSend("the keep or discard");
        if (m_autoMix) endAutoMix();
        return;
    }
    m_resultPending = false;
    m_awaitingMakesure = true;
    if (!m_autoMix) setMixButtonEnable(true);
    armReplyTimer();
}

bool MushRoomGodHUD::sendCMushroomGodComponentMixMakesure(bool keep) {
    pto::logic::CMushroomGodComponentMixMakesure m;
    m.set_mixresult(keep);
    return data::LogicLink::send(m);
}

void MushRoomGodHUD::processSMushroomGodComponentMixMakesure(const pto::logic::SMushroomGodComponentMixMakesure& m) {
    if (!m_awaitingMakesure) {
        engine::log("MushRoomGodHUD: a mix confirmation arrived with none sent; ignored");
        return;
    }
    m_awaitingMakesure = false;
    disarmReplyTimer();
    // The reply decides, not the button that was pressed, and a reply without the field counts as
    // discarded. A kept result clears both parts; a discarded one leaves the first part picked and
    // clears only the second. The picker is reset to match.
    const bool kept = m.has_mixresult() && m.mixresult();
    if (kept) m_mixUids[0] = -1;
    m_mixUids[1] = -1;
    if (m_mushRoomGodList != nullptr) m_mushRoomGodList->resetData(kept);
    if (!m_autoMix) {
        m_mixing = false;
        resetMixView(!kept);
        return;
    }
    nextAutoPair();
}

// Closes the loop of the automatic mix: pair, preview, mix, effect, settlement and back here. The
// player's stop takes effect at this point.
void MushRoomGodHUD::nextAutoPair() {
    std::vector<int> pair;
    // Any answer but a pair ends the cycle: waiting for one that never comes would hold the
    // window open for good.
    if (m_stopAutoMix || !store().getAutoMixData(pair) || pair.size() != 2) {
        endAutoMix();
        return;
    }
    pickPair(pair);
}

// The waiting state is cleared first, so no late reply or timer can act on a cycle that is over.
// Then the components gained since the start are counted per config row, marked with a red point
// and shown as one notice: two new ones with the same row Id become one entry with count 2.
void MushRoomGodHUD::endAutoMix() {
    settleNothing();
    resetMixData(true);
    resetMixView(false);
    std::map<int, int> gained;
    for (const auto& [uid, record] : store().items) {
        // The binary search needs the start uids in ascending order. They were copied in the order
        // of the store's items, so it relies on that order being ascending.
        if (std::binary_search(m_autoMixStartUids.begin(), m_autoMixStartUids.end(), uid)) continue;
        const auto* row = MushRoomGodItemDataManager::getMushRoomGodConfig(record.slot, static_cast<int>(record.skills.size()));
        if (row == nullptr) continue;
        ++gained[row->Id];
        store().addMushRoomGodRedPointData(uid);
    }
    m_autoMixStartUids.clear();
    if (gained.empty()) return;
    pto::backpack::SOptItemNotice notice;
    for (const auto& [id, count] : gained) {
        auto* item = notice.add_itemlist();
        item->set_itemid(static_cast<uint32_t>(id));
        item->set_itemnums(static_cast<uint32_t>(count));
    }
    ItemManager::s_pItemManager.clientShowItem(notice);
}

// Clears the picks here and in the picker together, so the two do not disagree about the first
// part.
void MushRoomGodHUD::resetMixData(bool all) {
    m_mixUids[1] = -1;
    if (all) m_mixUids[0] = -1;
    if (m_mushRoomGodList != nullptr) m_mushRoomGodList->resetData(all);
}

// Puts the tab back to its look before a mix. showPart1 is true after a discarded manual mix,
// where the first part is still picked and its icon is drawn again.
void MushRoomGodHUD::resetMixView(bool showPart1) {
    nodes::showAt(m_root, "Root/Space", false);
    if (engine::ui::CheckBox* box = checkBox(m_panelGroup, "Check_1/Check_1")) box->setSelected(false);
    nodes::showAt(m_root, "Root/Synthesis_Show", false);
    nodes::show(m_panelResult, false);
    engine::Node* one = nodes::child(m_panelGroup, "Panel_Part_1/Price");
    nodes::show(one, showPart1);
    if (const MushRoomGodItemData* c = recordOf(m_mixUids[0])) mushroomgod::showIcon(one, c->icon);
    nodes::showAt(m_panelGroup, "Panel_Part_2/Price", false);
}

void MushRoomGodHUD::setMixButtonEnable(bool on) {
    engine::Node* button = nodes::child(m_panelGroup, "But_Synthesis");
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) {
        w->setEnabled(on);
        w->setTouchEnabled(on);
    }
    HelpFunc::SetButtonBright(button, on);
}

// Drops the preview and mix asks along with the flags. The settlement ask is not dropped: with
// m_awaitingMakesure cleared, its handler logs a late confirmation and ignores it.
void MushRoomGodHUD::settleNothing() {
    m_mixing = false;
    m_resultPending = false;
    m_awaitingMakesure = false;
    mushroomgod::previewAsk().drop(m_asker);
    mushroomgod::mixAsk().drop(m_asker);
    disarmReplyTimer();
}

// Gives up a mix at any stage, manual or automatic. The button is enabled again because a manual
// mix may have left it disabled. Unlike endAutoMix it shows no gained items.
void MushRoomGodHUD::stopMix() {
    resetMixData(true);
    resetMixView(false);
    settleNothing();
    m_autoMix = false;
    setMixButtonEnable(true);
}

void MushRoomGodHUD::resetStalledMix(const char* why) {
    engine::log("MushRoomGodHUD: %s during a mix; the mix is given up", why);
    stopMix();
}

// One timer serves the waits for the preview, the mix result and the settlement, which follow one
// another. If it runs out, the whole mix is given up, so a lost reply cannot leave the tab locked.
void MushRoomGodHUD::armReplyTimer() {
    m_awaitingReply = true;
    scheduleOnce([this](float) { resetStalledMix("no reply came"); }, kMixReplyLimit, kReplyTimer);
}

void MushRoomGodHUD::disarmReplyTimer() {
    m_awaitingReply = false;
    unschedule(kReplyTimer);
}

void MushRoomGodHUD::onClickSpaceBack(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    stopMix();
    // The mix is stopped at once, but the window closes only after a short delay, and the growth
    // request below goes out before that.
    scheduleOnce([this](float) { hide(); }, kStopCloseDelay, "hide");
    if (!data::LogicLink::send(pto::logic2::CRequestPetGrowthInfo())) mushroomgod::refusedSend("the growth request");
}

void MushRoomGodHUD::onClickRulerButton(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // Removing a view of the same name first keeps repeated presses from stacking several rule
    // views.
    removeChildByName(kRulesName, true);
    engine::Node* view = ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::get().createRuleTips(kRulesId);
    if (view != nullptr) addChild(view, 0, kRulesName);
}

// Asks the preview ask itself, so there is no separate flag to keep in step when it is answered or
// dropped.
bool MushRoomGodHUD::previewOut() const { return mushroomgod::previewAsk().out(m_asker); }
