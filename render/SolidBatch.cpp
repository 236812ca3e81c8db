/*
 * Gathers solids into per-mesh instance lists and draws each list with one instanced call. begin
 * sets the program's uniforms and works out the view's planes; add, addDome and addShadow test
 * against those planes and queue what passes; draw uploads every queued instance into one buffer,
 * walks the meshes in the same order and empties the lists. Meshes are built on first use and kept
 * until the batch is destroyed. draw does not bind the program itself, so the one begin made
 * current must still be in use.
 */
#include "render/SolidBatch.h"

#include "render/GlProgram.h"
#include "render/MeshBuilder.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace steppe {

namespace {

// Shaded at the corners: the software renderer's cost is mostly per pixel, and the faces are lit flat or
// round smoothly enough for the corners to carry it. Large faces come cut into cells, so fog and the
// ground's patches hold across them.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 iPosition;
layout(location = 3) in vec4 iRotation;
layout(location = 4) in vec3 iScale;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSun;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 vColor;
vec3 turn(vec4 q, vec3 v) {
    return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v);
}
void main() {
    vec3 world = iPosition + turn(iRotation, aPos * iScale);
    // The inverse scale keeps normals upright on stretched solids.
    vec3 inverseScale = vec3(iScale.x != 0.0 ? 1.0 / iScale.x : 0.0, iScale.y != 0.0 ? 1.0 / iScale.y : 0.0,
                             iScale.z != 0.0 ? 1.0 / iScale.z : 0.0);
    vec3 n = normalize(turn(iRotation, aNormal * inverseScale));
    // Faces are lit from whichever side the eye sees, so a plane is lit from below too.
    if (dot(n, uEye - world) < 0.0) n = -n;
    vec3 c = iColor.rgb;
    float sky = mix(0.38, 0.6, n.y * 0.5 + 0.5);
    c *= sky + 0.55 * max(dot(n, uSun), 0.0);
    // The open ground is not one flat colour: broad patches of drier and greener grass.
    if (n.y > 0.95 && abs(world.y) < 0.05 && iColor.a > 0.99) {
        float patch = sin(world.x * 0.21 + sin(world.z * 0.17) * 2.0);
        c *= vec3(1.0 + 0.06 * patch, 1.0 + 0.04 * patch, 1.0 - 0.03 * patch);
    }
    if (uFog == 1) c = mix(uFogColor, c, clamp(exp(-uFogDensity * distance(uEye, world)), 0.0, 1.0));
    vColor = vec4(c, iColor.a);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// One solid as the vertex shader reads it at locations 2 to 5: 14 floats, 56 bytes, uploaded as
// raw memory. A new or moved field also needs its pointer in bind and its place in the two
// initialisers, in place and addShadow.
struct Instance {
    float position[3];
    float rotation[4];
    float scale[3];
    float color[4];
};

// Holds plain GL names and does not free them, so it can be moved into the map; the batch's Impl
// deletes them.
struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool twoSided = false;
    std::vector<Instance> instances;
    std::vector<Instance> mirrored; // scaled through a mirror, so their faces wind the other way
};

constexpr float kCellSize = 6.5f; // m: the largest cell of a box's face or a plane
constexpr int kMostCells = 64;

// Doubles the count until a cell is at most kCellSize: 20 m gives 1, 2, then 4 cells of 5 m.
// Powers of two let solids of similar size share a mesh and so a draw call. Beyond 64 * 6.5 = 416
// m the cells grow instead. A mirrored, negative size counts by its length.
int cellsAlong(float size) {
    int cells = 1;
    while (cells < kMostCells && std::abs(size) > kCellSize * float(cells))
        cells *= 2;
    return cells;
}

// Exact for the powers of two that cellsAlong returns; at most 6, for 64 cells.
int log2Of(int cells) {
    int power = 0;
    while ((1 << power) < cells)
        ++power;
    return power;
}

} // namespace

