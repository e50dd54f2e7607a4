/*
 * Turns an armature path into a node tree that is ready to be added: the path gives the armature's
 * name, and the name finds its data and builds the model.
 */
#include "ui/features/pets/PetModels.h"

#include "engine/Node.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "ui/store/PetFightWidgets.h"

namespace pets {

engine::Node* makePetModel(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string name = storeview::petArmatureName(path);
    if (name.empty()) {
        engine::log("pet model: \"%s\" is no armature file of the resources; refused", path.c_str());
        return nullptr;
    }
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // The data manager is asked by name first, so a second model of the same file reuses the data
    // already registered.
    if (armatures.getArmatureData(name) == nullptr) armatures.addArmatureFileInfo(path);
    engine::Armature* armature = engine::Armature::create(name);
    if (armature == nullptr) return nullptr;
    engine::Node* holder = engine::Node::create();
    holder->addChild(armature);
    armature->getAnimation()->playWithIndex(0, -1, 1);
    return holder;
}

}  // namespace pets
