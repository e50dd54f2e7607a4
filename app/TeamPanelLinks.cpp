#include "app/TeamPanelLinks.h"

#include "battle/ui/ModelNode.h"
#include "battle/ui/ModelOutline.h"
#include "engine/Ref.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamPanelCalls.h"

namespace app {
namespace {

using Slot = ui::neighbours::Neighbour<ui::neighbours::TeamPanelCalls>;

// The stores the panel also asks (enhance, hero upgrade, jumps) keep the defaults until they land.
class TeamPanelAnswer : public ui::neighbours::TeamPanelCalls {
public:
    engine::Node* createModelOutline() override { return engine::createObject<ModelOutline>(); }
    engine::Node* createHeroModel(const std::array<std::string, 4>& res, float scale) override {
        ModelNode* model = ModelNode::create();
        if (model == nullptr) return nullptr;
        model->initNode(res[0], res[1], res[2], res[3], scale, false, kStyleFront, kStyleFront, false, true);
        return model;
    }
    void resetPlayAction(engine::Node* model, bool upper, int style, bool loop) override {
        if (auto* m = dynamic_cast<ModelNode*>(model)) m->resetPlayAction(upper, static_cast<ActionStyle>(style), loop);
    }
    void setModelRotation(engine::Node* model, float x, float y, float z) override {
        if (auto* m = dynamic_cast<ModelNode*>(model)) m->setModelRotation(engine::Vec3(x, y, z));
    }
    void addPetModelInNode(engine::Node* model, const std::string& file, const std::string& clip, float x, float y,
                           float z, float scale) override {
        if (auto* m = dynamic_cast<ModelNode*>(model)) m->addPetModelInNode(file, clip, x, y, z, scale);
    }
};

TeamPanelAnswer g_teamPanelAnswer;

}  // namespace

void installTeamPanelLinks() { Slot::install(&g_teamPanelAnswer); }

void uninstallTeamPanelLinks() {
    if (&Slot::get() == &g_teamPanelAnswer) Slot::install(nullptr);
}

}  // namespace app
