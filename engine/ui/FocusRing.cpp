/*
 * Tracks a keyboard focus and a pointer hover over the widgets that listen for touches, and draws
 * a ring, a highlight and a tooltip for them. The list of candidates is not stored but rebuilt
 * from the touch dispatcher when needed. Focus and hover are weak pointers, tested again when
 * read, so a widget that has gone or that touches no longer reach stops counting. Arrow moves
 * choose by distance, next and previous walk the sorted list, and activate sends a touch through
 * the dispatcher. Tooltips need update to be called, as it counts the hover time and fetches the
 * text.
 */
#include "engine/ui/FocusRing.h"

#include "engine/events/TouchDispatcher.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawState.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Touch ids of our own, far from the mouse's 0 and the fingers' small numbers.
constexpr int kKeyboardTouchId = 1 << 28;
// Rows of reading order: centres this close in height count as one row.
constexpr float kRowTolerance = 12.0f;
constexpr float kTooltipFontSize = 26.0f;

Vec2 centreOf(const ui::Widget& widget) {
    return widget.getWorldCenter();
}

// Draws a hollow border just outside the box. The top and bottom bars include the corners and the
// side bars stop at the box, so no area is painted twice, which would show with a translucent
// colour.
void frame(Renderer& renderer, const Rect& box, float width, SDL_Color color) {
    const float x0 = box.getMinX();
    const float x1 = box.getMaxX();
    const float y0 = box.getMinY();
    const float y1 = box.getMaxY();
    auto bar = [&](float left, float bottom, float right, float top) {
        renderer.fillQuad({SDL_FPoint{left, bottom}, {right, bottom}, {right, top}, {left, top}}, color);
    };
    bar(x0 - width, y0 - width, x1 + width, y0);
    bar(x0 - width, y1, x1 + width, y1 + width);
    bar(x0 - width, y0, x0, y1);
    bar(x1, y0, x1 + width, y1);
}

void fill(Renderer& renderer, const Rect& box, SDL_Color color) {
    renderer.fillQuad({SDL_FPoint{box.getMinX(), box.getMinY()},
                       {box.getMaxX(), box.getMinY()},
                       {box.getMaxX(), box.getMaxY()},
                       {box.getMinX(), box.getMaxY()}},
                      color);
}

// Gives null for an expired node and for one that is not a widget. The lock ends on return, so the
// result does not keep the widget alive.
ui::Widget* widgetOf(const std::weak_ptr<Node>& node) {
    return dynamic_cast<ui::Widget*>(node.lock().get());
}

} // namespace

FocusRing::FocusRing(Director& director) : director_(director) {}

FocusRing::~FocusRing() = default;

// Judges a widget by its centre, the point activate touches, so one that is partly off the screen
// still counts while its centre is on it and a touch there reaches it.
bool FocusRing::isReachable(const ui::Widget& widget) const {
    if (!widget.isInteractive()) {
        return false;
    }
    const Vec2 centre = centreOf(widget);
    const Size visible = director_.getVisibleSize();
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > visible.width || centre.y > visible.height) {
        return false;
    }
    return director_.touches().reaches(&widget, centre);
}

std::vector<ui::Widget*> FocusRing::reachable() const {
    std::vector<ui::Widget*> widgets;
    for (Node* node : director_.touches().listenedNodes()) {
        auto* widget = dynamic_cast<ui::Widget*>(node);
        if (widget != nullptr && isReachable(*widget)) {
            widgets.push_back(widget);
        }
    }
    std::stable_sort(widgets.begin(), widgets.end(), [](const ui::Widget* a, const ui::Widget* b) {
        const Vec2 p = centreOf(*a);
        const Vec2 q = centreOf(*b);
        if (std::fabs(p.y - q.y) > kRowTolerance) {
            // The y axis goes up, so the larger y is the higher widget and comes first.
            return p.y > q.y;
        }
        return p.x < q.x;
    });
    return widgets;
}

