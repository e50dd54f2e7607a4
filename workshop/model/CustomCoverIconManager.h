#pragma once

// The custom cover's state the cover windows read: the picked-picture path, the map that cover
// uploads go to, today's upload count and limit, and the latest upload's address and audit
// status. One object; main thread only.

#include <cstdint>
#include <string>

class CustomCoverIconManager {
public:
    static CustomCoverIconManager s_Instance;

    static constexpr const char* kCoverDirName = "korvo_custom_cover_icon";
    static constexpr const char* kPickedFileName = "CustomCoverNoClip.png";
    // The host's picker mode for a cover picture.
    static constexpr int kPickerMode = 2;

    // A rectangle in the picked picture's pixels, origin top-left.
    struct ClipRect {
        float x = 0.f;
        float y = 0.f;
        float width = 0.f;
        float height = 0.f;
    };

    // <external dir>/Cache/korvo_custom_cover_icon
    std::string coverFolder() const;
    std::string pickedPicturePath() const;

    // Asks the host's picker for a picture to store at the picked-picture path; false when the
    // host has no picker.
    bool openPhoto();
    // The chosen part of the picked picture. The cover file and its upload are not built yet:
    // the rectangle is kept and the call answers false, so nothing reads as uploaded.
    bool afterClip(const ClipRect& rect);

    void resetForTesting() { *this = CustomCoverIconManager(); }

    int64_t m_iUploadMapId = -1;
    int32_t m_iCurDailyUploadIconNum = 0;
    int32_t m_iMaxUploadIconNum = 0;
    std::string m_strLatestIconUrl;
    uint32_t m_iLatestIconAuditStatus = 0;
    ClipRect m_lastClip;
    int m_iClipCount = 0;
};
