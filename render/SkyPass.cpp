#include "render/SkyPass.h"

#include "render/GlProgram.h"

#include <epoxy/gl.h>

#include <cmath>

namespace steppe {

namespace {

// A grid over the view: the gradient is shaded at its corners, which it changes too slowly between to
// show, and only the sun's small disc and glow per pixel.
constexpr int kColumns = 8, kRows = 32;

const char* kVertex = R"(#version 330 core
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uSpread;
uniform vec3 uHorizon;
uniform ivec2 uCells;
out vec3 vRay;
out vec3 vColor;
void main() {
    // Two triangles a cell, six corners, from the vertex's number alone.
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    ivec2 at = ivec2(cell % uCells.x, cell / uCells.x);
    at += ivec2(corner == 1 || corner == 2 || corner == 4 ? 1 : 0, corner == 2 || corner == 4 || corner == 5 ? 1 : 0);
    vec2 screen = vec2(at) / vec2(uCells) * 2.0 - 1.0;
    vRay = uForward + screen.x * uSpread.x * uRight + screen.y * uSpread.y * uUp;
    float height = max(normalize(vRay).y, 0.0);
    vec3 zenith = vec3(0.24, 0.45, 0.8);
    vColor = mix(uHorizon, zenith, pow(height, 0.6));
    gl_Position = vec4(screen, 1.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vRay;
in vec3 vColor;
uniform vec3 uSun;
out vec4 fragColor;
void main() {
    float facing = max(dot(normalize(vRay), uSun), 0.0);
    // The glow's 24th power by squaring: a pow per pixel is dear on the software renderer.
    float f2 = facing * facing, f4 = f2 * f2, f8 = f4 * f4, f16 = f8 * f8;
    vec3 c = vColor + vec3(1.0, 0.85, 0.55) * (f16 * f8 * 0.35 + step(0.9993, facing));
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

} // namespace

struct SkyPass::Impl {
    GlProgram program{kVertex, kFragment};
    int uRight = program.uniform("uRight"), uUp = program.uniform("uUp"),
        uForward = program.uniform("uForward"), uSpread = program.uniform("uSpread"),
        uSun = program.uniform("uSun"), uHorizon = program.uniform("uHorizon"),
        uCells = program.uniform("uCells");
    GLuint vao = 0;
    Impl() { glGenVertexArrays(1, &vao); }
    ~Impl() { glDeleteVertexArrays(1, &vao); }
};

SkyPass::SkyPass() : impl_(std::make_unique<Impl>()) {}

SkyPass::~SkyPass() = default;

void SkyPass::draw(Quat rotation, float fieldOfView, float aspect, Vec3 sun, Vec3 horizon) {
    Vec3 right = rotation * Vec3{1, 0, 0}, up = rotation * Vec3{0, 1, 0}, forward = rotation * Vec3{0, 0, 1};
    float spread = std::tan(fieldOfView * 0.5f * kDegToRad);
    impl_->program.use();
    glUniform3f(impl_->uRight, right.x, right.y, right.z);
    glUniform3f(impl_->uUp, up.x, up.y, up.z);
    glUniform3f(impl_->uForward, forward.x, forward.y, forward.z);
    glUniform2f(impl_->uSpread, spread * aspect, spread);
    glUniform3f(impl_->uSun, sun.x, sun.y, sun.z);
    glUniform3f(impl_->uHorizon, horizon.x, horizon.y, horizon.z);
    glUniform2i(impl_->uCells, kColumns, kRows);
    // Drawn after the solids at the far plane, so only what they left open is shaded.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(impl_->vao);
    glDrawArrays(GL_TRIANGLES, 0, kColumns * kRows * 6);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

} // namespace steppe
