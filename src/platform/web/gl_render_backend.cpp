/*
 * Draws indexed triangles with one shader program, into either the canvas or a capture texture.
 * Build sets up the program, the two buffers and the vertex layout once and leaves them bound, and
 * the draw calls rely on those bindings. The capturing_ flag decides which framebuffer Target
 * binds and which size the viewport, the clip and the shader use, so its changes must be ordered
 * carefully around reads. The clip lives in the context's scissor state and lasts across draws
 * until it is set again or a capture begins or ends.
 */
#include "platform/web/gl_render_backend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace keyrain::platform {

namespace {

// Screen pixels (y down) to clip space; texture colour times the vertex colour.
constexpr const char* kVertexShader = R"(#version 300 es
uniform vec2 viewSize;
in vec2 position;
in vec4 color;
in vec2 uv;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = vec4(position.x / viewSize.x * 2.0 - 1.0, 1.0 - position.y / viewSize.y * 2.0, 0.0, 1.0);
    vColor = color;
    vUv = uv;
})";
// GLSL ES has no default float precision in fragment shaders, so the precision line is required.
// In both shaders #version must open the source, which is why the literal starts right after the
// parenthesis.
constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D sampler;
in vec4 vColor;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = texture(sampler, vUv) * vColor; })";

// Returns 0 on failure, with the log in `error` and the shader already deleted.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(shader);
    return 0;
}

// Rows packed, as the device takes them.
void Upload(const PixelsView& pixels, bool create) {
    // GL counts the row length in pixels while pitch is in bytes, four per RGBA pixel: a pitch of
    // 1024 becomes 256.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.pitch / 4);
    if (create)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width, pixels.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels.data);
    // The row length is context state; 0 goes back to rows as wide as the image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Acts on whichever texture is bound, so bind first. The default minifying filter expects mipmaps,
// and without them a texture with one level would be incomplete and sample as black.
void Filtered() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string& error) {
    // The constructor is private, which rules out make_unique. When Build fails, the destructor
    // runs on a half-built device; GL ignores deletes of name 0.
    std::unique_ptr<GlRenderBackend> device(new GlRenderBackend());
    if (!device->Build(error)) return nullptr;
    return device;
}

bool GlRenderBackend::Build(std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    // Skipped when the vertex shader failed, so the first error is the one reported.
    const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
    if (!fragment) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // Locations take effect only at linking, so they are bound before it. They must match the
    // indices given to glVertexAttribPointer below.
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "color");
    glBindAttribLocation(program_, 2, "uv");
    glLinkProgram(program_);
    // Attached shaders are only marked here; GL keeps them until the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "the shader program does not link";
        return false;
    }
    glUseProgram(program_);
    viewSize_ = glGetUniformLocation(program_, "viewSize");
    sampler_ = glGetUniformLocation(program_, "sampler");
    // Sets a uniform of the program in use, so it has to follow glUseProgram. Unit 0 is the one
    // made active below.
    glUniform1i(sampler_, 0);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // glVertexAttribPointer records the array buffer bound at that moment, so this must come
    // before the layout calls. DrawTriangles refills both buffers without binding them again.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // One white pixel, so that texture times vertex colour leaves the vertex colour unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
    Filtered();
    Upload({1, 1, 4, white}, true);
    // With no depth test, later triangles cover earlier ones, so the order of the draw calls is
    // the stacking order.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    for (const auto& [id, texture] : textures_)
        glDeleteTextures(1, &texture);
    if (captureTexture_) glDeleteTextures(1, &captureTexture_);
    if (captureFramebuffer_) glDeleteFramebuffers(1, &captureFramebuffer_);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(program_);
}

TextureId GlRenderBackend::CreateTexture(const PixelsView& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 || !pixels.data) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (!texture) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    Filtered();
    Upload(pixels, true);
    // Ids start at 1, leaving 0 to mean failure here and "no texture" in DrawTriangles.
    // DestroyTexture does not hand ids back for reuse.
    const TextureId id = nextTexture_++;
    textures_.emplace(id, texture);
    return id;
}

void GlRenderBackend::UpdateTexture(TextureId id, const PixelsView& pixels) {
    const auto it = textures_.find(id);
    if (it == textures_.end() || !pixels.data) return;
    glBindTexture(GL_TEXTURE_2D, it->second);
    // Writes from the top-left texel into the existing storage, so the picture must fit the size
    // the texture was created with.
    Upload(pixels, false);
}

void GlRenderBackend::DestroyTexture(TextureId id) {
    const auto it = textures_.find(id);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second);
    textures_.erase(it);
}

