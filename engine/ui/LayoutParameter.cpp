#include "engine/ui/LayoutParameter.h"

namespace engine::ui {

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return autoreleased(new RelativeLayoutParameter());
}

RelativeLayoutParameter* RelativeLayoutParameter::clone() const {
    auto* p = create();
    p->setMargin(getMargin());
    p->align_ = align_;
    return p;
}

}  // namespace engine::ui
