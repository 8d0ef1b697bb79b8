/*
 * Reads a layout's timeline from JSON into the plain data that Timeline plays, and computes the
 * ease curves used between keys. readTimelineData walks the animations, tracks and events, handing
 * each track to readTrack, which checks every key against the track's property. A faulty entry
 * adds a message to the caller's list and is dropped or given a fallback, so the rest still loads.
 * Keys and events leave here sorted by frame, an order that Timeline's key search and event firing
 * depend on.
 */
#include "engine/layout/TimelineData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace engine {
namespace {

std::optional<TimelineProperty> propertyNamed(const Json::Value& value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    const std::string name = value.asString();
    static const std::pair<const char*, TimelineProperty> kProperties[] = {
        {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
        {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
        {"color", TimelineProperty::Color},       {"visible", TimelineProperty::Visible},
        {"image", TimelineProperty::Image},
    };
    for (const auto& [text, property] : kProperties) {
        if (name == text) {
            return property;
        }
    }
    return std::nullopt;
}

std::optional<TimelineEase> easeNamed(const std::string& name) {
    static const std::pair<const char*, TimelineEase> kEases[] = {
        {"linear", TimelineEase::Linear},       {"step", TimelineEase::Step},
        {"sineIn", TimelineEase::SineIn},       {"sineOut", TimelineEase::SineOut},
        {"sineInOut", TimelineEase::SineInOut}, {"quadIn", TimelineEase::QuadIn},
        {"quadOut", TimelineEase::QuadOut},     {"quadInOut", TimelineEase::QuadInOut},
        {"backOut", TimelineEase::BackOut},     {"elasticOut", TimelineEase::ElasticOut},
    };
    for (const auto& [text, ease] : kEases) {
        if (name == text) {
            return ease;
        }
    }
    return std::nullopt;
}

// How many numbers a key's value must hold: x and y for position and scale, three channels for
// color, otherwise one.
size_t valueArity(TimelineProperty property) {
    switch (property) {
    case TimelineProperty::Position:
    case TimelineProperty::Scale:
        return 2;
    case TimelineProperty::Color:
        return 3;
    case TimelineProperty::Rotation:
    case TimelineProperty::Opacity:
    case TimelineProperty::Visible:
    case TimelineProperty::Image:
        return 1;
    }
    return 1;
}

// Fills the key's value from the JSON value; false when its shape does not fit the property.
bool readKeyValue(const Json::Value& value, TimelineProperty property, TimelineKey& key) {
    if (property == TimelineProperty::Image) {
        if (!value.isString()) {
            return false;
        }
        key.image = value.asString();
        return true;
    }
    // Stored as 1 or 0 because Timeline shows the node when the first number is not zero.
    if (property == TimelineProperty::Visible) {
        if (!value.isBool()) {
            return false;
        }
        key.value[0] = value.asBool() ? 1.0f : 0.0f;
        return true;
    }
    const size_t arity = valueArity(property);
    if (arity == 1) {
        if (!value.isNumeric()) {
            return false;
        }
        key.value[0] = value.asFloat();
        return true;
    }
    if (!value.isArray() || value.size() != arity) {
        return false;
    }
    for (Json::ArrayIndex i = 0; i < arity; ++i) {
        // A failure here can leave the key partly filled, so the caller must discard it on false.
        if (!value[i].isNumeric()) {
            return false;
        }
        key.value[i] = value[i].asFloat();
    }
    return true;
}

// Gives no track when the property or the key list is unusable, since nothing could then be
// applied. A bad key costs just that key. The index serves only to name the track in messages.
std::optional<TimelineTrack> readTrack(const Json::Value& track, size_t index,
                                       std::vector<std::string>& problems) {
    const std::string where = "timeline track " + std::to_string(index);
    if (!track.isObject()) {
        problems.push_back(where + " is not an object");
        return std::nullopt;
    }
    const auto property = propertyNamed(track["property"]);
    if (!property) {
        problems.push_back(where + " has an unknown property");
        return std::nullopt;
    }
    TimelineTrack result;
    result.nodePath = track.get("node", "").isString() ? track.get("node", "").asString() : "";
    result.property = *property;
    const Json::Value& keys = track["keys"];
    if (!keys.isArray()) {
        problems.push_back(where + " has no keys");
        return std::nullopt;
    }
    for (const Json::Value& keyValue : keys) {
        TimelineKey key;
        if (!keyValue.isObject() || !keyValue["frame"].isInt() ||
            !readKeyValue(keyValue["value"], *property, key)) {
            problems.push_back(where + " has an unreadable key");
            continue;
        }
        key.frame = keyValue["frame"].asInt();
        // These two properties cannot be blended, so whatever ease the file names, they hold one
        // key's value until the next key.
        const bool steps = *property == TimelineProperty::Visible || *property == TimelineProperty::Image;
        const auto ease = easeNamed(
            keyValue.get("ease", "linear").isString() ? keyValue.get("ease", "linear").asString() : "");
        if (!ease) {
            problems.push_back(where + " has an unknown ease");
        }
        // An unknown ease is reported, yet the key stays and moves linearly.
        key.ease = steps ? TimelineEase::Step : ease.value_or(TimelineEase::Linear);
        result.keys.push_back(std::move(key));
    }
    // Timeline scans keys forward and stops at the first later frame, so they must ascend.
    // Stability keeps file order for keys on one frame: with A then B at frame 10, playback blends
    // towards A and jumps to B on reaching 10.
    std::stable_sort(result.keys.begin(), result.keys.end(),
                     [](const TimelineKey& a, const TimelineKey& b) { return a.frame < b.frame; });
    // A track left without keys is dropped with no message of its own; an empty list therefore
    // vanishes silently.
    if (result.keys.empty()) {
        return std::nullopt;
    }
    return result;
}

} // namespace

// Maps progress t between two keys to the share of the value change to apply. The ends are pinned
// to exactly 0 and 1, so a segment meets its keys without rounding error. In between, BackOut and
// ElasticOut can exceed 1, carrying a value past its target before it settles.
float applyTimelineEase(TimelineEase ease, float t) {
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
    case TimelineEase::Linear:
        return t;
    case TimelineEase::Step:
        // Holds the earlier key's value; the jump to 1 comes from the t >= 1 test above.
        return 0.0f;
    case TimelineEase::SineIn:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case TimelineEase::SineOut:
        return std::sin(t * kPi / 2.0f);
    case TimelineEase::SineInOut:
        return -0.5f * (std::cos(kPi * t) - 1.0f);
    case TimelineEase::QuadIn:
        return t * t;
    case TimelineEase::QuadOut:
        return -t * (t - 2.0f);
    case TimelineEase::QuadInOut:
        // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case TimelineEase::BackOut: {
        constexpr float kOvershoot = 1.70158f;
        const float u = t - 1.0f;
        // At t = 0.5, u is -0.5 and the result is about 1.088, nearly 9% past the target.
        return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
    }
    case TimelineEase::ElasticOut: {
        constexpr float kPeriod = 0.3f;
        // A sine wave fading around 1: at t = 0.15 the sine peaks and the result is 1 + 2^-1.5,
        // about 1.354.
        return std::pow(2.0f, -10.0f * t) * std::sin((t - kPeriod / 4.0f) * (2.0f * kPi) / kPeriod) + 1.0f;
    }
    }
    return t;
}

