/*
 * Builds shader programs from text and shares them by key. A program made from files or sources is
 * autoreleased, so it lasts only if someone retains it; the cache does so when a program is added
 * and gives that reference back on replacement, removal or reset. The built-in entries hold
 * placeholder sources and are put back by each reset.
 */
#include "engine/render/Shader.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

ShaderProgram* ShaderProgram::createWithFilenames(const std::string& vertexFile,
                                                  const std::string& fragmentFile) {
    auto& fu = FileUtils::getInstance();
    auto v = fu.getStringFromFile(vertexFile);
    auto f = fu.getStringFromFile(fragmentFile);
    if (!v || !f) {
        log("ShaderProgram: cannot read '%s' or '%s'", vertexFile.c_str(), fragmentFile.c_str());
        return nullptr;
    }
    ShaderProgram* p = createWithSources(*v, *f);
    if (p) p->name_ = vertexFile + "+" + fragmentFile;
    return p;
}

ShaderProgram* ShaderProgram::createWithSources(const std::string& vertex, const std::string& fragment) {
    if (vertex.empty() || fragment.empty()) {
        log("ShaderProgram: empty shader source");
        return nullptr;
    }
    auto* p = new ShaderProgram();
    p->vertex_ = vertex;
    p->fragment_ = fragment;
    p->autorelease();
    return p;
}

std::vector<float> ShaderProgram::getUniform(const std::string& name) const {
    auto it = uniforms_.find(name);
    return it == uniforms_.end() ? std::vector<float>() : it->second;
}

// Allocated once and not deleted, so the cache stays usable while other statics are destroyed at
// exit.
ShaderCache& ShaderCache::getInstance() {
    static ShaderCache* c = new ShaderCache();
    return *c;
}

ShaderCache::ShaderCache() { addBuiltins(); }

// These programs are not autoreleased: the map owns the reference they are created with. Entries
// are overwritten without a release, so this must run on a map that lacks these keys, as in the
// constructor and in reset.
void ShaderCache::addBuiltins() {
    for (const char* key : {kPositionTextureColor, kPositionColor, kColorEffect3D}) {
        auto* p = new ShaderProgram();
        p->vertex_ = p->fragment_ = "builtin";
        p->name_ = key;
        programs_[key] = p;
    }
}

ShaderProgram* ShaderCache::loadProgram(const std::string& key, const std::string& vertexFile,
                                        const std::string& fragmentFile) {
    // On a hit the file names are not looked at, so new files need a new key or a removal first.
    if (ShaderProgram* p = getProgram(key)) return p;
    ShaderProgram* p = ShaderProgram::createWithFilenames(vertexFile, fragmentFile);
    if (!p) return nullptr;
    addProgram(p, key);
    return p;
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& key) {
    if (!program) return;
    // Retained before the old entry is released: adding the same program again under its key would
    // otherwise drop what may be its last reference.
    program->retain();
    program->setName(key);
    auto it = programs_.find(key);
    if (it != programs_.end()) {
        it->second->release();
        it->second = program;
    } else {
        programs_[key] = program;
    }
}

ShaderProgram* ShaderCache::getProgram(const std::string& key) const {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void ShaderCache::removeProgram(const std::string& key) {
    auto it = programs_.find(key);
    if (it == programs_.end()) return;
    it->second->release();
    programs_.erase(it);
}

void ShaderCache::reset() {
    auto all = std::move(programs_);
    // A moved-from map has no guaranteed content, so it is cleared before the built-ins go in.
    programs_.clear();
    for (auto& [k, p] : all) p->release();
    addBuiltins();
}

}  // namespace engine