ui::Widget* FocusRing::focused() const {
    ui::Widget* widget = widgetOf(focused_);
    // focused_ is left as it is, so a widget that is out of reach for a while has the focus again
    // once it can be reached.
    return widget != nullptr && isReachable(*widget) ? widget : nullptr;
}

bool FocusRing::focus(ui::Widget* widget) {
    if (widget == nullptr || !isReachable(*widget)) {
        return false;
    }
    focused_ = widget->weak_from_this();
    ringShown_ = true;
    return true;
}

void FocusRing::focusFirst() {
    const std::vector<ui::Widget*> widgets = reachable();
    if (!widgets.empty()) {
        focus(widgets.front());
    }
}

void FocusRing::move(Direction direction) {
    ui::Widget* current = focused();
    // If pointer movement has hidden the ring, the first press only shows it again where it was;
    // with no focus at all, it picks the first widget.
    if (current == nullptr || !ringShown_) {
        if (current != nullptr) {
            ringShown_ = true;
        } else {
            focusFirst();
        }
        return;
    }
    const Vec2 from = centreOf(*current);
    ui::Widget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (ui::Widget* widget : reachable()) {
        if (widget == current) {
            continue;
        }
        const Vec2 to = centreOf(*widget);
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const bool horizontal = direction == Direction::Left || direction == Direction::Right;
        // The sign makes along positive in the wanted direction: for Left, a widget at dx = -100
        // has along = 100.
        const float forward = direction == Direction::Right || direction == Direction::Up ? 1.0f : -1.0f;
        const float along = forward * (horizontal ? dx : dy);
        const float across = horizontal ? dy : dx;
        // Drops widgets that lie behind the current one or practically level with it in this
        // direction.
        if (along <= 1.0f) {
            continue;
        }
        // Straight on beats diagonal: the next cell of a row, not the one beside it.
        const float score = along + 2.0f * std::fabs(across);
        // A widget 100 along and 10 across scores 120 and beats one 80 along and 40 across, which
        // scores 160. On a tie the one earlier in the list stays.
        if (score < bestScore) {
            bestScore = score;
            best = widget;
        }
    }
    if (best != nullptr) {
        focus(best);
    }
}

void FocusRing::next() {
    const std::vector<ui::Widget*> widgets = reachable();
    if (widgets.empty()) {
        return;
    }
    const auto at = std::find(widgets.begin(), widgets.end(), focused());
    // Wraps from the last widget to the first. With no focus the search looks for null, finds
    // nothing and also takes the first.
    focus(at == widgets.end() || std::next(at) == widgets.end() ? widgets.front() : *std::next(at));
}

void FocusRing::previous() {
    const std::vector<ui::Widget*> widgets = reachable();
    if (widgets.empty()) {
        return;
    }
    const auto at = std::find(widgets.begin(), widgets.end(), focused());
    // The mirror of next: the first widget, or no focus, leads to the last one.
    focus(at == widgets.end() || at == widgets.begin() ? widgets.back() : *std::prev(at));
}

bool FocusRing::activate() {
    ui::Widget* widget = focused();
    if (widget == nullptr) {
        // With nothing focused, this press only picks a widget and shows the ring; false tells the
        // caller that no touch was sent.
        focusFirst();
        return false;
    }
    ringShown_ = true;
    const Vec2 centre = centreOf(*widget);
    TouchDispatcher& touches = director_.touches();
    // The centre was read beforehand and widget is not used from here on, since a touch handler
    // may remove it.
    touches.touchBegan(kKeyboardTouchId, centre);
    touches.touchEnded(kKeyboardTouchId, centre);
    return true;
}

