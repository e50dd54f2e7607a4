#include "app/Answers.h"
#include "battle/ui/ModelNode.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using Slot = ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>;

// The hero model widget the feature screens show.
class ModelWidgetAnswer : public ui::neighbours::ModelWidgetCalls {
public:
    engine::Node* createModelNode(const std::string& mainPath, const std::string& secondPath,
                                  const std::string& rightWeapon, const std::string& leftWeapon, float scale,
                                  bool showExtraLayers, int mainStyle, int secondStyle, bool loop,
                                  bool noCulling) override {
        ModelNode* model = ModelNode::create();
        if (model == nullptr) return nullptr;
        model->initNode(mainPath, secondPath, rightWeapon, leftWeapon, scale, showExtraLayers,
                        static_cast<ActionStyle>(mainStyle), static_cast<ActionStyle>(secondStyle), loop, noCulling);
        return model;
    }
};

ModelWidgetAnswer g_modelWidgetAnswer;

}  // namespace

void installModelWidgetAnswer() { Slot::install(&g_modelWidgetAnswer); }
void uninstallModelWidgetAnswer() { Slot::remove(&g_modelWidgetAnswer); }

}  // namespace app
