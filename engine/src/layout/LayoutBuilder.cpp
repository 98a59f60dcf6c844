/*
 * Turns a parsed layout document into a tree of nodes, reporting problems to the loader and
 * carrying on with whatever can still be built. For each JSON object, buildNode makes the node
 * through construct, applies its properties, records its id, queues its callbacks and then
 * recurses into its children; a "layout" property makes construct re-enter buildNode with another
 * document's root. These calls share the stack of open layouts, the depth counter and the callback
 * queue. Callbacks are bound last, because their handlers are looked up through the parents of the
 * finished tree.
 */
#include "layout/LayoutBuilder.h"

#include "engine/io/FileUtils.h"
#include "engine/layout/CallbackHandler.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "layout/LayoutNodeInfo.h"
#include "layout/NodeImage.h"

#include <algorithm>

namespace engine {

namespace {

struct BuiltInType {
    const char* name;
    Node* (*create)();
};

// Names match exactly, case included, and this table is searched before the registered readers, so
// a reader called "ButtonReader" is not consulted for the type "Button". The casts give each
// lambda the same signature, which lets it convert to the plain function pointer.
const BuiltInType kBuiltInTypes[] = {
    {"Node", [] { return Node::create(); }},
    {"Layer", [] { return static_cast<Node*>(Layer::create()); }},
    {"LayerColor", [] { return static_cast<Node*>(LayerColor::create(Color4B(255, 255, 255, 255))); }},
    {"Sprite", [] { return static_cast<Node*>(Sprite::create()); }},
    {"Panel", [] { return static_cast<Node*>(ui::Layout::create()); }},
    {"ImageView", [] { return static_cast<Node*>(ui::ImageView::create()); }},
    {"Button", [] { return static_cast<Node*>(ui::Button::create()); }},
    {"Text", [] { return static_cast<Node*>(ui::Text::create()); }},
    {"TextField", [] { return static_cast<Node*>(ui::TextField::create()); }},
    {"Slider", [] { return static_cast<Node*>(ui::Slider::create()); }},
    {"ScrollView", [] { return static_cast<Node*>(ui::ScrollView::create()); }},
    {"ListView", [] { return static_cast<Node*>(ui::ListView::create()); }},
};

std::string str(const rapidjson::Value& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// Returns true only when `out` was set. A missing key, a value that is not a string and a word
// outside the list all leave `out` alone. The last case lists the choices: "hAlign": "middle"
// reports that "middle" is not one of "left", "center", "right".
template <class Enum, std::size_t N>
bool readChoice(JsonReader& reader, const char* key, const std::pair<const char*, Enum> (&choices)[N], Enum& out,
                const std::function<void(const std::string&)>& problem)
{
    std::string text;
    if (!reader.getString(key, text))
        return false;
    for (const auto& [name, value] : choices) {
        if (text == name) {
            out = value;
            return true;
        }
    }
    std::string allowed;
    for (const auto& choice : choices)
        allowed += std::string(allowed.empty() ? "" : ", ") + "\"" + choice.first + "\"";
    problem(std::string("property \"") + key + "\": \"" + text + "\" is not one of " + allowed);
    return false;
}

const std::pair<const char*, TextHAlignment> kHAlignments[] = {
    {"left", TextHAlignment::Left}, {"center", TextHAlignment::Center}, {"right", TextHAlignment::Right}};
const std::pair<const char*, TextVAlignment> kVAlignments[] = {
    {"top", TextVAlignment::Top}, {"center", TextVAlignment::Center}, {"bottom", TextVAlignment::Bottom}};
const std::pair<const char*, ui::ScrollView::Direction> kDirections[] = {
    {"vertical", ui::ScrollView::Direction::Vertical},
    {"horizontal", ui::ScrollView::Direction::Horizontal},
    {"both", ui::ScrollView::Direction::Both}};
const std::pair<const char*, ui::ListView::Gravity> kGravities[] = {{"left", ui::ListView::Gravity::Left},
                                                                    {"right", ui::ListView::Gravity::Right},
                                                                    {"center", ui::ListView::Gravity::CenterHorizontal}};

} // namespace

void LayoutBuilder::problem(const std::string& where, const std::string& message)
{
    m_loader.reportProblem(where + ": " + message);
}

// Needs a document whose JSON has a "root" member, since the lookup on a const value does not
// create one. The callbacks of nested layouts land in the same queue and are bound here too, once,
// against the outermost root.
RefPtr<Node> LayoutBuilder::build(const std::shared_ptr<const LayoutLoader::Document>& document)
{
    m_documents.push_back(document);
    const rapidjson::Value& root = document->json["root"];
    std::string rootPath = root.IsObject() && root.HasMember("name") && root["name"].IsString() ? str(root["name"])
                                                                                                  : std::string("(root)");
    // The outermost layout goes on the stack as well, so that a layout naming itself directly is
    // caught by the check in construct.
    m_nesting.push_back(document->key);
    RefPtr<Node> node = buildNode(*document, root, rootPath);
    m_nesting.pop_back();
    if (node)
        bindCallbacks(node.get());
    return node;
}

// Builds one node with everything below it, or returns null when the object is unusable; callers
// then leave it out or put a plain node in its place. `path` serves only the messages, while
// `document` also supplies the key under which ids are recorded.
RefPtr<Node> LayoutBuilder::buildNode(const LayoutLoader::Document& document, const rapidjson::Value& json,
                                      const std::string& path)
{
    const std::string where = document.describe() + ", node \"" + path + "\"";
    // The counter is a member, so it runs on through nested layouts: a node with "layout" takes
    // one level and the root of that layout the next. A node entered with the counter at
    // kMaxLayoutDepth - 1 is still built, but its children are refused.
    if (m_depth >= kMaxLayoutDepth) {
        problem(where, "nodes stand more than " + std::to_string(kMaxLayoutDepth) + " deep; left out");
        return nullptr;
    }
    // Undoes the increment on every way out, early returns included; a missed decrement would
    // shrink the depth left for the siblings that follow.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } depthGuard(m_depth);
    if (!json.IsObject()) {
        problem(where, std::string("a node should be an object, not ") + JsonReader::describe(json));
        return nullptr;
    }
    JsonReader reader(json, [this, &where](const std::string& m) { problem(where, m); });

    RefPtr<Node> node = construct(reader, path, where);
    if (!node)
        return nullptr;

    // For a nested layout this runs a second time on the same node: the layout's root has already
    // applied its own properties, and those of the including object now go on top and win. Which
    // properties count depends on the class of that root, so an object including a layout with a
    // Button root may set "title".
    applyProperties(node.get(), reader, where);

    // The fallback to the name works only after applyProperties has set it. The root of a nested
    // layout can carry two ids, one recorded under the nested document's key and one under the key
    // of the document that includes it.
    std::string id;
    if (!reader.getString("id", id))
        id = node->getName();
    if (!id.empty())
        LayoutNodeInfo::of(node.get())->addId(document.key, id);

    if (const rapidjson::Value* callbacks = reader.get("callback"))
        readCallbacks(node.get(), *callbacks, where);
    if (const rapidjson::Value* children = reader.get("children"))
        addChildren(document, node.get(), *children, path, where);

    // Must stay after the last read: construct, applyProperties and the lookups above each mark
    // the keys they use, and a key read later than this would be reported as unknown.
    reader.reportUnknownKeys();
    return node;
}

// Picks the node's source in order: "layout", then the built-in table, then a registered reader.
// Null comes back when a built-in type fails to create; an unknown type, a reader without a result
// or a layout that cannot be built gives a plain Node instead, so the position and children in the
// file still have something to apply to.
RefPtr<Node> LayoutBuilder::construct(JsonReader& reader, const std::string& path, const std::string& where)
{
    std::string nestedName;
    if (reader.getString("layout", nestedName)) {
        // "type" is marked as handled so that the conflict is reported once and not again as an
        // unknown property.
        if (reader.has("type")) {
            reader.skip("type");
            problem(where, "has both \"type\" and \"layout\"; the layout is used");
        }
        const std::string key = LayoutLoader::layoutKeyFor(nestedName);
        // The stack holds just the layouts being built at this moment. If a includes b and b
        // includes a, the stack is [a, b] when a turns up again, and a plain Node ends the loop.
        // Using b twice side by side is fine, because its key is popped after the first use.
        if (std::find(m_nesting.begin(), m_nesting.end(), key) != m_nesting.end()) {
            problem(where, "layout \"" + nestedName + "\" includes itself; left out");
            return RefPtr<Node>(Node::create());
        }
        std::shared_ptr<const LayoutLoader::Document> nested = m_loader.loadDocument(nestedName);
        RefPtr<Node> node;
        if (nested) {
            m_documents.push_back(nested);
            m_nesting.push_back(nested->key);
            // The outer path is passed on, so messages from inside the nested layout name the
            // place where it was included, next to the nested document's own description.
            node = buildNode(*nested, nested->json["root"], path);
            m_nesting.pop_back();
        }
        // Covers both a document that did not load and a root that buildNode refused, for instance
        // because of the depth limit.
        if (!node) {
            problem(where, "layout \"" + nestedName + "\" could not be built; a plain Node stands in");
            node = Node::create();
        }
        return node;
    }

    // The default stands when "type" is missing or is not a string, because getString leaves its
    // output alone in those cases.
    std::string type = "Node";
    reader.getString("type", type);
    for (const BuiltInType& builtIn : kBuiltInTypes) {
        if (type == builtIn.name) {
            Node* made = builtIn.create();
            if (!made) {
                problem(where, "could not make a " + type);
                return nullptr;
            }
            return RefPtr<Node>(made);
        }
    }
    // A type "Gauge" is looked up as "GaugeReader".
    const std::string readerName = type + "Reader";
    if (LayoutLoader::ReaderFactory factory = m_loader.findReader(readerName)) {
        Node* made = factory();
        if (made)
            return RefPtr<Node>(made);
        problem(where, "reader \"" + readerName + "\" made no node; a plain Node stands in");
    } else {
        problem(where, "unknown type \"" + type + "\" (no reader \"" + readerName +
                           "\" registered); a plain Node stands in");
    }
    return RefPtr<Node>(Node::create());
}

// Runs before an image reaches a node, so a setter is not called with a name that findImageProblem
// rejects; an empty error text means the image can be used.
bool LayoutBuilder::checkImage(const ImageRef& image, const std::string& property, const std::string& where)
{
    const std::string error = findImageProblem(image.name, image.type, image.atlas);
    if (error.empty())
        return true;
    problem(where, "property \"" + property + "\": " + error);
    return false;
}

// A node goes through each block whose class it matches, and the casts are tested one after the
// other, so derived widgets also get the properties of their bases. A setter is called only when
// its key was read, which keeps the class defaults, or the values set by a nested layout, for what
// the file leaves out.
void LayoutBuilder::applyProperties(Node* node, JsonReader& reader, const std::string& where)
{
    auto report = [this, &where](const std::string& m) { problem(where, m); };
    ImageRef image;
    // The reset matters because `image` is reused from one key to the next: without it, an atlas
    // named by "normal" could linger when "pressed" is a plain file name. The check runs only on
    // an image that was read.
    auto imageOrEmpty = [&](const char* key, ImageRef& out) {
        out = ImageRef();
        return reader.getImage(key, out) && checkImage(out, key, where);
    };

    // What the class draws comes first, so that an explicit "size" below wins over the size of
    // an image or a text.
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        bool flag = false;
        if (reader.getBool("touchEnabled", flag))
            widget->setTouchEnabled(flag);
        if (reader.getBool("enabled", flag))
            widget->setEnabled(flag);
        if (reader.getBool("swallowTouches", flag))
            widget->setSwallowTouches(flag);
    }

