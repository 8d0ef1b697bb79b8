/*
 * Resolves a named picture through findPicture, keeps the result in picture_ and draws it over the
 * content size with drawPicture. followPictureSize_ decides where that size comes from: while it
 * is set, each picture that is found resizes the node; once a size is given or scale-nine is
 * switched on, pictures are stretched to the size instead.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

std::shared_ptr<ImageView> ImageView::create() {
    return createNode<ImageView>();
}

std::shared_ptr<ImageView> ImageView::create(const std::string& picture, PictureSource source) {
    auto image = create();
    image->loadTexture(picture, source);
    return image;
}

ImageView::ImageView() {
    setAnchorPoint(Vec2{0.5f, 0.5f});
}

void ImageView::loadTexture(const std::string& picture, PictureSource source) {
    picture_ = findPicture(picture, source);
    // Goes to Node::setContentSize because the override below would clear followPictureSize_. A
    // picture without a frame leaves the size as it was.
    if (followPictureSize_ && picture_.frame) {
        Node::setContentSize(picture_.size());
    }
}

void ImageView::setContentSize(Size size) {
    followPictureSize_ = false;
    Node::setContentSize(size);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    followPictureSize_ = ignore;
    if (ignore && picture_.frame) {
        Node::setContentSize(picture_.size());
    }
}

// Switching it off leaves followPictureSize_ cleared; ignoreContentAdaptWithSize(true) sets it
// again.
void ImageView::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    if (enabled) {
        followPictureSize_ = false;
    }
}

// The Frame source keeps the lookup to sprite frames, with no fallback to a picture file.
bool ImageView::setDisplayFrameByName(const std::string& frameName) {
    loadTexture(frameName, PictureSource::Frame);
    return picture_.frame != nullptr;
}

std::string ImageView::displayFrameName() const {
    return picture_.name;
}

void ImageView::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    if (picture_.frame) {
        drawPicture(renderer, world, *picture_.frame, getContentSize(), state,
                    scale9_ ? insets_ : CapInsets{}, flippedX_, flippedY_);
    }
}

std::shared_ptr<Widget> ImageView::createCloneInstance() const {
    return create();
}

void ImageView::copyProperties(const Widget& source) {
    Widget::copyProperties(source);
    const auto& image = static_cast<const ImageView&>(source);
    picture_ = image.picture_;
    followPictureSize_ = image.followPictureSize_;
    scale9_ = image.scale9_;
    insets_ = image.insets_;
    flippedX_ = image.flippedX_;
    flippedY_ = image.flippedY_;
}

} // namespace engine::ui
