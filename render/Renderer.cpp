/*
 * Draws one frame of the world: particles advance, the cameras' views are drawn, widgets are
 * painted over them, and the frame rate and notice come last. Within a view, objects, figures and
 * particles are gathered into the solid batch and drawn together, then come the sky and the
 * blended trails. attach must run with a GL context current before draw does anything. What is
 * remembered about a scene, such as its emitters, ground colour and chosen hero, lasts until
 * sceneUnloading.
 */
#include "render/Renderer.h"

#include "platform/combatkit/FollowCamera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/media/Camera.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/QualitySettings.h"
#include "platform/media/RenderSettings.h"
#include "platform/media/TrailRenderer.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/RectTransform.h"
#include "render/FigureAnimator.h"
#include "render/FigureBook.h"
#include "render/FrameRate.h"
#include "render/GlProgram.h"
#include "render/GrassField.h"
#include "render/Look.h"
#include "render/MeshBuilder.h"
#include "render/Shape.h"
#include "render/SkyPass.h"
#include "render/SolidBatch.h"
#include "render/Spray.h"
#include "render/TextShaper.h"
#include "render/WidgetPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace steppe {

namespace {

// The attribute locations 0 and 1 must match layoutVertices. The world position goes on to the
// fragment stage for the fog distance and the side the eye is on.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    gl_Position = uViewProj * world;
}
)";

// Lit brightness is a sky part from 0.38 facing down to 0.6 facing up, plus up to 0.55 from the
// sun, so an upward face under an overhead sun reaches 1.15. Fog keeps exp(-density * distance) of
// the colour: density 0.01 at 100 units leaves about 37 percent.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uSun;
uniform int uLit;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec3 c = uColor.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        // Faces are lit from whichever side the eye sees, so winding and mirrored scales do not matter.
        if (dot(n, uEye - vWorld) < 0.0) n = -n;
        float sky = mix(0.38, 0.6, n.y * 0.5 + 0.5);
        c *= sky + 0.55 * max(dot(n, uSun), 0.0);
    }
    if (uFog == 1) c = mix(uFogColor, c, clamp(exp(-uFogDensity * distance(uEye, vWorld)), 0.0, 1.0));
    fragColor = vec4(c, uColor.a);
}
)";

// Column-major, as OpenGL takes it.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The column is the larger stride: row 0, column 3, the x of a translation, is element 12.
    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
    // The right-hand matrix acts first on a point, so projection * view means view, then
    // projection.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
};

// Where the scene is seen from: a camera, or a follow camera's object that carries none.
struct View {
    Vec3 eye;
    Quat rotation;
    // These defaults serve the follow camera's object when it has no Camera; the field of view is
    // vertical, in degrees.
    float fieldOfView = 60, nearPlane = 0.3f, farPlane = 1000;
};

View viewOf(const Camera& camera) {
    return {camera.transform().position(), camera.transform().rotation(), camera.fieldOfView,
            camera.nearClipPlane, camera.farClipPlane};
}

// Scene space has z forward; the eye space of OpenGL looks down -z, so the view flips z.
Mat4 viewProjection(const View& camera, float aspect) {
    Quat inverse = camera.rotation.inverse();
    Vec3 eye = camera.eye;
    Mat4 view;
    // The turned unit axes are the columns of the inverse rotation. The third row is negated
    // below, in the translation as well, or the two would disagree about which way is forward.
    Vec3 axes[3] = {inverse * Vec3{1, 0, 0}, inverse * Vec3{0, 1, 0}, inverse * Vec3{0, 0, 1}};
    for (int c = 0; c < 3; ++c) {
        view.at(0, c) = axes[c].x;
        view.at(1, c) = axes[c].y;
        view.at(2, c) = -axes[c].z;
    }
    Vec3 moved = inverse * (-eye);
    view.at(0, 3) = moved.x;
    view.at(1, 3) = moved.y;
    view.at(2, 3) = -moved.z;
    // Keeping the far plane beyond the near one stops the divisions by n - f from hitting zero.
    float n = camera.nearPlane, f = std::max(camera.farPlane, n + 0.01f);
    // At 60 degrees this is 1 / tan(30), about 1.73.
    float k = 1.0f / std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    Mat4 projection;
    // Listed column by column: the -1 lands in row 3, column 2, and puts the distance ahead of the
    // eye into w for the perspective divide.
    projection.m = {k / aspect,          0, 0, 0, 0, k, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0,
                    2 * f * n / (n - f), 0};
    return projection * view;
}

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
};

