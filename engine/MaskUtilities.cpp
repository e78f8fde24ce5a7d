/*
 * Works out how many masks clip a transform, and tells graphics when that number may have changed.
 * FindRootSortOverrideCanvas supplies the transform at which GetStencilDepth stops counting.
 * NotifyStencilStateChanged goes the other way, down the subtree, so that graphics count their
 * depth afresh.
 */
#include "engine/MaskUtilities.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Mask.h"
#include "engine/MaskableGraphic.h"

namespace engine {

int MaskUtilities::GetStencilDepth(const Transform* transform, const Transform* stopAfter) {
    // A transform that is itself the stop must return here: the walk starts at its parent and
    // would never meet stopAfter.
    if (transform == nullptr || transform == stopAfter) return 0;
    int depth = 0;
    for (const Transform* t = transform->parent(); t != nullptr; t = t->parent()) {
        if (GameObject* go = t->gameObject()) {
            for (Component* c : go->components()) {
                auto* mask = dynamic_cast<Mask*>(c);
                if (mask != nullptr && c->IsAlive() && mask->MaskEnabled()) {
                    ++depth;
                    break;
                }
            }
        }
        // Tested after the count, so a mask on the stopAfter object itself is included.
        if (t == stopAfter) break;
    }
    return depth;
}

Transform* MaskUtilities::FindRootSortOverrideCanvas(const Transform* transform) {
    Transform* found = nullptr;
    for (const Transform* t = transform; t != nullptr; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go == nullptr) continue;
        if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->isActiveAndEnabled()) {
            // Overwritten on the way up, so the highest enabled canvas wins.
            found = const_cast<Transform*>(t);
        }
    }
    return found;
}

void MaskUtilities::NotifyStencilStateChanged(const Transform* maskTransform) {
    if (maskTransform == nullptr) return;
    Ref<Transform> self(const_cast<Transform*>(maskTransform));
    if (GameObject* go = maskTransform->gameObject()) {
        const std::vector<Component*>& components = go->components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (auto* g = dynamic_cast<MaskableGraphic*>(components[i]); g != nullptr && g->IsAlive()) {
                g->RecalculateMasking();
            }
        }
    }
    // RecalculateMasking is virtual and may destroy this object, so the children are read only if
    // it survived.
    if (!self.IsAlive()) return;
    for (int i = 0; i < maskTransform->childCount(); ++i) NotifyStencilStateChanged(maskTransform->GetChild(i));
}

}  // namespace engine
