#include "engine/layout/Timeline.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/Sprite.h"
#include "engine/scene/FrameDisplay.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr const char* kTimerKey = "engine.timeline";
constexpr double kMaxPassesPerStep = 64.0;

// The keys of `track` that lie in [start, end], as a half-open index range.
std::pair<size_t, size_t> keysInRange(const TimelineTrack& track, int start, int end) {
    size_t first = 0;
    while (first < track.keys.size() && track.keys[first].frame < start) {
        ++first;
    }
    size_t last = first;
    while (last < track.keys.size() && track.keys[last].frame <= end) {
        ++last;
    }
    return {first, last};
}

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

void applyKeyValue(Node& node, TimelineProperty property, const std::array<float, 3>& value,
                   const std::string& image) {
    switch (property) {
    case TimelineProperty::Position:
        node.setPosition(value[0], value[1]);
        break;
    case TimelineProperty::Scale:
        node.setScaleX(value[0]);
        node.setScaleY(value[1]);
        break;
    case TimelineProperty::Rotation:
        node.setRotation(value[0]);
        break;
    case TimelineProperty::Opacity:
        node.setOpacity(toByte(value[0]));
        break;
    case TimelineProperty::Color:
        node.setColor({toByte(value[0]), toByte(value[1]), toByte(value[2])});
        break;
    case TimelineProperty::Visible:
        node.setVisible(value[0] != 0.0f);
        break;
    case TimelineProperty::Image:
        // A sprite finds frames through the graphics context; headless tests may run without one.
        if (dynamic_cast<Sprite*>(&node) != nullptr && !GraphicsContext::hasCurrent()) {
            break;
        }
        if (auto* display = dynamic_cast<FrameDisplay*>(&node)) {
            display->setDisplayFrameByName(image);
        }
        break;
    }
}

} // namespace

std::shared_ptr<Timeline> Timeline::attach(std::shared_ptr<const TimelineData> data, Node* root) {
    if (root == nullptr || data == nullptr) {
        return nullptr;
    }
    auto timeline = std::make_shared<Timeline>(std::move(data), root);
    // The timer holds the timeline; the timer goes when the root is cleaned up.
    root->schedule([timeline](float dt) { timeline->advance(dt); }, kTimerKey);
    return timeline;
}

Timeline::Timeline(std::shared_ptr<const TimelineData> data, Node* root) : data_(std::move(data)) {
    for (const TimelineTrack& track : data_->tracks) {
        Node* node = track.nodePath.empty() ? root : root->findByPath(track.nodePath);
        if (node != nullptr) {
            tracks_.push_back({&track, node->weak_from_this()});
        }
    }
}

bool Timeline::play(const std::string& animationName, bool loop) {
    const TimelineAnimation* animation = data_->findAnimation(animationName);
    if (animation == nullptr) {
        return false;
    }
    current_ = *animation;
    ++generation_;
    loop_ = loop;
    playing_ = true;
    position_ = 0.0;
    applyAt(current_.start);
    fireEvents(current_.start, current_.start, true);
    return true;
}

void Timeline::stop() {
    playing_ = false;
}

int Timeline::currentFrame() const {
    return current_.start + static_cast<int>(std::floor(position_));
}

void Timeline::advance(float dt) {
    if (!playing_ || dt <= 0.0f) {
        return;
    }
    // Event listeners may play another animation or stop this one; `unchanged` tells after each
    // batch of events whether this pass still owns the playback.
    const unsigned generation = generation_;
    const auto unchanged = [this, generation] {
        return playing_ && generation_ == generation;
    };
    const double length = static_cast<double>(current_.end) - current_.start;
    double next = position_ + static_cast<double>(dt) * data_->fps;
    if (!loop_ || length <= 0.0) {
        const bool finishing = next >= length;
        fireEvents(current_.start + position_, finishing ? current_.end : current_.start + next, false);
        if (!unchanged()) {
            return;
        }
        position_ = std::min(next, length);
        applyAt(current_.start + position_);
        if (finishing) {
            playing_ = false;
            if (onFinished_) {
                // The listener may start another animation; keep this object alive meanwhile.
                auto self = shared_from_this();
                onFinished_(current_.name);
            }
        }
        return;
    }
    // Looping: each wrap finishes a pass (its events up to the end frame) and starts the next one
    // (its events from the start frame). A step that spans more passes than anyone could see (a
    // stalled app, a tiny loop at a huge frame rate) skips the surplus passes.
    if (next >= length * kMaxPassesPerStep) {
        next = std::fmod(next, length) + length * (kMaxPassesPerStep - 1);
    }
    while (next >= length) {
        fireEvents(current_.start + position_, current_.end, false);
        next -= length;
        position_ = 0.0;
        if (unchanged()) {
            fireEvents(current_.start, current_.start, true);
        }
        if (!unchanged()) {
            return;
        }
    }
    fireEvents(current_.start + position_, current_.start + next, false);
    if (!unchanged()) {
        return;
    }
    position_ = next;
    applyAt(current_.start + position_);
}

void Timeline::fireEvents(double fromFrame, double toFrame, bool includeFrom) {
    if (!onFrameEvent_) {
        return;
    }
    auto self = shared_from_this();
    const unsigned generation = generation_;
    for (const TimelineEvent& event : data_->events) {
        const bool after = includeFrom ? event.frame >= fromFrame : event.frame > fromFrame;
        if (after && event.frame <= toFrame && event.frame >= current_.start && event.frame <= current_.end) {
            onFrameEvent_(event.name);
            // A listener that switched animations ends this pass's events.
            if (generation_ != generation || !playing_) {
                return;
            }
        }
    }
}

void Timeline::applyAt(double frame) {
    for (const BoundTrack& bound : tracks_) {
        const std::shared_ptr<Node> node = bound.node.lock();
        if (!node) {
            continue;
        }
        const TimelineTrack& track = *bound.track;
        const auto [first, last] = keysInRange(track, current_.start, current_.end);
        if (first == last) {
            continue;
        }
        size_t index = first;
        while (index + 1 < last && track.keys[index + 1].frame <= frame) {
            ++index;
        }
        const TimelineKey& from = track.keys[index];
        if (index + 1 == last || frame <= from.frame) {
            applyKeyValue(*node, track.property, from.value, from.image);
            continue;
        }
        const TimelineKey& to = track.keys[index + 1];
        const float progress =
            static_cast<float>((frame - from.frame) / (static_cast<double>(to.frame) - from.frame));
        const float eased = applyTimelineEase(from.ease, progress);
        std::array<float, 3> value{};
        for (size_t i = 0; i < value.size(); ++i) {
            value[i] = from.value[i] + (to.value[i] - from.value[i]) * eased;
        }
        applyKeyValue(*node, track.property, value, from.image);
    }
}

} // namespace engine
