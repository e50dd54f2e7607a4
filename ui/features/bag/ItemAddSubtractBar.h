#pragma once

// The count picker the lobby's dialogs share: a value between a minimum and a maximum in a
// "Num" text, changed by minus and plus buttons and the optional ten, hundred and maximum
// buttons, with press-and-hold repeat. It draws nothing itself: it works on the widgets under
// the container its owner hands it, and calls the owner's member after every change.
//
// Ownership: the owner creates the bar with create(), keeps it in a Holder (one retain) and
// lets the holder go while its layout is still alive. The bar is the container's
// "virtualnode" child so that the scheduler drives its repeats; a second bar on the same
// container takes that place, and the holder removes its bar only while the bar still holds
// it. Widget callbacks hold the bar weakly, so a released bar is never called.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/BagButtons.h"

template <class Owner, class Value = int>
class ItemAddSubtractBar : public engine::Node {
public:
    using Callback = void (Owner::*)(Value*);
    static constexpr const char* kChildName = "virtualnode";
    static constexpr const char* kSub = "successiveSub";
    static constexpr const char* kAdd = "successiveAdd";
    static constexpr const char* kSub10 = "successiveSub10";
    static constexpr const char* kAdd10 = "successiveAdd10";
    static constexpr const char* kMax100 = "successiveMax100";

    static ItemAddSubtractBar* create() { return engine::createObject<ItemAddSubtractBar>(); }

    // The owner's one reference to its bar.
    class Holder {
    public:
        Holder() = default;
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        ~Holder() { reset(); }
        // Keeps `bar` (after letting go of the one held before).
        void hold(ItemAddSubtractBar* bar) {
            if (bar != nullptr) bar->retain();
            reset();
            bar_ = bar;
        }
        void reset() {
            if (bar_ == nullptr) return;
            ItemAddSubtractBar* bar = bar_;
            bar_ = nullptr;
            engine::Node* parent = bar->getParent();
            if (parent != nullptr && parent->getChildByName(kChildName) == bar)
                bar->removeFromParentAndCleanup(true);
            bar->release();
        }
        ItemAddSubtractBar* get() const { return bar_; }
        ItemAddSubtractBar* operator->() const { return bar_; }

    private:
        ItemAddSubtractBar* bar_ = nullptr;
    };

    void initData(engine::Node* container, Value minimum, Value maximum, Value step, Value value,
                  Value tenStep, bool flag) {
        if (container == nullptr) return;
        engine::Node* old = container->getChildByName(kChildName);
        if (old != this) {
            retain();  // the old container may hold the only other reference
            if (old != nullptr) old->removeFromParentAndCleanup(true);
            if (getParent() != nullptr) removeFromParentAndCleanup(true);
            container->addChild(this, 0, kChildName);
            release();
        }
        m_container = container;
        m_minimum = minimum;
        m_maximum = maximum;
        m_step = step;
        m_value = value;
        m_tenStep = tenStep;
        m_flag = flag;
        m_hundredStep = 100;
        m_holdDelay = 0.6f;
        m_holdTime = 0.f;
        m_repeatStep = std::max<Value>(1, step / 10);
        m_repeatInterval = 0.04f;
        refreshView();
        bindButton("Btn_L", &ItemAddSubtractBar::onClickItemBarLeftButton);
        bindButton("Btn_R", &ItemAddSubtractBar::onClickItemBarRightButton);
        bindButton("Btn_Max", &ItemAddSubtractBar::onClickItemBarMaxButton);
        bindButton("Btn_Minus10", &ItemAddSubtractBar::onClickItemBarBtnLeft10Button);
        bindButton("Btn_Add10", &ItemAddSubtractBar::onClickItemBarBtnRight10Button);
        bindButton("Btn_Add100", &ItemAddSubtractBar::onClickItemBarBtnMax100Button);
    }

    void setCallback(Owner* owner, Callback callback) {
        m_owner = owner;
        m_callback = callback;
    }

    Value clamp(Value x) const { return std::min(std::max(x, m_minimum), m_maximum); }

    // The value moved by `step` and held to the bounds, summed wide: a step from near the top
    // of a maximum at the int's end would otherwise wrap to the bottom.
    Value stepped(Value step) const {
        const long long sum = static_cast<long long>(m_value) + static_cast<long long>(step);
        return static_cast<Value>(std::min(std::max(sum, static_cast<long long>(m_minimum)),
                                           static_cast<long long>(m_maximum)));
    }

    void refreshView() {
        engine::Node* c = container();
        if (c == nullptr) return;
        nodes::setText(c->getChildByName("Num"), std::to_string(m_value));
        const bool aboveMin = m_value > m_minimum;
        const bool belowMax = m_value < m_maximum;
        setButton("Btn_L", aboveMin, kSub);
        setButton("Btn_R", belowMax, kAdd);
        setButton("Btn_Max", belowMax, nullptr);
        setButton("Btn_Minus10", aboveMin, kSub10);
        setButton("Btn_Add10", belowMax, kAdd10);
        setButton("Btn_Add100", belowMax, kMax100);
    }

