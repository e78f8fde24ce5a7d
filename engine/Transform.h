// Placement of a game object: local position, rotation and scale relative to
// its parent, and the ordered list of its children (sibling order is draw
// order in the UI). Every game object has exactly one transform, made with
// it and destroyed with it.
#pragma once

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace engine {

class RectTransform;

class Transform : public Component {
public:
    Transform();
    ~Transform() override;
    Transform(const Transform&) = delete;

    // --- hierarchy
    Transform* parent() const { return parent_; }
    // The same as SetParent(parent, true).
    void set_parent(Transform* parent) { SetParent(parent, true); }
    // Moves this transform under parent (to the top level when null), as its
    // last child. With worldPositionStays the world position, rotation and
    // scale are kept (the local values change; a rect transform also keeps
    // its world rectangle); without it the local values are kept. A parent
    // that is this transform or one of its descendants is refused with an
    // error line.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    // Raises std::out_of_range outside 0..childCount-1.
    Transform* GetChild(int index) const;
    // The child of that name; a path "a/b" walks down; null when none.
    Transform* Find(std::string_view path) const;
    // True for this transform itself and for every descendant of parent.
    bool IsChildOf(const Transform* parent) const;

    // Position among the parent's children (or among the top-level objects).
    int GetSiblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // --- local placement
    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void set_localPosition(Vector3 position) { localPosition_ = position; }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion rotation) { localRotation_ = rotation; }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 scale) { localScale_ = scale; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }

    // --- world placement
    Vector3 position() const;
    void set_position(Vector3 position);
    Quaternion rotation() const;
    void set_rotation(Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 degrees) { set_rotation(Quaternion::Euler(degrees)); }
    // The world scale as the product of the scales up the chain (exact for
    // the uniform scales and z rotations the game uses).
    Vector3 lossyScale() const;
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // Local point to world point: scale, rotate and move by each transform
    // from this one up to the top.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    // Directions are only rotated; vectors are scaled and rotated.
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const {
        return Quaternion::Inverse(rotation()) * direction;
    }
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;

    // --- engine side
    // The top-level transforms of the scene, in sibling order.
    static const std::vector<Transform*>& Roots();

protected:
    bool CanDestroy() const override;
    void OnDestroyObject() override;
    // Copies the local values (clone and RectTransform replacement).
    virtual void CopyLocalState(const Transform& source);
    // Moves this transform under parent keeping its world position,
    // rotation and scale; a rect transform keeps its rectangle on top.
    virtual void RelinkKeepingWorld(Transform* parent);
    // Called once a SetParent has moved this transform.
    virtual void ParentChanged() {}

private:
    friend class GameObject;
    friend class RectTransform;

    std::vector<Transform*>& Siblings() const;
    // Tells every component of this subtree that its parent chain changed.
    void NotifyParentChanged();
    void Unlink();
    void LinkUnder(Transform* parent);
    // Hands parent, children, sibling position and local values over to the
    // RectTransform that replaces this one.
    void MoveInto(Transform& replacement);

    Vector3 localPosition_ = Vector3::zero();
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    bool linked_ = false;
    bool replaced_ = false;
};

}  // namespace engine
