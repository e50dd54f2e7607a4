#pragma once

namespace engine {

// Empties every process-wide media store (textures, sprite frames, armature data and prepared
// displays, 3D animations, shader programs, font atlases, the matrix stack) and sets the
// armature and 3D update scales back to 1, so a test or a restarted session starts clean.
void resetMediaState();

}  // namespace engine