struct Emitter {
    Ref<ParticleSystem> source;
    // The source's emitted count at the last advance; the difference from the present count is
    // what to spawn.
    int seen = 0;
    Color color;
    bool blood = false; // bursts into drops instead of particles
    std::vector<Particle> particles;
};

constexpr float kParticleLife = 0.7f;
constexpr size_t kParticlesPerEmitter = 256;

// Looks at the object and then its parents up to the root, ignoring case, so an unnamed effect
// under a "BloodFx" parent counts as well.
bool namedLikeBlood(const GameObject* o) {
    for (; o; o = o->transform().parent()) {
        std::string name = o->name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name.find("blood") != std::string::npos || name.find("kan") != std::string::npos) return true;
    }
    return false;
}

} // namespace

// Holds the drawing state behind Renderer. A null program means start has not run, and then no GL
// object exists. The members own GL resources, so the context must still be current when this is
// destroyed.
struct Renderer::Impl {
    World& world;
    TextShaper shaper;
    std::unique_ptr<GlProgram> program;
    std::unique_ptr<WidgetPainter> widgets;
    std::unique_ptr<SolidBatch> solids;
    std::unique_ptr<SkyPass> sky;
    // The eye of the view being drawn, set by drawView before drawObjects, because the grass and
    // the dust distance read it.
    Vec3 eye;
    // Declared before the animator built from it, so it is destroyed after the animator.
    std::unique_ptr<FigureBook> book;
    std::unique_ptr<FigureAnimator> figures;
    // A scratch list, emptied for each figure drawn and kept as a member to reuse its storage.
    std::vector<FigureSolid> posed;
    std::vector<const GameObject*> inHand; // this view's held objects whose figures draw them
    std::optional<std::string> chosenHero; // once a scene
    struct Mesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };
    GLuint dynamicVao = 0, dynamicVbo = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboWidth = 0, fboHeight = 0;
    int width = 0, height = 0;
    int uModel = -1, uViewProj = -1, uNormal = -1, uColor = -1, uEye = -1, uSun = -1, uLit = -1, uFog = -1,
        uFogColor = -1, uFogDensity = -1;
    std::vector<Emitter> emitters;
    Spray spray;
    std::optional<Color> groundColour; // once a scene, for the dust
    FrameRate frameRate;
    std::string notice;
    std::optional<std::chrono::steady_clock::time_point> lastDraw;
    // The seed must not be zero: the xor and shift steps would then yield zero for ever.
    uint32_t noise = 0x9E3779B9u; // the particles' own generator: the game's draws stay untouched

    explicit Impl(World& w) : world(w) {}

    ~Impl() {
        if (!program) return;
        glDeleteBuffers(1, &dynamicVbo);
        glDeleteVertexArrays(1, &dynamicVao);
        releaseTarget();
    }

    // Describes MeshVertex to the vertex array and buffer that are bound at the call: position
    // first, the normal right behind it.
    static void layoutVertices() {
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(sizeof(Vec3)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
    }

    void start() {
        program = std::make_unique<GlProgram>(kVertex, kFragment);
        // Uniform locations are fixed once the program is linked, so they are looked up once here
        // and not per draw.
        uModel = program->uniform("uModel");
        uViewProj = program->uniform("uViewProj");
        uNormal = program->uniform("uNormal");
        uColor = program->uniform("uColor");
        uEye = program->uniform("uEye");
        uSun = program->uniform("uSun");
        uLit = program->uniform("uLit");
        uFog = program->uniform("uFog");
        uFogColor = program->uniform("uFogColor");
        uFogDensity = program->uniform("uFogDensity");
        glGenVertexArrays(1, &dynamicVao);
        glGenBuffers(1, &dynamicVbo);
        glBindVertexArray(dynamicVao);
        // The buffer must be bound before layoutVertices, as the vertex array records whichever
        // buffer is bound when an attribute is described.
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
        layoutVertices();
        glBindVertexArray(0);
        widgets = std::make_unique<WidgetPainter>(world, shaper);
        solids = std::make_unique<SolidBatch>();
        sky = std::make_unique<SkyPass>();
        try {
            book = std::make_unique<FigureBook>(world.options().contentDir);
        } catch (const LoadError& e) {
            // The game still plays; its characters are not drawn.
            std::cerr << "looks: " << e.what() << "\n";
            // An empty book still gives the animator below something to refer to.
            book = std::make_unique<FigureBook>();
        }
        figures = std::make_unique<FigureAnimator>(*book);
    }

    void releaseTarget() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (fboColor) glDeleteRenderbuffers(1, &fboColor);
        if (fboDepth) glDeleteRenderbuffers(1, &fboDepth);
        // Cleared ids make a second call do nothing and make useTarget build a new target.
        fbo = fboColor = fboDepth = 0;
        fboWidth = fboHeight = 0;
    }

    // The scene's own framebuffer when the quality draws it below the window's resolution.
    void useTarget(int w, int h) {
        // The target is kept from frame to frame and rebuilt when the scaled size changes.
        if (fbo && fboWidth == w && fboHeight == h) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            return;
        }
        releaseTarget();
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &fboColor);
        glGenRenderbuffers(1, &fboDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, fboColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
        fboWidth = w;
        fboHeight = h;
    }

    // Expects the program in use with the view's uniforms already set; this sets the ones that
    // belong to a single mesh.
    void drawMesh(const Mesh& m, const Mat4& model, Vec3 scaleForNormals, Quat rotation, Color color) {
        glUniformMatrix4fv(uModel, 1, GL_FALSE, model.m.data());
        // Rotation times the inverse scale keeps normals upright on stretched solids.
        Vec3 axes[3] = {rotation * Vec3{1, 0, 0}, rotation * Vec3{0, 1, 0}, rotation * Vec3{0, 0, 1}};
        // A face normal on a solid stretched by 2 along x has its x halved before turning. A zero
        // scale gives 0 here in place of a division by zero.
        float inv[3] = {scaleForNormals.x != 0 ? 1 / scaleForNormals.x : 0,
                        scaleForNormals.y != 0 ? 1 / scaleForNormals.y : 0,
                        scaleForNormals.z != 0 ? 1 / scaleForNormals.z : 0};
        float normal[9];
        for (int c = 0; c < 3; ++c) {
            normal[c * 3 + 0] = axes[c].x * inv[c];
            normal[c * 3 + 1] = axes[c].y * inv[c];
            normal[c * 3 + 2] = axes[c].z * inv[c];
        }
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, normal);
        glUniform4f(uColor, color.r, color.g, color.b, color.a);
        glBindVertexArray(m.vao);
        glDrawArrays(GL_TRIANGLES, 0, m.count);
    }

    void drawSolid(const Transform& t, ShapeKind kind, Vec3 centre, Vec3 size, Color color) {
        Vec3 objectScale = t.lossyScale();
        float capsuleHeight = 1;
        Vec3 meshScale = size;
        if (kind == ShapeKind::Sphere) meshScale = {size.x, size.x, size.x};
        if (kind == ShapeKind::Capsule) {
            // The capsule mesh carries its own proportion and is then scaled evenly, so its caps
            // stay round: size 0.5 by 2 gives a mesh of height 4 scaled by 0.5. A zero width falls
            // back to a ratio of 1.
            capsuleHeight = size.x > 0 ? size.y / size.x : 1;
            meshScale = {size.x, size.x, size.x};
        }
        Quat rotation = t.rotation();
        // The offset is scaled, then turned, then moved, so it follows the object's own axes.
        Vec3 at = t.position() + rotation * scale(objectScale, centre);
        solids->add(kind, capsuleHeight, at, rotation, scale(objectScale, meshScale), color);
        // Wide open ground, level and green, grows tufts of grass.
        Vec3 extent = scale(objectScale, meshScale) * 0.5f;
        // The turned up axis must lie within about 2.6 degrees of vertical.
        bool level = (rotation * Vec3{0, 1, 0}).y > 0.999f;
        // The extents are halves, so ground has to be more than 16 units wide and deep.
        bool ground = (kind == ShapeKind::Plane || kind == ShapeKind::Box) && extent.x > 8 && extent.z > 8 &&
                      level && color.g > color.r && color.g > color.b;
        if (ground) {
            // A plane is its own top face; a box's top lies half its height above the centre.
            Vec3 top = at + Vec3{0, kind == ShapeKind::Box ? extent.y : 0, 0};
            GrassField::scatter(top, extent.x, extent.z, color, eye, *solids);
        }
    }

    // The hero the player chose wears his own costume. Read past the store's read rule, which would move
    // entries: drawing writes nothing.
    const std::string& heroSkin() {
        // Looked up once and kept until sceneUnloading, so a choice made during a scene shows from
        // the next one.
        if (!chosenHero) {
            chosenHero = "Tarvan";
            if (StoreService* stores = world.findService<StoreService>()) {
                auto entries = stores->guarded().entries();
                auto chosen = [&](const char* key) {
                    auto it = entries.find(key);
                    return it != entries.end() && it->second == 1;
                };
                if (chosen("Kemrin")) chosenHero = "Kemrin";
                // Checked last, so it wins when both entries are 1.
                if (chosen("Selvar")) chosenHero = "Selvar";
            }
        }
        return *chosenHero;
    }

    void drawFigure(const GameObject& body, const FigureDefinition& figure, Vec3 offset,
                    const std::string& shown = {}) {
        // Done before the visibility test because drawObjects consults this list for the held
        // objects, whether or not their figure is in sight.
        figures->heldInHand(body, figure, inHand);
        const Transform& t = body.transform();
        Vec3 feet = t.position() + t.rotation() * scale(t.lossyScale(), offset);
        // A figure out of sight is not posed; a sphere of its height around its middle holds any pose.
        float size = figure.height * std::abs(t.lossyScale().x);
        // A figure 1.8 high is tested as a sphere of radius 1.8 centred 0.9 above its feet, roomy
        // enough for limbs and a fall.
        if (!solids->seen(feet + Vec3{0, size / 2, 0}, size)) {
            figures->track(body, figure, offset);
            return;
        }
        posed.clear();
        figures->solids(body, figure, offset, posed, shown);
        // A figure shown at a gait (the look book's) raises the dust of that gait.
        float speed = figures->speedOf(body);
        // An empty `shown` normally matches no gait, which leaves the character's own speed.
        for (const FigureGait& gait : figure.gaits)
            if (gait.clip.name == shown) speed = gait.speed;
        // Dust further off than a stone's throw would be a speck under the haze.
        if ((feet - eye).sqrMagnitude() < 20.0f * 20.0f)
            spray.kickUp(&body, feet, speed, size, world.time().time, dustyGround());
        // A blob of shade under the character, on the ground its feet stand on.
        solids->addShadow(feet, 0.24f * figure.height * t.lossyScale().x);
        for (const FigureSolid& s : posed) {
            bool capsule = s.shape == ShapeKind::Capsule;
            // As in drawSolid, the mesh holds the length ratio and width scales its height, but
            // depth is scaled apart, so a limb may be flatter than it is wide.
            float capsuleHeight = capsule && s.size.x > 0 ? s.size.y / s.size.x : 1;
            Vec3 meshScale = capsule                        ? Vec3{s.size.x, s.size.x, s.size.z}
                             : s.shape == ShapeKind::Sphere ? Vec3{s.size.x, s.size.y, s.size.z}
                                                            : s.size;
            solids->add(s.shape, capsuleHeight, s.position, s.rotation, meshScale, s.color);
        }
    }

    static bool shapedBelow(const GameObject& o) {
        if (o.getComponent<Shape>() || o.getComponent<Look>()) return true;
        for (const GameObject* child : o.transform().children())
            if (shapedBelow(*child)) return true;
        return false;
    }

    void drawObjects() {
        // A figure comes before what it holds: parents are listed before their children.
        inHand.clear();
        for (GameObject* o : world.objects()) {
            // Objects with a RectTransform are left out of the scene here; widgets are painted
            // over the finished picture.
            if (!o->activeInHierarchy() || o->getComponent<RectTransform>()) continue;
            const Transform& t = o->transform();
            bool drawn = false;
            const bool heldByFigure = std::find(inHand.begin(), inHand.end(), o) != inHand.end();
            for (const auto& c : o->components()) {
                if (!c->enabled()) continue;
                if (auto* shape = dynamic_cast<const Shape*>(c.get())) {
                    if (heldByFigure) {
                        // Counts as drawn although nothing is added, which keeps the tag fallback
                        // below from giving the held object a figure.
                        drawn = true;
                        continue;
                    }
                    drawSolid(t, shape->kind, shape->offset, shape->size, shape->color);
                    drawn = true;
                } else if (auto* look = dynamic_cast<const Look*>(c.get())) {
                    // A skin set on the Look comes before the player's choice, and the choice
                    // applies to the Hero kind alone.
                    const std::string& skin =
                        look->skin.empty() && look->kind == LookKind::Hero ? heroSkin() : look->skin;
                    drawFigure(*o, book->figure(look->kind, skin), look->offset, look->clip);
                    drawn = true;
                }
            }
            if (drawn) continue;
            // Reached when no enabled Shape or Look was found on the object. Should several tags
            // match, the later test wins.
            std::optional<LookKind> byTag;
            if (o->compareTag("Player")) byTag = LookKind::Hero;
            if (o->compareTag("Enemy")) byTag = LookKind::Enemy;
            if (o->compareTag("Rehine")) byTag = LookKind::Hostage;
            if (byTag && !o->getComponent<Camera>() && !shapedBelow(*o))
                drawFigure(*o, book->figure(*byTag), {});
        }
    }

    // An xorshift step; the low 24 bits, which a float holds exactly, become a number from 0 to 1
    // with both ends possible.
    float random01() {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return float(noise & 0xFFFFFF) / float(0xFFFFFF);
    }

    // Runs once per frame, ahead of the views, so several cameras show the same particles and do
    // not speed them up. Time comes from the world's delta.
    void advanceParticles() {
        float dt = static_cast<float>(world.time().deltaTime);
        for (ParticleSystem* ps : world.findObjectsOfType<ParticleSystem>()) {
            auto it = std::find_if(emitters.begin(), emitters.end(),
                                   [&](const Emitter& e) { return e.source.get() == ps; });
            if (it == emitters.end()) {
                Emitter e;
                e.source = Ref<ParticleSystem>(ps);
                const Shape* shape = ps->getComponent<Shape>();
                e.blood = !shape && namedLikeBlood(&ps->gameObject());
                // A Shape on the system sets the colour and also rules out blood, whatever the
                // names say.
                e.color = shape     ? shape->color
                          : e.blood ? Color{0.6f, 0.02f, 0.02f}
                                    : Color{0.9f, 0.86f, 0.75f};
                emitters.push_back(e);
                it = emitters.end() - 1;
            }
            int now = ps->emitted();
            // With 30 seen, a count of 35 means 5 new particles; a count of 8 means a restart, and
            // all 8 are new.
            int fresh = now >= it->seen ? now - it->seen : now; // a new Play counts from zero
            it->seen = now;
            Vec3 origin = ps->transform().position();
            if (it->blood) {
                spray.bleed(origin, fresh, it->color);
                continue;
            }
            // What exceeds the cap is dropped and not made up later, since `seen` has already
            // moved on.
            for (int i = 0; i < fresh && it->particles.size() < kParticlesPerEmitter; ++i) {
                // After doubling, sideways speeds run from -2 to 2 and the upward speed from 1 to
                // 4.
                Vec3 v{random01() * 2 - 1, random01() * 1.5f + 0.5f, random01() * 2 - 1};
                it->particles.push_back({origin, v * 2.0f, 0});
            }
        }
        for (Emitter& e : emitters) {
            for (Particle& p : e.particles) {
                p.age += dt;
                // Gravity changes the velocity before the position uses it, so a particle feels it
                // in its first step.
                p.velocity.y -= 9.8f * dt;
                p.position += p.velocity * dt;
            }
            std::erase_if(e.particles, [](const Particle& p) { return p.age >= kParticleLife; });
        }
        // An emitter whose source is gone stays until its last particle has died, so a burst can
        // outlive the object that made it.
        std::erase_if(emitters, [](const Emitter& e) { return !e.source && e.particles.empty(); });
        spray.advance(dt);
    }

    void drawParticles() {
        for (const Emitter& e : emitters)
            for (const Particle& p : e.particles) {
                // Shrinks with age from 0.12 at birth towards 0.02.
                float size = 0.1f * (1 - p.age / kParticleLife) + 0.02f;
                solids->add(ShapeKind::Box, 1, p.position, Quat::identity(), {size, size, size}, e.color);
            }
        spray.draw(*solids);
    }

    Color dustyGround() {
        if (!groundColour) {
            // The fallback when the scene has no "Ground" object, or one without a Shape.
            groundColour = Color{0.6f, 0.55f, 0.4f, 1};
            if (const GameObject* ground = world.find("Ground"))
                if (const Shape* shape = ground->getComponent<Shape>()) groundColour = shape->color;
        }
        return *groundColour;
    }

    void drawTrails(Vec3 eye) {
        std::vector<MeshVertex> ribbon;
        glUniform1i(uLit, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Trails are still hidden by nearer solids but write no depth, so one trail does not cut
        // holes in another.
        glDepthMask(GL_FALSE);
        for (TrailRenderer* trail : world.findObjectsOfType<TrailRenderer>()) {
            std::vector<Vec3> points = trail->points();
            // The object's present position closes the gap between the last recorded point and
            // where it is now.
            points.push_back(trail->transform().position());
            if (points.size() < 2) continue;
            ribbon.clear();
            const float halfWidth = 0.04f;
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                Vec3 a = points[i], b = points[i + 1];
                // Perpendicular to both the segment and the line to the eye, so the ribbon turns
                // its flat side, 0.08 wide, to the viewer.
                Vec3 side = cross(b - a, eye - a).normalized() * halfWidth;
                for (Vec3 p : {a - side, a + side, b + side, a - side, b + side, b - side})
                    ribbon.push_back({p, {0, 1, 0}});
            }
            const Shape* shape = trail->getComponent<Shape>();
            Color c = shape ? shape->color : Color{1, 1, 1};
            c.a = 0.6f;
            glBindVertexArray(dynamicVao);
            glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbon.size() * sizeof(MeshVertex)),
                         ribbon.data(), GL_STREAM_DRAW);
            Mesh strip{dynamicVao, dynamicVbo, static_cast<GLsizei>(ribbon.size())};
            // The points are already in world space, hence the identity model.
            drawMesh(strip, Mat4{}, {1, 1, 1}, Quat::identity(), c);
        }
        // Depth writes must be back on before the next camera: glClear obeys the mask and would
        // leave the old depth in place.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glUniform1i(uLit, 1);
    }

    void drawView(const View& view, float aspect, bool withSky) {
        Mat4 vp = viewProjection(view, aspect);
        Vec3 eye = view.eye;
        this->eye = eye;
        const SkySettings& daylight = world.service<RenderSettings>().sky();
        Vec3 sun = daylight.sun.normalized();
        const FogSettings& fog = world.service<RenderSettings>().fog();
        // The batch needs the view before objects are gathered, as drawFigure asks it what is in
        // sight.
        solids->begin(vp.m, eye, sun, fog);
        drawObjects();
        drawParticles();
        solids->draw();
        if (withSky)
            sky->draw(view.rotation, view.fieldOfView, aspect, sun,
                      fog.enabled ? fog.color : Vec3{0.78f, 0.85f, 0.92f}, daylight.zenith,
                      daylight.sunShown);
        // The batch and the sky draw in between, so the program is made current again; glUniform
        // calls write to whichever program is in use.
        program->use();
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, vp.m.data());
        glUniform3f(uEye, eye.x, eye.y, eye.z);
        glUniform3f(uSun, sun.x, sun.y, sun.z);
        glUniform1i(uLit, 1);
        glUniform1i(uFog, fog.enabled ? 1 : 0);
        glUniform3f(uFogColor, fog.color.x, fog.color.y, fog.color.z);
        glUniform1f(uFogDensity, fog.density);
        drawTrails(eye);
        glBindVertexArray(0);
    }

    void drawScene() {
        float resolution = std::clamp(world.service<QualitySettings>().resolutionScale(), 0.1f, 1.0f);
        // A window 1920 wide at scale 0.5 gives a scene 960 wide. The floor of 1 keeps the target
        // from having no size.
        int sceneWidth = std::max(1, static_cast<int>(std::lround(width * resolution)));
        int sceneHeight = std::max(1, static_cast<int>(std::lround(height * resolution)));
        bool scaled = sceneWidth != width || sceneHeight != height;
        if (scaled)
            useTarget(sceneWidth, sceneHeight);
        else
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, sceneWidth, sceneHeight);
        const FogSettings& fog = world.service<RenderSettings>().fog();
        if (fog.enabled)
            glClearColor(fog.color.x, fog.color.y, fog.color.z, 1);
        else
            glClearColor(0.58f, 0.74f, 0.9f, 1);
        // The combat kit's follow camera is the player's view when there is one; the main camera then
        // stands aside, while other cameras (overlays, a minimap) still draw.
        std::vector<Camera*> cameras = Camera::allCameras(world);
        const FollowCamera* follow = world.findObjectOfType<FollowCamera>();
        // A disabled or inactive follow camera counts as none, which leaves the main camera in
        // charge.
        if (follow && !follow->isActiveAndEnabled()) follow = nullptr;
        const Camera* followOwn = follow ? follow->getComponent<Camera>() : nullptr;
        // Removes cameras tagged "MainCamera", except one on the follow camera's own object.
        if (follow)
            std::erase_if(cameras, [&](Camera* c) {
                return c != followOwn && c->gameObject().compareTag("MainCamera");
            });
        // The dark background is for a scene with nothing to look through.
        if (cameras.empty() && !follow) glClearColor(0.08f, 0.08f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // Trail ribbons can show either side, so both are drawn.
        glDisable(GL_CULL_FACE);
        float aspect = float(width) / float(std::max(height, 1));
        // This view fills the target and goes first, so the remaining cameras layer over it.
        if (follow && !followOwn) {
            View view;
            view.eye = follow->transform().position();
            view.rotation = follow->transform().rotation();
            drawView(view, aspect, true);
        }
        // Camera rectangles are in window pixels: at half resolution an x of 960 becomes 480 in
        // the scene.
        float toScene = float(sceneWidth) / float(width);
        for (Camera* camera : cameras) {
            // Each camera sees the scene over what the ones before it drew, as a layered view does, and
            // only inside its own viewport.
            auto [x, y, w, h] = camera->pixelRect();
            GLint left = GLint(std::lround(x * toScene));
            GLint bottom = GLint(std::lround(y * toScene));
            GLsizei across = GLsizei(std::lround(w * toScene));
            GLsizei up = GLsizei(std::lround(h * toScene));
            if (across <= 0 || up <= 0) continue;
            glViewport(left, bottom, across, up);
            // glClear ignores the viewport but obeys the scissor, so this confines the clear below
            // to the camera's own rectangle.
            glScissor(left, bottom, across, up);
            glEnable(GL_SCISSOR_TEST);
            // A view shown in a panel is a picture of its own, not an overlay on the view behind it.
            glClear(camera->viewportWidget.assigned() ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                                                      : GL_DEPTH_BUFFER_BIT);
            camera->render(
                [&](Camera& c) { drawView(viewOf(c), c.aspect(), c.gameObject().compareTag("MainCamera")); });
            // Left on, the scissor would also clip the blit below and the next frame's full clear.
            glDisable(GL_SCISSOR_TEST);
        }
        glViewport(0, 0, sceneWidth, sceneHeight);
        // Off from here on, so the widgets painted next are not tested against the scene's depth.
        glDisable(GL_DEPTH_TEST);
        if (scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Stretches the smaller picture over the whole window, smoothed; the widgets come
            // later and keep full resolution.
            glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
};

// Touches no GL, so a Renderer can exist before there is a context; that work waits for attach.
Renderer::Renderer(World& world) : impl_(std::make_unique<Impl>(world)), world_(world) {}

// Defaulted here because Impl is a complete type in this file, which its unique_ptr needs in order
// to delete it.
Renderer::~Renderer() = default;

void Renderer::attach(int width, int height) {
    impl_->start();
    resize(width, height);
}

void Renderer::resize(int width, int height) {
    // A minimised window may report 0; at least 1 keeps the aspect and the scene scale free of
    // division by zero. Screen gets the same corrected size.
    impl_->width = std::max(width, 1);
    impl_->height = std::max(height, 1);
    world_.service<Screen>().resize(impl_->width, impl_->height);
}

bool Renderer::attached() const {
    return impl_->program != nullptr;
}

TextShaper& Renderer::shaper() {
    return impl_->shaper;
}

FrameRate& Renderer::frameRate() {
    return impl_->frameRate;
}

void Renderer::notice(std::string text) {
    impl_->notice = std::move(text);
}

void Renderer::draw() {
    if (!attached()) return;
    impl_->advanceParticles();
    impl_->drawScene();
    impl_->widgets->paint(impl_->width, impl_->height);
    // Wall time between displayed frames: read here only, so the game's clock never sees it.
    auto now = std::chrono::steady_clock::now();
    // The first draw has no earlier one to measure from and just sets the mark.
    if (impl_->lastDraw)
        impl_->frameRate.frame(std::chrono::duration<double>(now - *impl_->lastDraw).count());
    impl_->lastDraw = now;
    std::string label = impl_->frameRate.shown() ? impl_->frameRate.text() : "";
    // The notice shows with or without the frame rate, set apart by three spaces when both are
    // there.
    if (!impl_->notice.empty()) label += (label.empty() ? "" : "   ") + impl_->notice;
    if (!label.empty()) impl_->widgets->paintLabel(label, impl_->width, impl_->height);
}

// Drops what was learned from the scene being left, so nothing refers to its objects and the next
// scene's ground colour and hero are looked up afresh. The figures are checked because they do not
// exist before attach.
void Renderer::sceneUnloading() {
    impl_->emitters.clear();
    impl_->spray.clear();
    impl_->groundColour.reset();
    if (impl_->figures) impl_->figures->forget();
    impl_->chosenHero.reset();
}

} // namespace steppe
