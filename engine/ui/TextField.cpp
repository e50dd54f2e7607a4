/*
 * Holds the text a player edits and passes keyboard input to one field at a time. A completed
 * press attaches the field, after which insertText() and deleteBackward() change the text and
 * report each change to the callback. `g_attached` is shared by all fields and is how a newly
 * attached field finds the one that must let go.
 */
#include "engine/ui/TextField.h"

#include "engine/base/Acts.h"

namespace engine::ui {

namespace {
TextField* g_attached = nullptr;
}

TextField* TextField::getAttachedField() { return g_attached; }

TextField* TextField::create() { return createObject<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& font, float size) {
    auto* f = create();
    f->placeholder_ = placeholder;
    f->fontName_ = font;
    f->fontSize_ = size;
    return f;
}

TextField::TextField() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
}

TextField::~TextField() {
    // Keeps getAttachedField() from returning a destroyed field.
    if (g_attached == this) g_attached = nullptr;
}

// Cuts between characters, not bytes. With the limit switched on and a maximum of 0, the result is
// empty.
std::string TextField::clamp(const std::string& s) const {
    if (!maxLengthOn_) return s;
    return utf8Prefix(s, static_cast<size_t>(maxLength_));
}

void TextField::setString(const std::string& s) {
    // Emptying what the player typed is an act of the window (a redraw only draws); a text the
    // window itself put there is its drawing, which a redraw may take back.
    if (s.empty() && typed_ && !text_.empty() && isRunning() && !acts::allow(acts::Act::ClearInput, getName()))
        return;
    text_ = clamp(s);
    typed_ = false;
}

std::string TextField::getDisplayedText() const {
    if (text_.empty()) return placeholder_;
    if (!password_) return text_;
    std::string out;
    // One mask per character, so a three-character password shows "***" even if it takes more
    // bytes.
    for (size_t i = 0, n = utf8Length(text_); i < n; ++i) out += passwordChar_;
    return out;
}

void TextField::fire(EventType t) {
    if (callback_) {
        // The copy keeps the function alive if the handler replaces the field's callback while it
        // runs.
        auto cb = callback_;
        cb(this, t);
    }
}

void TextField::attachWithIME() {
    // One keyboard: the field that had it lets go first.
    if (g_attached && g_attached != this) g_attached->detachWithIME();
    g_attached = this;
    if (attached_) return;
    attached_ = true;
    fire(EventType::AttachWithIME);
}

// The flag is cleared before the event, so a handler that detaches again does nothing.
// `g_attached` still names this field afterwards.
void TextField::detachWithIME() {
    if (!attached_) return;
    attached_ = false;
    fire(EventType::DetachWithIME);
}

void TextField::insertText(const std::string& utf8) {
    if (!attached_ || utf8.empty()) return;
    // A newline on its own acts as the enter key and closes the input; inside a longer piece of
    // text it is inserted.
    if (utf8 == "\n") {
        detachWithIME();
        return;
    }
    std::string next = clamp(text_ + utf8);
    // A full field drops the input without an event and without marking the text as typed.
    if (next == text_) return;
    text_ = next;
    typed_ = true;
    fire(EventType::InsertText);
}

void TextField::deleteBackward() {
    if (!attached_ || text_.empty()) return;
    size_t n = utf8Length(text_);
    text_ = utf8Prefix(text_, n - 1);
    typed_ = true;
    fire(EventType::DeleteBackward);
}

void TextField::releaseUpEvent() {
    // The touch and click callbacks may drop the last reference to this field, which is still
    // needed for attaching.
    RefPtr<TextField> keep(this);
    Widget::releaseUpEvent();
    attachWithIME();
}

// The keyboard attachment is not copied, so a clone of the field being edited is not attached
// itself.
void TextField::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* f = dynamic_cast<const TextField*>(source)) {
        text_ = f->text_;
        typed_ = f->typed_;
        placeholder_ = f->placeholder_;
        fontName_ = f->fontName_;
        fontSize_ = f->fontSize_;
        textColor_ = f->textColor_;
        placeholderColor_ = f->placeholderColor_;
        maxLengthOn_ = f->maxLengthOn_;
        maxLength_ = f->maxLength_;
        password_ = f->password_;
        passwordChar_ = f->passwordChar_;
        hAlign_ = f->hAlign_;
        vAlign_ = f->vAlign_;
        breakWithoutSpace_ = f->breakWithoutSpace_;
        callback_ = f->callback_;
    }
}

void TextField::describe(std::string& line) const {
    Widget::describe(line);
    line += " text=\"" + text_ + "\"";
}

}  // namespace engine::ui
