/*
 * Keeps the list of text meshes whose objects are active: activation changes re-evaluate
 * membership, and destruction takes the mesh out.
 */
#include "engine/TextMesh.h"

#include "engine/ActiveComponentList.h"
#include "engine/GameObject.h"

namespace engine {
namespace {

ActiveComponentList<TextMesh>& Registry() {
    // Never freed, so a mesh destroyed during static teardown can still take itself out.
    static auto* meshes = new ActiveComponentList<TextMesh>();
    return *meshes;
}

}  // namespace

TextMesh::~TextMesh() { Registry().Remove(this, registered_); }

const std::vector<TextMesh*>& TextMesh::allTextMeshes() { return Registry().items(); }

void TextMesh::OnDestroyObject() {
    Registry().Remove(this, registered_);
    LegacyText::OnDestroyObject();
}

void TextMesh::UpdateRegistration() {
    const GameObject* go = gameObject();
    Registry().Update(this, registered_, IsAlive() && go != nullptr && go->activeInHierarchy());
}

}  // namespace engine
