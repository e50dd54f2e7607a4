/*
 * Draws its children into an off-screen texture and then puts that texture on the screen through
 * an outline shader. init creates the texture, depth buffer, framebuffer and program once. On each
 * visit, draw queues a begin command, the children's own commands and an end command; the
 * redirection itself happens later, when the renderer runs them in that order.
 */
#include "battle/ui/ModelOutline.h"

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Shader.h"

namespace gl = engine::gl;

ModelOutline::~ModelOutline() {
    gl::deleteTexture(m_texture);
    gl::deleteRenderbuffer(m_depthBuffer);
    gl::deleteFramebuffer(m_framebuffer);
    if (m_program != nullptr) m_program->release();
}

bool ModelOutline::init() {
    // The engine's own node set-up is not wanted here: the node only wraps its children.
    engine::Director& director = engine::Director::getInstance();
    // Scaling the window size gives pixels, so one texel covers one screen pixel: 960 x 640 at
    // scale 2 makes a 1920 x 1280 texture.
    const engine::Size win = director.getWinSize();
    m_screenSize = engine::Size(win.width * director.getScaleX(), win.height * director.getScaleY());
    m_textureSize = m_screenSize;

    // The corners are already in clip space, ordered for a triangle strip: top left, bottom left,
    // top right, bottom right. The v coordinate is 1 at the top because texture rows start at the
    // bottom.
    m_quad[0] = Vertex{-1.f, 1.f, 0.f, 255, 255, 255, 255, 0.f, 1.f};
    m_quad[1] = Vertex{-1.f, -1.f, 0.f, 255, 255, 255, 255, 0.f, 0.f};
    m_quad[2] = Vertex{1.f, 1.f, 0.f, 255, 255, 255, 255, 1.f, 1.f};
    m_quad[3] = Vertex{1.f, -1.f, 0.f, 255, 255, 255, 255, 1.f, 0.f};

    const int w = static_cast<int>(m_textureSize.width);
    const int h = static_cast<int>(m_textureSize.height);
    m_texture = gl::genTexture();
    gl::bindTexture(m_texture);
    gl::texImageRgba(w, h);

    const gl::Name previous = gl::state().renderbuffer;
    m_depthBuffer = gl::genRenderbuffer();
    gl::bindRenderbuffer(m_depthBuffer);
    gl::renderbufferDepthStorage(w, h);
    gl::bindRenderbuffer(previous);

    // Nothing is attached yet; onBegin attaches the texture and depth buffer on each pass.
    m_framebuffer = gl::genFramebuffer();

    auto& cache = engine::ShaderCache::getInstance();
    engine::ShaderProgram* program = cache.getProgram(kProgramKey);
    if (program == nullptr) {
        program = engine::ShaderProgram::createWithFilenames(kVertexShader, kFragmentShader);
        if (program != nullptr) cache.addProgram(program, kProgramKey);
        else engine::log("ModelOutline: the outline program could not be made; the outline is drawn without it");
    }
    // This reference keeps a program taken from the shared cache alive until the destructor
    // releases it.
    if (program != nullptr) program->retain();
    m_program = program;
    return true;
}

void ModelOutline::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (isVisible() && !m_drawing) draw(renderer, parentTransform);
}

void ModelOutline::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    // The engine's visit below calls draw for the node itself: that must not start a second pass.
    if (m_drawing) return;
    m_beginCommand.init(getGlobalZOrder(), "ModelOutline.begin");
    m_beginCommand.func = [this] { onBegin(); };
    m_beginCommand.addTo(renderer);
    m_drawing = true;
    Node::visit(renderer, transform);
    m_drawing = false;
    m_endCommand.init(getGlobalZOrder(), "ModelOutline.end");
    m_endCommand.func = [this] { onEnd(); };
    m_endCommand.addTo(renderer);
}

void ModelOutline::onBegin() {
    // Read when the command runs, not when it is queued, so onEnd returns to whichever target was
    // bound just before this pass.
    m_savedFramebuffer = gl::state().framebuffer;
    gl::bindFramebuffer(m_framebuffer);
    gl::framebufferColorTexture(m_texture);
    gl::framebufferDepthRenderbuffer(m_depthBuffer);
    // Colour only: the models' own depth commands clear the depth buffer.
    gl::clear(true, false);
    gl::viewport(0, 0, static_cast<int>(m_textureSize.width), static_cast<int>(m_textureSize.height));
}

void ModelOutline::onEnd() {
    // The old target must be back before the quad is drawn, or the shader would sample the texture
    // it is writing to.
    gl::bindFramebuffer(m_savedFramebuffer);
    auto& modelView = engine::MatrixStack::getModelView();
    auto& projection = engine::MatrixStack::getProjection();
    modelView.push();
    // Identity matrices leave the clip-space corners where they are; each push is matched by a pop
    // after the draw.
    modelView.loadIdentity();
    projection.push();
    projection.loadIdentity();
    gl::viewport(0, 0, static_cast<int>(m_screenSize.width), static_cast<int>(m_screenSize.height));
    gl::bindTexture(m_texture);
    // These factors suit colours already multiplied by their alpha.
    gl::blendFunc(gl::BlendFactor::One, gl::BlendFactor::OneMinusSrcAlpha);
    // The shader's step is one texel, for example 1/1920 across and 1/1280 down.
    if (m_program != nullptr)
        m_program->setUniform("u_BlurDis", {1.f / m_textureSize.width, 1.f / m_textureSize.height});
    gl::useProgram(m_program);
    gl::enableVertexAttribs(gl::kAttribPosition | gl::kAttribColor | gl::kAttribTexCoord);
    constexpr int stride = static_cast<int>(sizeof(Vertex));
    gl::vertexAttribPointer(gl::kAttribPosition, 3, gl::AttribType::Float, false, stride, &m_quad[0].x);
    // Normalised bytes: 255 reaches the shader as 1.0.
    gl::vertexAttribPointer(gl::kAttribColor, 4, gl::AttribType::UnsignedByte, true, stride, &m_quad[0].r);
    gl::vertexAttribPointer(gl::kAttribTexCoord, 2, gl::AttribType::Float, false, stride, &m_quad[0].u);
    gl::drawArrays(gl::Primitive::TriangleStrip, 0, 4);
    projection.pop();
    modelView.pop();
    engine::Director::getInstance().setViewport();
}
