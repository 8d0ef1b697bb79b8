#pragma once

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine::ui {

// A progress bar: the part of its picture that `percent` (0 to 100) covers, from the left edge
// (LeftToRight) or from the right edge (RightToLeft). Its content size is the picture's, unless a
// size was set; the picture is stretched to it.
class ProgressBar : public Widget {
public:
    enum class Direction { LeftToRight, RightToLeft };

    static std::shared_ptr<ProgressBar> create();
    static std::shared_ptr<ProgressBar> create(const std::string& picture, float percent = 0.0f,
                                               PictureSource source = PictureSource::Automatic);

    void loadTexture(const std::string& picture, PictureSource source = PictureSource::Automatic);
    const std::string& getPictureName() const { return picture_.name; }
    const Picture& getPicture() const { return picture_; }
    // Clamped to 0..100; not a number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setContentSize(Size size) override;

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;

private:
    Picture picture_;
    float percent_ = 0.0f;
    Direction direction_ = Direction::LeftToRight;
    bool sizeSet_ = false;
};

} // namespace engine::ui
