#pragma once

// Screen capture: after the next render pass the running scene is drawn into a target of the
// window's pixel size and written as a picture file (PNG or JPEG by the extension), then the
// callback runs on the main thread with the outcome and the file's full path.

#include <functional>
#include <string>

namespace engine::utils {

using CaptureCallback = std::function<void(bool succeeded, const std::string& path)>;

// A relative file name goes under the writable path. No running scene, a target that cannot
// be made or a file that cannot be written report false (with a log line); the callback runs
// exactly once either way, unless the director is reset first.
void captureScreen(CaptureCallback callback, const std::string& file);

}  // namespace engine::utils
