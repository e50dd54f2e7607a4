#pragma once

// The host image picker's two answers, the picture saved for an avatar and the one saved for a
// map cover: native entries the host calls on a thread of its own, told on the engine thread as
// host notices (platform/HostNotices.h: AvatarPictureSaved, CoverPictureSaved), which the lobby
// hears through its notice door. app/ registers them at start-up.

namespace platform {

// The picker's host class, whose static methods the stores' picker calls and whose saves call
// the entries below.
inline constexpr const char* kImagePickerClass = "com/quelnet/util/ImagePicker";

// Registers "onImageSaved" and "onImageCoverSaved" on the picker class; again replaces them.
void registerImagePickerEntries();

}  // namespace platform
