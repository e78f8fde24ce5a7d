// Placement of a UI rectangle inside its parent's rectangle. The rectangle is
// kept as anchors (fractions of the parent's rectangle), a pivot (fraction of
// its own rectangle), the anchored position (of the pivot, from the anchor
// reference point) and the size delta (its size minus the anchors' span):
//
//   size          = parent.size * (anchorMax - anchorMin) + sizeDelta
//   rect          = (-pivot * size, size), local to the pivot
//   localPosition = parent.rect.min
//                   + parent.rect.size * (anchorMin + (anchorMax - anchorMin) * pivot)
//                   + anchoredPosition
//   offsetMin     = anchoredPosition - sizeDelta * pivot
//   offsetMax     = anchoredPosition + sizeDelta * (1 - pivot)
//
// A parent without a RectTransform (or none) counts as an empty rectangle at
// the origin. The local position follows the parent's rectangle: it is
// derived, the anchored position is what is kept. A new parent taken with
// the world placement kept leaves the rectangle where it was on screen: the
// anchors and pivot stay, the anchored position and size delta are worked
// out again against the new parent's rectangle. When the size of the
// rectangle changes (its own values, its parent's size, a new parent taken
// with the local values), the behaviours on its object get
// OnRectTransformDimensionsChange, and so do those of its descendants whose
// size changes with it.
#pragma once

#include "engine/Rect.h"
#include "engine/Transform.h"
#include "engine/Vector2.h"

namespace engine {

class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 value);
    Vector2 pivot() const { return pivot_; }
    // The anchored position stays: the rectangle moves about the pivot.
    void set_pivot(Vector2 value) { pivot_ = value; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(Vector2 value) { anchoredPosition_ = value; }
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(Vector3 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 value);

    // The lower-left and upper-right corners relative to the anchors; setting
    // one moves that corner only.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 value);

    // The rectangle in local coordinates (relative to the pivot).
    Rect rect() const;
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Corners in the engine's order: lower-left, upper-left, upper-right,
    // lower-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    Vector3 localPosition() const override;
    void set_localPosition(Vector3 position) override;

    // For sizes that change from outside the hierarchy (a canvas that
    // follows the screen): compares the size with the one last seen and
    // sends the dimensions-changed message down the tree when it differs.
    void CheckDimensions();

protected:
    void CopyLocalState(const Transform& source) override;
    // Keeps the size of the rectangle as well: the anchors and the pivot
    // stay, the size delta takes up the difference between the parents'
    // sizes, so the corners stay where they were.
    void RelinkKeepingWorld(Transform* parent) override;
    void ParentChanged() override { CheckDimensions(); }

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    Vector2 Size() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // The size the last dimensions check saw.
    Vector2 seenSize_{100.0f, 100.0f};
};

}  // namespace engine
