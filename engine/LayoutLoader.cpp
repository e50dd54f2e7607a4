/*
 * Turns layout documents in JSON into node trees and timelines. The path entry points read the
 * text through readLayout and hand it to their string counterparts, which parse it and call
 * buildNode or buildTimeline. buildNode creates a node by its kind or from an embedded file, sets
 * the common fields, then the kind's own, then recurses into the children. A malformed field
 * throws BadLayout, which the string entry points turn into a log line and a null result. The
 * state of a build in progress (pending animations, node count, scene part flag) sits in plain
 * file-level variables, so builds must not run on two threads at once.
 */
#include "engine/LayoutLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "engine/CustomProperty.h"
#include "engine/Node.h"
#include "engine/Timeline.h"
#include "engine/WindowPart.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine {

namespace {

using Json = rapidjson::Value;
using namespace engine::ui;

// Thrown inside the loader only, caught at its entry points.
struct BadLayout {
    // The message names the field or rule but not the file; the catch adds the source name when it
    // logs.
    std::string what;
};

// Being noreturn, it lets makeNode, makeScenePart and property end in a call to it without a
// return value.
[[noreturn]] void bad(const std::string& what) { throw BadLayout{what}; }

// FindMember needs an object, so callers check IsObject() before they pass a value from the file.
// The pointer leads into the rapidjson document and is valid no longer than that document.
const Json* member(const Json& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// This and the readers below tell two cases apart: an absent key gives nullopt, so the caller
// keeps its default, while a value of the wrong type throws. A JSON null counts as present and
// therefore throws.
std::optional<std::string> str(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->IsString()) bad(std::string("'") + key + "' must be a string");
    return std::string(v->GetString(), v->GetStringLength());
}

std::optional<double> num(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->IsNumber()) bad(std::string("'") + key + "' must be a number");
    return v->GetDouble();
}

// IsInt() goes by how the number was written and by its range: 3 passes, while 3.0 and 3000000000
// throw. num() takes all three.
std::optional<int> integer(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->IsInt()) bad(std::string("'") + key + "' must be an integer");
    return v->GetInt();
}

std::optional<bool> boolean(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    if (!v->IsBool()) bad(std::string("'") + key + "' must be true or false");
    return v->GetBool();
}