struct SolidBatch::Impl {
    GlProgram program{kVertex, kFragment};
    int uViewProj = program.uniform("uViewProj"), uEye = program.uniform("uEye"),
        uSun = program.uniform("uSun"), uFog = program.uniform("uFog"),
        uFogColor = program.uniform("uFogColor"), uFogDensity = program.uniform("uFogDensity");
    GLuint instanceVbo = 0;
    // References into a std::map stay valid when others are added, which lets draw hold the shadow
    // disc's mesh while it uses the rest. The key's order is also the order of upload and drawing.
    std::map<std::tuple<ShapeKind, int, int>, Mesh> meshes;
    Vec3 eye;
    // Each plane is a, b, c, d with a unit normal pointing into the view, so the plane equation
    // gives a signed distance, negative outside.
    std::array<std::array<float, 4>, 6> planes{};
    // Kept between frames so that its memory is reused.
    std::vector<Instance> uploaded;
    std::vector<Instance> shadows;
    Counts counts;

    Impl() { glGenBuffers(1, &instanceVbo); }
    // Deletes GL objects, so the context must still be current.
    ~Impl() {
        for (auto& [key, mesh] : meshes) {
            glDeleteBuffers(1, &mesh.vbo);
            glDeleteBuffers(1, &mesh.ibo);
            glDeleteVertexArrays(1, &mesh.vao);
        }
        glDeleteBuffers(1, &instanceVbo);
    }

