/*
 * Works out a UI rectangle's size and position on demand from its anchors, pivot, anchored
 * position and size delta. Both rect and localPosition go through ParentRect, which asks the
 * parent's rect in turn, so a query climbs as far as the chain of RectTransform parents reaches.
 * Setters that can alter the size store their fields first, then call CheckDimensions, which
 * passes a change on to behaviours and children.
 */
#include "engine/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

namespace engine {

void RectTransform::set_anchorMin(Vector2 value) {
    anchorMin_ = value;
    CheckDimensions();
}

void RectTransform::set_anchorMax(Vector2 value) {
    anchorMax_ = value;
    CheckDimensions();
}

void RectTransform::set_sizeDelta(Vector2 value) {
    sizeDelta_ = value;
    CheckDimensions();
}

Vector2 RectTransform::Size() const {
    const Rect r = rect();
    return {r.width, r.height};
}

void RectTransform::CheckDimensions() {
    const Vector2 size = Size();
    // Exact: any change of the size is reported, and only a change.
    if (size.x == seenSize_.x && size.y == seenSize_.y) return;
    // Stored before anyone is told, so a handler that leads back here with the same size returns
    // at the comparison instead of sending the message again.
    seenSize_ = size;
    GameObject* go = gameObject();
    if (go == nullptr) return;
    Ref<RectTransform> self(this);
    // An inactive object gets no message, though its new size is already recorded and its children
    // are still checked.
    if (go->activeInHierarchy()) {
        Object::FreeHold hold;
        const std::vector<Component*>& components = go->components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            auto* behaviour = dynamic_cast<MonoBehaviour*>(components[i]);
            if (behaviour != nullptr) behaviour->SendDimensionsChanged();
            // A handler may destroy this transform; its members must not be touched after that.
            if (!self.IsAlive()) return;
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // A child whose size did not change returns at once, which ends the walk down that branch;
        // children that are not RectTransforms are passed over.
        if (auto* child = dynamic_cast<RectTransform*>(children_[i])) child->CheckDimensions();
        if (!self.IsAlive()) return;
    }
}

Vector3 RectTransform::anchoredPosition3D() const {
    return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z};
}

void RectTransform::set_anchoredPosition3D(Vector3 value) {
    anchoredPosition_ = {value.x, value.y};
    localPosition_.z = value.z;
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

void RectTransform::set_offsetMin(Vector2 value) {
    const Vector2 current = offsetMin();
    const Vector2 shift{value.x - current.x, value.y - current.y};
    // Shrinks the size by the shift and moves the pivot by its (1 - pivot) share, so offsetMax
    // stays. With pivot 0.5, size delta 100 and position 0, moving offsetMin from -50 to -70 gives
    // size delta 120 and position -10, and offsetMax is still 50.
    sizeDelta_ = {sizeDelta_.x - shift.x, sizeDelta_.y - shift.y};
    anchoredPosition_ = {anchoredPosition_.x + shift.x * (1.0f - pivot_.x),
                         anchoredPosition_.y + shift.y * (1.0f - pivot_.y)};
    CheckDimensions();
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1.0f - pivot_.x),
            anchoredPosition_.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

void RectTransform::set_offsetMax(Vector2 value) {
    const Vector2 current = offsetMax();
    const Vector2 shift{value.x - current.x, value.y - current.y};
    sizeDelta_ = {sizeDelta_.x + shift.x, sizeDelta_.y + shift.y};
    anchoredPosition_ = {anchoredPosition_.x + shift.x * pivot_.x, anchoredPosition_.y + shift.y * pivot_.y};
    CheckDimensions();
}

Rect RectTransform::ParentRect() const {
    const auto* parentRect = dynamic_cast<const RectTransform*>(parent());
    return parentRect != nullptr ? parentRect->rect() : Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

Rect RectTransform::rect() const {
    const Rect p = ParentRect();
    // For a parent 800 wide, anchors 0.25 to 0.75 and a size delta of 20 this gives 420, and pivot
    // 0.5 puts the left edge at -210.
    const float width = p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    const float height = p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return Rect(-pivot_.x * width, -pivot_.y * height, width, height);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect p = ParentRect();
    if (axis == Axis::Horizontal) {
        // The size formula of rect() solved for the size delta: 300 wide in an 800 wide parent
        // with anchors 0 to 1 needs -500.
        sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
    } else {
        sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
    }
    CheckDimensions();
}

Vector2 RectTransform::AnchorReference() const {
    const Rect p = ParentRect();
    return {p.x + p.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
            p.y + p.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
}

Vector3 RectTransform::localPosition() const {
    const Vector2 reference = AnchorReference();
    return {reference.x + anchoredPosition_.x, reference.y + anchoredPosition_.y, localPosition_.z};
}

void RectTransform::set_localPosition(Vector3 position) {
    const Vector2 reference = AnchorReference();
    anchoredPosition_ = {position.x - reference.x, position.y - reference.y};
    localPosition_.z = position.z;
}

void RectTransform::RelinkKeepingWorld(Transform* parent) {
    // The pivot's world position, the world scale and rotation are kept by
    // the base; the rectangle about the pivot depends on the parent's size
    // only through the anchors' span, which the size delta makes up for.
    // The local position does not depend on the size delta, so the order
    // does not matter.
    const Vector2 size = Size();
    // The size has to be read before this call, since ParentRect answers for the new parent
    // afterwards.
    Transform::RelinkKeepingWorld(parent);
    const Rect p = ParentRect();
    sizeDelta_ = {size.x - p.width * (anchorMax_.x - anchorMin_.x), size.y - p.height * (anchorMax_.y - anchorMin_.y)};
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    const float xMax = r.x + r.width;
    const float yMax = r.y + r.height;
    corners[0] = {r.x, r.y, 0.0f};
    corners[1] = {r.x, yMax, 0.0f};
    corners[2] = {xMax, yMax, 0.0f};
    corners[3] = {xMax, r.y, 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

// Between two RectTransforms the kept fields are copied, so the position follows this object's own
// parent rectangle. From any other transform the local position is converted instead, and anchors,
// pivot and size delta stay as they were.
void RectTransform::CopyLocalState(const Transform& source) {
    if (const auto* r = dynamic_cast<const RectTransform*>(&source)) {
        anchorMin_ = r->anchorMin_;
        anchorMax_ = r->anchorMax_;
        pivot_ = r->pivot_;
        anchoredPosition_ = r->anchoredPosition_;
        sizeDelta_ = r->sizeDelta_;
        localPosition_.z = r->localPosition_.z;
        localRotation_ = r->localRotation_;
        localScale_ = r->localScale_;
        CheckDimensions();
    } else {
        localRotation_ = source.localRotation();
        localScale_ = source.localScale();
        set_localPosition(source.localPosition());
    }
}

}  // namespace engine
