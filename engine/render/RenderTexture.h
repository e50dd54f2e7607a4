#pragma once

// Off-screen drawing and pictures. A render texture is a target of a fixed pixel size that
// nodes are drawn into between begin and end (the draws are recorded, no pixel is made); a
// picture taken from it, or read from a file, has a pixel size and is written as a PNG or JPEG
// file whose header carries that size.

#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/render/RenderCommands.h"

namespace engine {


class Image : public Ref {
public:
    enum class Format { Unknown, Png, Jpeg };

    // Autoreleased, 0 x 0.
    static Image* create();
    // Reads a picture through the file utilities (search paths and the packed archive); false
    // for a missing or empty file. The pixel size comes from the file's header (0 x 0 when it
    // has none that is known).
    bool initWithImageFile(const std::string& path);
    bool initWithSize(int width, int height);
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    // The format a file name asks for by its extension (case ignored).
    static Format formatOf(const std::string& path);
    // Writes the picture in the format of the file's extension, through a temporary file; false
    // (nothing written) for another extension or a folder that cannot be written.
    bool saveToFile(const std::string& path) const;
    // The bytes saveToFile writes.
    std::string encode(Format format) const;

private:
    friend class RenderTexture;
    Image() = default;
    int width_ = 0;
    int height_ = 0;
};

class RenderTexture : public Node {
public:
    // The largest side a target may have; tests lower it to make creation fail.
    static inline int s_maxSide = 8192;

    // 32-bit colour; null (with a log line) for a side that is not positive or above the limit.
    static RenderTexture* create(int width, int height);
    const char* getKind() const override { return "RenderTexture"; }

    void begin();
    void end();
    // Draws the node and its children into the target (only between begin and end).
    void drawNode(Node* node);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Draw records made into the target since it was created.
    int getDrawCount() const { return draws_; }

    // A new picture of the target's size, owned by the caller (release it).
    Image* newImage() const;

private:
    RenderTexture() = default;
    int width_ = 0;
    int height_ = 0;
    int draws_ = 0;
    RefPtr<FrameBuffer> buffer_;
};

}  // namespace engine
