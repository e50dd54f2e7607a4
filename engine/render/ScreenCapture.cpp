/*
 * Saves the running scene as a picture file. A request settles the full path at once and queues
 * the work; after the next draw the scene is visited again, this time into a temporary target,
 * whose picture is saved and then released. A failure comes back as false and is passed to the
 * callback when one was given.
 */
#include "engine/render/ScreenCapture.h"


#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"

namespace engine::utils {

namespace {
bool capture(const std::string& path) {
    Director& director = Director::getInstance();
    Scene* scene = director.getRunningScene();
    if (scene == nullptr) {
        log("captureScreen: no running scene\n");
        return false;
    }
    const Size size = director.getWinSizeInPixels();
    RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (target == nullptr) {
        log("captureScreen: no render target\n");
        return false;
    }
    target->begin();
    target->drawNode(scene);
    target->end();
    Image* image = target->newImage();
    const bool saved = image->saveToFile(path);
    image->release();
    if (!saved) log("captureScreen: %s could not be written\n", path.c_str());
    return saved;
}
}  // namespace

void captureScreen(CaptureCallback callback, const std::string& file) {
    const std::string path =
        !file.empty() && file.front() == '/' ? file : FileUtils::getInstance().getWritablePath() + file;
    // Path and callback are captured by value, because the caller's arguments may be gone when the
    // lambda runs.
    Director::getInstance().runAfterNextDraw([path, callback] {
        const bool ok = capture(path);
        if (callback) callback(ok, path);
    });
}

}  // namespace engine::utils
