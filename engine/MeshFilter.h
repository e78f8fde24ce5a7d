// The component that names the mesh an object shows outside the UI canvas;
// the node views keep the mesh of a mesh item here as well as on its canvas
// renderer.
#pragma once

#include "engine/Component.h"
#include "engine/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    // For clones: the same mesh, shared.
    MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) {}

    Mesh* mesh() const { return mesh_.Get(); }
    void set_mesh(Mesh* mesh) { mesh_ = mesh; }
    Mesh* sharedMesh() const { return mesh_.Get(); }
    void set_sharedMesh(Mesh* mesh) { mesh_ = mesh; }

protected:
    Component* CreateClone() const override { return Object::New<MeshFilter>(*this); }

private:
    Ref<Mesh> mesh_;
};

}  // namespace engine
