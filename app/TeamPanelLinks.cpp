/*
 * Gives the team panel its mode windows, model nodes, enhance card data and page jumps through one
 * object without state. Models are handed out as plain engine nodes, and the later calls on them
 * cast back to ModelNode before acting. Card and hero questions go to the enhance store, except
 * the step from an enhance id to a hero id, which the hero upgrade store answers.
 */
#include "app/TeamPanelLinks.h"

#include <algorithm>

#include "battle/ui/ModelNode.h"
#include "battle/ui/ModelOutline.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "engine/Ref.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamPanelCalls.h"
#include "ui/store/EnhanceCards.h"
#include "config/TableConfigs.h"

namespace app {
namespace {

using TeamPanelSlot = ui::neighbours::Neighbour<ui::neighbours::TeamPanelCalls>;

// The team panel's model widgets, card cells and jumps.
class TeamPanelAnswer : public ui::neighbours::TeamPanelCalls {
public:
    // The activity rooms install both makers.
    engine::Node* createSwitchGameMode() override {
        // The maker is found by name, so this text must match the one it was registered under.
        return ui::neighbours::WindowMakers::open("CreateTeamSwitchGameMode", nullptr);
    }
    engine::Node* createEntertainmentMode() override {
        return ui::neighbours::WindowMakers::open("CreateTeamEntertainmentMode", nullptr);
    }
    engine::Node* createModelOutline() override { return engine::createObject<ModelOutline>(); }
    engine::Node* createHeroModel(const std::array<std::string, 4>& res, float scale) override {
        ModelNode* model = ModelNode::create();
        if (model == nullptr) return nullptr;
        // The four names in res are passed on in their array order. The model is not added to a
        // parent here; that is left to the caller.
        model->initNode(res[0], res[1], res[2], res[3], scale, false, kStyleFront, kStyleFront, false, true);
        return model;
    }
    void resetPlayAction(engine::Node* model, bool upper, int style, bool loop) override {
        // A node that is null or not a ModelNode is ignored, and the same goes for the two methods
        // below. style is cast as it stands, so it must be the number of an ActionStyle value.
        if (auto* m = dynamic_cast<ModelNode*>(model)) m->resetPlayAction(upper, static_cast<ActionStyle>(style), loop);
    }
    void setModelRotation(engine::Node* model, float x, float y, float z) override {
        if (auto* m = dynamic_cast<ModelNode*>(model)) m->setModelRotation(engine::Vec3(x, y, z));
    }
    void addPetModelInNode(engine::Node* model, const std::string& file, const std::string& clip, float x, float y,
                           float z, float scale) override {
        if (auto* m = dynamic_cast<ModelNode*>(model)) m->addPetModelInNode(file, clip, x, y, z, scale);
    }

    int getCurSelectHeroEnhanceId() override { return store().getCurSelectHeroEnhanceId(); }
    int getHeroSkinIdByEnhanceId(int enhanceId) override { return store().getHeroSkinIdByEnhanceId(enhanceId); }
    std::vector<int> chosenEnhanceIds(int enhanceType) override {
        std::vector<int> out;
        for (const SEnhanceInfoWithConfig* r : store().GetChooseEnhanceInfos(enhanceType)) out.push_back(r->config->Id);
        return out;
    }
    std::vector<int> ownedHeroIds() override {
        std::vector<int> out;
        // An entry without a record or config gives 0 instead of being skipped, so positions in
        // the result match those in playableHeroes: ids 11, none, 13 come out as 11, 0, 13.
        for (const SEnhanceInfoWithConfig* r : store().playableHeroes)
            out.push_back(r != nullptr && r->config != nullptr ? r->config->Id : 0);
        return out;
    }
    bool chooseEnhance(int enhanceId, int site, bool hero) override {
        return store().ChooseEnhance(enhanceId, site, hero);
    }
    // Another player's card as it shows: that level, unlocked, on no site.
    void setEnhanceRecordView(engine::Node* cell, int enhanceId, int level, bool grey, bool second,
                              bool third) override {
        // The record is built on the stack, so the player's own entry in the store is not changed
        // to show someone else's card. It is gone when this method returns, so the view has to
        // take what it needs during the call.
        SEnhanceInfoWithConfig shown;
        shown.config = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(enhanceId);
        // Without a config row there is nothing to draw, and the cell keeps its earlier look.
        if (shown.config == nullptr) return;
        shown.info.set_uid(static_cast<uint32_t>(enhanceId));
        // A negative level is raised to 0 before the cast, which would otherwise turn -1 into
        // 4294967295.
        shown.info.set_level(static_cast<uint32_t>(std::max(level, 0)));
        shown.info.set_curlevelpourtimes(0);
        shown.info.set_unlocked(true);
        shown.info.set_choosedsite(-1);
        shown.hasCard = true;
        storeview::SetEnhanceItemView(store(), cell, &shown, grey, second, third);
    }
    int getHeroIdForEnhanceId(int enhanceId) override {
        return HeroUpgradeDataManager::s_Instance.getHeroIdForEnhanceId(enhanceId);
    }
    void jumpUIByType(int type, const std::string& value) override { GuiJumpManager::jumpUIByType(type, value, nullptr); }

private:
    static CEnhanceMgr& store() { return *CEnhanceMgr::Instance(); }
};

TeamPanelAnswer g_teamPanelAnswer;

}  // namespace

void installTeamPanelLinks() { TeamPanelSlot::install(&g_teamPanelAnswer); }

void uninstallTeamPanelLinks() {
    // Comparing addresses first means that the slot is emptied only while this object is in it, so
    // another answer installed later stays in place.
    if (&TeamPanelSlot::get() == &g_teamPanelAnswer) TeamPanelSlot::install(nullptr);
}

}  // namespace app
