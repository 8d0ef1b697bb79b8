/*
 * Turns layout files, JSON text holding a tree of typed nodes and an optional timeline, into live
 * node trees. Text is parsed into an immutable document, which is cached by path, and a builder
 * then walks that document to create and configure the nodes, coming back through the same loading
 * path for a layout nested in another. Faults are gathered as text and logged at the end of a
 * load, while the tree is still built with defaults in place of the bad values. A registry keyed
 * by node address remembers timelines and relative placements for later lookup and relayout. The
 * cache and registry are process-wide and have no locking, so calls must not overlap across
 * threads.
 */
#include "engine/layout/LayoutLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/layout/RelativePlacement.h"
#include "engine/layout/TimelineData.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace engine {
namespace {

// Deeper trees than this are no layout anyone made; they stop there.
constexpr int kMaxNodeDepth = 64;
// Layouts inside layouts inside layouts...
constexpr int kMaxNestedLayouts = 8;
// A broken file logs this many faults, then a count of the rest.
constexpr size_t kMaxLoggedProblems = 20;
// Coordinates and sizes beyond this are faults, not layouts.
constexpr double kMaxMagnitude = 1e6;

// What a parsed file keeps: only its tree of nodes as JSON, the timeline already read into its own
// compact form.
struct Document {
    // Moved out of the parsed file, so the rest of the JSON is freed once parsing ends.
    Json::Value rootNode;
    // Null when the file has no "timeline" key. The data is const and shared, so several trees
    // built from one cached document can attach to it.
    std::shared_ptr<const TimelineData> timeline;
    // Faults that did not stop the parse. They stay with the cached document so that each load
    // logs them again, not just the load that did the parsing.
    std::vector<std::string> problems;
};

// Side data for a node, kept outside the node itself. Both pointers are weak, so an entry keeps
// neither its node nor its timeline alive, and an expired `node` marks the entry as stale.
struct Registration {
    std::weak_ptr<Node> node;
    std::weak_ptr<Timeline> timeline;
    std::optional<RelativePlacement> placement;
};

// Keyed by the path string exactly as given, so two spellings of one path are parsed and stored
// separately. Being a function-local static, the map is created on first use.
std::map<std::string, std::shared_ptr<const Document>>& documentCache() {
    static std::map<std::string, std::shared_ptr<const Document>> cache;
    return cache;
}

// Counts parse attempts, failed ones and those from strings included. Cache hits leave it
// unchanged, which makes it a way to see whether the cache is working.
size_t& parsedDocuments() {
    static size_t count = 0;
    return count;
}

// Loaded roots (with their timelines) and nodes with a relative placement, by node.
std::unordered_map<const Node*, Registration>& registry() {
    static std::unordered_map<const Node*, Registration> entries;
    return entries;
}

// Finds or creates the entry for a live node. The returned reference stays valid while other
// entries are added, but must not be kept past the node's life, since a later sweep may erase the
// entry.
Registration& registrationFor(const std::shared_ptr<Node>& node) {
    auto& entries = registry();
    // Entries of nodes gone are dropped now and then, and whenever their address is reused.
    if (entries.size() > 256 && entries.size() % 256 == 0) {
        // The first sweep comes at 512 entries, because 256 is not above 256, and the next
        // possible one at 768. If nothing has expired at 512, the sweep repeats on further calls
        // until the size changes.
        std::erase_if(entries, [](const auto& entry) { return entry.second.node.expired(); });
    }
    Registration& entry = entries[node.get()];
    // A new entry has an empty weak pointer, and an entry left by a destroyed node has an expired
    // one. Both lock to null and so differ from `node`, and the reset keeps an old timeline or
    // placement from passing to a new node at the same address.
    if (entry.node.lock() != node) {
        entry = Registration{node, {}, std::nullopt};
    }
    return entry;
}

// Looks up without creating. The address alone is not proof of identity, so the weak pointer must
// still lock to this same node; a stale entry counts as not found. A null node gives null.
const Registration* findRegistration(const Node* node) {
    const auto& entries = registry();
    const auto found = entries.find(node);
    if (found == entries.end() || found->second.node.lock().get() != node) {
        return nullptr;
    }
    return &found->second;
}

// Layouts nest a few levels; a far deeper text is damaged or hostile.
constexpr int kStackLimit = 256;

// Separates two kinds of fault. Those that leave nothing to build go to `problems` and return
// null; the milder ones go into the document, which is still returned, so a wrong "format" or
// "version" is reported but the layout is loaded all the same.
std::shared_ptr<const Document> parseDocument(std::string_view text, std::vector<std::string>& problems) {
    auto document = std::make_shared<Document>();
    Json::Value file;
    std::string errors;
    ++parsedDocuments();
    // A node level costs two JSON levels, the object and its "children" array, so a node at depth
    // 64 sits about 130 levels down, well within the 256 allowed here.
    if (!parseJsonText(text, file, &errors, kStackLimit)) {
        // The parser's message can span several lines; flattening it keeps one fault on one log
        // line.
        std::replace(errors.begin(), errors.end(), '\n', ' ');
        problems.push_back("not readable JSON: " + errors);
        return nullptr;
    }
    // The object test must come first: indexing a JSON array or scalar by a string key is an error
    // in the library, not a null result.
    if (!file.isObject() || !file["root"].isObject()) {
        problems.push_back("no \"root\" node");
        return nullptr;
    }
    const Json::Value& format = file["format"];
    if (!format.isString() || format.asString() != "sixfold-layout") {
        document->problems.push_back("\"format\" is not \"sixfold-layout\"");
    }
    const Json::Value& version = file["version"];
    if (!version.isInt() || version.asInt() != 1) {
        document->problems.push_back("\"version\" is not 1");
    }
    if (file.isMember("timeline")) {
        document->timeline =
            std::make_shared<const TimelineData>(readTimelineData(file["timeline"], document->problems));
    }
    // Swapping avoids a deep copy of the whole tree. `file` has no usable root afterwards, so this
    // has to follow the checks above.
    document->rootNode.swap(file["root"]);
    return document;
}

// With 23 faults it writes 20 lines and then "3 more faults"; with exactly 20 there is no closing
// line.
void logProblems(const std::string& source, const std::vector<std::string>& problems) {
    for (size_t index = 0; index < problems.size() && index < kMaxLoggedProblems; ++index) {
        warningLog("layout %s: %s", source.c_str(), problems[index].c_str());
    }
    if (problems.size() > kMaxLoggedProblems) {
        warningLog("layout %s: %zu more faults", source.c_str(), problems.size() - kMaxLoggedProblems);
    }
}

// Reads the keys of one node object; every fault is noted with the node's name path.
class NodeReader {
public:
    // Holds references to the JSON object and the fault list, so both must outlive the reader.
    // `object` must be a JSON object before a key is asked for, because lookups by key fail on
    // other kinds of value.
    NodeReader(const Json::Value& object, std::string where, std::vector<std::string>& problems)
        : object_(object), where_(std::move(where)), problems_(problems) {}

