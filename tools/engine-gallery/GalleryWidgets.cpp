/*
 * Loads a band of widgets from a layout file, fits it to the scene's width and brings it to life.
 * The work is split in two: a free function reads, loads and stretches the layout, then a node
 * takes it over, feeds the table its rows and connects the button, the timeline and the progress
 * bar. That node keeps the layout and the counters its callbacks change. If reading or loading
 * fails, the scene is left without the band.
 */
#include "tools/engine-gallery/GalleryWidgets.h"

#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <string>

namespace gallery {
namespace {

using engine::ui::TableView;
using engine::ui::TableViewCell;

// The macro has to be a string literal, as the compiler joins it with the file name.
constexpr const char* kLayoutPath = SIXFOLD_GALLERY_DIR "/widgets.csb";

// Holds the loaded band and answers for its table view: fifty rows, only those in sight exist.
class WidgetShowcase : public engine::Node, public engine::ui::TableViewDataSource {
public:
    size_t numberOfCellsInTableView(TableView&) override { return 50; }
    engine::Size tableCellSizeForIndex(TableView& table, size_t) override {
        return engine::Size{table.getContentSize().width, 26.0f};
    }
    std::shared_ptr<TableViewCell> tableCellAtIndex(TableView& table, size_t index) override {
        // A cell that left the view is used again when there is one; otherwise a new one gets its
        // text child. The string is set in both cases, because a reused cell still carries its
        // former row's text.
        std::shared_ptr<TableViewCell> cell = table.dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            auto text = engine::ui::Text::create("", "Yuanti.ttf", 16.0f);
            text->setName("Text");
            text->setTextColor(engine::Color4B{60, 60, 70, 255});
            text->setPosition(table.getContentSize().width / 2.0f, 13.0f);
            cell->addChild(text);
        }
        cell->getChildByName<engine::ui::Text>("Text")->setString("table cell " + std::to_string(index + 1));
        return cell;
    }

    // The layout must contain a node named Band. Table, Scroll and Tap may be absent, but Progress
    // and Percent are needed at every tick, and Events as soon as there is a timeline.
    void start(engine::LoadedLayout layout) {
        layout_ = layout;
        addChild(layout.root);
        engine::Node* band = layout.root->getChildByName("Band");
        if (auto* table = band->getChildByName<TableView>("Table")) {
            // The source must be set before the reload, and the reload come before the jump, since
            // 30 percent means nothing until the rows have given the content its height.
            table->setDataSource(this);
            table->reloadData();
            table->jumpToPercentVertical(30.0f);
        }
        if (auto* scroll = band->getChildByName<engine::ui::ScrollView>("Scroll")) {
            scroll->setInnerContainerPosition(engine::Vec2{-40.0f, -70.0f});
        }
        if (auto* button = band->getChildByName<engine::ui::Button>("Tap")) {
            button->addClickEventListener([this](engine::ui::Widget* sender) {
                static_cast<engine::ui::Button*>(sender)->setTitleText("taps: " + std::to_string(++taps_));
            });
        }
        if (layout_.timeline) {
            auto* events = band->getChildByName<engine::ui::Text>("Events");
            // Set before play, so that no event of the first round is missed.
            layout_.timeline->setFrameEventListener([this, events](const std::string& name) {
                events->setString(name + " x" + std::to_string(++bounces_));
            });
            layout_.timeline->play("Idle", true);
        }
        // The bar fills in four seconds, then starts again.
        schedule(
            [this, band](float dt) {
                // 25 a second fills 100 in 4 s. The remainder carries over: 99.9 plus a tick of
                // 0.42 gives 0.32, so the value stays below 100 and the text shows 99% at most.
                progress_ = std::fmod(progress_ + dt * 25.0f, 100.0f);
                band->getChildByName<engine::ui::ProgressBar>("Progress")->setPercent(progress_);
                band->getChildByName<engine::ui::Text>("Percent")->setString(
                    "progress " + std::to_string(static_cast<int>(progress_)) + "%");
            },
            "gallery.progress");
    }

private:
    engine::LoadedLayout layout_;
    int taps_ = 0;
    int bounces_ = 0;
    float progress_ = 0.0f;
};

} // namespace

void addWidgetShowcase(engine::Scene& scene, float width) {
    const std::optional<std::string> text = engine::readWholeFile(kLayoutPath);
    if (!text) {
        engine::debugLog("gallery: cannot read %s", kLayoutPath);
        return;
    }
    engine::LoadedLayout layout = engine::LayoutLoader::loadFromString(*text, "widgets.csb");
    if (!layout) {
        return;
    }
    // Just the width changes. The relayout then fits the children to it, before start reads the
    // table's width for its cells.
    layout.root->setContentSize(engine::Size{width, layout.root->getContentSize().height});
    engine::LayoutLoader::relayout(layout.root.get());
    auto showcase = engine::createNode<WidgetShowcase>();
    scene.addChild(showcase, 40);
    showcase->start(std::move(layout));
}

} // namespace gallery
