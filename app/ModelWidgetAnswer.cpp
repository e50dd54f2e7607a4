/*
 * Lets feature screens create and drive battle models through plain engine nodes, ints and floats,
 * without seeing ModelNode or ActionStyle. The single object keeps no state of its own:
 * createModel hands out a node, and the calls that drive a model take a node back and cast it to
 * ModelNode first. The slot holds a pointer to this object between install and remove.
 */
#include "app/Answers.h"
#include "battle/ui/ModelNode.h"
#include "battle/ui/ModelOutline.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using ModelWidgetSlot = ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>;

// The hero and skin models the feature screens show. Calls on a node that is not a model do
// nothing.
class ModelWidgetAnswer : public ui::neighbours::ModelWidgetCalls {
public:
    engine::Node* createModel(const std::array<std::string, 4>& res, float scale, bool extraLayers, int firstStyle,
                              int secondStyle, bool loop, bool noCulling) override {
        ModelNode* model = ModelNode::create();
        if (model == nullptr) return nullptr;
        // The styles cross the interface as ints and become ActionStyle here, so callers must pass
        // values of that enum.
        model->initNode(res[0], res[1], res[2], res[3], scale, extraLayers, static_cast<ActionStyle>(firstStyle),
                        static_cast<ActionStyle>(secondStyle), loop, noCulling);
        return model;
    }
    void resetPlayAction(engine::Node* model, bool firstPart, int style, bool flag) override {
        if (auto* m = dynamic_cast<ModelNode*>(model)) m->resetPlayAction(firstPart, static_cast<ActionStyle>(style), flag);
    }
    int getActionStyle(engine::Node* model, bool firstPart) override {
        auto* m = dynamic_cast<ModelNode*>(model);
        // A null node fails the cast just as a foreign node does, so both give -1; callers must
        // test for it before using the result as a style.
        return m != nullptr ? static_cast<int>(m->getActionStyle(firstPart)) : -1;
    }
    void setModelRotation(engine::Node* model, float x, float y, float z) override {
        if (auto* m = dynamic_cast<ModelNode*>(model)) m->setModelRotation(engine::Vec3(x, y, z));
    }
    engine::Node* createOutline() override { return engine::createObject<ModelOutline>(); }
};

ModelWidgetAnswer g_modelWidgetAnswer;

}  // namespace

void installModelWidgetAnswer() { ModelWidgetSlot::install(&g_modelWidgetAnswer); }
void uninstallModelWidgetAnswer() { ModelWidgetSlot::remove(&g_modelWidgetAnswer); }

}  // namespace app