    bool has(const char* key) const { return object_.isMember(key); }

    void fault(const std::string& what) const { problems_.push_back(where_ + ": " + what); }

    // Sets the pattern for the typed getters: an absent key gives nullopt silently, a value of the
    // wrong kind gives nullopt with a fault. Callers can therefore treat both as "leave the
    // default" without reporting anything themselves.
    std::optional<std::string> string(const char* key) const {
        if (!has(key)) {
            return std::nullopt;
        }
        if (!object_[key].isString()) {
            fault(std::string("\"") + key + "\" is not a string");
            return std::nullopt;
        }
        return object_[key].asString();
    }

    std::optional<bool> boolean(const char* key) const {
        if (!has(key)) {
            return std::nullopt;
        }
        if (!object_[key].isBool()) {
            fault(std::string("\"") + key + "\" is not true or false");
            return std::nullopt;
        }
        return object_[key].asBool();
    }

    std::optional<int> integer(const char* key) const {
        if (!has(key)) {
            return std::nullopt;
        }
        if (!object_[key].isInt()) {
            fault(std::string("\"") + key + "\" is not an integer");
            return std::nullopt;
        }
        return object_[key].asInt();
    }

    // A number beyond the magnitude limit is refused like a non-number: 1000000 is accepted,
    // 1000001 gives a fault and nullopt.
    std::optional<float> number(const char* key) const {
        if (!has(key)) {
            return std::nullopt;
        }
        const std::optional<float> value = numberOf(object_[key]);
        if (!value) {
            fault(std::string("\"") + key + "\" is not a number");
        }
        return value;
    }

    std::optional<Vec2> pair(const char* key) const {
        if (!has(key)) {
            return std::nullopt;
        }
        const Json::Value& value = object_[key];
        if (value.isArray() && value.size() == 2) {
            const auto x = numberOf(value[0]);
            const auto y = numberOf(value[1]);
            if (x && y) {
                return Vec2{*x, *y};
            }
        }
        fault(std::string("\"") + key + "\" is not a pair of numbers");
        return std::nullopt;
    }