    // Returns the cached mesh for these settings or builds it. For a box or plane the variant
    // packs three powers as base-8 digits, which works because none exceeds 6: cells of 4, 1 and
    // 16 give 2 + 8 * 0 + 64 * 4 = 258. A capsule of height 2.34 gets variant 23 and is built at
    // 2.3.
    Mesh& mesh(ShapeKind kind, float capsuleHeight, int segments, std::array<int, 3> cells = {1, 1, 1},
               bool dome = false) {
        bool flat = kind == ShapeKind::Box || kind == ShapeKind::Plane;
        // Capsules come in steps of a tenth of their diameter, so long and short ones keep round caps;
        // flat solids by their cells, powers of two along each axis; a sphere whole or its upper half.
        int variant = kind == ShapeKind::Capsule ? static_cast<int>(std::lround(capsuleHeight * 10))
                      : flat ? log2Of(cells[0]) + 8 * log2Of(cells[1]) + 64 * log2Of(cells[2])
                      : dome ? 1
                             : 0;
        // Flat solids have no curve to divide, so distance must not split them into several equal
        // meshes.
        if (flat) segments = 0;
        auto key = std::make_tuple(kind, variant, segments);
        if (auto it = meshes.find(key); it != meshes.end()) return it->second;
        // Shared corners are shaded once.
        std::vector<MeshVertex> corners =
            dome ? MeshBuilder::dome(std::max(segments, 4))
                 : MeshBuilder::build(kind, kind == ShapeKind::Capsule ? variant / 10.0f : 1,
                                      std::max(segments, 4), cells);
        std::vector<MeshVertex> vertices;
        std::vector<GLuint> indices;
        // Corners merge when position and normal are both equal; a box's edges keep separate
        // corners because their normals differ.
        std::map<std::array<float, 6>, GLuint> seen;
        for (const MeshVertex& v : corners) {
            std::array<float, 6> k{v.position.x, v.position.y, v.position.z,
                                   v.normal.x,   v.normal.y,   v.normal.z};
            auto [it, fresh] = seen.emplace(k, static_cast<GLuint>(vertices.size()));
            if (fresh) vertices.push_back(v);
            indices.push_back(it->second);
        }
        Mesh m;
        m.twoSided = kind == ShapeKind::Plane;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        // The index buffer's binding is stored in the vertex array, so it must be bound while
        // m.vao is.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        // Relies on MeshVertex starting with its position, with the normal straight after it.
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(sizeof(Vec3)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // These advance once per instance, not per vertex. Their pointers are left to bind, since
        // they change with every draw.
        for (GLuint a = 2; a <= 5; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        m.count = static_cast<GLsizei>(indices.size());
        return meshes.emplace(key, std::move(m)).first->second;
    }

    // A sphere around the solid against the six planes of the view.
    bool seen(Vec3 centre, float radius) const {
        for (const auto& p : planes)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
};

SolidBatch::SolidBatch() : impl_(std::make_unique<Impl>()) {}

SolidBatch::~SolidBatch() = default;

// Must come before the adds of a view, as they are tested against the planes and eye set here.
// Also resets the counts.
void SolidBatch::begin(const std::array<float, 16>& m, Vec3 eye, Vec3 sun, const FogSettings& fog) {
    impl_->program.use();
    glUniformMatrix4fv(impl_->uViewProj, 1, GL_FALSE, m.data());
    glUniform3f(impl_->uEye, eye.x, eye.y, eye.z);
    glUniform3f(impl_->uSun, sun.x, sun.y, sun.z);
    glUniform1i(impl_->uFog, fog.enabled ? 1 : 0);
    glUniform3f(impl_->uFogColor, fog.color.x, fog.color.y, fog.color.z);
    glUniform1f(impl_->uFogDensity, fog.density);
    // The view's planes from its matrix: row 4 plus or minus rows 1 to 3.
    auto row = [&](int r, int c) { return m[static_cast<size_t>(c * 4 + r)]; };
    // A point is inside when -w <= x <= w, and likewise for y and z. So i = 0 gives w + x >= 0, i
    // = 1 gives w - x >= 0, and so on for the other two axes.
    for (int i = 0; i < 6; ++i) {
        int axis = i / 2;
        float sign = i % 2 == 0 ? 1.0f : -1.0f;
        std::array<float, 4> p{};
        for (int c = 0; c < 4; ++c)
            p[static_cast<size_t>(c)] = row(3, c) + sign * row(axis, c);
        // Dividing all four numbers, the offset included, turns the result into a distance that
        // seen can compare with a radius.
        float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length > 0)
            for (float& v : p)
                v /= length;
        impl_->planes[static_cast<size_t>(i)] = p;
    }
    impl_->counts = {};
    impl_->eye = eye;
}

void SolidBatch::add(ShapeKind kind, float capsuleHeight, Vec3 position, Quat rotation, Vec3 scale,
                     Color color) {
    place(kind, capsuleHeight, false, position, rotation, scale, color);
}

void SolidBatch::addDome(Vec3 position, Quat rotation, Vec3 scale, Color color) {
    place(ShapeKind::Sphere, 1, true, position, rotation, scale, color);
}

void SolidBatch::place(ShapeKind kind, float capsuleHeight, bool dome, Vec3 position, Quat rotation,
                       Vec3 scale, Color color) {
    // The radius is half the diagonal of the scaled bounding box, so it holds for any rotation. A
    // capsule 3 diameters long at scale 0.4 gives 0.5 * sqrt(0.16 + 1.44 + 0.16) = 0.66. A dome is
    // measured as the whole sphere, which is larger than needed but hides nothing.
    float halfHeight = kind == ShapeKind::Capsule ? std::max(capsuleHeight, 1.0f) / 2 : 0.5f;
    float radius = 0.5f * Vec3{scale.x, scale.y * 2 * halfHeight, scale.z}.magnitude();
    // A plane has no thickness, so its y scale must not enlarge the sphere.
    if (kind == ShapeKind::Plane) radius = 0.5f * Vec3{scale.x, 0, scale.z}.magnitude();
    if (!impl_->seen(position, radius)) {
        ++impl_->counts.culled;
        return;
    }
    // Round solids that cover few pixels get fewer segments: each band's edge strays at most about 1.7
    // pixels from the true outline at 720 lines, a crowd's limbs mostly in the eight-segment band.
    float across = radius / std::max(distance(position, impl_->eye), 0.1f);
    // A radius of 0.5 gets 20 segments at 5 m (0.1), 12 at 10 m (0.05), 8 at 20 m (0.025) and 6 at
    // 30 m. The floor of 0.1 on the distance avoids dividing by zero at the eye.
    int segments = across > 0.08f ? 20 : across > 0.035f ? 12 : across > 0.02f ? 8 : 6;
    std::array<int, 3> cells{cellsAlong(scale.x), kind == ShapeKind::Plane ? 1 : cellsAlong(scale.y),
                             cellsAlong(scale.z)};
    Mesh& m = impl_->mesh(kind, capsuleHeight, segments, cells, dome);
    // An odd number of negative scales reverses the winding of the faces, so those go to the
    // mirrored list; two negatives cancel out.
    Instance instance{{position.x, position.y, position.z},
                      {rotation.x, rotation.y, rotation.z, rotation.w},
                      {scale.x, scale.y, scale.z},
                      {color.r, color.g, color.b, color.a}};
    (scale.x * scale.y * scale.z < 0 ? m.mirrored : m.instances).push_back(instance);
}

namespace {
// The mesh's vertices with the instances from `first` on.
void bind(const Mesh& m, size_t first) {
    glBindVertexArray(m.vao);
    // OpenGL 3.3 has no base instance for draws, so the pointers themselves are moved on: with
    // first = 10 the colours start at 10 * 56 + 40 = 600 bytes. They refer to whichever buffer is
    // bound to GL_ARRAY_BUFFER, which must be the instance buffer.
    auto at = [&](size_t field) { return reinterpret_cast<void*>(first * sizeof(Instance) + field); };
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, position)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, rotation)));
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, scale)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
}
} // namespace