// An array of exactly n numbers.
std::optional<std::vector<float>> numbers(const Json& obj, const char* key, size_t n) {
    const Json* v = member(obj, key);
    if (!v) return std::nullopt;
    // The length is checked here, so callers may index the result up to n - 1 without a test of
    // their own.
    if (!v->IsArray() || v->Size() != n)
        bad(std::string("'") + key + "' must be an array of " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (const auto& x : v->GetArray()) {
        if (!x.IsNumber()) bad(std::string("'") + key + "' must hold numbers");
        out.push_back(static_cast<float>(x.GetDouble()));
    }
    return out;
}

// The range is checked before the cast because converting an out-of-range double to uint8_t is
// undefined. Fractions are cut, not rounded: 127.9 gives 127.
uint8_t byte(double v, const char* key) {
    if (v < 0 || v > 255) bad(std::string("'") + key + "' must lie in 0..255");
    return static_cast<uint8_t>(v);
}

std::optional<Color3B> color3(const Json& obj, const char* key) {
    auto v = numbers(obj, key, 3);
    if (!v) return std::nullopt;
    return Color3B(byte((*v)[0], key), byte((*v)[1], key), byte((*v)[2], key));
}

// Takes three or four numbers: [255, 128, 0] becomes (255, 128, 0, 255), opaque, while [255, 128,
// 0, 64] keeps its own alpha.
std::optional<Color4B> color4(const Json& obj, const char* key) {
    const Json* m = member(obj, key);
    if (!m) return std::nullopt;
    if (m->IsArray() && m->Size() == 3) {
        // Dereferenced without a test, as the key is known to be present: color3 either returns a
        // value or throws. The same holds for numbers() below.
        auto c = *color3(obj, key);
        return Color4B(c.r, c.g, c.b, 255);
    }
    auto v = numbers(obj, key, 4);
    return Color4B(byte((*v)[0], key), byte((*v)[1], key), byte((*v)[2], key), byte((*v)[3], key));
}

// The map is a function-local static, made on first use, so registerKind works even when called
// from a static initializer in another source file.
std::map<std::string, LayoutLoader::KindFactory>& extraKinds() {
    static std::map<std::string, LayoutLoader::KindFactory> kinds;
    return kinds;
}

// The root of a layout a scene adds straight to itself, built as a part of that scene.
class ScenePartLayout : public Layout, public ScenePart {
public:
    static ScenePartLayout* create() { return createObject<ScenePartLayout>(); }
};

// Set while a scene part's root is built: the root comes in the part form of its kind.
bool g_rootAsScenePart = false;

// The flagged root comes straight here, past the registered kinds, so a factory registered for
// "Layer" has no say in a scene part's root.
Node* makeScenePart(const std::string& kind) {
    if (kind == "Node") return ScenePartNode::create();
    if (kind == "Layer") return ScenePartLayer::create();
    if (kind == "Layout" || kind == "Panel") return ScenePartLayout::create();
    bad("a scene part's root must be a Node, Layer or Layout, not '" + kind + "'");
}

// Registered kinds are looked up before the built-in ones, so registering "Button" replaces the
// built-in button in later lookups.
Node* makeNode(const std::string& kind, const Json& o) {
    if (g_rootAsScenePart) {
        // Cleared before anything is created, so it holds for the root alone: the children, and
        // any file a factory loads meanwhile, get the ordinary forms.
        g_rootAsScenePart = false;
        return makeScenePart(kind);
    }
    auto it = extraKinds().find(kind);
    if (it != extraKinds().end()) {
        // The fields object merely points at the JSON value, which dies with the document at the
        // end of the build, so a factory must read what it needs during this call and not keep a
        // copy of the object. A wrongly typed field throws through the factory up to the loader's
        // catch.
        Node* n = it->second(LayoutFields(&o));
        if (!n) bad("kind '" + kind + "' could not be built");
        return n;
    }
    if (kind == "Node") return Node::create();
    if (kind == "Layer") return Layer::create();
    if (kind == "Widget") return Widget::create();
    if (kind == "Layout" || kind == "Panel") return Layout::create();
    if (kind == "Button") return Button::create();
    if (kind == "Text") return Text::create();
    if (kind == "TextBMFont") return TextBMFont::create();
    if (kind == "TextAtlas") return TextAtlas::create();
    if (kind == "ImageView") return ImageView::create();
    if (kind == "LoadingBar") return LoadingBar::create();
    if (kind == "Slider") return Slider::create();
    if (kind == "CheckBox") return CheckBox::create();
    if (kind == "TextField") return TextField::create();
    if (kind == "ScrollView") return ScrollView::create();
    if (kind == "ListView") return ListView::create();
    if (kind == "PageView") return PageView::create();
    bad("unknown kind '" + kind + "'");
}

// One 'plist' flag on the node covers all the pictures that node names, for example the normal,
// pressed and disabled images of a button.
TextureResType resType(const Json& obj) {
    return boolean(obj, "plist").value_or(false) ? TextureResType::Plist : TextureResType::Local;
}

// Fields left out keep what the component already holds. That matters for an embedded root, which
// may have got its component from its own file before the embedding node's 'layout' is applied on
// top.
void applyLayoutComponent(Widget* w, const Json& lc) {
    if (!lc.IsObject()) bad("'layout' must be an object");
    auto* c = w->getOrCreateLayoutComponent();
    if (auto h = str(lc, "horizontal")) {
        if (*h == "left") {
            c->setHorizontalEdge(LayoutComponent::HorizontalEdge::Left);
        } else if (*h == "right") {
            c->setHorizontalEdge(LayoutComponent::HorizontalEdge::Right);
        } else if (*h == "center") {
            c->setHorizontalEdge(LayoutComponent::HorizontalEdge::Center);
        } else if (*h != "none") {
            bad("'horizontal' must be left, right, center or none");
        }
    }
    if (auto v = str(lc, "vertical")) {
        if (*v == "bottom") {
            c->setVerticalEdge(LayoutComponent::VerticalEdge::Bottom);
        } else if (*v == "top") {
            c->setVerticalEdge(LayoutComponent::VerticalEdge::Top);
        } else if (*v == "center") {
            c->setVerticalEdge(LayoutComponent::VerticalEdge::Center);
        } else if (*v != "none") {
            bad("'vertical' must be bottom, top, center or none");
        }
    }
    // The order in the file is left, right, top, bottom: [10, 20, 5, 0] gives left 10, right 20,
    // top 5 and bottom 0.
    if (auto m = numbers(lc, "margins", 4)) {
        c->setLeftMargin((*m)[0]);
        c->setRightMargin((*m)[1]);
        c->setTopMargin((*m)[2]);
        c->setBottomMargin((*m)[3]);
    }
    // Both axes are switched on together; a layout cannot ask here for a percentage on one axis
    // alone. 'percentSize' works the same way.
    if (auto p = numbers(lc, "percentPosition", 2)) {
        c->setPositionPercentXEnabled(true);
        c->setPositionPercentYEnabled(true);
        c->setPositionPercent(Vec2((*p)[0], (*p)[1]));
    }
    if (auto p = numbers(lc, "percentSize", 2)) {
        c->setPercentWidthEnabled(true);
        c->setPercentHeightEnabled(true);
        c->setPercentSize(Vec2((*p)[0], (*p)[1]));
    }
    if (auto s = boolean(lc, "stretchWidth")) c->setStretchWidthEnabled(*s);
    if (auto s = boolean(lc, "stretchHeight")) c->setStretchHeightEnabled(*s);
}

// Chooses by the node's actual type rather than by the 'kind' string, so nodes from registered
// factories and embedded roots, which may have no 'kind' beside 'embed', get these fields too. The
// chain handles at most one of its types, while the ScrollView and Layout tests after it stand
// apart and may both apply to one node.
void applyKindFields(Node* n, const Json& o) {
    if (auto* b = dynamic_cast<Button*>(n)) {
        if (const Json* img = member(o, "images")) {
            if (!img->IsObject()) bad("'images' must be an object");
            // A state the file does not name is passed on as an empty name.
            b->loadTextures(str(*img, "normal").value_or(""), str(*img, "pressed").value_or(""),
                            str(*img, "disabled").value_or(""), resType(o));
        }
        if (auto t = str(o, "title")) b->setTitleText(*t);
        if (auto s = num(o, "titleFontSize")) b->setTitleFontSize(static_cast<float>(*s));
        if (auto c = color3(o, "titleColor")) b->setTitleColor(*c);
        if (auto p = boolean(o, "pressedAction")) b->setPressedActionEnabled(*p);
        if (auto z = num(o, "zoomScale")) b->setZoomScale(static_cast<float>(*z));
    } else if (auto* t = dynamic_cast<Text*>(n)) {
        if (auto f = str(o, "font")) t->setFontName(*f);
        if (auto s = num(o, "fontSize")) t->setFontSize(static_cast<float>(*s));
        if (auto s = str(o, "text")) t->setString(*s);
        if (auto c = color4(o, "textColor")) t->setTextColor(*c);
        if (const Json* ol = member(o, "outline")) {
            if (!ol->IsObject()) bad("'outline' must be an object");
            // An empty object is enough to switch the outline on: {} gives opaque black of size 1.
            t->enableOutline(color4(*ol, "color").value_or(Color4B(0, 0, 0, 255)),
                             integer(*ol, "size").value_or(1));
        }
        if (auto h = str(o, "hAlign")) {
            t->setTextHorizontalAlignment(*h == "center"  ? TextHAlignment::Center
                                          : *h == "right" ? TextHAlignment::Right
                                                          : TextHAlignment::Left);
        }
    } else if (auto* bm = dynamic_cast<TextBMFont*>(n)) {
        if (auto f = str(o, "fnt")) bm->setFntFile(*f);
        if (auto s = str(o, "text")) bm->setString(*s);
    } else if (auto* at = dynamic_cast<TextAtlas*>(n)) {
        // Called even when none of these fields is present, unlike the setters guarded by an if,
        // because the atlas takes text, picture, cell size and first character in one call.
        at->setProperty(str(o, "text").value_or(""), str(o, "charMap").value_or(""),
                        integer(o, "itemWidth").value_or(0), integer(o, "itemHeight").value_or(0),
                        str(o, "startChar").value_or("0"));
    } else if (auto* iv = dynamic_cast<ImageView*>(n)) {
        if (auto f = str(o, "image")) iv->loadTexture(*f, resType(o));
        if (auto s = boolean(o, "scale9")) iv->setScale9Enabled(*s);
    } else if (auto* lb = dynamic_cast<LoadingBar*>(n)) {
        if (auto f = str(o, "image")) lb->loadTexture(*f, resType(o));
        if (auto p = num(o, "percent")) lb->setPercent(static_cast<float>(*p));
        if (auto d = str(o, "direction"))
            lb->setDirection(*d == "right" ? LoadingBar::Direction::Right : LoadingBar::Direction::Left);
    } else if (auto* sl = dynamic_cast<Slider*>(n)) {
        if (auto f = str(o, "bar")) sl->loadBarTexture(*f, resType(o));
        if (auto f = str(o, "ball")) sl->loadSlidBallTextures(*f, "", "", resType(o));
        if (auto p = integer(o, "percent")) sl->setPercent(*p);
    } else if (auto* cb = dynamic_cast<CheckBox*>(n)) {
        cb->loadTextures(str(o, "background").value_or(""), str(o, "cross").value_or(""), resType(o));
        if (auto s = boolean(o, "selected")) cb->setSelected(*s);
    } else if (auto* tf = dynamic_cast<TextField*>(n)) {
        if (auto p = str(o, "placeholder")) tf->setPlaceHolder(*p);
        // Giving a length is what switches the limit on. It is set before the text below, so the
        // limit is already in place when the initial string arrives.
        if (auto m = integer(o, "maxLength")) {
            tf->setMaxLengthEnabled(true);
            tf->setMaxLength(*m);
        }
        if (auto s = str(o, "text")) tf->setString(*s);
    }
    // Not part of the chain above, so that a scroll view can go on to the Layout test below if it
    // is a Layout as well.
    if (auto* sv = dynamic_cast<ScrollView*>(n)) {
        if (auto d = str(o, "direction")) {
            if (*d == "vertical") {
                sv->setDirection(ScrollView::Direction::Vertical);
            } else if (*d == "horizontal") {
                sv->setDirection(ScrollView::Direction::Horizontal);
            } else if (*d == "both") {
                sv->setDirection(ScrollView::Direction::Both);
            } else if (*d == "none") {
                sv->setDirection(ScrollView::Direction::None);
            } else {
                bad("'direction' must be vertical, horizontal, both or none");
            }
        }
        if (auto s = numbers(o, "innerSize", 2)) sv->setInnerContainerSize(Size((*s)[0], (*s)[1]));
        if (auto* lv = dynamic_cast<ListView*>(n)) {
            if (auto m = num(o, "itemsMargin")) lv->setItemsMargin(static_cast<float>(*m));
        }
    }
    if (auto* l = dynamic_cast<Layout*>(n)) {
        if (auto c = boolean(o, "clipping")) l->setClippingEnabled(*c);
        if (auto c = color3(o, "backgroundColor")) {
            // A colour in the file implies a solid fill; there is no separate field for the fill
            // type.
            l->setBackGroundColorType(Layout::BackGroundColorType::Solid);
            l->setBackGroundColor(*c);
        }
        if (auto f = str(o, "backgroundImage")) l->setBackGroundImage(*f, resType(o));
    }
}

Timeline* buildTimeline(const Json& doc);
bool parse(const std::string& json, const std::string& source, rapidjson::Document& doc);
std::optional<std::string> readLayout(const std::string& path);
// Declared ahead because buildNode and buildEmbedded call each other.
Node* buildNode(const Json& o, int depth);

// Embedded animations found while a tree is built; they start only once the whole tree has
// been built, so that a tree that fails to load leaves no running action behind.
struct PendingTimeline {
    // Both references are owning: the embedded timeline has no other lasting owner until runAction
    // is called, and the node must outlive the wait as well.
    RefPtr<Node> node;
    RefPtr<Timeline> timeline;
};
// Points at the list of the innermost build in progress, a local of buildFromString; null when no
// build runs.
std::vector<PendingTimeline>* g_pending = nullptr;

// Embedded files multiply: a few small files that each hold many copies of the next would
// describe more nodes than memory holds. No screen comes near this many.
constexpr size_t kMaxNodes = 100000;
// Counts over the whole build, embedded files included, and not per file. Null when no build runs.
size_t* g_nodeCount = nullptr;

// The root of another layout file placed here, with that file's timeline (if any) in `timeline`.
Node* buildEmbedded(const std::string& path, int depth, RefPtr<Timeline>& timeline) {
    // A missing or broken embedded file fails the whole outer layout: the throw passes through all
    // the buildNode calls above it.
    auto text = readLayout(path);
    if (!text) bad("no embedded layout '" + path + "'");
    rapidjson::Document doc;
    if (!parse(*text, path, doc)) bad("embedded layout '" + path + "' is not valid");
    const Json* root = member(doc, "root");
    if (!root) bad("embedded layout '" + path + "' has no root node");
    // The depth goes on counting across files, which is also what ends a file that embeds itself:
    // each round goes one deeper until the limit of 64 is passed.
    Node* n = buildNode(*root, depth + 1);
    // Held in the caller's RefPtr at once, since buildTimeline returns an autoreleased object. It
    // stays empty when the file has no timeline.
    timeline = RefPtr<Timeline>(buildTimeline(doc));
    return n;
}

// Returns a node that no owner holds yet beyond the autorelease pool; the caller adds it to a
// parent or hands it out. Fields absent from the file leave the node's present values alone.
Node* buildNode(const Json& o, int depth) {
    if (depth > 64) bad("nodes nested deeper than 64");
    if (!o.IsObject()) bad("a node must be an object");
    // An embedding node counts twice, once for itself and once for the embedded root, although
    // they end up as one node. The null test comes first because the counter exists during a build
    // only.
    if (g_nodeCount && ++*g_nodeCount > kMaxNodes) bad("more than " + std::to_string(kMaxNodes) + " nodes");
    RefPtr<Timeline> timeline;
    Node* n = nullptr;
    if (auto file = str(o, "embed")) {
        // The flag is still set here just for a scene part's root, as makeNode clears it before
        // any child is reached.
        if (g_rootAsScenePart) bad("a scene part's root cannot be an embedded layout");
        n = buildEmbedded(*file, depth, timeline);
    } else {
        auto kind = str(o, "kind");
        if (!kind) bad("a node has no 'kind'");
        n = makeNode(*kind, o);
    }
    // From here on an embedding node writes over the embedded root: its name, position or size
    // replace those from the embedded file, and what it leaves out stays as that file set it.
    if (auto s = str(o, "name")) n->setName(*s);
    if (auto t = integer(o, "tag")) n->setTag(*t);
    if (auto s = str(o, "stringTag")) n->setStringTag(*s);
    if (auto s = str(o, "customProperty")) setCustomProperty(n, *s);
    if (auto z = integer(o, "zOrder")) n->setLocalZOrder(*z);
    // Size before the kind's fields: a text sets its own size from its string.
    if (auto s = numbers(o, "size", 2)) {
        if ((*s)[0] < 0 || (*s)[1] < 0) bad("'size' must not be negative");
        // A widget may otherwise take its size from its content, which would override the size
        // given here.
        if (auto* w = dynamic_cast<Widget*>(n)) w->ignoreContentAdaptWithSize(false);
        n->setContentSize(Size((*s)[0], (*s)[1]));
    }
    if (auto a = numbers(o, "anchor", 2)) n->setAnchorPoint(Vec2((*a)[0], (*a)[1]));
    if (auto p = numbers(o, "position", 2)) n->setPosition(Vec2((*p)[0], (*p)[1]));
    if (const Json* sc = member(o, "scale")) {
        if (sc->IsNumber()) {
            n->setScale(static_cast<float>(sc->GetDouble()));
        } else {
            // The key is present, so this yields two numbers or throws; the result needs no test.
            auto s = numbers(o, "scale", 2);
            n->setScale((*s)[0], (*s)[1]);
        }
    }
    if (auto r = num(o, "rotation")) n->setRotation(static_cast<float>(*r));
    if (auto s = numbers(o, "skew", 2)) {
        n->setSkewX((*s)[0]);
        n->setSkewY((*s)[1]);
    }
    if (auto v = boolean(o, "visible")) n->setVisible(*v);
    if (auto c = boolean(o, "cascadeOpacity")) n->setCascadeOpacityEnabled(*c);
    if (auto c = boolean(o, "cascadeColor")) n->setCascadeColorEnabled(*c);
    if (auto op = num(o, "opacity")) n->setOpacity(byte(*op, "opacity"));
    if (auto c = color3(o, "color")) n->setColor(*c);
    if (auto* w = dynamic_cast<Widget*>(n)) {
        if (auto t = boolean(o, "touchEnabled")) w->setTouchEnabled(*t);
        if (auto s = boolean(o, "swallowTouches")) w->setSwallowTouches(*s);
        if (auto e = boolean(o, "enabled")) w->setEnabled(*e);
        if (auto b = boolean(o, "bright")) w->setBright(*b);
        if (const Json* lc = member(o, "layout")) applyLayoutComponent(w, *lc);
    }
    // Comes after the common fields, so where a setter of the kind touches the same property, the
    // kind has the last word.
    applyKindFields(n, o);
    // Children of an embedding node are added to those the embedded root brought from its own
    // file.
    if (const Json* kids = member(o, "children")) {
        if (!kids->IsArray()) bad("'children' must be an array");
        for (const auto& k : kids->GetArray()) {
            // The child is complete, with its whole subtree, before it is attached, so its fields
            // are applied while it has no parent.
            Node* child = buildNode(k, depth + 1);
            n->addChild(child);
        }
    }
    if (timeline && g_pending) {
        // The embedded layout's own animation runs on the node, found by the node's tag.
        timeline->setTag(n->getTag());
        // Deeper embedded layouts were pushed while this node was being built, so inner animations
        // stand before outer ones in the list.
        g_pending->push_back({RefPtr<Node>(n), timeline});
    }
    return n;
}

Timeline::Property property(const std::string& s) {
    if (s == "position") return Timeline::Property::Position;
    if (s == "scale") return Timeline::Property::Scale;
    if (s == "rotation") return Timeline::Property::Rotation;
    if (s == "skew") return Timeline::Property::Skew;
    if (s == "opacity") return Timeline::Property::Opacity;
    if (s == "visible") return Timeline::Property::Visible;
    if (s == "color") return Timeline::Property::Color;
    bad("unknown track property '" + s + "'");
}

// Returns null without a throw when the document has no 'timeline'; anything malformed throws. The
// result is autoreleased.
Timeline* buildTimeline(const Json& doc) {
    const Json* tl = member(doc, "timeline");
    if (!tl) return nullptr;
    if (!tl->IsObject()) bad("'timeline' must be an object");
    // Read from the top level of the document, beside 'timeline', whereas 'duration' is read from
    // inside it.
    double rate = num(doc, "frameRate").value_or(60.0);
    // Zero is refused and 1000 is accepted.
    if (!(rate > 0 && rate <= 1000)) bad("'frameRate' must lie in (0, 1000]");
    int duration = integer(*tl, "duration").value_or(0);
    if (duration < 0) bad("'duration' must not be negative");
    auto* t = new Timeline(static_cast<float>(rate), duration);
    RefPtr<Timeline> owner(t);
    // A new Timeline starts with one reference and the RefPtr adds a second; this drops the first,
    // so that the RefPtr is the sole owner and a throw below frees the timeline.
    t->release();
    if (const Json* anims = member(*tl, "animations")) {
        if (!anims->IsArray()) bad("'animations' must be an array");
        for (const auto& a : anims->GetArray()) {
            if (!a.IsObject()) bad("an animation must be an object");
            Timeline::Animation an;
            an.name = str(a, "name").value_or("");
            an.start = integer(a, "start").value_or(0);
            an.end = integer(a, "end").value_or(0);
            if (an.name.empty()) bad("an animation has no name");
            // An animation of a single frame is allowed: start 10 and end 10 pass, start 10 and
            // end 9 do not.
            if (an.start < 0 || an.end < an.start) bad("animation '" + an.name + "' has a bad frame range");
            t->addAnimation(an);
        }
    }
    if (const Json* events = member(*tl, "events")) {
        if (!events->IsArray()) bad("'events' must be an array");
        std::vector<Timeline::FrameEvent> list;
        for (const auto& e : events->GetArray()) {
            if (!e.IsObject()) bad("an event must be an object");
            list.push_back({integer(e, "frame").value_or(0), str(e, "name").value_or("")});
        }
        // Added in frame order, each lands at the end: one by one in file order, a long list
        // written backwards took time quadratic in its length.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
        for (auto& e : list) t->addFrameEvent(e);
    }
    if (const Json* tracks = member(*tl, "tracks")) {
        if (!tracks->IsArray()) bad("'tracks' must be an array");
        for (const auto& tr : tracks->GetArray()) {
            if (!tr.IsObject()) bad("a track must be an object");
            Timeline::Track track;
            track.nodePath = str(tr, "node").value_or("");
            auto prop = str(tr, "property");
            if (!prop) bad("a track has no property");
            track.property = property(*prop);
            const Json* frames = member(tr, "frames");
            if (!frames || !frames->IsArray()) bad("a track needs a 'frames' array");
            for (const auto& f : frames->GetArray()) {
                if (!f.IsObject()) bad("a key frame must be an object");
                Timeline::Key k;
                k.frame = integer(f, "frame").value_or(0);
                const Json* v = member(f, "value");
                if (!v) bad("a key frame has no value");
                // Numbers, bools and arrays all end up in the same float slots: 90 fills the
                // first, true becomes 1 in the first, and [2, 3] fills the first two.
                if (v->IsNumber()) {
                    k.v[0] = static_cast<float>(v->GetDouble());
                } else if (v->IsBool()) {
                    k.v[0] = v->GetBool() ? 1.f : 0.f;
                } else if (v->IsArray() && v->Size() <= 4) {
                    unsigned i = 0;
                    for (const auto& x : v->GetArray()) {
                        if (!x.IsNumber()) bad("key frame values must be numbers");
                        k.v[i++] = static_cast<float>(x.GetDouble());
                    }
                } else {
                    bad("a key frame value must be a number, a bool or up to 4 numbers");
                }
                track.keys.push_back(k);
            }
            t->addTrack(std::move(track));
        }
    }
    // The local RefPtr drops its reference on return. This extra one, handed to the autorelease
    // pool, keeps the timeline alive until the caller can retain it.
    t->retain();
    t->autorelease();
    return t;
}

// Logs the reason itself, so callers need not. On success the document is an object, which
// member() relies on. Strings are copied into the document, so the text may go away afterwards.
bool parse(const std::string& json, const std::string& source, rapidjson::Document& doc) {
    // Iterative: a deeply nested hostile file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (doc.HasParseError()) {
        engine::log("LayoutLoader: %s is not valid JSON at offset %zu: %s", source.c_str(),
                    doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        engine::log("LayoutLoader: %s is not a layout object", source.c_str());
        return false;
    }
    return true;
}

// Logs when neither name can be read, which is why the path entry points return null without a
// word of their own.
std::optional<std::string> readLayout(const std::string& path) {
    auto& fu = FileUtils::getInstance();
    if (auto s = fu.getStringFromFile(path)) return s;
    if (auto s = fu.getStringFromFile(path + ".json")) return s;
    engine::log("LayoutLoader: no layout file %s", path.c_str());
    return std::nullopt;
}

}  // namespace

