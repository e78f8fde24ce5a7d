/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle rectangle.
 * Drags and moves along the slider's axis go through set_value, while changes to the range or
 * rounding call Set without notifying. UpdateVisuals turns the value into a fraction from 0 to 1
 * along the axis, mirrored for the reversed directions; UpdateDrag goes the opposite way, from a
 * pointer position to a fraction.
 */
#include "engine/Slider.h"

#include <cmath>

#include "engine/RectTransformUtility.h"

namespace engine {
namespace {

RectTransform* ParentRect(RectTransform* rect) {
    if (rect == nullptr || rect->parent() == nullptr) return nullptr;
    return dynamic_cast<RectTransform*>(rect->parent());
}

}  // namespace

void Slider::set_fillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::set_handleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Slider::set_direction(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::set_minValue(float value) {
    minValue_ = value;
    Set(value_, false);
    // Set redraws just when the value changes, but the fraction depends on the range too: at value
    // 5, raising the maximum from 10 to 20 moves the handle from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::set_maxValue(float value) {
    maxValue_ = value;
    Set(value_, false);
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool value) {
    wholeNumbers_ = value;
    Set(value_, false);
    UpdateVisuals();
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }

float Slider::normalizedValue() const {
    // Equal ends leave no range to divide by, so the slider shows its start.
    if (minValue_ == maxValue_) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::set_normalizedValue(float value) { set_value(Mathf::Lerp(minValue_, maxValue_, value)); }

// The result indexes Vector2: 0 is x, 1 is y.
int Slider::axis() const {
    return (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1;
}

bool Slider::reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

float Slider::ClampValue(float value) const {
    // The ends may be given in either order, so the clamp sorts them first.
    float v = Mathf::Clamp(value, std::fmin(minValue_, maxValue_), std::fmax(minValue_, maxValue_));
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float input, bool notify) {
    const float next = ClampValue(input);
    // Compared after clamping, so dragging on past an end does not notify again.
    if (value_ == next) return;
    value_ = next;
    // Drawn before the listeners run, so they find the rectangles matching the new value.
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(next);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 anchorMin = Vector2::zero();
        Vector2 anchorMax = Vector2::one();
        if (reverse()) {
            // The fill grows from the far end: at 0.3 it spans 0.7 to 1.
            anchorMin[a] = 1.0f - n;
        } else {
            anchorMax[a] = n;
        }
        fill->set_anchorMin(anchorMin);
        fill->set_anchorMax(anchorMax);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 anchorMin = Vector2::zero();
        Vector2 anchorMax = Vector2::one();
        // Both anchors meet at one point of the axis, so the handle moves without stretching;
        // across the axis it still spans 0 to 1.
        anchorMin[a] = anchorMax[a] = reverse() ? 1.0f - n : n;
        handle->set_anchorMin(anchorMin);
        handle->set_anchorMax(anchorMax);
    }
}

// The area a drag is measured in: the handle's parent, or the fill's when the handle has none.
RectTransform* Slider::clickRect() const {
    if (RectTransform* r = ParentRect(handleRect_.Get())) return r;
    return ParentRect(fillRect_.Get());
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* camera) {
    RectTransform* area = clickRect();
    if (area == nullptr) return;
    const Rect r = area->rect();
    const int a = axis();
    // An area without length on the axis would divide by zero below.
    if (r.size()[a] <= 0.0f) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.position, camera, local)) return;
    // Measures from the rectangle's low corner, less the grab offset. In an area 200 wide starting
    // at -100, a local x of 50 gives 150/200 = 0.75, or 0.25 when reversed.
    local = local - r.position() - offset_;
    const float t = Mathf::Clamp01(local[a] / r.size()[a]);
    set_normalizedValue(reverse() ? 1.0f - t : t);
}

// Asked again on each drag event, so a slider disabled in mid-drag stops following.
bool Slider::MayDrag(const PointerEventData& eventData) const {
    return isActiveAndEnabled() && IsInteractable() && eventData.button == PointerEventData::InputButton::Left;
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    // Clears the offset of an earlier grab, which would shift a press beside the handle.
    offset_ = Vector2::zero();
    RectTransform* handle = handleRect_.Get();
    if (handle != nullptr &&
        RectTransformUtility::RectangleContainsScreenPoint(handle, eventData.position, eventData.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, eventData.position,
                                                                     eventData.pressEventCamera(), local)) {
            // Grabbing the handle leaves the value alone and remembers where it was held, so the
            // first drag does not make it jump. A press elsewhere moves the value there at once.
            offset_ = local;
        }
    } else {
        UpdateDrag(eventData, eventData.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

// A tenth of the range, or 1 for whole numbers: 0 to 5 steps by 0.5.
float Slider::stepSize() const { return wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f; }

void Slider::OnMove(AxisEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool horizontal = axis() == 0;
    const float sign = reverse() ? -1.0f : 1.0f;
    switch (eventData.moveDir) {
        case MoveDirection::Left:
        case MoveDirection::Right:
            if (horizontal) {
                // The sign keeps the handle moving the way of the key: from right to left, a Right
                // move lowers the value. Returning here also means that a move along the axis
                // stays on the slider even at its end.
                set_value(value() + sign * (eventData.moveDir == MoveDirection::Right ? 1.0f : -1.0f) * stepSize());
                return;
            }
            break;
        case MoveDirection::Up:
        case MoveDirection::Down:
            if (!horizontal) {
                set_value(value() + sign * (eventData.moveDir == MoveDirection::Up ? 1.0f : -1.0f) * stepSize());
                return;
            }
            break;
        case MoveDirection::None:
            break;
    }
    // Moves across the axis select a neighbour instead.
    Selectable::OnMove(eventData);
}

}  // namespace engine
