// Reading particle definitions: an XML property list of our own keys (see ui/README.md).
#include "engine/particles.h"

#include "engine/log.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>
#include <variant>

namespace eng {

namespace {

// A value element of the property list.
using PlistValue = std::variant<double, std::string, bool>;

enum class Kind { Number, Text, Flag };

// How one key is checked and stored. set reads the variant with std::get, which throws on the
// wrong type, so kindMatches() has to pass first. A rule without set needs its own branch in the
// parser, as "blend" has.
struct KeyRule {
    std::string key;
    Kind kind;
    std::function<void(ParticleDefinition&, const PlistValue&)> set;
};

constexpr int kMostParticles = 10000;

// Makes a setter for a float field from a pointer to that field, so the table needs one short row
// for each key.
auto real(float ParticleDefinition::*m) {
    return [m](ParticleDefinition& d, const PlistValue& v) { d.*m = static_cast<float>(std::get<double>(v)); };
}

// A member pointer cannot reach into a nested struct, hence two: the first picks the vector, the
// second its x or y. colorPart() does the same for colours.
auto realIn(Vec2 ParticleDefinition::*m, float Vec2::*c) {
    return [m, c](ParticleDefinition& d, const PlistValue& v) { (d.*m).*c = static_cast<float>(std::get<double>(v)); };
}

auto colorPart(Color4F ParticleDefinition::*m, float Color4F::*c) {
    return [m, c](ParticleDefinition& d, const PlistValue& v) { (d.*m).*c = static_cast<float>(std::get<double>(v)); };
}

// Built on first use and shared by later calls. To support another plain key, add a row; the
// parser finds it by name.
const std::vector<KeyRule>& rules() {
    using D = ParticleDefinition;
    static const std::vector<KeyRule> table = [] {
        std::vector<KeyRule> t = {
            {"texture", Kind::Text, [](D& d, const PlistValue& v) { d.texture = std::get<std::string>(v); }},
            // Clamped before the conversion, which is undefined beyond int; validate() refuses it.
            {"maxParticles", Kind::Number,
             [](D& d, const PlistValue& v) {
                 // 1e12 becomes 10001 and -5 becomes -1, both just outside the allowed range, so
                 // validate() still sees them as wrong. A fraction is cut off: 2.5 becomes 2.
                 d.maxParticles = static_cast<int>(std::clamp(std::get<double>(v), -1.0, kMostParticles + 1.0));
             }},
            {"emissionRate", Kind::Number, real(&D::emissionRate)},
            {"duration", Kind::Number, real(&D::duration)},
            {"life", Kind::Number, real(&D::life)},
            {"lifeVariance", Kind::Number, real(&D::lifeVar)},
            {"speed", Kind::Number, real(&D::speed)},
            {"speedVariance", Kind::Number, real(&D::speedVar)},
            {"angle", Kind::Number, real(&D::angle)},
            {"angleVariance", Kind::Number, real(&D::angleVar)},
            {"gravityX", Kind::Number, realIn(&D::gravity, &Vec2::x)},
            {"gravityY", Kind::Number, realIn(&D::gravity, &Vec2::y)},
            {"radialAcceleration", Kind::Number, real(&D::radialAccel)},
            {"radialAccelerationVariance", Kind::Number, real(&D::radialAccelVar)},
            {"tangentialAcceleration", Kind::Number, real(&D::tangentialAccel)},
            {"tangentialAccelerationVariance", Kind::Number, real(&D::tangentialAccelVar)},
            {"sourcePositionVarianceX", Kind::Number, realIn(&D::positionVar, &Vec2::x)},
            {"sourcePositionVarianceY", Kind::Number, realIn(&D::positionVar, &Vec2::y)},
            {"startSize", Kind::Number, real(&D::startSize)},
            {"startSizeVariance", Kind::Number, real(&D::startSizeVar)},
            {"endSize", Kind::Number, real(&D::endSize)},
            {"endSizeVariance", Kind::Number, real(&D::endSizeVar)},
            {"startSpin", Kind::Number, real(&D::startSpin)},
            {"startSpinVariance", Kind::Number, real(&D::startSpinVar)},
            {"endSpin", Kind::Number, real(&D::endSpin)},
            {"endSpinVariance", Kind::Number, real(&D::endSpinVar)},
            {"followEmitter", Kind::Flag, [](D& d, const PlistValue& v) { d.followEmitter = std::get<bool>(v); }},
            {"blend", Kind::Text, nullptr},   // checked by name below
        };
        // Colours: start/end colour and their variances, each with four channels.
        struct Channel {
            std::string_view name;
            float Color4F::*part;
        };
        const Channel channels[] = {{"Red", &Color4F::r}, {"Green", &Color4F::g}, {"Blue", &Color4F::b},
                                    {"Alpha", &Color4F::a}};
        struct ColorKey {
            std::string_view prefix;
            Color4F D::*member;
        };
        const ColorKey colors[] = {{"startColor", &D::startColor},
                                   {"startColorVariance", &D::startColorVar},
                                   {"endColor", &D::endColor},
                                   {"endColorVariance", &D::endColorVar}};
        // Each of the four prefixes joins each of the four channels, which gives sixteen keys such
        // as "startColorRed" and "endColorVarianceAlpha".
        for (const auto& c : colors)
            for (const auto& ch : channels)
                t.push_back({std::string(c.prefix) + std::string(ch.name), Kind::Number, colorPart(c.member, ch.part)});
        return t;
    }();
    return table;
}

// Returns false so that a check can report and leave in one statement. A null error means the
// caller does not want the reason.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Reads one value element; false (with the reason) when it is not a value we know.
bool readValue(const tinyxml2::XMLElement& e, PlistValue& out, std::string* error) {
    const std::string_view name = e.Name();
    // GetText() gives null for an element without text. An empty <string> thus reads as an empty
    // text, while an empty <real> fails below as not a number.
    const char* body = e.GetText() ? e.GetText() : "";
    if (name == "true" || name == "false") {
        out = name == "true";
        return true;
    }
    if (name == "string") {
        out = std::string(body);
        return true;
    }
    if (name == "real" || name == "integer") {
        // strtod() sets errno on a range error but does not clear it on success, so an older error
        // would otherwise be taken for ours.
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(body, &end);
        while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
        // Refuses an empty body, leftovers such as the x in "1.5x", values out of range, and the
        // words "nan" and "inf", which strtod() accepts. Blanks after the number were skipped
        // above.
        if (end == body || (end && *end) || errno == ERANGE || !std::isfinite(v))
            return fail(error, "line " + std::to_string(e.GetLineNum()) + ": \"" + body + "\" is not a number");
        // The value counts, not its spelling: "3.0" and "1e3" pass as integers, "2.5" does not.
        if (name == "integer" && v != std::floor(v))
            return fail(error, "line " + std::to_string(e.GetLineNum()) + ": \"" + body + "\" is not a whole number");
        out = v;
        return true;
    }
    return fail(error, "line " + std::to_string(e.GetLineNum()) + ": unknown value <" + std::string(name) + ">");
}

bool kindMatches(Kind k, const PlistValue& v) {
    switch (k) {
    case Kind::Number: return std::holds_alternative<double>(v);
    case Kind::Text: return std::holds_alternative<std::string>(v);
    case Kind::Flag: return std::holds_alternative<bool>(v);
    }
    return false;
}

// The wording completes the message "key ... needs ..." in the parser.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::Number: return "a number (<real> or <integer>)";
    case Kind::Text: return "a <string>";
    case Kind::Flag: return "<true/> or <false/>";
    }
    return "";
}