// The pointer is the JSON value makeNode passed in; it is kept as void so that the header needs no
// rapidjson. These getters share the loader's readers and so throw on a wrong type, which makes
// them fit for use inside a factory call only.
std::optional<std::string> LayoutFields::getString(const char* key) const {
    return str(*static_cast<const Json*>(object_), key);
}
std::optional<double> LayoutFields::getNumber(const char* key) const {
    return num(*static_cast<const Json*>(object_), key);
}
std::optional<int> LayoutFields::getInt(const char* key) const {
    return integer(*static_cast<const Json*>(object_), key);
}
std::optional<bool> LayoutFields::getBool(const char* key) const {
    return boolean(*static_cast<const Json*>(object_), key);
}
std::optional<std::vector<float>> LayoutFields::getNumbers(const char* key, size_t n) const {
    return numbers(*static_cast<const Json*>(object_), key, n);
}

// Affects nodes built from now on; trees already built keep their nodes.
void LayoutLoader::registerKind(const std::string& kind, KindFactory factory) {
    extraKinds()[kind] = std::move(factory);
}

namespace {
// Builds the tree under 'root' and starts the animations of embedded layouts. The document's own
// 'timeline' is not started: the caller fetches it through createTimelineFromString and runs it.
Node* buildFromString(const std::string& json, const std::string& source, bool asScenePart) {
    rapidjson::Document doc;
    if (!parse(json, source, doc)) return nullptr;
    const Json* root = member(doc, "root");
    if (!root) {
        engine::log("LayoutLoader: %s has no root node", source.c_str());
        return nullptr;
    }
    Node* built = nullptr;
    std::vector<PendingTimeline> pending;
    size_t nodeCount = 0;
    // A kind's factory may load another file inside this build.
    std::vector<PendingTimeline>* outer = g_pending;
    // Saved and put back like a stack: when a factory in file A loads file B, B counts from zero
    // into its own list, and A then goes on with its own count and list.
    size_t* outerCount = g_nodeCount;
    g_pending = &pending;
    g_nodeCount = &nodeCount;
    g_rootAsScenePart = asScenePart;
    try {
        built = buildNode(*root, 0);
    } catch (const BadLayout& e) {
        // A root may throw before makeNode clears the flag, for instance when it has no 'kind'.
        // Left set during a nested load, it would turn the next node of the outer build into a
        // scene part.
        g_rootAsScenePart = false;
        g_pending = outer;
        g_nodeCount = outerCount;
        engine::log("LayoutLoader: %s: %s", source.c_str(), e.what.c_str());
        return nullptr;  // the partial tree is autoreleased and goes with the pool
    }
    // The lists and counters are locals of this call, so the globals must stop pointing at them
    // before it returns, here as in the catch.
    g_pending = outer;
    g_nodeCount = outerCount;
    for (auto& p : pending) p.node->runAction(p.timeline.get());
    return built;
}
}  // namespace

