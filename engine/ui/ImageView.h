#pragma once

#include "engine/scene/FrameDisplay.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine::ui {

// A picture widget. Its content size follows its picture until a size is set (setContentSize, a
// layout that gives the image a size, or ignoreContentAdaptWithSize(false)): from then on every
// picture is stretched to that size. A screen turns an image into a press button by enabling its
// touch and listening to it.
class ImageView : public Widget, public FrameDisplay {
public:
    static std::shared_ptr<ImageView> create();
    static std::shared_ptr<ImageView> create(const std::string& picture,
                                             PictureSource source = PictureSource::Automatic);

    ImageView();

    // Shows another picture; the name is kept even when the picture cannot be found (nothing is
    // drawn then, and the fault is logged).
    void loadTexture(const std::string& picture, PictureSource source = PictureSource::Automatic);
    const std::string& getPictureName() const { return picture_.name; }
    const Picture& getPicture() const { return picture_; }

    // Fixes the size the pictures are stretched to.
    void setContentSize(Size size) override;
    // true (the default until a size is set): the content size follows the picture. false: keep
    // the size set.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return followPictureSize_; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const CapInsets& insets) { insets_ = insets; }
    const CapInsets& getCapInsets() const { return insets_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    bool setDisplayFrameByName(const std::string& frameName) override;
    std::string displayFrameName() const override;

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;

private:
    Picture picture_;
    bool followPictureSize_ = true;
    bool scale9_ = false;
    CapInsets insets_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

} // namespace engine::ui
