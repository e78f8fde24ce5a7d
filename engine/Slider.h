// A selectable that holds a value between minValue and maxValue (whole
// numbers only, when asked), set by pressing or dragging along its track or
// by move events along its direction (a tenth of the range, or 1 for whole
// numbers). set_value raises onValueChanged with the new value when the
// clamped value changes; SetValueWithoutNotify changes it silently. The fill
// rectangle spans the track up to the value and the handle sits at it, both
// through their anchors within their parents (the fill and handle areas).
#pragma once

#include "engine/RectTransform.h"
#include "engine/Selectable.h"
#include "engine/UIEvent.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    RectTransform* fillRect() const { return fillRect_.Get(); }
    void set_fillRect(RectTransform* rect);
    RectTransform* handleRect() const { return handleRect_.Get(); }
    void set_handleRect(RectTransform* rect);
    Direction direction() const { return direction_; }
    void set_direction(Direction direction);

    float minValue() const { return minValue_; }
    void set_minValue(float value);
    float maxValue() const { return maxValue_; }
    void set_maxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void set_wholeNumbers(bool value);

    float value() const;
    void set_value(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void set_normalizedValue(float value);

    UIEvent<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    // A slider follows the pointer from the first pixel.
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    int axis() const;
    bool reverse() const;
    float ClampValue(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData, const Camera* camera);
    bool MayDrag(const PointerEventData& eventData) const;
    float stepSize() const;
    RectTransform* clickRect() const;

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    // Where in the handle the press took it, so that it does not jump.
    Vector2 offset_;
    UIEvent<float> onValueChanged_;
};

}  // namespace engine