    if (auto* button = dynamic_cast<ui::Button*>(node)) {
        if (imageOrEmpty("normal", image))
            button->loadTextureNormal(image.name, image.type);
        if (imageOrEmpty("pressed", image))
            button->loadTexturePressed(image.name, image.type);
        if (imageOrEmpty("disabled", image))
            button->loadTextureDisabled(image.name, image.type);
        std::string text;
        float number = 0.0f;
        Color3B color;
        if (reader.getString("title", text))
            button->setTitleText(text);
        if (reader.getString("titleFont", text))
            button->setTitleFontName(text);
        if (reader.getFloat("titleFontSize", number))
            button->setTitleFontSize(number);
        if (reader.getColor3("titleColor", color))
            button->setTitleColor(color);
        if (reader.getFloat("zoomScale", number))
            button->setZoomScale(number);
    }

    // Returns true when the key holds an object, even one with missing or misshapen members, which
    // then keep the defaults of opaque black and size 1. So {"size": 3} gives a black outline of
    // 3, and {"size": -2} is reported and becomes 0.
    auto readOutline = [&](const char* key, Color4B& color, int& size) {
        const rapidjson::Value* value = reader.get(key);
        if (!value)
            return false;
        JsonReader outline(*value, [&](const std::string& m) { report(std::string("\"") + key + "\": " + m); });
        if (!value->IsObject()) {
            report(std::string("property \"") + key + "\" should be {\"color\": ..., \"size\": points}");
            return false;
        }
        color = Color4B(0, 0, 0, 255);
        size = 1;
        outline.getColor4("color", color);
        if (outline.getInt("size", size) && size < 0) {
            report(std::string("\"") + key + "\": size must not be negative");
            size = 0;
        }
        outline.reportUnknownKeys();
        return true;
    };

