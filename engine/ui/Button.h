#pragma once

#include "engine/render/Label.h"
#include "engine/scene/TextSource.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine::ui {

// A press button: a normal picture, and optionally a pressed one (shown while a touch is on it;
// without one the normal picture is drawn darker) and a disabled one, with an optional title in
// the middle. Touch is on from the start. Its content size is the normal picture's, unless a size
// was set; the pictures are stretched to the content size.
class Button : public Widget, public TextSource {
public:
    static std::shared_ptr<Button> create();
    static std::shared_ptr<Button> create(const std::string& normal, const std::string& pressed = "",
                                          const std::string& disabled = "",
                                          PictureSource source = PictureSource::Automatic);

    Button();

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      PictureSource source = PictureSource::Automatic);
    void loadTextureNormal(const std::string& picture, PictureSource source = PictureSource::Automatic);
    void loadTexturePressed(const std::string& picture, PictureSource source = PictureSource::Automatic);
    void loadTextureDisabled(const std::string& picture, PictureSource source = PictureSource::Automatic);
    const Picture& getNormalPicture() const { return normal_; }
    const Picture& getPressedPicture() const { return pressed_; }
    const Picture& getDisabledPicture() const { return disabled_; }

    // Sets a size the pictures stretch to (the content size stops following the normal picture).
    void setContentSize(Size size) override;

    void setTitleText(const std::string& text);
    std::string getTitleText() const { return title_ ? title_->getString() : std::string(); }
    void setTitleFontName(const std::string& fontFile);
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const { return titleColor_; }
    std::string text() const override { return getTitleText(); }

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;

private:
    Label& title();
    void fitToNormalPicture();

    Picture normal_;
    Picture pressed_;
    Picture disabled_;
    bool sizeSet_ = false;
    std::shared_ptr<Label> title_;
    std::string titleFont_;
    float titleFontSize_ = 24.0f;
    Color3B titleColor_ = Color3B::kWhite;
};

} // namespace engine::ui