    // Zero is a valid width or height; one negative component rejects the whole pair. Nothing more
    // is reported when `pair` has already failed, as it noted the fault itself.
    std::optional<Size> size(const char* key) const {
        const std::optional<Vec2> value = pair(key);
        if (value && (value->x < 0.0f || value->y < 0.0f)) {
            fault(std::string("\"") + key + "\" is negative");
            return std::nullopt;
        }
        return value ? std::optional<Size>(Size{value->x, value->y}) : std::nullopt;
    }

    // All or nothing: one bad channel discards the colour. Fractions are rounded, so 127.5 becomes
    // 128.
    std::optional<Color3B> color(const char* key) const {
        if (!has(key)) {
            return std::nullopt;
        }
        const Json::Value& value = object_[key];
        if (value.isArray() && value.size() == 3) {
            std::optional<Color3B> color = Color3B{};
            // These point into the optional's own storage. Resetting it makes the loop condition
            // false, so the pointers are not written through once the colour is gone.
            uint8_t* channels[] = {&color->r, &color->g, &color->b};
            for (Json::ArrayIndex index = 0; index < 3 && color; ++index) {
                const auto channel = numberOf(value[index]);
                if (!channel || *channel < 0.0f || *channel > 255.0f) {
                    color.reset();
                } else {
                    *channels[index] = static_cast<uint8_t>(std::lround(*channel));
                }
            }
            if (color) {
                return color;
            }
        }
        fault(std::string("\"") + key + "\" is not [r, g, b] of 0 to 255");
        return std::nullopt;
    }

    // The range is checked before narrowing; otherwise 256 would wrap to 0 and -1 to 255.
    std::optional<uint8_t> byte(const char* key) const {
        const std::optional<int> value = integer(key);
        if (value && (*value < 0 || *value > 255)) {
            fault(std::string("\"") + key + "\" is not 0 to 255");
            return std::nullopt;
        }
        return value ? std::optional<uint8_t>(static_cast<uint8_t>(*value)) : std::nullopt;
    }

    // One of `names` (its index), or nullopt with a fault.
    std::optional<size_t> choice(const char* key, std::initializer_list<const char*> names) const {
        const std::optional<std::string> value = string(key);
        if (!value) {
            return std::nullopt;
        }
        // The index is the result, and several callers cast it straight to an enum. The order of
        // names passed in must therefore match the numbering of that enum, and a new name has to
        // go in at the matching position.
        size_t index = 0;
        for (const char* name : names) {
            if (*value == name) {
                return index;
            }
            ++index;
        }
        fault(std::string("\"") + key + "\" has an unknown value \"" + *value + "\"");
        return std::nullopt;
    }

    const Json::Value& value(const char* key) const { return object_[key]; }
    const std::string& where() const { return where_; }

private:
    // Range and finiteness are tested on the double, before the conversion to float could lose
    // precision or overflow.
    static std::optional<float> numberOf(const Json::Value& value) {
        if (!value.isNumeric()) {
            return std::nullopt;
        }
        const double number = value.asDouble();
        if (!std::isfinite(number) || std::abs(number) > kMaxMagnitude) {
            return std::nullopt;
        }
        return static_cast<float>(number);
    }

    const Json::Value& object_;
    std::string where_;
    std::vector<std::string>& problems_;
};

// Builds one document's tree. A nested layout gets its own builder and fault list but shares the
// include stack, which is how cycles and excessive nesting are noticed across files.
class TreeBuilder {
public:
    TreeBuilder(std::string source, std::vector<std::string>& problems,
                std::vector<std::string>& includeStack)
        : source_(std::move(source)), problems_(problems), includeStack_(includeStack) {}