    if (auto* text = dynamic_cast<ui::Text*>(node)) {
        std::string string;
        float number = 0.0f;
        Color4B color;
        int size = 0;
        TextHAlignment hAlign{};
        TextVAlignment vAlign{};
        if (reader.getString("font", string))
            text->setFontName(string);
        if (reader.getFloat("fontSize", number))
            text->setFontSize(number);
        if (readChoice(reader, "hAlign", kHAlignments, hAlign, report))
            text->setTextHorizontalAlignment(hAlign);
        if (readChoice(reader, "vAlign", kVAlignments, vAlign, report))
            text->setTextVerticalAlignment(vAlign);
        if (reader.getColor4("textColor", color))
            text->setTextColor(color);
        if (readOutline("outline", color, size))
            text->enableOutline(color, size);
        if (reader.getString("text", string))
            text->setString(string);
    }

    if (auto* field = dynamic_cast<ui::TextField*>(node)) {
        std::string string;
        float number = 0.0f;
        Color4B color;
        int length = 0;
        bool flag = false;
        TextHAlignment hAlign{};
        TextVAlignment vAlign{};
        if (reader.getString("font", string))
            field->setFontName(string);
        if (reader.getFloat("fontSize", number))
            field->setFontSize(number);
        if (readChoice(reader, "hAlign", kHAlignments, hAlign, report))
            field->setTextHorizontalAlignment(hAlign);
        if (readChoice(reader, "vAlign", kVAlignments, vAlign, report))
            field->setTextVerticalAlignment(vAlign);
        if (reader.getColor4("textColor", color))
            field->setTextColor(color);
        if (reader.getColor4("placeholderColor", color))
            field->setPlaceholderColor(color);
        if (reader.getString("placeholder", string))
            field->setPlaceholder(string);
        if (reader.getBool("password", flag))
            field->setPasswordEnabled(flag);
        // A limit below 1 is reported and not applied, so the field keeps the limit it had.
        if (reader.getInt("maxLength", length)) {
            if (length < 1)
                report("property \"maxLength\" should be at least 1");
            else
                field->setMaxLength(length);
        }
        if (reader.getString("text", string))
            field->setString(string);
    }

