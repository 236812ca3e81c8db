#include "render/SkyPass.h"

#include "render/GlProgram.h"

#include <epoxy/gl.h>

#include <cmath>

namespace steppe {

namespace {

const char* kVertex = R"(#version 330 core
out vec2 vScreen;
void main() {
    // One triangle over the whole view.
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vScreen = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vScreen;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uSpread;
uniform vec3 uSun;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec3 ray = normalize(uForward + vScreen.x * uSpread.x * uRight + vScreen.y * uSpread.y * uUp);
    float height = max(ray.y, 0.0);
    vec3 zenith = vec3(0.24, 0.45, 0.8);
    vec3 c = mix(uHorizon, zenith, pow(height, 0.6));
    float facing = max(dot(ray, uSun), 0.0);
    // The glow's 24th power by squaring: a pow per pixel is dear on the software renderer.
    float f2 = facing * facing, f4 = f2 * f2, f8 = f4 * f4, f16 = f8 * f8;
    c += vec3(1.0, 0.85, 0.55) * (f16 * f8 * 0.35 + step(0.9993, facing));
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

} // namespace

struct SkyPass::Impl {
    GlProgram program{kVertex, kFragment};
    int uRight = program.uniform("uRight"), uUp = program.uniform("uUp"),
        uForward = program.uniform("uForward"), uSpread = program.uniform("uSpread"),
        uSun = program.uniform("uSun"), uHorizon = program.uniform("uHorizon");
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
    // Drawn after the solids at the far plane, so only what they left open is shaded.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(impl_->vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

} // namespace steppe
