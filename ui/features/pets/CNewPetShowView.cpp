/*
 * Shows one card popup and plays its "Birth" entrance, whose named frame events start the
 * particles, the sounds and the power-up tip. initLayer fills the fields, builds the nodes, starts
 * the entrance and then opens the two doors that bring later changes in: drawCard for the card's
 * data, onShowAnimTips for a replay. Grade and power are looked up in the card store by id at each
 * use, so they follow the store while the popup is open. OK reports the step first and removes the
 * popup after a short delay, and the destructor reads m_closedByOk to tell that ending from a
 * scene teardown.
 */
#include "ui/features/pets/CNewPetShowView.h"

#include "config/item/ItemRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/PetFightWidgets.h"
#include "util/TextFormatUtil.h"

namespace {

constexpr int kPowerText = 1210;
constexpr int kPowerUpText = 1215;
constexpr int kExpressionTitleText = 92016;
constexpr int kExpressionType = 5;

// A particle system is reset as well as shown, so it emits from its start again when the entrance
// is replayed; other nodes are just made visible.
void showAndRestart(engine::Node* n) {
    if (n == nullptr) return;
    n->setVisible(true);
    if (auto* p = dynamic_cast<engine::ParticleSystem*>(n)) p->resetSystem();
}

// Gives 0 when there is no store or the store has no record of the card.
int petShowPower(int enhanceId) {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    SEnhanceInfoWithConfig* record = store != nullptr ? store->FindEnhanceInfoByID(enhanceId) : nullptr;
    return record != nullptr ? store->getEnhanceFightPower(record) : 0;
}

}  // namespace

CNewPetShowView::CNewPetShowView() = default;

CNewPetShowView* CNewPetShowView::create() { return engine::createObject<CNewPetShowView>(); }

CNewPetShowView::~CNewPetShowView() {
    // A popup torn down with its scene must not put the next card on a scene that is going.
    if (!m_closedByOk) return;
    if (CEnhanceMgr* store = CEnhanceMgr::existing()) store->showNextEnhanceGet();
}

void CNewPetShowView::onEnter() {
    engine::Layer::onEnter();
    if (CEnhanceMgr* store = CEnhanceMgr::existing()) store->cardPopupShown(true);
}

// Mirrors onEnter, so the store's flag is set while the popup is on a running scene and cleared
// when it leaves, whichever way it goes.
void CNewPetShowView::onExit() {
    if (CEnhanceMgr* store = CEnhanceMgr::existing()) store->cardPopupShown(false);
    engine::Layer::onExit();
}

// Two sources: a locked card takes the grade from its piece item, an unlocked one from the table
// row of its level. 0 stands for no grade, for which drawCard shows no glow and onBirthFrame plays
// no grade sound.
int CNewPetShowView::showGrade(const config::skill::EnhanceConfig* config, const SEnhanceInfoWithConfig* record) {
    if (config == nullptr || record == nullptr) return 0;
    if (!record->unlocked()) {
        // The record's own piece item goes before the table's, which serves only when the record
        // has none.
        const config::item::BaseItemConfig* item = record->pieceItem != nullptr ? record->pieceItem : config->PieceItem;
        return item != nullptr ? item->Classification[4] : 0;
    }
    // Levels count from 1 and rows from 0: level 3 reads row 2, level 1 reads row 0, and level 0
    // shares row 0 instead of wrapping below it.
    const int level = record->info.level();
    const size_t row = level == 0 ? 0 : static_cast<size_t>(level) - 1;
    // A level past the card's rows (or a card without rows) shows no grade.
    if (level < 0 || row >= config->Levels.size() || config->Levels[row] == nullptr) return 0;
    return config->Levels[row]->Costs[1];
}