    if (auto* slider = dynamic_cast<ui::Slider*>(node)) {
        if (imageOrEmpty("bar", image))
            slider->loadBarTexture(image.name, image.type);
        if (imageOrEmpty("progress", image))
            slider->loadProgressBarTexture(image.name, image.type);
        ImageRef pressed;
        ImageRef disabled;
        // The pressed and disabled images are read even without a "thumb", which marks their keys
        // as known, but they are loaded only together with it. One that is left out is passed as
        // an empty name.
        const bool hasThumb = imageOrEmpty("thumb", image);
        imageOrEmpty("thumbPressed", pressed);
        imageOrEmpty("thumbDisabled", disabled);
        if (hasThumb)
            slider->loadSlidBallTextures(image.name, pressed.name, disabled.name, image.type);
        int percent = 0;
        if (reader.getInt("percent", percent)) {
            if (percent < 0 || percent > 100)
                report("property \"percent\" should be from 0 to 100");
            slider->setPercent(percent);
        }
    }

    if (auto* layout = dynamic_cast<ui::Layout*>(node)) {
        Color3B color;
        std::uint8_t opacity = 255;
        bool flag = false;
        // Giving a colour also switches the background to solid; "backgroundOpacity" alone leaves
        // the background type as it is.
        if (reader.getColor3("backgroundColor", color)) {
            layout->setBackgroundColorType(ui::Layout::BackgroundColorType::Solid);
            layout->setBackgroundColor(color);
        }
        if (reader.getOpacity("backgroundOpacity", opacity))
            layout->setBackgroundColorOpacity(opacity);
        if (reader.getBool("clipping", flag))
            layout->setClippingEnabled(flag);
    }

