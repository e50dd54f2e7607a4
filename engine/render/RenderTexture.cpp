/*
 * Draws nodes into an off-screen buffer and writes pictures as small PNG or JPEG files. A picture
 * here is only a width and a height: reading a file keeps just the size found in its bytes, and
 * encoding builds header structures from that size through the byte-order, checksum and chunk
 * helpers. Drawing has to sit between begin and end, since a node passed while the buffer is not
 * bound is ignored. A picture taken from a target carries the target's size on to the encoder.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "engine/Director.h"
#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"

namespace engine {

namespace {

// Big-endian, as PNG stores its integers: 13 comes out as the bytes 00 00 00 0D.
void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
}

// The CRC-32 that PNG uses, over the bytes from index from to the end. The table is built on the
// first call and kept, so later calls do one lookup per byte.
uint32_t crc32(const std::string& bytes, size_t from) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the checksum covers type and data; that is why start is
// taken after the length is written. The type must have at least four characters.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    put32(out, crc32(out, start));
}

}  // namespace

Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

bool Image::initWithImageFile(const std::string& path) {
    const auto data = FileUtils::getInstance().getDataFromFile(path);
    if (!data || data->empty()) {
        log("Image: cannot read %s", path.c_str());
        return false;
    }
    const Size size = readImageSize(std::string(data->begin(), data->end()));
    width_ = static_cast<int>(size.width);
    height_ = static_cast<int>(size.height);
    return true;
}

// Zero is accepted; a negative side is refused and the old size stays.
bool Image::initWithSize(int width, int height) {
    if (width < 0 || height < 0) return false;
    width_ = width;
    height_ = height;
    return true;
}

Image::Format Image::formatOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    // A slash after the last dot means that the dot belongs to a folder: shots.v2/screen has no
    // extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return Format::Unknown;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "png") return Format::Png;
    if (ext == "jpg" || ext == "jpeg") return Format::Jpeg;
    return Format::Unknown;
}

std::string Image::encode(Format format) const {
    const auto w = static_cast<uint32_t>(width_);
    const auto h = static_cast<uint32_t>(height_);
    std::string out;
    if (format == Format::Png) {
        out = "\x89PNG\r\n\x1a\n";
        std::string header;
        put32(header, w);
        put32(header, h);
        // The length is passed because a plain literal would end at its first zero byte; with it
        // the header data is 4 + 4 + 5 = 13 bytes.
        header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
        chunk(out, "IHDR", header);
        chunk(out, "IEND", "");
    } else if (format == Format::Jpeg) {
        out = "\xFF\xD8";
        out += "\xFF\xC0";
        // The segment's own length: 2 for this field, 1 for the precision, 2 + 2 for the sides, 1
        // for the component count and 3 x 3 for the components. Height goes before width.
        put16(out, 17);
        out.push_back('\x08');
        put16(out, h);
        put16(out, w);
        out.push_back('\x03');
        for (char id : {'\x01', '\x02', '\x03'}) {
            out.push_back(id);
            out.push_back('\x11');
            out.push_back('\x00');
        }
        out += "\xFF\xD9";
    }
    return out;
}

bool Image::saveToFile(const std::string& path) const {
    const Format format = formatOf(path);
    if (format == Format::Unknown) {
        log("Image: %s is neither a PNG nor a JPEG name", path.c_str());
        return false;
    }
    return FileOps::writeStringToFile(encode(format), path);
}

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > s_maxSide || height > s_maxSide) {
        log("RenderTexture: cannot make %dx%d", width, height);
        return nullptr;
    }
    FrameBuffer* buffer = FrameBuffer::create(width, height, "RenderTexture");
    if (buffer == nullptr) return nullptr;
    auto* rt = new RenderTexture();
    rt->width_ = width;
    rt->height_ = height;
    rt->buffer_ = buffer;
    rt->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    rt->autorelease();
    return rt;
}

void RenderTexture::begin() { buffer_->begin(Director::getInstance().getRenderer()); }

void RenderTexture::end() { buffer_->end(Director::getInstance().getRenderer()); }

void RenderTexture::drawNode(Node* node) {
    if (node == nullptr || !buffer_->isBound()) return;
    Renderer& renderer = Director::getInstance().getRenderer();
    const size_t before = renderer.getDrawRecords().size();
    // Starting from the identity leaves out the transforms of the node's parents.
    node->visit(renderer, AffineTransform::identity());
    // One visit can add several records or none: 10 before and 14 after add 4.
    draws_ += static_cast<int>(renderer.getDrawRecords().size() - before);
}

Image* RenderTexture::newImage() const {
    auto* image = new Image();
    image->initWithSize(width_, height_);
    return image;
}

}  // namespace engine