bool CNewPetShowView::initLayer(const config::skill::EnhanceConfig* config, int, int showIndex, bool showPowerUpTips) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    // A false return comes before addChild, so a failed popup has no nodes attached and no door
    // opened.
    if (rootNode == nullptr || config == nullptr) {
        engine::log("CNewPetShowView: %s does not load or the card has no row; no popup", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    m_showIndex = showIndex;
    m_showPowerUpTips = showPowerUpTips;
    // m_enhanceId and m_config must be set before showParticles below, because currentGrade finds
    // the record by the one and reads the level rows from the other.
    m_enhanceId = config->Id;
    m_config = config;

    // The handler is empty, so a press on this area does not close the popup.
    nodes::bindTouchAt(rootNode, "Root/Space", [](engine::Ref*, engine::ui::TouchEventType) {});
    nodes::bindTouchAt(rootNode, "Root/Btn_Ok",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickOkButton(s, t); });
    nodes::setTextAt(rootNode, "Root/Name", config->Name);
    nodes::setTextAt(rootNode, "Root/Info", config->Description);
    nodes::showAt(rootNode, "Root/Tips", false);

    nodes::showAt(rootNode, "Root/Grade", false);
    // Built before the entrance starts, because the "Tips" frame only reveals a node that already
    // exists.
    if (m_showPowerUpTips) buildPowerUpTip();
    createPetArmatrueNode(config->Model != nullptr ? config->Model->BodyPath : std::string());
    showParticles(currentGrade());

    // Cards of this type carry their own title and no power. The two tags are changed together or
    // not at all, so the title cannot end up half replaced; drawCard skips the power text for the
    // same type.
    if (config->CardType == kExpressionType) {
        engine::Node* a = rootNode->getChildByPath("Root/Title/_Tag/_Tag_A");
        engine::Node* b = rootNode->getChildByPath("Root/Title/_Tag/_Tag_B");
        if (a != nullptr && b != nullptr) {
            nodes::setText(a, nodes::text(kExpressionTitleText));
            nodes::setText(b, nodes::text(kExpressionTitleText));
        }
        nodes::showAt(rootNode, "Root/Power", false);
    }
    // The back key is swallowed: the popup closes through OK only.
    ui::common::addBackKeyListener(this, [] {});
    // The popup in front confirmed: this one's entrance plays again.
    m_notices.onEvent(&LogicEventSystem::NewPetShowStep, [this](const LogicEventArgs& a) { onShowAnimTips(a); });
    // Opened once the nodes and the card fields are in place, since drawCard works on all of them.
    m_redraw.open();
    return true;
}

// Looks the record up anew instead of keeping a pointer, so an unlock or a level gained while the
// popup is open shows at the next draw.
int CNewPetShowView::currentGrade() const {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    const SEnhanceInfoWithConfig* record = store != nullptr ? store->FindEnhanceInfoByID(m_enhanceId) : nullptr;
    return showGrade(m_config, record);
}

void CNewPetShowView::drawCard() {
    if (rootNode == nullptr) return;
    const int grade = currentGrade();
    // Each glow is set both ways, so a grade that changes while the popup is open also hides the
    // old glow: going from 5 to 6 turns A off and S on.
    nodes::showAt(rootNode, "Root/Pet/S", grade == config::item::ItemGrade_6);
    nodes::showAt(rootNode, "Root/Glow/S", grade == config::item::ItemGrade_6);
    nodes::showAt(rootNode, "Root/Glow/A", grade == config::item::ItemGrade_5);
    nodes::showAt(rootNode, "Root/Glow/B", grade == config::item::ItemGrade_4);
    nodes::showAt(rootNode, "Root/Glow/C", grade == config::item::ItemGrade_3);
    const bool expression = m_config != nullptr && m_config->CardType == kExpressionType;
    if (!expression)
        nodes::setTextAt(rootNode, "Root/Power",
                         TextFormatUtil::getSingleton()->formatText(nodes::text(kPowerText), petShowPower(m_enhanceId)));
    // The tip's text is written even while the tip is hidden, so it holds the current power when
    // its frame comes.
    nodes::setTextAt(m_powerUpNode, "Root/Tips/Tag",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kPowerUpText), petShowPower(m_enhanceId)));
}

// The model stands at the middle of the slot's bottom edge: a slot 200 wide puts it at x 100, y 0.
// An empty path or a missing slot leaves the stage without a model.
void CNewPetShowView::createPetArmatrueNode(const std::string& file) {
    engine::Node* slot = rootNode != nullptr ? rootNode->getChildByPath("Root/Pet/Slot") : nullptr;
    if (file.empty() || slot == nullptr) return;
    engine::Node* model = storeview::makePetArmature(file);
    if (model == nullptr) return;
    m_petNode = model;
    slot->addChild(model);
    model->setPosition(slot->getContentSize().width / 2, 0);
}

void CNewPetShowView::showParticles(int grade) {
    if (rootNode == nullptr) return;
    // Hidden here so that the particles appear at their own frames, when onBirthFrame shows and
    // restarts them.
    nodes::showAt(rootNode, "Root/Particle_1", false);
    nodes::showAt(rootNode, "Root/Title/Particle_1", false);
    if (grade == config::item::ItemGrade_6) {
        nodes::showAt(rootNode, "Root/Glow/S/Particle_1", false);
        nodes::showAt(rootNode, "Root/Glow/S/Particle_2", false);
    }
    // Kept in a member so that onShowAnimTips can play the same timeline again instead of building
    // another.
    m_birthTimeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_birthTimeline == nullptr) return;
    m_birthTimeline->setFrameEventCallFunc([this](const std::string& event, int) { onBirthFrame(event); });
    rootNode->runAction(m_birthTimeline);
    m_birthTimeline->play("Birth", false);
}