    if (auto* scrollView = dynamic_cast<ui::ScrollView*>(node)) {
        // The window first: the inner container is at least as large.
        Size size;
        // "size" is read again with the common properties below, which sets the same value a
        // second time; a key may be read more than once.
        if (reader.getSize("size", size))
            scrollView->setContentSize(size);
        ui::ScrollView::Direction direction{};
        if (readChoice(reader, "direction", kDirections, direction, report))
            scrollView->setDirection(direction);
        if (reader.getSize("innerSize", size))
            scrollView->setInnerContainerSize(size);
        bool flag = false;
        if (reader.getBool("bounce", flag))
            scrollView->setBounceEnabled(flag);
        if (reader.getBool("inertia", flag))
            scrollView->setInertiaScrollEnabled(flag);
        if (reader.getBool("scrollBar", flag))
            scrollView->setScrollBarEnabled(flag);
    }

    if (auto* listView = dynamic_cast<ui::ListView*>(node)) {
        float margin = 0.0f;
        if (reader.getFloat("itemsMargin", margin))
            listView->setItemsMargin(margin);
        ui::ListView::Gravity gravity{};
        if (readChoice(reader, "gravity", kGravities, gravity, report))
            listView->setGravity(gravity);
    }

    // Sprites and image views.
    if (canShowImage(node) && imageOrEmpty("image", image))
        setNodeImage(node, image.name, image.type);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        bool flag = false;
        if (reader.getBool("flipX", flag))
            sprite->setFlippedX(flag);
        if (reader.getBool("flipY", flag))
            sprite->setFlippedY(flag);
        // A word other than these two is reported and the sprite keeps its blend mode.
        std::string blend;
        if (reader.getString("blend", blend)) {
            if (blend == "alpha")
                sprite->setBlendFunc(BlendMode::Alpha);
            else if (blend == "additive")
                sprite->setBlendFunc(BlendMode::Additive);
            else
                report("property \"blend\": \"" + blend + "\" is not \"alpha\" or \"additive\"");
        }
    }

    // Properties every node has.
    std::string string;
    int integer = 0;
    float number = 0.0f;
    bool flag = false;
    Vec2 vector;
    Size size;
    Color3B color;
    std::uint8_t opacity = 255;
    // buildNode falls back on this name when the object has no "id".
    if (reader.getString("name", string))
        node->setName(string);
    if (reader.getInt("tag", integer))
        node->setTag(integer);
    if (reader.getString("userData", string))
        node->setUserData(string);
    if (reader.getSize("size", size))
        node->setContentSize(size);
    if (reader.getVec2("anchor", vector))
        node->setAnchorPoint(vector);
    if (reader.getBool("ignoreAnchor", flag))
        node->setIgnoreAnchorPointForPosition(flag);
    if (reader.getVec2("position", vector))
        node->setPosition(vector);
    if (reader.getScale("scale", vector))
        node->setScale(vector.x, vector.y);
    if (reader.getFloat("rotation", number))
        node->setRotation(number);
    if (reader.getBool("cascadeOpacity", flag))
        node->setCascadeOpacityEnabled(flag);
    if (reader.getBool("cascadeColor", flag))
        node->setCascadeColorEnabled(flag);
    if (reader.getOpacity("opacity", opacity))
        node->setOpacity(opacity);
    if (reader.getColor3("color", color))
        node->setColor(color);
    if (reader.getBool("visible", flag))
        node->setVisible(flag);
    if (reader.getInt("z", integer))
        node->setLocalZOrder(integer);
}