    // The timeline is attached only after the whole tree exists, because it is given the finished
    // root. Depth starts from 0 for each document, so the node depth limit applies per file and
    // not across nested layouts.
    LoadedLayout build(const Document& document) {
        LoadedLayout layout;
        layout.root = buildNode(document.rootNode, "", 0);
        if (layout.root && document.timeline) {
            layout.timeline = Timeline::attach(document.timeline, layout.root.get());
            registrationFor(layout.root).timeline = layout.timeline;
        } else if (layout.root) {
            registrationFor(layout.root);
        }
        return layout;
    }

private:
    // The order of the steps matters: the type-specific part creates the node and loads its
    // pictures, the common part then decides on the size, the scroll settings need that size, and
    // children come last. A null result makes the parent skip this child and carry on with its
    // siblings.
    std::shared_ptr<Node> buildNode(const Json::Value& object, const std::string& parentPath, int depth) {
        if (!object.isObject()) {
            problems_.push_back((parentPath.empty() ? std::string("the root") : parentPath) +
                                ": a child is not an object");
            return nullptr;
        }
        // Read directly because the reader needs the path before it exists. A name of the wrong
        // kind is not reported here but in applyCommon, which reads it again through the reader.
        const std::string name = object["name"].isString() ? object["name"].asString() : std::string();
        // A child "play" of the root "menu" is reported as node "menu/play". Under an unnamed root
        // the path is just "play".
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const NodeReader reader(object, "node \"" + path + "\"", problems_);
        // The root has depth 0, so nodes at depth 64 are still built and those at 65 are left out
        // with all their children.
        if (depth > kMaxNodeDepth) {
            reader.fault("nested too deeply; left out");
            return nullptr;
        }
        const std::optional<std::string> type = reader.string("type");
        if (!type) {
            reader.fault("has no \"type\"; built as a plain node");
        }
        std::shared_ptr<Node> node = createTyped(type.value_or("Node"), reader);
        applyCommon(*node, reader, type.value_or("Node"));
        applyAfterSize(*node, reader);
        addChildren(*node, reader, path, depth);
        if (reader.has("relative")) {
            // For a "Layout" node this is the nested file's own root, which already has an entry.
            // Only the placement is replaced, so the timeline registered for it remains and the
            // outer file's "relative" wins over the inner one.
            registrationFor(node).placement = readRelativePlacement(reader.value("relative"), problems_);
        }
        return node;
    }

    std::shared_ptr<Node> createTyped(const std::string& type, const NodeReader& reader) {
        if (type == "Node") {
            return Node::create();
        }
        if (type == "Sprite") {
            return createSprite(reader);
        }
        if (type == "Image") {
            auto image = ui::ImageView::create();
            if (const auto picture = reader.string("image")) {
                image->loadTexture(*picture);
                checkPicture(reader, image->getPicture());
            }
            if (reader.has("scale9")) {
                const Json::Value& insets = reader.value("scale9");
                if (insets.isArray() && insets.size() == 4 && insets[0].isNumeric() &&
                    insets[1].isNumeric() && insets[2].isNumeric() && insets[3].isNumeric()) {
                    const auto inset = [&insets](Json::ArrayIndex index) {
                        // Insets out of range are pulled in without a fault: -5 becomes 0 and
                        // 20000 becomes 10000.
                        return std::clamp(insets[index].asFloat(), 0.0f, 1e4f);
                    };
                    image->setScale9Enabled(true);
                    image->setCapInsets(ui::CapInsets{inset(0), inset(1), inset(2), inset(3)});
                } else {
                    reader.fault("\"scale9\" is not [left, top, right, bottom]");
                }
            }
            return image;
        }
        if (type == "Text") {
            return createText(reader);
        }
        if (type == "Panel") {
            auto panel = ui::Panel::create();
            applyPanel(*panel, reader);
            return panel;
        }
        if (type == "Button") {
            return createButton(reader);
        }
        if (type == "ProgressBar") {
            auto bar = ui::ProgressBar::create();
            if (const auto picture = reader.string("image")) {
                bar->loadTexture(*picture);
                checkPicture(reader, bar->getPicture());
            }
            if (const auto percent = reader.number("percent")) {
                bar->setPercent(*percent);
            }
            if (const auto direction = reader.choice("direction", {"leftToRight", "rightToLeft"})) {
                bar->setDirection(*direction == 0 ? ui::ProgressBar::Direction::LeftToRight
                                                  : ui::ProgressBar::Direction::RightToLeft);
            }
            return bar;
        }
        if (type == "ListView" || type == "ScrollView" || type == "TableView") {
            return createScrolling(type, reader);
        }
        if (type == "Layout") {
            // When the nested file cannot be used, a plain node takes its place, so the outer
            // node's name, position and children are still applied.
            if (auto nested = createNested(reader)) {
                return nested;
            }
            return Node::create();
        }
        reader.fault("has the unknown type \"" + type + "\"; built as a plain node");
        return Node::create();
    }

