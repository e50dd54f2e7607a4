#pragma once

#include "engine/Ref.h"

namespace engine::ui {

struct Margin {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Margin&) const = default;
};

// How a widget is placed by the layout that holds it; kept by the widget, read when the layout
// lays its children out.
class LayoutParameter : public Ref {
public:
    enum class Type { None, Relative };

    Type getLayoutType() const { return type_; }
    void setMargin(const Margin& m) { margin_ = m; }
    const Margin& getMargin() const { return margin_; }
    // A new, autoreleased parameter with the same values.
    virtual LayoutParameter* clone() const = 0;

protected:
    explicit LayoutParameter(Type t) : type_(t) {}

private:
    Type type_;
    Margin margin_;
};

// Placement against the edges of the parent layout of type Relative. The margins keep the
// child away from the edges it is aligned to; the others are ignored.
class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class Align {
        None,  // the child keeps its own position
        ParentTopLeft,
        ParentTopCenterHorizontal,
        ParentTopRight,
        ParentLeftCenterVertical,
        CenterInParent,
        ParentRightCenterVertical,
        ParentLeftBottom,
        ParentBottomCenterHorizontal,
        ParentRightBottom,
    };

    static RelativeLayoutParameter* create();
    RelativeLayoutParameter() : LayoutParameter(Type::Relative) {}

    void setAlign(Align a) { align_ = a; }
    Align getAlign() const { return align_; }
    RelativeLayoutParameter* clone() const override;

private:
    Align align_ = Align::None;
};

}  // namespace engine::ui