// Runs once after all keys are read, so it also covers the defaults of keys that were not given.
// It may change the definition as well as refuse it.
bool validate(ParticleDefinition& d, std::string* error) {
    if (d.maxParticles < 0 || d.maxParticles > kMostParticles)
        return fail(error, "maxParticles must be between 0 and " + std::to_string(kMostParticles));
    if (d.emissionRate < 0) return fail(error, "emissionRate must not be negative");
    if (d.life < 0 || d.lifeVar < 0) return fail(error, "life and lifeVariance must not be negative");
    if (d.duration < 0) d.duration = -1;   // any negative duration means endless
    return true;
}

} // namespace

// Returns nothing on the first error, with the reason in error if that is not null; a half-read
// definition is not handed out. Keys that are absent keep the defaults of ParticleDefinition, and
// unknown ones cause a warning only.
std::optional<ParticleDefinition> parseParticleDefinition(const std::string& xml, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        fail(error, std::string("not well-formed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "unknown error"));
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "plist") != 0) {
        fail(error, "the root element is not <plist>");
        return std::nullopt;
    }
    const tinyxml2::XMLElement* dict = root->FirstChildElement("dict");
    if (!dict) {
        fail(error, "<plist> holds no <dict>");
        return std::nullopt;
    }

    ParticleDefinition def;
    std::set<std::string, std::less<>> seen;
    // Keys and values are siblings in turn, so each round uses up two elements: the body moves e
    // to the value, and the loop step moves on to the next key.
    for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "key") != 0) {
            fail(error, "line " + std::to_string(e->GetLineNum()) + ": <" + e->Name() + "> where a <key> belongs");
            return std::nullopt;
        }
        const std::string key = e->GetText() ? e->GetText() : "";
        const tinyxml2::XMLElement* valueElement = e->NextSiblingElement();
        if (!valueElement) {
            fail(error, "key \"" + key + "\" has no value");
            return std::nullopt;
        }
        PlistValue value;
        // The value is read before the key is looked up, so even an unknown key needs a value of a
        // known type; a nested <dict> or <array> refuses the whole definition.
        if (!readValue(*valueElement, value, error)) return std::nullopt;
        // Done before the continue statements below, otherwise the next round would meet the value
        // where it expects a key.
        e = valueElement;

        // insert() reports false for a key already there. Unknown keys are counted too, so
        // repeating one is also an error.
        if (!seen.insert(key).second) {
            fail(error, "key \"" + key + "\" is given twice");
            return std::nullopt;
        }
        const KeyRule* rule = nullptr;
        for (const auto& r : rules())
            if (r.key == key) rule = &r;
        if (!rule) {
            // A key of a newer tool, or a typo: say so, but keep the effect.
            log::warn("particle definition: unknown key \"{}\" ignored", key);
            continue;
        }
        if (!kindMatches(rule->kind, value)) {
            fail(error, "key \"" + key + "\" needs " + kindName(rule->kind));
            return std::nullopt;
        }
        // Handled before rule->set, which is empty for this key; calling an empty std::function
        // throws.
        if (key == "blend") {
            const auto& mode = std::get<std::string>(value);
            if (mode == "alpha") def.blend = BlendMode::Alpha;
            else if (mode == "additive") def.blend = BlendMode::Additive;
            else {
                fail(error, "blend \"" + mode + "\" is neither \"alpha\" nor \"additive\"");
                return std::nullopt;
            }
            continue;
        }
        rule->set(def, value);
    }
    if (!validate(def, error)) return std::nullopt;
    return def;
}

} // namespace eng