    // Pictures are only looked for with a graphics context; without one no picture is missing.
    static void checkPicture(const NodeReader& reader, const ui::Picture& picture) {
        // An empty name means that no picture was asked for, as with a button that leaves out
        // "pressed", and is not a fault.
        if (GraphicsContext::hasCurrent() && !picture.name.empty() && !picture.frame) {
            reader.fault("no picture \"" + picture.name + "\"");
        }
    }

    std::shared_ptr<Node> createSprite(const NodeReader& reader) {
        auto sprite = Sprite::create();
        const auto picture = reader.string("image");
        if (picture && GraphicsContext::hasCurrent()) {
            GraphicsContext& graphics = GraphicsContext::current();
            // A sprite frame registered under this name takes precedence; otherwise the name is
            // loaded as a texture.
            const bool found = graphics.spriteFrames().hasSpriteFrame(*picture)
                                   ? sprite->setSpriteFrame(*picture)
                                   : sprite->setTexture(*picture);
            if (!found) {
                reader.fault("no picture \"" + *picture + "\"");
            }
        }
        if (const auto flip = flipOf(reader)) {
            sprite->setFlippedX(flip->first);
            sprite->setFlippedY(flip->second);
        }
        return sprite;
    }

    std::optional<std::pair<bool, bool>> flipOf(const NodeReader& reader) {
        if (!reader.has("flip")) {
            return std::nullopt;
        }
        const Json::Value& flip = reader.value("flip");
        if (flip.isArray() && flip.size() == 2 && flip[0].isBool() && flip[1].isBool()) {
            return std::pair{flip[0].asBool(), flip[1].asBool()};
        }
        reader.fault("\"flip\" is not [bool, bool]");
        return std::nullopt;
    }

    std::shared_ptr<Node> createText(const NodeReader& reader) {
        auto text = ui::Text::create();
        if (const auto font = reader.string("font")) {
            text->setFontName(*font);
        }
        if (const auto size = reader.number("fontSize")) {
            if (*size > 0.0f && *size <= 512.0f) {
                text->setFontSize(*size);
            } else {
                reader.fault("\"fontSize\" is not 1 to 512");
            }
        }
        if (const auto color = reader.color("textColor")) {
            text->setTextColor(Color4B{*color, 255});
        }
        if (const auto align = reader.choice("hAlign", {"left", "center", "right"})) {
            // The cast relies on the enumerators being numbered left, center, right from 0. The
            // vertical alignment below depends on its own order in the same way.
            text->setTextHorizontalAlignment(static_cast<TextHAlignment>(*align));
        }
        if (const auto align = reader.choice("vAlign", {"top", "center", "bottom"})) {
            text->setTextVerticalAlignment(static_cast<TextVAlignment>(*align));
        }
        if (const auto wrap = reader.number("wrapWidth")) {
            if (*wrap >= 0.0f) {
                text->setTextAreaSize(Size{*wrap, 0.0f});
            } else {
                reader.fault("\"wrapWidth\" is negative");
            }
        }
        if (reader.has("outline")) {
            const Json::Value& outline = reader.value("outline");
            const NodeReader outlineReader(outline, reader.where() + " outline", problems_);
            // The nested reader may only be asked for keys when "outline" is an object, so both
            // reads depend on this flag. A bad colour yields two faults, one from the nested
            // reader and one for the outline as a whole.
            const bool object = outline.isObject();
            const auto color = object ? outlineReader.color("color") : std::nullopt;
            const auto size = object ? outlineReader.integer("size") : std::nullopt;
            if (color && size && *size >= 0 && *size <= 16) {
                text->enableOutline(Color4B{*color, 255}, *size);
            } else {
                reader.fault("\"outline\" is not {\"color\": [r, g, b], \"size\": 0 to 16}");
            }
        }
        if (const auto string = reader.string("text")) {
            text->setString(*string);
        }
        return text;
    }

    void applyPanel(ui::Panel& panel, const NodeReader& reader) {
        if (const auto color = reader.color("backgroundColor")) {
            panel.setBackgroundColor(*color);
        }
        if (const auto opacity = reader.byte("backgroundOpacity")) {
            panel.setBackgroundOpacity(*opacity);
        }
        if (const auto picture = reader.string("backgroundImage")) {
            panel.setBackgroundImage(*picture);
            checkPicture(reader, panel.getBackgroundImage());
        }
        if (const auto clip = reader.boolean("clip")) {
            panel.setClippingEnabled(*clip);
        }
    }

