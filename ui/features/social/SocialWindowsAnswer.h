#pragma once

// The social windows others open: the chat window ("Chat" for WindowMakers) and the calls of
// ChatWindowCalls on it; the avatar crop and photo windows and AvatarWindowCalls on them.

namespace socialwindows {

void installSocialWindows();
void uninstallSocialWindows();

// The host's saved-picture entry ("onImageSaved" of the picker class, any thread) and the
// engine thread's "ImagePickerEvent" listener that hands the path to the avatar store.
void installImagePicker();
void uninstallImagePicker();

}  // namespace socialwindows