void FocusRing::pointerMoved(Vec2 location) {
    // Windowing systems repeat the pointer's position now and then without a move.
    if (!pointerInside_ || location.x != pointer_.x || location.y != pointer_.y) {
        // Only the ring is hidden; the focus stays where it was for the next key press.
        ringShown_ = false;
    }
    pointer_ = location;
    pointerInside_ = true;
    ui::Widget* over = nullptr;
    for (ui::Widget* widget : reachable()) {
        // reachable() tested the centre only, so the test is repeated at the pointer, where
        // something else may take the touch.
        if (widget->hitTestTouch(location) && director_.touches().reaches(widget, location)) {
            over = widget;
            break;
        }
    }
    // Only a change of widget restarts the delay and drops the text; movement within the same
    // widget lets the time run on.
    if (over != widgetOf(hovered_)) {
        hovered_ = over != nullptr ? over->weak_from_this() : std::weak_ptr<Node>();
        hoverTime_ = 0.0f;
        tooltipText_.clear();
    }
}

void FocusRing::pointerLeft() {
    pointerInside_ = false;
    hovered_.reset();
    tooltipText_.clear();
}

ui::Widget* FocusRing::hovered() const {
    ui::Widget* widget = widgetOf(hovered_);
    return widget != nullptr && pointerInside_ && isReachable(*widget) ? widget : nullptr;
}

void FocusRing::update(float dt) {
    ui::Widget* widget = hovered();
    if (widget == nullptr) {
        tooltipText_.clear();
        return;
    }
    hoverTime_ += dt;
    // A non-empty text stops further calls, so it is fetched once per hover; an empty answer is
    // asked for again at the next update.
    if (hoverTime_ >= kTooltipDelay && tooltipText_.empty() && tooltips_) {
        tooltipText_ = tooltips_(*widget);
    }
}

void FocusRing::draw(Renderer& renderer) {
    if (ui::Widget* widget = hovered()) {
        fill(renderer, widget->getWorldBoundingBox(), SDL_Color{255, 255, 255, 46});
    }
    if (ui::Widget* widget = ringShown_ ? focused() : nullptr) {
        const Rect box = widget->getWorldBoundingBox();
        // The dark frame is wider and drawn first, so 3 units of it stay visible around the white
        // one and set it off from a light background.
        frame(renderer, box, 7.0f, SDL_Color{40, 40, 48, 170});
        frame(renderer, box, 4.0f, SDL_Color{255, 255, 255, 255});
    }
    if (tooltipText_.empty()) {
        return;
    }
    if (!tooltipLabel_) {
        tooltipLabel_ = Label::createWithTTF("", tooltipFont_, kTooltipFontSize);
        tooltipLabel_->setAnchorPoint({0.5f, 0.5f});
        tooltipLabel_->setTextColor(Color4B{255, 255, 255, 255});
    }
    tooltipLabel_->setString(tooltipText_);
    const Size text = tooltipLabel_->getContentSize();
    const Size visible = director_.getVisibleSize();
    const float padding = 10.0f;
    // Below the pointer's hot spot, kept on screen.
    const float halfWidth = text.width / 2.0f + padding;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With a visible width of 640 and a halfWidth of 360, both bounds are 360 and the
    // box starts at the left edge.
    const float x = std::clamp(pointer_.x, halfWidth, std::max(halfWidth, visible.width - halfWidth));
    float y = pointer_.y - 48.0f;
    // Flips the box above the pointer when it would cross the bottom edge: with the pointer at 60
    // and text 30 high, y is 12 and the box would reach -13, so y becomes 108.
    if (y - text.height / 2.0f - padding < 0.0f) {
        y = pointer_.y + 48.0f;
    }
    tooltipLabel_->setPosition({x, y});
    fill(
        renderer,
        Rect(x - halfWidth, y - text.height / 2.0f - padding, 2.0f * halfWidth, text.height + 2.0f * padding),
        SDL_Color{30, 30, 36, 220});
    // The label has no parent, so it is drawn directly, after its background, and its position
    // already is in screen coordinates.
    tooltipLabel_->visit(renderer, Transform::identity(), DrawState{});
}

} // namespace engine