    std::shared_ptr<Node> createButton(const NodeReader& reader) {
        auto button = ui::Button::create();
        button->loadTextures(reader.string("normal").value_or(""), reader.string("pressed").value_or(""),
                             reader.string("disabled").value_or(""));
        checkPicture(reader, button->getNormalPicture());
        checkPicture(reader, button->getPressedPicture());
        checkPicture(reader, button->getDisabledPicture());
        if (const auto font = reader.string("font")) {
            button->setTitleFontName(*font);
        }
        if (const auto size = reader.number("fontSize")) {
            if (*size > 0.0f && *size <= 512.0f) {
                button->setTitleFontSize(*size);
            } else {
                reader.fault("\"fontSize\" is not 1 to 512");
            }
        }
        if (const auto color = reader.color("titleColor")) {
            button->setTitleColor(*color);
        }
        if (const auto title = reader.string("title")) {
            button->setTitleText(*title);
        }
        return button;
    }

    std::shared_ptr<Node> createScrolling(const std::string& type, const NodeReader& reader) {
        std::shared_ptr<ui::ScrollView> view;
        if (type == "ListView") {
            view = ui::ListView::create();
        } else if (type == "TableView") {
            // Starts with a null first argument and a zero size; applyCommon sets the size later
            // if the file gives one.
            view = ui::TableView::create(nullptr, Size{});
        } else {
            view = ui::ScrollView::create();
        }
        // Scrolling views accept the background and clipping keys of a panel too.
        applyPanel(*view, reader);
        // Lists and tables scroll along one axis, so "both" is an unknown value for them. The
        // shared order of the first two names lets a single cast serve both cases.
        const bool list = type != "ScrollView";
        const auto direction = list ? reader.choice("direction", {"vertical", "horizontal"})
                                    : reader.choice("direction", {"vertical", "horizontal", "both"});
        if (direction) {
            view->setDirection(static_cast<ui::ScrollView::Direction>(*direction));
        }
        if (auto* listView = dynamic_cast<ui::ListView*>(view.get())) {
            if (const auto spacing = reader.number("spacing")) {
                listView->setItemsMargin(*spacing);
            }
        }
        if (auto* table = dynamic_cast<ui::TableView*>(view.get())) {
            if (const auto order = reader.choice("fillOrder", {"topDown", "bottomUp"})) {
                table->setVerticalFillOrder(static_cast<ui::TableView::VerticalFillOrder>(*order));
            }
        }
        return view;
    }

    std::shared_ptr<Node> createNested(const NodeReader& reader) {
        const auto file = reader.string("file");
        if (!file) {
            reader.fault("a \"Layout\" without \"file\"");
            return nullptr;
        }
        // Only files still being built are on the stack, so one layout may be used twice side by
        // side. If A includes B and B includes A, the stack is [A, B] and the second A is refused.
        if (std::find(includeStack_.begin(), includeStack_.end(), *file) != includeStack_.end()) {
            reader.fault("\"" + *file + "\" includes itself");
            return nullptr;
        }
        // The stack includes the outermost layout, so with a limit of 8 there can be seven levels
        // of nesting below it. This also stops a cycle that goes unnoticed because its paths are
        // spelled differently.
        if (includeStack_.size() >= kMaxNestedLayouts) {
            reader.fault("layouts nested too deeply at \"" + *file + "\"");
            return nullptr;
        }
        LoadedLayout nested = loadNested(*file);
        if (!nested) {
            reader.fault("the layout \"" + *file + "\" cannot be loaded");
            return nullptr;
        }
        // Only the root is passed on. The nested timeline was registered for that root during its
        // own build, and timelineOf can find it from there while it is alive.
        return nested.root;
    }

    // Defined after loadWithStack, because the two call each other: loading builds a tree, and
    // building a tree may load another file.
    LoadedLayout loadNested(const std::string& file);

