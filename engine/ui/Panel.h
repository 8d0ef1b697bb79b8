#pragma once

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <optional>
#include <string>

namespace engine::ui {

// A container widget over its content size: an optional background colour (with its own opacity)
// and an optional background picture stretched over it (nine-slice with insets), and optional
// clipping of its children to its rectangle. The node's tint and opacity multiply the background.
class Panel : public Widget {
public:
    static std::shared_ptr<Panel> create();
    static std::shared_ptr<Panel> create(Size size);

    void setBackgroundColor(Color3B color);
    // No background colour is drawn.
    void clearBackgroundColor() { backgroundColor_.reset(); }
    bool hasBackgroundColor() const { return backgroundColor_.has_value(); }
    // White when there is none.
    Color3B getBackgroundColor() const { return backgroundColor_.value_or(Color3B::kWhite); }
    void setBackgroundOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }
    uint8_t getBackgroundOpacity() const { return backgroundOpacity_; }

    void setBackgroundImage(const std::string& picture, PictureSource source = PictureSource::Automatic);
    void removeBackgroundImage() { backgroundImage_ = Picture{}; }
    const std::string& getBackgroundImageName() const { return backgroundImage_.name; }
    const Picture& getBackgroundImage() const { return backgroundImage_; }
    void setBackgroundImageCapInsets(const CapInsets& insets) { backgroundInsets_ = insets; }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    bool isClippingChildren() const override { return clipping_; }

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;
    void visit(Renderer& renderer, const Transform& parentWorld, const DrawState& inherited) override;
    void beginChildren(Renderer& renderer) override;
    void endChildren(Renderer& renderer) override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;

private:
    std::optional<Color3B> backgroundColor_;
    uint8_t backgroundOpacity_ = 255;
    Picture backgroundImage_;
    CapInsets backgroundInsets_;
    bool clipping_ = false;
    bool clipPushed_ = false;
    Transform world_;
};

} // namespace engine::ui
