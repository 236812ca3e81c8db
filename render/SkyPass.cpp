/*
 * Draws the sky over an already drawn view in two steps without vertex buffers: a grid coloured at
 * its corners, then a small quad cut to a round sun. Both vertex shaders begin with the same block
 * of uniforms and colour function, and work out their corners from gl_VertexID. draw turns the
 * camera into three axes and a spread, gives them to each program it uses, and leaves the depth
 * state at GL_LESS with writes on.
 */
#include "render/SkyPass.h"

#include "render/GlProgram.h"

#include <epoxy/gl.h>

#include <cmath>
#include <string>

namespace steppe {

namespace {

// The sky is shaded at the corners of a grid over the view: its gradient and the sun's glow change too
// slowly between them to show. Only the sun's small disc is cut out per pixel, on a quad of its own.
constexpr int kColumns = 32, kRows = 32;
// Measured at distance 1 along the view, so the size on screen follows the field of view: at 60
// degrees and dead ahead it is 0.0374 / 0.577 = 0.065 of half the height.
constexpr float kSunRadius = 0.0374f; // radians

// Holds the #version line, so it must come first when joined to a vertex shader. uSun must have
// unit length, since the glow is the 24th power of a cosine (0.44 at 15 degrees from the sun).
const char* kSkyColour = R"(#version 330 core
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uSpread;
uniform vec3 uSun;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform float uGlow;
out vec3 vColor;
// Along a ray of unit length: pale at the horizon, deep blue overhead, and the glow around the sun.
vec3 skyColour(vec3 ray) {
    vec3 c = mix(uHorizon, uZenith, pow(max(ray.y, 0.0), 0.6));
    float facing = max(dot(ray, uSun), 0.0);
    float f2 = facing * facing, f4 = f2 * f2, f8 = f4 * f4, f16 = f8 * f8;
    return c + vec3(1.0, 0.85, 0.55) * f16 * f8 * uGlow;
}
)";

// Vertex 200 is corner 2 of cell 33, which lies at (1, 1); the corner moves it to (2, 2), so
// screen is 2 / 32 * 2 - 1 = -0.875 both ways.
const char* kGridVertex = R"(
uniform ivec2 uCells;
void main() {
    // Two triangles a cell, six corners, from the vertex's number alone.
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    ivec2 at = ivec2(cell % uCells.x, cell / uCells.x);
    at += ivec2(corner == 1 || corner == 2 || corner == 4 ? 1 : 0,
                corner == 2 || corner == 4 || corner == 5 ? 1 : 0);
    vec2 screen = vec2(at) / vec2(uCells) * 2.0 - 1.0;
    vec3 ray = uForward + screen.x * uSpread.x * uRight + screen.y * uSpread.y * uUp;
    vColor = min(skyColour(normalize(ray)), vec3(1.0));
    gl_Position = vec4(screen, 1.0, 1.0);
}
)";

const char* kGridFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

const char* kDiscVertex = R"(
uniform float uRadius;
out vec2 vCorner;
void main() {
    vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
    vCorner = corners[gl_VertexID];
    float ahead = dot(uSun, uForward);
    vec2 centre = vec2(dot(uSun, uRight), dot(uSun, uUp)) / ahead / uSpread;
    vColor = min(skyColour(uSun) + vec3(1.0, 0.85, 0.55), vec3(1.0));
    gl_Position = vec4(centre + vCorner * uRadius / ahead / uSpread, 1.0, 1.0);
}
)";

const char* kDiscFragment = R"(#version 330 core
in vec3 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    if (dot(vCorner, vCorner) > 1.0) discard;
    fragColor = vec4(vColor, 1.0);
}
)";

// The uniforms both programs share, found once for each.
struct SkyUniforms {
    int right, up, forward, spread, sun, horizon, zenith, glow;
    explicit SkyUniforms(const GlProgram& p)
        : right(p.uniform("uRight")), up(p.uniform("uUp")), forward(p.uniform("uForward")),
          spread(p.uniform("uSpread")), sun(p.uniform("uSun")), horizon(p.uniform("uHorizon")),
          zenith(p.uniform("uZenith")), glow(p.uniform("uGlow")) {}
};

} // namespace

struct SkyPass::Impl {
    GlProgram grid{(std::string(kSkyColour) + kGridVertex).c_str(), kGridFragment};
    GlProgram disc{(std::string(kSkyColour) + kDiscVertex).c_str(), kDiscFragment};
    // Members are initialised in the order declared, so the programs must stay above the locations
    // looked up in them.
    SkyUniforms gridUniforms{grid}, discUniforms{disc};
    int uCells = grid.uniform("uCells"), uRadius = disc.uniform("uRadius");
    // Has no attributes, but a core profile context needs a vertex array bound to draw at all.
    GLuint vao = 0;
    Impl() { glGenVertexArrays(1, &vao); }
    ~Impl() { glDeleteVertexArrays(1, &vao); }
};

SkyPass::SkyPass() : impl_(std::make_unique<Impl>()) {}

SkyPass::~SkyPass() = default;

void SkyPass::draw(Quat rotation, float fieldOfView, float aspect, Vec3 sun, Vec3 horizon, Vec3 zenith,
                   bool sunShown) {
    Vec3 right = rotation * Vec3{1, 0, 0}, up = rotation * Vec3{0, 1, 0}, forward = rotation * Vec3{0, 0, 1};
    float spread = std::tan(fieldOfView * 0.5f * kDegToRad);
    auto view = [&](const GlProgram& program, const SkyUniforms& u) {
        program.use();
        glUniform3f(u.right, right.x, right.y, right.z);
        glUniform3f(u.up, up.x, up.y, up.z);
        glUniform3f(u.forward, forward.x, forward.y, forward.z);
        glUniform2f(u.spread, spread * aspect, spread);
        glUniform3f(u.sun, sun.x, sun.y, sun.z);
        glUniform3f(u.horizon, horizon.x, horizon.y, horizon.z);
        glUniform3f(u.zenith, zenith.x, zenith.y, zenith.z);
        glUniform1f(u.glow, sunShown ? 0.35f : 0.0f);
    };
    // Drawn after the solids at the far plane, so only what they left open is shaded.
    glDepthMask(GL_FALSE);
    // The sky's depth is exactly 1.0, the same as a cleared buffer, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(impl_->vao);
    view(impl_->grid, impl_->gridUniforms);
    glUniform2i(impl_->uCells, kColumns, kRows);
    glDrawArrays(GL_TRIANGLES, 0, kColumns * kRows * 6);
    // The disc's shader divides by this cosine: a sun behind the eye would appear mirrored in
    // front, and one near the side would be flung far out. The limit of 0.05 is about 87 degrees
    // from straight ahead.
    if (sunShown && dot(sun, forward) > 0.05f) {
        view(impl_->disc, impl_->discUniforms);
        glUniform1f(impl_->uRadius, kSunRadius);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

} // namespace steppe
