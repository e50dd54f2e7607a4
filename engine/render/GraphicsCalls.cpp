/*
 * Stands in for a graphics API by recording calls instead of drawing. One process-wide store holds
 * the current state, the call log and the sets of live object names. State setters change the
 * state and then add a line; attachment, storage and draw calls add a line only. Since the store
 * is shared, whoever needs a known starting point calls reset first. The store has no locking, so
 * its users must stay on one thread.
 */
#include "engine/render/GraphicsCalls.h"

#include <cstdio>
#include <set>

#include "engine/base/Log.h"
#include "engine/render/Shader.h"

namespace engine::gl {

namespace {

struct Store {
    State state;
    std::vector<std::string> calls;
    // Live names by kind. All three kinds draw from the one counter below, so a framebuffer made
    // first is 1 and a texture made next is 2.
    std::set<Name> framebuffers, renderbuffers, textures;
    Name next = 1;
};

Store& store() {
    static Store* s = new Store();
    return *s;
}

void note(const std::string& line) { store().calls.push_back(line); }

// "%g" keeps log lines short: 1.0 is written as "1" and 0.5 as "0.5", where std::to_string would
// give "1.000000".
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

const char* funcName(DepthFunc f) {
    switch (f) {
    case DepthFunc::Never: return "never";
    case DepthFunc::Less: return "less";
    case DepthFunc::LessEqual: return "lequal";
    case DepthFunc::Equal: return "equal";
    case DepthFunc::Always: return "always";
    }
    // Reached only by a value outside the enum, for instance one cast from an int.
    return "?";
}

const char* factorName(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return "zero";
    case BlendFactor::One: return "one";
    case BlendFactor::SrcAlpha: return "srcAlpha";
    case BlendFactor::OneMinusSrcAlpha: return "oneMinusSrcAlpha";
    }
    return "?";
}

Name make(std::set<Name>& kind, const char* what) {
    Name n = store().next++;
    kind.insert(n);
    note(std::string("gen") + what + " " + std::to_string(n));
    return n;
}

void drop(std::set<Name>& kind, Name n, const char* what) {
    // erase returns 0 for a name that is not in this set, so a second delete of the same object
    // leaves no line in the log.
    if (n == 0 || kind.erase(n) == 0) return;
    note(std::string("delete") + what + " " + std::to_string(n));
}

}  // namespace

// Returns the live state, not a snapshot: a caller that wants to compare before and after has to
// copy it.
const State& state() { return store().state; }
const std::vector<std::string>& calls() { return store().calls; }
// Empties the log only; state, live objects and the name counter carry on, which lets a test look
// at just the calls that follow.
void clearCalls() { store().calls.clear(); }

// Names are handed out again from 1, so a name kept from before the reset may later match a
// different object.
void reset() {
    Store& s = store();
    s.state = State();
    s.calls.clear();
    s.framebuffers.clear();
    s.renderbuffers.clear();
    s.textures.clear();
    s.next = 1;
}

Name genFramebuffer() { return make(store().framebuffers, "Framebuffer"); }
Name genRenderbuffer() { return make(store().renderbuffers, "Renderbuffer"); }
Name genTexture() { return make(store().textures, "Texture"); }

void deleteFramebuffer(Name n) {
    // Deleting the bound object puts the binding back to 0, as OpenGL does. No bind line is logged
    // for this, only the delete line.
    if (store().state.framebuffer == n) store().state.framebuffer = 0;
    drop(store().framebuffers, n, "Framebuffer");
}
void deleteRenderbuffer(Name n) {
    if (store().state.renderbuffer == n) store().state.renderbuffer = 0;
    drop(store().renderbuffers, n, "Renderbuffer");
}
void deleteTexture(Name n) {
    if (store().state.texture == n) store().state.texture = 0;
    drop(store().textures, n, "Texture");
}

size_t liveObjects() {
    const Store& s = store();
    return s.framebuffers.size() + s.renderbuffers.size() + s.textures.size();
}