// Accepts one callback object or an array of them and only queues them, since the widget has no
// parents yet at this point. A bad entry is reported and dropped without affecting the others in
// the array.
void LayoutBuilder::readCallbacks(Node* node, const rapidjson::Value& value, const std::string& where)
{
    auto* widget = dynamic_cast<ui::Widget*>(node);
    auto readOne = [&](const rapidjson::Value& callback) {
        bool ok = true;
        // Anything the reader reports clears `ok`, unknown keys included, so a callback with a
        // misspelled extra key is reported and not queued.
        JsonReader reader(callback, [&](const std::string& m) {
            problem(where, "callback: " + m);
            ok = false;
        });
        if (!callback.IsObject()) {
            problem(where, "a callback should be {\"type\": \"click\", \"name\": ...}");
            return;
        }
        PendingCallback pending;
        // `ok` tells a missing key from a misshapen one. {"type": "click"} gets the message below,
        // while {"type": "click", "name": 5} has already been reported by the reader and gets no
        // second message.
        if (!reader.getString("type", pending.type) || !reader.getString("name", pending.name)) {
            if (ok)
                problem(where, "a callback needs a \"type\" and a \"name\"");
            return;
        }
        reader.reportUnknownKeys();
        if (pending.type != "click" && pending.type != "touch" && pending.type != "event") {
            problem(where, "callback type \"" + pending.type + "\" is not \"click\", \"touch\" or \"event\"");
            return;
        }
        if (!widget) {
            problem(where, "callback \"" + pending.name + "\" on a node that is not a widget");
            return;
        }
        // An empty name is dropped without a message.
        if (!ok || pending.name.empty())
            return;
        pending.widget = widget;
        m_callbacks.push_back(std::move(pending));
    };
    if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            readOne(value[i]);
    } else {
        readOne(value);
    }
}

// Builds the children in file order and attaches each one once its own subtree is complete. A
// child that could not be built is skipped, and its siblings still go in.
void LayoutBuilder::addChildren(const LayoutLoader::Document& document, Node* node, const rapidjson::Value& children,
                                const std::string& path, const std::string& where)
{
    if (!children.IsArray()) {
        problem(where, std::string("\"children\" should be an array, not ") + JsonReader::describe(children));
        return;
    }
    auto* listView = dynamic_cast<ui::ListView*>(node);
    for (rapidjson::SizeType i = 0; i < children.Size(); ++i) {
        const rapidjson::Value& child = children[i];
        // An unnamed child is called by its index in the array, counting entries that were left
        // out: the third child of "(root)" becomes "(root)/[2]", so the message still points at
        // the right entry.
        std::string childPath = path + "/";
        if (child.IsObject() && child.HasMember("name") && child["name"].IsString())
            childPath += str(child["name"]);
        else
            childPath += "[" + std::to_string(i) + "]";
        RefPtr<Node> built = buildNode(document, child, childPath);
        if (!built)
            continue;
        // Widgets join a list view as items; a child that is not a widget is added to it as an
        // ordinary node.
        auto* item = dynamic_cast<ui::Widget*>(built.get());
        if (listView && item)
            listView->pushBackCustomItem(item);
        else
            node->addChild(built);
    }
}

// Gives each queued callback to the nearest CallbackHandler, starting with the widget itself and
// climbing to `root`. The nearest one decides: if it returns nothing for the name, neither a
// handler further up nor the owner is asked. A nested layout whose root is a handler therefore
// takes the callbacks inside it ahead of the outer layout.
void LayoutBuilder::bindCallbacks(Node* root)
{
    for (const PendingCallback& pending : m_callbacks) {
        CallbackHandler* handler = nullptr;
        for (Node* n = pending.widget.get(); n; n = n->getParent()) {
            if ((handler = dynamic_cast<CallbackHandler*>(n)))
                break;
            // Tested after the cast, so the root may be the handler itself but nodes above it are
            // not considered.
            if (n == root)
                break;
        }
        // The owner steps in only when no node on the way up is a handler. With no owner either,
        // the callback stays unbound and nothing is reported.
        if (!handler)
            handler = m_owner;
        if (!handler)
            continue;
        // The name is stored on the widget only when the handler knew it, and only for click and
        // touch. The last branch can assume "event", because readCallbacks queues no other type.
        if (pending.type == "click") {
            if (auto callback = handler->onLocateClickCallback(pending.name)) {
                pending.widget->addClickEventListener(std::move(callback));
                pending.widget->setCallbackName(pending.name);
            }
        } else if (pending.type == "touch") {
            if (auto callback = handler->onLocateTouchCallback(pending.name)) {
                pending.widget->addTouchEventListener(std::move(callback));
                pending.widget->setCallbackName(pending.name);
            }
        } else {
            if (auto callback = handler->onLocateEventCallback(pending.name))
                pending.widget->setEventCallback(std::move(callback));
        }
    }
    // Empties the queue so that another build does not bind these widgets again.
    m_callbacks.clear();
}

} // namespace engine
