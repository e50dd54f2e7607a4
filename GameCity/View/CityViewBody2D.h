#pragma once

// A city body drawn with 2D skeletal armatures: a clip per facing, the left half circle
// mirrored. Built at once, or in the background: files load asynchronously and at most one of
// the four armatures (part 1, part 0, then their black copies) is made a frame.

#include <string>
#include <vector>

#include "GameCity/View/CityViewBodyNode.h"

namespace engine {
class Armature;
}

class CityViewBody2D : public CityViewBodyNode {
public:
    static constexpr int kPreparationsPerFrame = 100;

    static CityViewBody2D* create();
    ~CityViewBody2D() override;

    void deInit() override;
    void createViewBodyWithResData(const CityEntityResData& res, bool createNow) override;
    void updateView(float dt) override;
    bool checkIsFinishLoaded() override;
    void specialInit(const CityEntityResData& res) override {}
    engine::Node* CreateArmatrueNode(const char* path, CityBodyType part, bool nameFromPath, bool isShadow) override;
    void updateBodyAction(CityBodyType part, bool force) override;
    // Part 0 takes up part 1's walk phase.
    void syncWalk();

    bool isArmaturePending() const { return m_armaturePending; }
    int armaturesCreated() const { return m_armaturesCreated; }
    engine::Armature* getArmature(int part, bool shadow) const { return (shadow ? m_shadowArmatures : m_armatures)[part & 1]; }

private:
    // One armature still to make in the background, with the part and copy it becomes.
    struct PendingArmature {
        std::string name;
        std::string file;
        int part = 0;
        bool shadow = false;
    };

    void updateCreateArmature();
    void showWhenBuilt();

    bool m_armaturePending = false;
    int m_armaturesCreated = 0;
    std::vector<PendingArmature> m_pending;  // made from the back
    std::vector<std::string> m_armatureFiles;
    engine::Armature* m_armatures[2] = {nullptr, nullptr};
    engine::Armature* m_shadowArmatures[2] = {nullptr, nullptr};
};