void bindFramebuffer(Name n) {
    // An unknown name gets a warning but is still bound and logged, so the record shows what the
    // caller really asked for.
    if (n != 0 && store().framebuffers.count(n) == 0) log("gl: binding unknown framebuffer %u", n);
    store().state.framebuffer = n;
    note("bindFramebuffer " + std::to_string(n));
}
void bindRenderbuffer(Name n) {
    store().state.renderbuffer = n;
    note("bindRenderbuffer " + std::to_string(n));
}
void bindTexture(Name n) {
    store().state.texture = n;
    note("bindTexture " + std::to_string(n));
}
// Only the attachment's name is logged; the target is whichever framebuffer the latest bind line
// before it names.
void framebufferColorTexture(Name texture) { note("framebufferColorTexture " + std::to_string(texture)); }
void framebufferDepthRenderbuffer(Name renderbuffer) {
    note("framebufferDepthRenderbuffer " + std::to_string(renderbuffer));
}
void renderbufferDepthStorage(int width, int height) {
    note("renderbufferDepthStorage " + std::to_string(width) + "x" + std::to_string(height));
}
void texImageRgba(int width, int height) {
    note("texImageRgba " + std::to_string(width) + "x" + std::to_string(height));
}

void enableDepthTest(bool on) {
    store().state.depthTest = on;
    note(on ? "enable depthTest" : "disable depthTest");
}
void depthMask(bool write) {
    store().state.depthWrite = write;
    note(write ? "depthMask on" : "depthMask off");
}
void clearDepth(float value) {
    store().state.clearDepth = value;
    note("clearDepth " + num(value));
}
void depthFunc(DepthFunc f) {
    store().state.depthFunc = f;
    note(std::string("depthFunc ") + funcName(f));
}
// clear(true, true) writes "clear color depth". The state is untouched, as clearing uses the
// values set earlier and changes none.
void clear(bool color, bool depth) {
    std::string line = "clear";
    if (color) line += " color";
    if (depth) line += " depth";
    note(line);
}
void viewport(int x, int y, int width, int height) {
    store().state.viewport = Viewport{x, y, width, height};
    note("viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
         std::to_string(height));
}
void blendFunc(BlendFactor src, BlendFactor dst) {
    store().state.blendSrc = src;
    store().state.blendDst = dst;
    note(std::string("blendFunc ") + factorName(src) + " " + factorName(dst));
}

// The program is known only from the log, as the state has no field for it. Null is written as
// "none".
void useProgram(const ShaderProgram* program) {
    note("useProgram " + (program != nullptr ? program->getName() : std::string("none")));
}
void enableVertexAttribs(unsigned mask) {
    // The mask replaces the earlier one instead of adding to it. Position and texture coordinates
    // together are 1 + 4, logged as 5.
    store().state.attribs = mask;
    note("enableVertexAttribs " + std::to_string(mask));
}
// The data pointer is left out of the line because addresses change from run to run and would
// spoil comparisons. Four normalized color bytes with stride 24 give "vertexAttribPointer 2 4
// ubyte norm stride 24".
void vertexAttribPointer(Attrib attrib, int size, AttribType type, bool normalized, int stride, const void*) {
    note("vertexAttribPointer " + std::to_string(static_cast<unsigned>(attrib)) + " " + std::to_string(size) +
         (type == AttribType::Float ? " float" : " ubyte") + (normalized ? " norm" : "") + " stride " +
         std::to_string(stride));
}
void drawArrays(Primitive primitive, int first, int count) {
    // Indexed by the enum's value, so the order must match Primitive. A strip of four vertices
    // from 0 gives "drawArrays strip 0 4".
    static const char* const kNames[] = {"triangles ", "strip ", "fan ", "lines ", "loop ", "points "};
    note(std::string("drawArrays ") + kNames[static_cast<int>(primitive)] + std::to_string(first) + " " +
         std::to_string(count));
}

}  // namespace engine::gl
