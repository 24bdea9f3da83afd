// Particle systems: emission at a rate, ageing and motion under gravity and radial/tangential
// acceleration, colour/size/spin over life, and drawing as one batch of textured quads.
// The simulation is plain arithmetic on the fixed frame step, so every backend sees the same
// particles; the random numbers come from a stream of the system's own.
#include "engine/particles.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace eng {

namespace {

constexpr double kTimeSlack = 1e-6;

// FNV-1a: a stable hash of the definition's name, part of the stream's salt.
uint64_t hashName(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Every system gets a stream of its own: the salt mixes the definition's name, the frame of
// creation and the order of creation within that frame and scene, so that a replay under the
// same seed and input gives the same particles, and two systems made together still differ.
uint64_t streamSalt(const std::string& name) {
    struct Last {
        Weak<Node> scene;
        uint64_t frame = 0;
        uint64_t index = 0;
    };
    Last& last = engine().local<Last>();
    Director& director = engine().director();
    Scene* scene = director.getRunningScene();
    const uint64_t frame = director.frameCount();
    if (last.scene.lock().get() != scene || last.frame != frame)
        last = {scene ? scene->weak() : Weak<Node>(), frame, 0};
    const uint64_t index = last.index++;
    return hashName(name) ^ (frame * 0x9E3779B97F4A7C15ull) ^ (index * 0xC2B2AE3D27D4EB4Full + index);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

uint8_t mulColor(float particle, uint8_t tint) { return unitToByte(clamp01(particle) * static_cast<float>(tint) / 255.0f); }

ParticleDefinition emptyDefinition() {
    ParticleDefinition d;
    d.maxParticles = 0;
    d.emissionRate = 0;
    d.duration = 0;
    return d;
}

} // namespace

Ptr<ParticleSystem> ParticleSystem::create(const std::string& path) {
    auto sys = std::make_shared<ParticleSystem>();
    sys->name_ = path;
    std::optional<ParticleDefinition> def;
    // A missing file is already reported by the file service.
    if (auto text = engine().files().readText(path)) {
        std::string why;
        def = parseParticleDefinition(*text, &why);
        // Said once: an effect is made again for every tap or hit that shows it.
        struct Reported {
            std::set<std::string> paths;
        };
        if (!def && engine().local<Reported>().paths.insert(path).second)
            log::warn("particle definition \"{}\" is unusable ({}); the effect is left out", path, why);
    }
    sys->initWith(def ? *def : emptyDefinition());
    return sys;
}

Ptr<ParticleSystem> ParticleSystem::create(const ParticleDefinition& def) {
    auto sys = std::make_shared<ParticleSystem>();
    sys->name_ = def.texture;
    sys->initWith(def);
    return sys;
}

bool ParticleSystem::initWith(const ParticleDefinition& def) {
    def_ = def;
    setAnchorPoint({0.5f, 0.5f});
    rng_ = engine().random().fork(streamSalt(name_));
    texture_ = def_.texture.empty() ? nullptr : engine().textures().get(def_.texture);
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(std::max(0, def_.maxParticles)));
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::stopSystem() { active_ = false; }

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
}

void ParticleSystem::update(float dt) {
    // Age and move the living particles; the dead leave by swapping with the last.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= kTimeSlack) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 radial;
        const float dist = p.pos.length();
        if (dist > 0) radial = p.pos / dist;
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = def_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (active_) {
        if (def_.emissionRate > 0) {
            // Particles owed beyond the room left are dropped. Counted at once, not one by one: a
            // huge rate owes more than a double can count down (subtracting 1 changes nothing).
            emitCounter_ += static_cast<double>(def_.emissionRate) * dt;
            const double owed = std::floor(emitCounter_ + kTimeSlack);
            if (owed >= 1) {
                const double room = std::max(0, def_.maxParticles - static_cast<int>(particles_.size()));
                for (int k = static_cast<int>(std::min(owed, room)); k > 0; --k) emit();
                emitCounter_ -= owed;
            }
        }
        elapsed_ += dt;
        if (def_.duration >= 0 && elapsed_ >= def_.duration - kTimeSlack) active_ = false;
    }

    // Removal inside the update is safe: the director releases removed nodes at the frame's end.
    if (autoRemove_ && !active_ && particles_.empty() && getParent()) removeFromParent();
}

void ParticleSystem::emit() {
    // Always the same draws in the same order, whatever the variances, so that a definition
    // change in one value does not reshuffle every other.
    auto spread = [this] { return static_cast<float>(rng_.uniform() * 2.0 - 1.0); };
    Particle p;
    p.timeToLive = std::max(0.0f, def_.life + def_.lifeVar * spread());
    p.pos = {def_.positionVar.x * spread(), def_.positionVar.y * spread()};
    const float speed = def_.speed + def_.speedVar * spread();
    const float angle = (def_.angle + def_.angleVar * spread()) * std::numbers::pi_v<float> / 180.0f;
    p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
    const float startSize = std::max(0.0f, def_.startSize + def_.startSizeVar * spread());
    const float endSize = std::max(0.0f, def_.endSize + def_.endSizeVar * spread());
    const float startSpin = def_.startSpin + def_.startSpinVar * spread();
    const float endSpin = def_.endSpin + def_.endSpinVar * spread();
    p.radialAccel = def_.radialAccel + def_.radialAccelVar * spread();
    p.tangentialAccel = def_.tangentialAccel + def_.tangentialAccelVar * spread();
    Color4F start, end;
    start.r = clamp01(def_.startColor.r + def_.startColorVar.r * spread());
    start.g = clamp01(def_.startColor.g + def_.startColorVar.g * spread());
    start.b = clamp01(def_.startColor.b + def_.startColorVar.b * spread());
    start.a = clamp01(def_.startColor.a + def_.startColorVar.a * spread());
    end.r = clamp01(def_.endColor.r + def_.endColorVar.r * spread());
    end.g = clamp01(def_.endColor.g + def_.endColorVar.g * spread());
    end.b = clamp01(def_.endColor.b + def_.endColorVar.b * spread());
    end.a = clamp01(def_.endColor.a + def_.endColorVar.a * spread());
    if (p.timeToLive <= kTimeSlack) return;   // a particle without life is never seen

    const float life = static_cast<float>(p.timeToLive);
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    p.bornAt = nodeToWorldTransform().apply({0, 0});
    particles_.push_back(p);
}

void ParticleSystem::draw(Renderer& r, const DrawState& s) {
    if (particles_.empty() || !texture_) return;
    const Affine& m = s.transform;
    batch_.clear();
    for (const Particle& p : particles_) {
        // Particles that follow the emitter sit in its space; the others stay where they were born.
        const Vec2 origin = def_.followEmitter ? Vec2{m.tx, m.ty} : p.bornAt;
        auto place = [&](Vec2 local) {
            return Vec2{origin.x + m.a * local.x + m.c * local.y, origin.y + m.b * local.x + m.d * local.y};
        };
        const float half = p.size / 2;
        const float rad = -p.rotation * std::numbers::pi_v<float> / 180.0f;   // clockwise degrees
        const float cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](float x, float y) { return place({p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs}); };
        const Color4B c(mulColor(p.color.r, s.color.r), mulColor(p.color.g, s.color.g),
                        mulColor(p.color.b, s.color.b), unitToByte(clamp01(p.color.a) * s.opacity));
        const Vertex bl{corner(-half, -half), {0, 1}, c}, br{corner(half, -half), {1, 1}, c};
        const Vertex tl{corner(-half, half), {0, 0}, c}, tr{corner(half, half), {1, 0}, c};
        batch_.insert(batch_.end(), {bl, br, tr, bl, tr, tl});
    }
    r.drawTriangles(texture_.get(), batch_.data(), static_cast<int>(batch_.size()), def_.blend);
}

} // namespace eng