    // Applies the keys shared by the node types. `type` is the file's type string, not the class
    // of the node, so a "Layout" counts as nested even when a plain node had to stand in for it.
    void applyCommon(Node& node, const NodeReader& reader, const std::string& type) {
        const bool nested = type == "Layout";
        const bool centred = type == "Sprite" || type == "Image" || type == "Text";
        // A nested layout keeps its own root's values where the outer node says nothing.
        if (const auto name = reader.string("name")) {
            node.setName(*name);
        }
        if (const auto tag = reader.integer("tag")) {
            node.setTag(*tag);
        }
        if (const auto anchor = reader.pair("anchor")) {
            node.setAnchorPoint(*anchor);
        } else if (!nested) {
            // Sprites, images and texts default to their centre, other types to the corner at (0,
            // 0). The default is written explicitly, so it does not depend on what the node's
            // class starts with.
            node.setAnchorPoint(centred ? Vec2{0.5f, 0.5f} : Vec2{});
        }
        if (const auto size = reader.size("size")) {
            // A sprite's size is its picture's; the file's size only stands in when it has none.
            auto* sprite = dynamic_cast<Sprite*>(&node);
            // A text ignores "size" as well; the width at which it wraps comes from "wrapWidth"
            // instead.
            const bool text = dynamic_cast<ui::Text*>(&node) != nullptr;
            if (!text && (sprite == nullptr || sprite->getSpriteFrame() == nullptr)) {
                node.setContentSize(*size);
            }
        }
        if (const auto position = reader.pair("position")) {
            node.setPosition(*position);
        }
        if (const auto scale = reader.pair("scale")) {
            node.setScaleX(scale->x);
            node.setScaleY(scale->y);
        }
        if (const auto rotation = reader.number("rotation")) {
            node.setRotation(*rotation);
        }
        if (const auto opacity = reader.byte("opacity")) {
            node.setOpacity(*opacity);
        }
        if (const auto color = reader.color("color")) {
            node.setColor(*color);
        }
        if (const auto cascade = reader.boolean("cascadeOpacity")) {
            node.setCascadeOpacityEnabled(*cascade);
        } else if (!nested) {
            // Opacity cascades to children unless the file says otherwise, whereas colour
            // cascading below has no such default and stays as the class set it.
            node.setCascadeOpacityEnabled(true);
        }
        if (const auto cascade = reader.boolean("cascadeColor")) {
            node.setCascadeColorEnabled(*cascade);
        }
        if (const auto visible = reader.boolean("visible")) {
            node.setVisible(*visible);
        }
        if (const auto z = reader.integer("z")) {
            node.setLocalZOrder(*z);
        }
        if (const auto touch = reader.boolean("touchEnabled")) {
            if (auto* widget = dynamic_cast<ui::Widget*>(&node)) {
                widget->setTouchEnabled(*touch);
            } else {
                reader.fault("\"touchEnabled\" on a node that is no widget");
            }
        }
        // Sprites have had their flip applied on creation. Testing the class here and not the type
        // string also lets an outer "Layout" node flip a nested root that is an image.
        if (auto* image = dynamic_cast<ui::ImageView*>(&node)) {
            if (const auto flip = flipOf(reader)) {
                image->setFlippedX(flip->first);
                image->setFlippedY(flip->second);
            }
        }
    }

    // What depends on the node's size.
    void applyAfterSize(Node& node, const NodeReader& reader) {
        auto* view = dynamic_cast<ui::ScrollView*>(&node);
        if (view == nullptr) {
            return;
        }
        if (const auto inner = reader.size("innerSize")) {
            view->setInnerContainerSize(*inner);
        }
        view->jumpToTop();
    }

    void addChildren(Node& node, const NodeReader& reader, const std::string& path, int depth) {
        if (!reader.has("children")) {
            return;
        }
        const Json::Value& children = reader.value("children");
        if (!children.isArray()) {
            reader.fault("\"children\" is not an array");
            return;
        }
        auto* list = dynamic_cast<ui::ListView*>(&node);
        auto* view = dynamic_cast<ui::ScrollView*>(&node);
        for (const Json::Value& childObject : children) {
            std::shared_ptr<Node> child = buildNode(childObject, path, depth + 1);
            if (!child) {
                continue;
            }
            // applyCommon has already set this from "z". It is read before the child is moved
            // away, since the pointer is empty after that.
            const int z = child->getLocalZOrder();
            // A ListView is also a ScrollView, so it has to be tested first. Its items follow the
            // order of the array and their z is not passed on, while other scrolling views put
            // children into their inner container.
            if (list != nullptr) {
                list->pushBackCustomItem(std::move(child));
            } else if (view != nullptr) {
                view->addToContainer(std::move(child), z);
            } else {
                node.addChild(std::move(child), z);
            }
        }
        if (view != nullptr) {
            // The jump in applyAfterSize ran before there were children, so the view is sent to
            // the top again now that its content is in place.
            view->jumpToTop();
        }
    }

