#pragma once

namespace engine {

// Adds the media node kinds to the layout loader: "Sprite" (`image`, `plist`, `flipX`,
// `flipY`), "Particle" (`file`), "Skeleton" (`json`, `atlas`, `scale`, `animation`, `loop`),
// "Armature" (`file`, `armature`, `animation`) and "Sprite3D" (`model`, `texture`). A kind
// whose files cannot be loaded becomes a plain node with a log line, so the layout still
// loads. Call once at start-up, before layouts with these kinds are read.
void registerMediaLayoutKinds();

}  // namespace engine
