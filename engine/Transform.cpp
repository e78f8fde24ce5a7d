/*
 * Keeps the object hierarchy as parent and child pointers with local position, rotation and scale,
 * and works out world values on demand by going up through the parents. A linked transform sits in
 * one sibling list, its parent's children_ or the shared root list, and linked_ records that.
 * Unlink and LinkUnder move it between lists; SetParent adds the cycle check, the optional keeping
 * of the world pose, the activity refresh and the notifications.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace engine {
namespace {

std::vector<Transform*>& RootList() {
    static auto* roots = new std::vector<Transform*>();
    return *roots;
}

// A zero scale cannot be undone, so that axis becomes 0 instead of infinity or NaN.
float DivideOrZero(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

Vector3 DivideOrZero(Vector3 a, Vector3 b) {
    return {DivideOrZero(a.x, b.x), DivideOrZero(a.y, b.y), DivideOrZero(a.z, b.z)};
}

}  // namespace

Transform::Transform() = default;

Transform::~Transform() {
    if (linked_) Unlink();
    // Children still attached are left in no list, because their parent_ would dangle.
    // OnDestroyObject moves them to the top level instead.
    for (Transform* child : children_) {
        child->parent_ = nullptr;
        child->linked_ = false;
    }
}

const std::vector<Transform*>& Transform::Roots() { return RootList(); }

std::vector<Transform*>& Transform::Siblings() const { return parent_ != nullptr ? parent_->children_ : RootList(); }

void Transform::Unlink() {
    if (!linked_) return;
    // Fetched while parent_ is still set, since Siblings picks the list from it.
    std::vector<Transform*>& siblings = Siblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) siblings.erase(it);
    parent_ = nullptr;
    linked_ = false;
}

// Appends as the last sibling. The transform must be unlinked first, or it would stand in two
// lists.
void Transform::LinkUnder(Transform* parent) {
    parent_ = parent;
    Siblings().push_back(this);
    linked_ = true;
}

// Hands this transform's place in the hierarchy to the replacement: same parent, same sibling
// position, same children and local values. Its own links are cleared afterwards, because Siblings
// still needs parent_ during the swap.
void Transform::MoveInto(Transform& replacement) {
    replacement.parent_ = parent_;
    replacement.linked_ = linked_;
    if (linked_) {
        std::vector<Transform*>& siblings = Siblings();
        std::replace(siblings.begin(), siblings.end(), this, &replacement);
    }
    replacement.children_ = std::move(children_);
    children_.clear();
    for (Transform* child : replacement.children_) child->parent_ = &replacement;
    replacement.CopyLocalState(*this);
    parent_ = nullptr;
    linked_ = false;
    // Lets CanDestroy accept this transform although its game object lives on.
    replaced_ = true;
}

void Transform::CopyLocalState(const Transform& source) {
    localPosition_ = source.localPosition();
    localRotation_ = source.localRotation_;
    localScale_ = source.localScale_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (go == nullptr || go->destroying_) return;
    // An unlinked transform also has a null parent_, so linked_ is tested too; otherwise it could
    // never be put into the root list.
    if (parent == parent_ && linked_) return;
    // IsChildOf counts the transform itself, so this refuses both itself and its descendants. A
    // cycle would make the walks up the parents endless.
    if (parent != nullptr && parent->IsChildOf(this)) {
        Debug::LogError("'" + parent->name() + "' cannot become the parent of '" + name() +
                        "': it lies under it");
        return;
    }
    if (worldPositionStays) {
        RelinkKeepingWorld(parent);
    } else {
        Unlink();
        LinkUnder(parent);
    }
    // The calls below may end the object's life, so it is checked again before each further step.
    Ref<GameObject> self(go);
    GameObject* parentObject = parent != nullptr ? parent->gameObject() : nullptr;
    // Without a parent object, the activity above counts as true.
    go->RefreshActiveInHierarchy(parentObject == nullptr || parentObject->activeInHierarchy());
    if (!self.IsAlive()) return;
    ParentChanged();
    if (self.IsAlive()) NotifyParentChanged();
}

void Transform::RelinkKeepingWorld(Transform* parent) {
    // World values are read before Unlink, while the old parents still contribute to them.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    Unlink();
    LinkUnder(parent);
    // A world scale of 6 under a parent of scale 2 becomes a local 3; under a parent of scale 0 it
    // becomes 0.
    localScale_ = DivideOrZero(worldScale, parent != nullptr ? parent->lossyScale() : Vector3::one());
    set_rotation(worldRotation);
    set_position(worldPosition);
}

void Transform::NotifyParentChanged() {
    Ref<Transform> self(this);
    GameObject* go = gameObject();
    if (go == nullptr) return;
    // By index, and rechecked after each call: a handler may add or remove
    // components or children.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i];
        if (c->IsAlive()) c->HandleTransformParentChanged();
        if (!self.IsAlive()) return;
    }
    // Depth first: everything below one child is told before the next child.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Ref<Transform> child(children_[i]);
        child->NotifyParentChanged();
        if (!self.IsAlive()) return;
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("Transform child out of bounds");
    return children_[static_cast<std::size_t>(index)];
}

// Goes down one path part at a time through direct children; the first name match is taken and
// later namesakes are not tried. "arm/hand" finds "arm" here, then "hand" under it. A missing part
// or an empty path gives null, while "arm/" gives "arm".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_) {
            if (child->name() == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform* parent) const {
    if (parent == nullptr) return false;
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == parent) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!linked_) return -1;
    const std::vector<Transform*>& siblings = Siblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!linked_) return;
    std::vector<Transform*>& siblings = Siblings();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    const int last = static_cast<int>(siblings.size()) - 1;
    const auto target = siblings.begin() + std::clamp(index, 0, last);
    // Rotating only the stretch between the two places keeps the others in order: in A B C D,
    // moving D to 1 gives A D B C, and moving B to 3 gives A C D B.
    if (target < it) {
        std::rotate(target, it, it + 1);
    } else if (target > it) {
        std::rotate(it, it + 1, target + 1);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size()) - 1); }

Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition()) : localPosition();
}

void Transform::set_position(Vector3 position) {
    set_localPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
    return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(Quaternion rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation;
}

// Multiplies scales axis by axis and ignores the rotations between them, so under a rotated,
// unevenly scaled parent it only approximates what localToWorldMatrix does.
Vector3 Transform::lossyScale() const {
    return parent_ != nullptr ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
    return parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::TransformPoint(Vector3 point) const {
    const Vector3 p = localRotation_ * Vector3::Scale(localScale_, point) + localPosition();
    return parent_ != nullptr ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order: parents first, then position, rotation and scale. With
// position 10, scale 2 and no rotation, 3 maps to 16 and 16 back to 3.
Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    const Vector3 p = parent_ != nullptr ? parent_->InverseTransformPoint(point) : point;
    return DivideOrZero(Quaternion::Inverse(localRotation_) * (p - localPosition()), localScale_);
}

Vector3 Transform::TransformVector(Vector3 vector) const {
    const Vector3 v = localRotation_ * Vector3::Scale(localScale_, vector);
    return parent_ != nullptr ? parent_->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    const Vector3 v = parent_ != nullptr ? parent_->InverseTransformVector(vector) : vector;
    return DivideOrZero(Quaternion::Inverse(localRotation_) * v, localScale_);
}

bool Transform::CanDestroy() const {
    GameObject* go = gameObject();
    // Allowed once replaced, without a game object, or while that object is being destroyed.
    if (replaced_ || go == nullptr || go->destroying_) return true;
    Debug::LogError("the transform of '" + name() +
                    "' cannot be destroyed on its own: destroy its game object instead");
    return false;
}

void Transform::OnDestroyObject() {
    // Children normally go with the game object; any left move to the top.
    while (!children_.empty()) {
        Transform* child = children_.back();
        // Erases the child from children_, which is what brings the loop to its end.
        child->Unlink();
        child->LinkUnder(nullptr);
    }
    Unlink();
    Component::OnDestroyObject();
}

}  // namespace engine