    std::string source_;
    std::vector<std::string>& problems_;
    std::vector<std::string>& includeStack_;
};

// `missing` tells an absent file from one that was read but could not be parsed; both return null.
// Neither outcome is cached, so a later call tries the file again. On a cache hit `problems` is
// untouched, and the caller takes the stored faults from the document.
std::shared_ptr<const Document> cachedDocument(const std::string& path, std::vector<std::string>& problems,
                                               bool& missing) {
    auto& cache = documentCache();
    if (const auto found = cache.find(path); found != cache.end()) {
        return found->second;
    }
    const std::optional<std::string> text = files().getContents(path);
    if (!text) {
        missing = true;
        return nullptr;
    }
    std::shared_ptr<const Document> document = parseDocument(*text, problems);
    if (document) {
        cache[path] = document;
    }
    return document;
}

// Common path for outer and nested layouts. A nested load logs its faults under its own path, each
// file with its own limit, and does so before the outer file's log is written.
LoadedLayout loadWithStack(const std::string& path, std::vector<std::string>& includeStack) {
    std::vector<std::string> problems;
    bool missing = false;
    // This shared pointer keeps the JSON alive through the build, whatever happens to the cache in
    // the meantime.
    std::shared_ptr<const Document> document = cachedDocument(path, problems, missing);
    if (missing) {
        warningLog("layout %s: no such file", path.c_str());
        return {};
    }
    LoadedLayout layout;
    if (document) {
        problems.insert(problems.end(), document->problems.begin(), document->problems.end());
        // The push and pop must stay paired around the build. A path left behind would make a
        // later sibling that uses the same file look like a cycle.
        includeStack.push_back(path);
        layout = TreeBuilder(path, problems, includeStack).build(*document);
        includeStack.pop_back();
    }
    logProblems(path, problems);
    return layout;
}

LoadedLayout TreeBuilder::loadNested(const std::string& file) {
    return loadWithStack(file, includeStack_);
}

} // namespace

LoadedLayout LayoutLoader::load(const std::string& path) {
    std::vector<std::string> includeStack;
    return loadWithStack(path, includeStack);
}

// The text itself is parsed anew on each call and not cached, though layouts it nests by file do
// go through the cache.
LoadedLayout LayoutLoader::loadFromString(std::string_view text, const std::string& sourceName) {
    std::vector<std::string> problems;
    std::shared_ptr<const Document> document = parseDocument(text, problems);
    LoadedLayout layout;
    if (document) {
        problems.insert(problems.end(), document->problems.begin(), document->problems.end());
        // The source name takes the place of a path, so a nested "file" equal to it is refused as
        // including itself.
        std::vector<std::string> includeStack{sourceName};
        layout = TreeBuilder(sourceName, problems, includeStack).build(*document);
    }
    logProblems(sourceName, problems);
    return layout;
}

// Returns null for a node that was not registered, for a root without a timeline, and for a
// timeline that no longer exists, since the registry does not own it.
std::shared_ptr<Timeline> LayoutLoader::timelineOf(const Node* root) {
    const Registration* entry = findRegistration(root);
    return entry != nullptr ? entry->timeline.lock() : nullptr;
}

// Places a node before its children, so a child's placement is worked out against a parent that
// has already been placed. Nodes without an entry are passed through, and their descendants are
// still visited.
void LayoutLoader::relayout(Node* root) {
    if (root == nullptr) {
        return;
    }
    if (const Registration* entry = findRegistration(root); entry != nullptr && entry->placement) {
        entry->placement->applyTo(*root);
    }
    // A copy: placement never changes the tree, but children are visited while it is being walked.
    const std::vector<Node::Ptr> children = root->getChildren();
    for (const Node::Ptr& child : children) {
        relayout(child.get());
    }
    if (auto* list = dynamic_cast<ui::ListView*>(root)) {
        // Done after the children, so that the list arranges its items with their new placement
        // applied.
        list->refreshView();
    }
}

bool LayoutLoader::hasPlacement(const Node* node) {
    const Registration* entry = node != nullptr ? findRegistration(node) : nullptr;
    return entry != nullptr && entry->placement.has_value();
}

// Warms the cache without building nodes. Nested layouts are not followed, so they need their own
// call. Nothing is logged here: a missing or unreadable file is reported by a later load, which
// tries it again.
void LayoutLoader::prepare(const std::string& path) {
    std::vector<std::string> problems;
    bool missing = false;
    cachedDocument(path, problems, missing);
}

// Trees already built are unaffected, and timeline data still in use survives through its shared
// pointers. The registry and the parse count are left alone.
void LayoutLoader::clearCache() {
    documentCache().clear();
}

size_t LayoutLoader::parseCount() {
    return parsedDocuments();
}

} // namespace engine
