#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/WorldService.h"
#include "platform/navigation/NavigationSettings.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

namespace steppe {

class NavMeshAgent;
class World;

// The navigation mesh of the running scene, baked from its static colliders when the scene loads, and the
// crowd of agents that walk on it.
class NavigationWorld : public WorldService {
public:
    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;

    void animate(double delta) override;
    void sceneUnloading() override;
    void sceneLoaded(const nlohmann::ordered_json& settings) override;
    void addCounts(EngineCounts& counts) const override;

    // Bakes again from the colliders standing now (a level built in code); agents stay where they stand
    // but lose their paths.
    void rebuild();
    bool hasMesh();
    const NavigationSettings& settings() const;
    // The nearest point on the mesh within `maxDistance` of `point`.
    bool samplePosition(Vec3 point, float maxDistance, Vec3& hit);
    // Length of the path from one point to another over the mesh; infinite when there is none.
    float pathLength(Vec3 from, Vec3 to);
    // The corners of the same taut path, the last one `to` on the mesh; empty when there is no path.
    std::vector<Vec3> pathCorners(Vec3 from, Vec3 to);

    // The mesh baked ahead beside a scene file ("Level1.json" has "Level1.navmesh"), in Detour's tile-set
    // form after a hash of the static geometry and the bake settings it was made from. A scene whose bake
    // matches loads it instead of building the mesh; a stale one is built afresh with one warning.
    static std::filesystem::path bakeFile(const std::filesystem::path& sceneFile);
    // Writes the mesh standing now; false when there is none or the file cannot be written.
    bool writeBake(const std::filesystem::path& file);
    enum class Bake { Missing, Current, Stale };
    // How the running scene's bake file stands against the scene.
    Bake bakeState(const std::filesystem::path& file);
    // Whether the mesh standing now was read from a bake rather than built.
    bool meshFromBake() const;

    // How finely the crowd samples velocities to steer round its neighbours: Detour's adaptive pattern of
    // `divisions` directions on `rings` rings, refined `depth` times. Detour's own 7, 2 and 5 cost the crowd
    // half again as much for no sooner arrival (bench/stress, CrowdAvoidance).
    struct Avoidance {
        int divisions = 5;
        int rings = 2;
        int depth = 2;
    };
    // Applies now and to every mesh baked later.
    void setAvoidance(Avoidance avoidance);

    // The crowd's own step alone, without our agent layer: to measure what the layer costs on top.
    void stepCrowdOnly(double delta);
    // Wall time of the crowd's own step inside the last frame's move, in µs: the raw side of a benchmark fed
    // the frames the game plays. Read only to measure; nothing in the game sees it.
    double lastCrowdStepMicros() const;

    static constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();

private:
    friend class NavMeshAgent;
    int addAgent(NavMeshAgent& agent);
    void removeAgent(int slot);
    bool requestDestination(int slot, Vec3 point);
    bool warpAgent(int slot, Vec3 position);
    void resetAgentPath(int slot);
    bool agentPathPending(int slot) const;
    bool agentHasPath(int slot) const;
    bool agentOnMesh(int slot) const;
    float agentRemainingDistance(int slot) const;
    Vec3 agentVelocity(int slot) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace steppe