// A very thin cylinder, raised 2 cm so that it does not flicker against the ground. Its alpha of
// 0.32 also keeps the shader's grass patches off it. Shadows out of view are dropped without being
// counted as culled.
void SolidBatch::addShadow(Vec3 ground, float radius) {
    if (!impl_->seen(ground, radius)) return;
    impl_->shadows.push_back({{ground.x, ground.y + 0.02f, ground.z},
                              {0, 0, 0, 1},
                              {radius * 2, 0.002f, radius * 2},
                              {0.05f, 0.06f, 0.02f, 0.32f}});
}

void SolidBatch::draw() {
    // Fetched before anything else: building it would add to the map and bind its own vertex
    // buffer to GL_ARRAY_BUFFER, in place of the instance buffer that bind needs.
    Mesh& disc = impl_->mesh(ShapeKind::Cylinder, 1, 12);
    std::vector<Instance>& all = impl_->uploaded;
    all.clear();
    // Must run in the same order as the drawing loop below, instances before mirrored and shadows
    // last, because that loop finds each group by adding up sizes.
    for (auto& [key, m] : impl_->meshes) {
        all.insert(all.end(), m.instances.begin(), m.instances.end());
        all.insert(all.end(), m.mirrored.begin(), m.mirrored.end());
    }
    all.insert(all.end(), impl_->shadows.begin(), impl_->shadows.end());
    if (all.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, impl_->instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(),
                 GL_STREAM_DRAW);
    // Back faces are left out: half the pixels of every closed solid. The view turns scene space's hand
    // over, so the outside of a face winds clockwise on the screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    size_t first = 0;
    for (auto& [key, m] : impl_->meshes) {
        if (m.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        for (std::vector<Instance>* group : {&m.instances, &m.mirrored}) {
            if (group->empty()) continue;
            // Mirrored solids wind the other way, so culling their front faces removes the same
            // inner sides.
            glCullFace(group == &m.mirrored ? GL_FRONT : GL_BACK);
            bind(m, first);
            glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(group->size()));
            ++impl_->counts.draws;
            impl_->counts.drawn += static_cast<int>(group->size());
            first += group->size();
            // Emptied once drawn, so the next view starts with no solids while the vector keeps
            // its memory.
            group->clear();
        }
    }
    // Planes sort last in the map and leave culling off. The shadow discs need it on, or both
    // their top and bottom would darken the same pixel.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (!impl_->shadows.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Overlapping shadows must not hide one another, so they test depth without writing it.
        glDepthMask(GL_FALSE);
        bind(disc, first);
        glDrawElementsInstanced(GL_TRIANGLES, disc.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(impl_->shadows.size()));
        ++impl_->counts.draws;
        impl_->shadows.clear();
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Before the first begin the planes are all zero, and everything counts as seen.
bool SolidBatch::seen(Vec3 centre, float radius) const {
    return impl_->seen(centre, radius);
}

SolidBatch::Counts SolidBatch::counts() const {
    return impl_->counts;
}

} // namespace steppe