// The first match wins when names repeat. The pointer refers into the animations vector, so it
// holds only while that vector is unchanged; Timeline::play copies the entry.
const TimelineAnimation* TimelineData::findAnimation(const std::string& name) const {
    for (const TimelineAnimation& animation : animations) {
        if (animation.name == name) {
            return &animation;
        }
    }
    return nullptr;
}

TimelineData readTimelineData(const Json::Value& timeline, std::vector<std::string>& problems) {
    TimelineData data;
    if (!timeline.isObject()) {
        problems.push_back("the timeline is not an object");
        return data;
    }
    // Frame rates beyond a thousand are faults, not animations.
    if (timeline["fps"].isNumeric() && timeline["fps"].asDouble() > 0.0 &&
        timeline["fps"].asDouble() <= 1000.0) {
        data.fps = timeline["fps"].asFloat();
    } else if (timeline.isMember("fps")) {
        // Reported only when the key is present. A missing or rejected rate leaves the default
        // that TimelineData starts with.
        problems.push_back("the timeline's \"fps\" is not 0 to 1000");
    }
    data.duration = timeline["duration"].isInt() ? timeline["duration"].asInt() : 0;

    for (const Json::Value& animation : timeline["animations"]) {
        // An end equal to the start is accepted: Timeline::advance plays such a zero-length
        // animation once, even when asked to loop. The type tests precede the asInt calls, which
        // fail on unsuitable values.
        if (!animation.isObject() || !animation["name"].isString() || !animation["start"].isInt() ||
            !animation["end"].isInt() || animation["end"].asInt() < animation["start"].asInt()) {
            problems.push_back("an animation of the timeline is unreadable");
            continue;
        }
        data.animations.push_back(
            {animation["name"].asString(), animation["start"].asInt(), animation["end"].asInt()});
    }
    const Json::Value& tracks = timeline["tracks"];
    // The array test sits in the loop condition so that a missing or wrongly typed "tracks" gives
    // no passes, rather than being indexed.
    for (Json::ArrayIndex i = 0; tracks.isArray() && i < tracks.size(); ++i) {
        if (auto track = readTrack(tracks[i], i, problems)) {
            data.tracks.push_back(std::move(*track));
        }
    }
    for (const Json::Value& event : timeline["events"]) {
        if (!event.isObject() || !event["frame"].isInt() || !event["name"].isString()) {
            problems.push_back("an event of the timeline is unreadable");
            continue;
        }
        data.events.push_back({event["frame"].asInt(), event["name"].asString()});
    }
    // Timeline::fireEvents goes through this list in order, so sorting makes a long step fire its
    // events by frame; events sharing a frame keep their file order.
    std::stable_sort(data.events.begin(), data.events.end(),
                     [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
    return data;
}

} // namespace engine
