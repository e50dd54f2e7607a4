#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

// A shader program as its sources and the uniforms set on it; nothing is compiled.
class ShaderProgram : public Ref {
public:
    // Null (with a log line) when either file cannot be read, or when a source is empty.
    static ShaderProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    static ShaderProgram* createWithSources(const std::string& vertex, const std::string& fragment);

    const std::string& getVertexSource() const { return vertex_; }
    const std::string& getFragmentSource() const { return fragment_; }
    // The cache key it was added under (or the files it came from).
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

    void setUniform(const std::string& name, std::vector<float> values) {
        uniforms_[name] = std::move(values);
    }
    void setUniform(const std::string& name, float v) { uniforms_[name] = {v}; }
    bool hasUniform(const std::string& name) const { return uniforms_.count(name) != 0; }
    // Empty when never set.
    std::vector<float> getUniform(const std::string& name) const;

private:
    friend class ShaderCache;
    ShaderProgram() = default;
    std::string vertex_;
    std::string fragment_;
    std::string name_;
    std::map<std::string, std::vector<float>> uniforms_;
};

// Programs by key. The built-in programs exist from the start.
class ShaderCache {
public:
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    static constexpr const char* kPositionColor = "ShaderPositionColor";
    // The 3D colour effect (add colour, boss colour) of character models.
    static constexpr const char* kColorEffect3D = "ShaderColorEffect3D";

    static ShaderCache& getInstance();

    // Loads and adds under `key`; an existing key is returned as it is. Null when loading fails.
    ShaderProgram* loadProgram(const std::string& key, const std::string& vertexFile,
                               const std::string& fragmentFile);
    void addProgram(ShaderProgram* program, const std::string& key);
    ShaderProgram* getProgram(const std::string& key) const;
    void removeProgram(const std::string& key);
    size_t getProgramCount() const { return programs_.size(); }
    // Back to the built-in programs only.
    void reset();

private:
    ShaderCache();
    void addBuiltins();
    std::map<std::string, ShaderProgram*> programs_;  // retained
};

}  // namespace engine
