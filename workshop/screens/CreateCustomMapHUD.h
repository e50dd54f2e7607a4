#pragma once

// The map-size dialog: width and height in blocks (1 to 15) on two sliders. A new map ("CreateMap"
// over the workshop's main page) is made current and the editor entered; a size reset ("ResetMap"
// in the editor) fires CustomMapSizeReset. The size reaches the editor only through the two
// persisted settings.

#include "engine/Node.h"
#include "engine/ui/Controls.h"

namespace engine::ui {
class Text;
}

namespace workshop::mapsize {

// The number text of a slider position: 4, 8, ... 60.
int valueOfPercent(int percent);
// The slider position of a preset of `blocks`, in single precision so that every count from 1
// to 15 comes back unchanged through valueOfPercent(...) / 4.
int percentOfBlocks(int blocks);

}  // namespace workshop::mapsize

class CreateCustomMapHUD : public engine::Layer {
public:
    static constexpr const char* kNewMapName = "CreateMap";
    static constexpr const char* kResetName = "ResetMap";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_CreateMap.csb";
    static constexpr const char* kLayoutName = "MapEditor_CreateMap";
    static constexpr int kNewTitleText = 100170;
    static constexpr int kResetTitleText = 100171;
    static constexpr int kNewTipsText = 100168;
    static constexpr int kResetTipsText = 100169;
    static constexpr int kNewMapBlocks = 8;

    static CreateCustomMapHUD* create();
    // A fresh 8 x 8 new-map dialog under `parent` as "CreateMap", replacing an older one.
    static CreateCustomMapHUD* openNewMap(engine::Node* parent);

    bool initLayer(int width, int height, bool isReset);
    void onClickOk(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);
    void onSlideSlider(engine::Ref* sender, engine::ui::Slider::EventType type);
    void AdjustTextValue(int index);
    static void SetValueToTextUI(engine::Node* text, int value);

    engine::Node* rootNode() const { return rootNode_; }
    bool isResetSize() const { return isResetSize_; }

private:
    bool build();

    engine::Node* rootNode_ = nullptr;
    engine::ui::Slider* sliders_[2] = {nullptr, nullptr};
    engine::Node* texts_[2] = {nullptr, nullptr};
    bool isResetSize_ = false;
};