void CNewPetShowView::onBirthFrame(const std::string& event) {
    // These event names double as node paths under Root: "Glow/S/Particle_1" restarts
    // "Root/Glow/S/Particle_1". Renaming either the event or the node in the layout breaks the
    // link.
    if (event == "Particle_1" || event == "Glow/S/Particle_1" || event == "Glow/S/Particle_2" ||
        event == "Title/Particle_1") {
        showAndRestart(rootNode->getChildByPath("Root/" + event));
    } else if (event == "Tips") {
        if (m_showPowerUpTips) showPowerUpTipsUI();
    } else if (event == "Sound_1") {
        int sound = 0;
        // The grade is read when the frame fires, not when the popup opened. Grades 3 to 6 map to
        // sounds 376 down to 373; any other grade stays silent.
        switch (currentGrade()) {
            case config::item::ItemGrade_3: sound = 376; break;
            case config::item::ItemGrade_4: sound = 375; break;
            case config::item::ItemGrade_5: sound = 374; break;
            case config::item::ItemGrade_6: sound = 373; break;
            default: break;
        }
        if (sound != 0) data::StoreSlots::sceneManager().playSoundEffect(sound);
    } else if (event == "Sound_2") {
        data::StoreSlots::sceneManager().playSoundEffect(377);
    }
}

// Built with the popup, hidden until its moment in the entrance: a popup opened later has it too.
void CNewPetShowView::buildPowerUpTip() {
    m_powerUpNode = HelpFunc::CreateUINode(kPowerUpLayout, true);
    // The popup still opens without its tip; showPowerUpTipsUI returns early on the null node.
    if (m_powerUpNode == nullptr) {
        engine::log("CNewPetShowView: %s does not load; no power-up tip", kPowerUpLayout);
        return;
    }
    m_powerUpNode->setVisible(false);
    nodes::showAt(m_powerUpNode, "Root/Tips/Particle", false);
    addChild(m_powerUpNode, 0, "Pet_PowerUp");
}

void CNewPetShowView::showPowerUpTipsUI() {
    engine::Node* tip = m_powerUpNode;
    if (tip == nullptr) return;
    // An entrance played again plays the tip again from its start.
    tip->stopAllActions();
    tip->setVisible(true);
    // An earlier play may have left the particle visible; it has to wait for its own frame again.
    nodes::showAt(tip, "Root/Tips/Particle", false);
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kPowerUpLayout);
    if (t == nullptr) return;
    t->setFrameEventCallFunc([tip](const std::string& event, int) {
        if (event == "Tips/Particle") showAndRestart(tip->getChildByPath("Root/Tips/Particle"));
    });
    // The tip hides itself after its last frame, while the popup stays until OK.
    t->setLastFrameCallFunc([tip] { tip->setVisible(false); });
    tip->runAction(t);
    t->play("Birth", false);
}

void CNewPetShowView::onClickOkButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    // Index 1 ends the chain: no popup waits behind it, so the store's count goes back to 0
    // instead of a step being fired.
    if (m_showIndex == 1) {
        if (CEnhanceMgr* store = CEnhanceMgr::existing()) store->newPetShowCount = 0;
    } else if (LogicEventSystem* e = events()) {
        IntArgs args;
        args.value = m_showIndex;
        e->NewPetShowStep.FireEvent(args);
    }
    scheduleOnce(
        [this](float) {
            // Must be set before the removal, since the destructor reads it to decide whether the
            // next card is shown.
            m_closedByOk = true;
            // Holds a reference across the removal, so the popup is not destroyed while its own
            // callback still runs.
            engine::RefPtr<CNewPetShowView> keep(this);
            removeFromParentAndCleanup(true);
        },
        kCloseDelay, kClassName);
}

void CNewPetShowView::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType) {}

bool CNewPetShowView::onShowAnimTips(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    CEnhanceMgr* store = CEnhanceMgr::existing();
    if (a == nullptr || store == nullptr || m_birthTimeline == nullptr) return true;
    // With three popups, OK on the third fires 3; only the one with index 2 matches 2 + 1 and
    // replays, and index 1 ignores it. Values of 0 or less, or above the store's count, are
    // ignored too.
    if (a->value > 0 && a->value <= store->newPetShowCount && a->value == m_showIndex + 1)
        m_birthTimeline->play("Birth", false);
    return true;
}
