#pragma once

#include "engine/scene/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Director;
class Label;
class Node;
class Renderer;

namespace ui {
class Widget;
}

// Keyboard and mouse help for the running scene's buttons and cells, on top of its touches.
//
// The focus moves between the widgets a tap could reach now (touch-enabled widgets with a handler,
// not covered by a dialog that swallows touches): the arrow keys go to the nearest one that way,
// which on the board is the next cell, so the focus is the board's cursor too; Tab and Shift+Tab go
// through them in reading order. activate() taps the focused widget through the touch dispatcher,
// exactly as a click at its centre, so every rule and gate of the screen holds.
//
// The mouse hovering over a reachable widget highlights it; an icon-only widget hovered for a
// moment shows the tooltip its provider gives. draw() adds the ring, the highlight and the tooltip
// over the drawn scene.
class FocusRing {
public:
    enum class Direction { Up, Down, Left, Right };
    // The short text shown for a widget; empty when it has none (it shows its own text, say).
    using TooltipProvider = std::function<std::string(const ui::Widget& widget)>;

    explicit FocusRing(Director& director);
    ~FocusRing();
    FocusRing(const FocusRing&) = delete;
    FocusRing& operator=(const FocusRing&) = delete;

    void move(Direction direction);
    void next();
    void previous();
    // Taps the focused widget; false when nothing reachable is focused.
    bool activate();
    // The focused widget while a tap can reach it, else null.
    ui::Widget* focused() const;
    // Focuses `widget` when a tap can reach it.
    bool focus(ui::Widget* widget);

    // The mouse, in world coordinates; hides the ring until a key moves the focus again.
    void pointerMoved(Vec2 location);
    void pointerLeft();
    ui::Widget* hovered() const;
    // Seconds of frame time: a tooltip shows once the mouse has rested on its widget a moment.
    void update(float dt);
    // The tooltip being shown now; empty when none.
    const std::string& tooltip() const { return tooltipText_; }
    void setTooltipProvider(TooltipProvider provider) { tooltips_ = std::move(provider); }
    // The font tooltips are drawn with (a label font name).
    void setTooltipFont(std::string font) { tooltipFont_ = std::move(font); }

    // The widgets a tap could reach now, in reading order (top to bottom, then left to right).
    std::vector<ui::Widget*> reachable() const;

    void draw(Renderer& renderer);

    static constexpr float kTooltipDelay = 0.6f;

private:
    bool isReachable(const ui::Widget& widget) const;
    void focusFirst();

    Director& director_;
    std::weak_ptr<Node> focused_;
    std::weak_ptr<Node> hovered_;
    bool ringShown_ = false;
    Vec2 pointer_;
    bool pointerInside_ = false;
    float hoverTime_ = 0.0f;
    TooltipProvider tooltips_;
    std::string tooltipFont_;
    std::string tooltipText_;
    std::shared_ptr<Label> tooltipLabel_;
};

} // namespace engine