    void onClickItemBarLeftButton(engine::Ref*, engine::ui::TouchEventType type) {
        press(type, kSub, {kMax100, kAdd}, &ItemAddSubtractBar::successiveSub, -m_step);
    }
    void onClickItemBarRightButton(engine::Ref*, engine::ui::TouchEventType type) {
        press(type, kAdd, {kMax100, kSub}, &ItemAddSubtractBar::successiveAdd, m_step);
    }
    void onClickItemBarBtnLeft10Button(engine::Ref*, engine::ui::TouchEventType type) {
        press(type, kSub10, {kMax100, kAdd10}, &ItemAddSubtractBar::successiveSub10, -m_tenStep);
    }
    void onClickItemBarBtnRight10Button(engine::Ref*, engine::ui::TouchEventType type) {
        press(type, kAdd10, {kMax100, kSub10}, &ItemAddSubtractBar::successiveAdd10, m_tenStep);
    }
    void onClickItemBarBtnMax100Button(engine::Ref*, engine::ui::TouchEventType type) {
        press(type, kMax100, {nullptr, nullptr}, &ItemAddSubtractBar::successiveMax100, m_hundredStep);
    }
    void onClickItemBarMaxButton(engine::Ref*, engine::ui::TouchEventType type) {
        if (type != engine::ui::TouchEventType::Ended || container() == nullptr) return;
        m_holdTime = 0.f;
        unschedule(kAdd);
        unschedule(kSub);
        m_value = m_maximum;
        changed();
    }

    void successiveSub(float dt) { tick(dt, -m_repeatStep); }
    void successiveAdd(float dt) { tick(dt, m_repeatStep); }
    void successiveSub10(float dt) { tick(dt, -m_tenStep); }
    void successiveAdd10(float dt) { tick(dt, m_tenStep); }
    void successiveMax100(float dt) { tick(dt, m_hundredStep); }

    Value getValue() const { return m_value; }
    Value getMinimum() const { return m_minimum; }
    Value getMaximum() const { return m_maximum; }
    engine::Node* getContainer() const { return m_container; }

private:
    using Handler = void (ItemAddSubtractBar::*)(engine::Ref*, engine::ui::TouchEventType);
    using Repeater = void (ItemAddSubtractBar::*)(float);

    // The container while this bar is still its "virtualnode"; a replaced bar touches nothing.
    engine::Node* container() const {
        return m_container != nullptr && getParent() == m_container ? m_container : nullptr;
    }

    void bindButton(const char* name, Handler handler) {
        std::weak_ptr<int> alive = m_alive;
        nodes::bindTouch(m_container->getChildByName(name),
                         [this, alive, handler](engine::Ref* sender, engine::ui::TouchEventType type) {
                             if (!alive.expired()) (this->*handler)(sender, type);
                         });
    }

    void setButton(const char* name, bool usable, const char* repeater) {
        engine::Node* n = m_container->getChildByName(name);
        if (n == nullptr) return;
        bag::setUsable(n, usable);
        if (!usable && repeater != nullptr) unschedule(repeater);
    }

    void press(engine::ui::TouchEventType type, const char* key, std::pair<const char*, const char*> stops,
               Repeater repeater, Value releaseStep) {
        switch (type) {
            case engine::ui::TouchEventType::Began: {
                m_holdTime = 0.f;
                if (stops.first != nullptr) unschedule(stops.first);
                if (stops.second != nullptr) unschedule(stops.second);
                schedule([this, repeater](float dt) { (this->*repeater)(dt); }, m_repeatInterval, key);
                break;
            }
            case engine::ui::TouchEventType::Ended:
                m_holdTime = 0.f;
                if (container() != nullptr) {
                    m_value = stepped(releaseStep);
                    changed();
                }
                unschedule(key);
                break;
            case engine::ui::TouchEventType::Canceled:
                unschedule(key);
                break;
            case engine::ui::TouchEventType::Moved:
                break;
        }
    }

    void tick(float dt, Value step) {
        m_holdTime += dt;
        if (m_holdTime <= m_holdDelay || container() == nullptr) return;
        m_value = stepped(step);
        changed();
    }

    void changed() {
        refreshView();
        if (m_owner == nullptr || m_callback == nullptr) return;
        Value v = m_value;
        (m_owner->*m_callback)(&v);
    }

    Owner* m_owner = nullptr;
    Callback m_callback = nullptr;
    engine::Node* m_container = nullptr;
    Value m_minimum{};
    Value m_maximum{};
    Value m_step{};
    Value m_value{};
    Value m_tenStep{};
    Value m_hundredStep = 100;
    bool m_flag = false;
    float m_holdDelay = 0.6f;
    float m_holdTime = 0.f;
    Value m_repeatStep = 1;
    float m_repeatInterval = 0.04f;
    // Expires with the bar: what the widgets and timers hold of it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