Node* LayoutLoader::createNodeFromString(const std::string& json, const std::string& source) {
    return buildFromString(json, source, false);
}

Node* LayoutLoader::createScenePartFromString(const std::string& json, const std::string& source) {
    return buildFromString(json, source, true);
}

// Needs no 'root' in the document. Null may mean a failure, which is logged, or simply that there
// is no timeline, which is not.
Timeline* LayoutLoader::createTimelineFromString(const std::string& json, const std::string& source) {
    rapidjson::Document doc;
    if (!parse(json, source, doc)) return nullptr;
    try {
        return buildTimeline(doc);
    } catch (const BadLayout& e) {
        engine::log("LayoutLoader: %s: %s", source.c_str(), e.what.c_str());
        return nullptr;
    }
}

// The path also serves as the source name in log lines, as given by the caller, even when the file
// was found with ".json" added.
Node* LayoutLoader::createNode(const std::string& path) {
    auto s = readLayout(path);
    return s ? createNodeFromString(*s, path) : nullptr;
}

Node* LayoutLoader::createScenePart(const std::string& path) {
    auto s = readLayout(path);
    return s ? createScenePartFromString(*s, path) : nullptr;
}

Timeline* LayoutLoader::createTimeline(const std::string& path) {
    auto s = readLayout(path);
    return s ? createTimelineFromString(*s, path) : nullptr;
}

}  // namespace engine