Vec2 GlRenderBackend::outputSize() const {
    return {static_cast<float>(targetWidth()), static_cast<float>(targetHeight())};
}

// Run before each clear and draw, so a change of canvas size or capture state takes effect on the
// next one.
void GlRenderBackend::Target() {
    glBindFramebuffer(GL_FRAMEBUFFER, capturing_ ? captureFramebuffer_ : 0);
    glViewport(0, 0, targetWidth(), targetHeight());
}

void GlRenderBackend::Clear(Color color) {
    Target();
    // glClear obeys the scissor, so the test is switched off to reach the whole target and then
    // restored. The clip rectangle itself is kept by GL meanwhile.
    GLboolean scissor = GL_FALSE;
    glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void GlRenderBackend::SetClip(const Rect* pixels) {
    if (!pixels) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Whole pixels, measured from the bottom as the device counts them.
    const int x = static_cast<int>(pixels->x), y = static_cast<int>(pixels->y);
    // GL rejects negative sizes; a size of 0 clips everything away.
    const int w = std::max(0, static_cast<int>(pixels->w)),
              h = std::max(0, static_cast<int>(pixels->h));
    glEnable(GL_SCISSOR_TEST);
    // On a target 600 high, y = 100 and h = 50 give a bottom edge of 450. The height is the
    // current target's, so a clip does not carry over to a target of another height.
    glScissor(x, targetHeight() - (y + h), w, h);
}

void GlRenderBackend::DrawTriangles(TextureId texture, BlendMode blend,
                                    std::span<const Vertex> vertices,
                                    std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    Target();
    glUseProgram(program_);
    glUniform2f(viewSize_, static_cast<float>(targetWidth()), static_cast<float>(targetHeight()));
    // Id 0 and unknown ids both fall back to the white texture.
    const auto it = texture ? textures_.find(texture) : textures_.end();
    glBindTexture(GL_TEXTURE_2D, it != textures_.end() ? it->second : white_);
    // Additive leaves the target's alpha as it was. Otherwise coverage accumulates: alpha 0.5 over
    // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    if (blend == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), GL_STREAM_DRAW);
    // The null pointer is an offset of 0 into the bound index buffer. Indices are read as
    // unsigned, so they must not be negative.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
}

bool GlRenderBackend::BeginCapture(int width, int height) {
    // Captures do not nest: a second one is refused until EndCapture.
    if (capturing_ || width <= 0 || height <= 0) return false;
    if (!captureFramebuffer_) glGenFramebuffers(1, &captureFramebuffer_);
    if (!captureTexture_) glGenTextures(1, &captureTexture_);
    glBindTexture(GL_TEXTURE_2D, captureTexture_);
    Filtered();
    // Gives the kept texture fresh storage at this capture's size; null data leaves the contents
    // undefined, so the caller should clear before drawing.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, captureFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, captureTexture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // Set only once the framebuffer is complete, so a failed start leaves drawing on the canvas.
    // The flag and both sizes must be in place before Target reads them.
    capturing_ = true;
    captureWidth_ = width;
    captureHeight_ = height;
    glDisable(GL_SCISSOR_TEST);
    Target();
    return true;
}

bool GlRenderBackend::EndCapture(PixelImage& out) {
    if (!capturing_) return false;
    // Must come before capturing_ is cleared, since ReadTarget takes its size from the capture.
    // The capture framebuffer is still bound, as Target binds it throughout a capture.
    const bool read = ReadTarget(out);
    capturing_ = false;
    glDisable(GL_SCISSOR_TEST);
    Target();
    return read;
}

// During a capture this reads the capture so far, not the canvas.
bool GlRenderBackend::ReadPixels(PixelImage& out) {
    Target();
    return ReadTarget(out);
}

// Reads whichever framebuffer is bound, so callers must have bound the target first.
bool GlRenderBackend::ReadTarget(PixelImage& out) const {
    const int w = targetWidth(), h = targetHeight();
    if (w <= 0 || h <= 0) return false;
    out = PixelImage::Filled(w, h);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // The device's rows run bottom up; a picture's top down.
    const auto pitch = static_cast<std::size_t>(out.pitch());
    std::vector<std::uint8_t> row(pitch);
    // Swaps rows from the outside in. With 5 rows it swaps 0 with 4 and 1 with 3, and the middle
    // row stays.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = out.rgba.data() + pitch * static_cast<std::size_t>(top);
        std::uint8_t* b = out.rgba.data() + pitch * static_cast<std::size_t>(bottom);
        std::memcpy(row.data(), a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, row.data(), pitch);
    }
    return true;
}

}  // namespace keyrain::platform
