#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

class ShaderProgram;
class Sprite3D;

struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

// A node placed in 3D: its 3D position and rotation (degrees about x, y, z).
class Node3D : public Node {
public:
    static Node3D* create();
    const char* getKind() const override { return "Node3D"; }
    void setPosition3D(const Vec3& p) {
        position3D_ = p;
        setPosition(p.x, p.y);
    }
    const Vec3& getPosition3D() const { return position3D_; }
    void setRotation3D(const Vec3& r) {
        rotation3D_ = r;
        setRotation(r.z);
    }
    const Vec3& getRotation3D() const { return rotation3D_; }

protected:
    Node* createCloneInstance() const override { return Node3D::create(); }
    void copyProperties(const Node* source) override;

private:
    Vec3 position3D_;
    Vec3 rotation3D_;
};

// A bone attach point of a model; children added to it follow the bone. It may instead follow
// another attach point (a copy of a model tracking the animated original).
class AttachNode : public Node3D {
public:
    static AttachNode* create(const std::string& boneName);
    const char* getKind() const override { return "AttachNode"; }
    const std::string& getBoneName() const { return bone_; }
    // Retained, so the followed point outlives a model removed first.
    void setTargetTransform(AttachNode* target);
    AttachNode* getTargetTransform() const { return target_; }
    ~AttachNode() override;

private:
    std::string bone_;
    AttachNode* target_ = nullptr;
};

struct Mesh3D {
    std::string name;
    std::string texture;
};

// A 3D model read from a model file. Only what code reads back is kept. Model files are json:
//   { "meshes": [{"name", "texture"}], "attachPoints": ["Weapon_R", ...],
//     "animations": {"": 3.0, "run": 1.0} }   (animation name to length in seconds)
class Sprite3D : public Node3D {
public:
    using AsyncCallback = std::function<void(Sprite3D*, void*)>;

    enum class CullFace { Back, Front };

    // A model without meshes (a holder that turns its children in 3D).
    static Sprite3D* create();
    // Null (with a log line) for a missing or unreadable model file.
    static Sprite3D* create(const std::string& modelPath);
    // Loads on the next pump of the async tasks and calls back there with the model (null on
    // failure); the model is autoreleased, so the callback keeps it by adding or retaining it.
    static void createAsync(const std::string& modelPath, AsyncCallback callback, void* param);
    ~Sprite3D() override;
    const char* getKind() const override { return "Sprite3D"; }

    const std::string& getModelPath() const { return path_; }
    size_t getMeshCount() const { return meshes_.size(); }
    // Empty for an index past the meshes.
    std::string getMeshTexture(size_t index) const;
    // Every mesh takes the texture; false (keeping the old ones) when it cannot be loaded.
    bool setTexture(const std::string& file);
    // Draws the meshes of another model instead of its own (shadow copies).
    void setTargetMeshs(Sprite3D* source);
    Sprite3D* getTargetMeshs() const { return meshSource_; }

    // Null when the model has no such attach point.
    AttachNode* getAttachNode(const std::string& boneName);
    bool hasAttachPoint(const std::string& boneName) const;
    // Length of a named animation of the model file, -1 when there is none.
    float getAnimationLength(const std::string& name) const;

    void setAddColor(const Color4B& c) { addColor_ = c; }
    const Color4B& getAddColor() const { return addColor_; }
    void setBossColor(const Color4B& c) { bossColor_ = c; }
    const Color4B& getBossColor() const { return bossColor_; }
    void setBlendPremultipliedAlpha(bool on) { premultiplied_ = on; }
    bool isBlendPremultipliedAlpha() const { return premultiplied_; }
    void setCullFaceEnabled(bool on) { cullFace_ = on; }
    bool isCullFaceEnabled() const { return cullFace_; }
    void setCullFace(CullFace face) { culledFace_ = face; }
    CullFace getCullFace() const { return culledFace_; }
    // The character colour-effect program (add and boss colours).
    void initColorEffectGLProgram();
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return program_; }

    // Where the running 3D animation is, in seconds of the model's timeline.
    void setAnimationTime(float t) { animationTime_ = t; }
    float getAnimationTime() const { return animationTime_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    void describe(std::string& line) const override;

private:
    bool load(const std::string& path);

    std::string path_;
    std::vector<Mesh3D> meshes_;
    std::vector<std::string> attachPoints_;
    std::map<std::string, float> animations_;
    std::map<std::string, AttachNode*> attachNodes_;  // children of this model
    Sprite3D* meshSource_ = nullptr;                  // retained
    ShaderProgram* program_ = nullptr;                // retained
    Color4B addColor_{0, 0, 0, 0};
    Color4B bossColor_{0, 0, 0, 0};
    bool premultiplied_ = false;
    bool cullFace_ = true;
    CullFace culledFace_ = CullFace::Back;
    float animationTime_ = 0.f;
};

// A named animation of a model file, shared by every model of that file.
class Animation3D : public Ref {
public:
    // Null when the file is unreadable or has no animation of that name ("" the default one).
    static Animation3D* create(const std::string& modelPath, const std::string& name = std::string());
    const std::string& getModelPath() const { return path_; }
    const std::string& getName() const { return name_; }
    float getDuration() const { return duration_; }
    static void clearCache();

private:
    Animation3D() = default;
    std::string path_;
    std::string name_;
    float duration_ = 0.f;
};

// Plays [from, from + duration] of a 3D animation on a model; all 3D animations run at the
// process-wide update scale. The clip's own speed is part of its duration, so a clip nested in
// a sequence or a repeat keeps its speed on the container's clock (set it before nesting).
class Animate3D : public ActionInterval {
public:
    static Animate3D* create(Animation3D* animation);
    static Animate3D* create(Animation3D* animation, float fromTime, float duration);
    ~Animate3D() override;

    static void SetUpdateScale(float s) { globalSpeed_ = s; }
    static float GetUpdateScale() { return globalSpeed_; }
    // Non-positive speeds are ignored (a clip cannot run backwards or stand still here).
    void setSpeed(float s);
    float getSpeed() const { return speed_; }
    // The clip's length in the model's timeline, whatever the speed.
    float getClipDuration() const { return clip_; }
    float getFromTime() const { return from_; }
    Animation3D* getAnimation() const { return animation_; }

    Animate3D* clone() const override;
    void step(float dt) override;
    void update(float t) override;

private:
    Animate3D(Animation3D* animation, float from, float duration);
    static inline float globalSpeed_ = 1.f;
    Animation3D* animation_;  // retained
    float from_;
    float clip_;
    float speed_ = 1.f;
};

}  // namespace engine
