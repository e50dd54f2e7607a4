#pragma once

// The graphics calls that custom render commands make (buffers, textures, depth and blend
// state, vertex attributes, draws). Nothing is drawn: each call updates a small state and is
// written as one line to the call log, so tests read what a command did and in what order.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class ShaderProgram;
}

namespace engine::gl {

using Name = std::uint32_t;

enum class DepthFunc { Never, Less, LessEqual, Equal, Always };
enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha };
enum class Primitive { Triangles, TriangleStrip, TriangleFan, Lines, LineLoop, Points };
enum class AttribType { Float, UnsignedByte };
enum Attrib : unsigned { kAttribPosition = 1u, kAttribColor = 2u, kAttribTexCoord = 4u };

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct State {
    Name framebuffer = 0;  // 0: the screen
    Name renderbuffer = 0;
    Name texture = 0;
    bool depthTest = false;
    bool depthWrite = true;
    float clearDepth = 1.f;
    DepthFunc depthFunc = DepthFunc::Less;
    BlendFactor blendSrc = BlendFactor::One;
    BlendFactor blendDst = BlendFactor::Zero;
    Viewport viewport;
    unsigned attribs = 0;
};

const State& state();
// One line per call, in call order.
const std::vector<std::string>& calls();
void clearCalls();
// Back to the start state; the log is cleared and names start again at 1.
void reset();

// --- objects; deleting name 0 or an unknown name does nothing ---
Name genFramebuffer();
Name genRenderbuffer();
Name genTexture();
void deleteFramebuffer(Name n);
void deleteRenderbuffer(Name n);
void deleteTexture(Name n);
// Framebuffers, renderbuffers and textures made and not deleted.
size_t liveObjects();

void bindFramebuffer(Name n);
void bindRenderbuffer(Name n);
void bindTexture(Name n);
// Attach to the bound framebuffer.
void framebufferColorTexture(Name texture);
void framebufferDepthRenderbuffer(Name renderbuffer);
// 16-bit depth storage for the bound renderbuffer.
void renderbufferDepthStorage(int width, int height);
// RGBA bytes without data, nearest filters, clamp-to-edge wrap, for the bound texture.
void texImageRgba(int width, int height);

// --- state ---
void enableDepthTest(bool on);
void depthMask(bool write);
void clearDepth(float value);
void depthFunc(DepthFunc f);
void clear(bool color, bool depth);
void viewport(int x, int y, int width, int height);
void blendFunc(BlendFactor src, BlendFactor dst);

// --- drawing ---
void useProgram(const ShaderProgram* program);
// Switches the attributes in `mask` on and the others off.
void enableVertexAttribs(unsigned mask);
void vertexAttribPointer(Attrib attrib, int size, AttribType type, bool normalized, int stride,
                         const void* data);
void drawArrays(Primitive primitive, int first, int count);

}  // namespace engine::gl
