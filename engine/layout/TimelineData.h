#pragma once

#include <array>
#include <json/value.h>
#include <string>
#include <vector>

namespace engine {

// The keyframe animations of one layout file, as read from its "timeline" object (the format is
// described in LAYOUT_FORMAT.md beside this file).
enum class TimelineProperty { Position, Scale, Rotation, Opacity, Color, Visible, Image };

enum class TimelineEase {
    Linear,
    Step,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    BackOut,
    ElasticOut
};

// Progress t (0..1) reshaped by `ease`; every ease gives exactly 0 at 0 and 1 at 1.
float applyTimelineEase(TimelineEase ease, float t);

struct TimelineKey {
    int frame = 0;
    // Up to three numbers: [x, y] for position and scale, [value] for rotation and opacity,
    // [r, g, b] for colour, [0 or 1] for visibility.
    std::array<float, 3> value{};
    // The picture of an "image" key.
    std::string image;
    TimelineEase ease = TimelineEase::Linear;
};

struct TimelineTrack {
    // Name path from the layout's root; empty for the root itself.
    std::string nodePath;
    TimelineProperty property = TimelineProperty::Position;
    // Sorted by frame.
    std::vector<TimelineKey> keys;
};

struct TimelineAnimation {
    std::string name;
    int start = 0;
    int end = 0; // inclusive
};

struct TimelineEvent {
    int frame = 0;
    std::string name;
};

struct TimelineData {
    float fps = 60.0f;
    int duration = 0;
    std::vector<TimelineAnimation> animations;
    std::vector<TimelineTrack> tracks;
    // Sorted by frame.
    std::vector<TimelineEvent> events;

    const TimelineAnimation* findAnimation(const std::string& name) const;
};

// Reads a "timeline" object. What cannot be read (an unknown property, a key without a frame, a
// value of the wrong shape) is skipped with a message appended to `problems`.
TimelineData readTimelineData(const Json::Value& timeline, std::vector<std::string>& problems);

} // namespace engine
