#pragma once
// Particle systems from definition files (XML property lists; keys in engine/README.md).
// Particles draw from a random stream of their own, seeded from the game's seed.
#include "engine/node.h"
#include "engine/platform.h"
#include "engine/random.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

struct ParticleDefinition {
    std::string texture;          // asset path of the particle picture
    int maxParticles = 100;
    float emissionRate = 10;      // particles per second
    float duration = -1;          // seconds; -1 endless
    float life = 1, lifeVar = 0;
    float speed = 100, speedVar = 0;
    float angle = 90, angleVar = 0;  // degrees, 0 = right, 90 = up
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;         // along the line from the emitter outwards
    float tangentialAccel = 0, tangentialAccelVar = 0; // across it
    Vec2 positionVar;
    float startSize = 32, startSizeVar = 0, endSize = 32, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0}, endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    BlendMode blend = BlendMode::Alpha;
    bool followEmitter = false;   // true: particles move with the emitter; false: stay where born
};

// Reads a definition; nothing (and the reason in `error`) when it is malformed.
std::optional<ParticleDefinition> parseParticleDefinition(const std::string& xml, std::string* error = nullptr);

class ParticleSystem : public Node {
public:
    // A missing or bad file gives an empty system (no particles) and one warning line.
    static Ptr<ParticleSystem> create(const std::string& path);
    static Ptr<ParticleSystem> create(const ParticleDefinition& def);
    bool initWith(const ParticleDefinition& def);
    const char* kind() const override { return "ParticleSystem"; }
    void setEmissionRate(float r) { def_.emissionRate = r; }
    float getEmissionRate() const { return def_.emissionRate; }
    void setLife(float l) { def_.life = l; }
    float getLife() const { return def_.life; }
    void setDuration(float d) { def_.duration = d; }
    float getDuration() const { return def_.duration; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    void stopSystem();    // stops emitting; live particles play out
    void resetSystem();   // starts again from nothing
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    const ParticleDefinition& definition() const { return def_; }
    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& r, const DrawState& s) override;

    struct Particle {
        Vec2 pos, dir;
        Vec2 bornAt;       // emitter position in world space when born (for trails)
        float radialAccel = 0, tangentialAccel = 0;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
        Color4F color, deltaColor;
        double timeToLive = 0;   // seconds left
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void emit();
    std::string name_;            // the definition's path, part of the random stream's salt
    ParticleDefinition def_;
    Ptr<Texture> texture_;
    std::vector<Particle> particles_;
    std::vector<Vertex> batch_;   // reused between frames
    Random rng_;
    double elapsed_ = 0;
    double emitCounter_ = 0;      // particles owed by the emission rate
    bool active_ = true;
    bool autoRemove_ = false;
};

} // namespace eng
