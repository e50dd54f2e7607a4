/*
 * Runs the reset of each shared media store in turn, sprite frames ahead of textures, and puts
 * both update scales back to 1. The list is written out by hand, so a new process-wide store needs
 * its own call here.
 */
#include "engine/media/MediaState.h"

#include "engine/media/Armature.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite3D.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"
#include "engine/render/GraphicsCalls.h"
#include "engine/render/RenderCommands.h"
#include "engine/render/Shader.h"

namespace engine {

void resetMediaState() {
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().reset();
    ArmatureDataManager::getInstance().clear();
    Armature::SetUpdateScale(1.f);
    Animation3D::clearCache();
    Animate3D::SetUpdateScale(1.f);
    ShaderCache::getInstance().reset();
    MatrixStack::getModelView().reset();
    MatrixStack::getProjection().reset();
    gl::reset();
    FontAtlasCache::purgeCachedData();
}

}  // namespace engine
