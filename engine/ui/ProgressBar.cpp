/*
 * Shows part of a picture according to a percentage. loadTexture finds the picture and setPercent
 * stores the amount; draw turns them into a signed fraction for drawPictureFraction. The sizeSet_
 * flag decides whether a newly loaded picture may change the content size.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::shared_ptr<ProgressBar> ProgressBar::create() {
    return createNode<ProgressBar>();
}

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& picture, float percent,
                                                 PictureSource source) {
    auto bar = create();
    bar->loadTexture(picture, source);
    bar->setPercent(percent);
    return bar;
}

void ProgressBar::loadTexture(const std::string& picture, PictureSource source) {
    picture_ = findPicture(picture, source);
    if (!sizeSet_ && picture_.frame) {
        // Calls the Node version because the override would set sizeSet_, and later pictures could
        // then no longer resize the bar.
        Node::setContentSize(picture_.size());
    }
}

void ProgressBar::setPercent(float percent) {
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressBar::setContentSize(Size size) {
    sizeSet_ = true;
    Node::setContentSize(size);
}

void ProgressBar::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    if (picture_.frame) {
        // At 25 percent this is 0.25, or -0.25 for RightToLeft, which keeps the right quarter.
        const float fraction = percent_ / 100.0f;
        drawPictureFraction(renderer, world, *picture_.frame, getContentSize(), state,
                            direction_ == Direction::LeftToRight ? fraction : -fraction);
    }
}

std::shared_ptr<Widget> ProgressBar::createCloneInstance() const {
    return create();
}

void ProgressBar::copyProperties(const Widget& source) {
    Widget::copyProperties(source);
    const auto& bar = static_cast<const ProgressBar&>(source);
    picture_ = bar.picture_;
    percent_ = bar.percent_;
    direction_ = bar.direction_;
    sizeSet_ = bar.sizeSet_;
}

} // namespace engine::ui
