/*
 * Turns changes to a UI graphic into a queued rebuild, and the rebuild into a mesh, material and
 * texture on the object's CanvasRenderer. Setters mark parts dirty and enqueue the graphic;
 * Rebuild then runs UpdateGeometry before UpdateMaterial. The activation, enable and destroy hooks
 * meet in UpdateEnabledState, which keeps the process-wide list of enabled graphics in step.
 * Callbacks on the way may destroy the graphic, so several methods hold a Ref to themselves and
 * test it before touching members again.
 */
#include "engine/Graphic.h"

#include <utility>

#include "engine/Canvas.h"
#include "engine/CanvasUpdateRegistry.h"
#include "engine/GameObject.h"
#include "engine/Shader.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// Allocated once and never freed, so a graphic destroyed during static destruction can still take
// itself off the list.
std::vector<Graphic*>& Registry() {
    static std::vector<Graphic*>* graphics = new std::vector<Graphic*>();
    return *graphics;
}

// One helper for every rebuild, so a steady frame allocates nothing; a
// rebuild started from inside another one gets its own.
struct SharedHelper {
    VertexHelper helper;
    bool inUse = false;
};

SharedHelper& Shared() {
    static SharedHelper* s = new SharedHelper();
    return *s;
}

}  // namespace

// The registry index, dirty flags, mesh and cross-fade keep their defaults, so a clone starts
// unregistered and builds a mesh of its own.
Graphic::Graphic(const Graphic& other)
    : MonoBehaviour(other), color_(other.color_), material_(other.material_), raycastTarget_(other.raycastTarget_) {}

Graphic::~Graphic() {
    if (registryIndex_ >= 0) {
        auto& r = Registry();
        const auto i = static_cast<std::size_t>(registryIndex_);
        // Swap-remove: in [A, B, C, D], removing B moves D to slot 1 and sets D's index to 1. When
        // this graphic is itself the last, the index write lands on it, which is why -1 is
        // assigned only afterwards.
        r[i] = r.back();
        r[i]->registryIndex_ = registryIndex_;
        r.pop_back();
        registryIndex_ = -1;
    }
}

void Graphic::set_color(Color color) {
    if (color_.Equals(color)) return;
    color_ = color;
    SetVerticesDirty();
}

Material* Graphic::material() const {
    Material* own = material_.Get();
    return own != nullptr ? own : defaultMaterial();
}

void Graphic::set_material(Material* material) {
    if (material_ == material) return;
    material_ = material;
    SetMaterialDirty();
}

Material* Graphic::materialForRendering() const {
    Material* m = material();
    GameObject* go = gameObject();
    if (go == nullptr) return m;
    const std::vector<Component*>& components = go->components();
    // Each modifier receives the previous one's result. Walking by index and rereading the size
    // keeps the loop valid if a modifier adds a component. Modifiers are called even while
    // disabled; they must then return the base themselves.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (auto* modifier = dynamic_cast<IMaterialModifier*>(c); modifier != nullptr && c->IsAlive()) {
            m = modifier->GetModifiedMaterial(m);
        }
    }
    return m;
}

Texture* Graphic::mainTexture() const { return whiteTexture(); }

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    const Canvas* root = canvas() != nullptr ? canvas()->rootCanvas() : nullptr;
    for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
        const GameObject* go = t->gameObject();
        for (Component* c : go->components()) {
            const auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c);
            if (filter == nullptr || !c->IsAlive()) continue;
            if (const auto* b = dynamic_cast<const Behaviour*>(c); b != nullptr && !b->isActiveAndEnabled()) continue;
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
        // Stops only after the root canvas's own filters have been asked; without a canvas the
        // walk goes on to the top of the hierarchy.
        if (root != nullptr && go == root->gameObject()) break;
    }
    return true;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    CanvasRenderer* renderer = canvasRenderer();
    if (renderer == nullptr || (!useRGB && !useAlpha)) return;
    const Color from = renderer->GetColor();
    Color to = target;
    // Channels left out keep the current tint: from (0.5, 0.5, 0.5, 1), an alpha-only fade to 0.2
    // gives (0.5, 0.5, 0.5, 0.2).
    if (!useRGB) to = Color(from.r, from.g, from.b, target.a);
    if (!useAlpha) to.a = from.a;
    // The old fade must end before the immediate path below too, or its next step would overwrite
    // the colour set there.
    StopCoroutine(crossFade_);
    crossFade_ = Coroutine();
    if (duration <= 0.0f || !isActiveAndEnabled()) {
        renderer->SetColor(to);
        return;
    }
    crossFade_ = StartCoroutine(CrossFadeRoutine(from, to, duration, ignoreTimeScale));
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1.0f, 1.0f, 1.0f, alpha), duration, ignoreTimeScale, true, false);
}

IEnumerator Graphic::CrossFadeRoutine(Color from, Color to, float duration, bool ignoreTimeScale) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // Yields before adding time, so the tint first changes on the next resume. With a duration
        // of 0.1 and steps of 0.04, Lerp gets 0.4, 0.8 and 1.2, and the loop ends.
        co_yield nullptr;
        elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (CanvasRenderer* renderer = canvasRenderer()) {
            renderer->SetColor(Color::Lerp(from, to, elapsed / duration));
        }
    }
}

// Not a pure lookup despite being const: it adds the component when the object lacks one, so the
// object's component list may change under a caller.
RectTransform* Graphic::rectTransform() const {
    GameObject* go = gameObject();
    if (go == nullptr) return nullptr;
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) return rt;
    return go->AddComponent<RectTransform>();
}

CanvasRenderer* Graphic::canvasRenderer() const {
    GameObject* go = gameObject();
    if (go == nullptr) return nullptr;
    if (auto* renderer = go->GetComponent<CanvasRenderer>()) return renderer;
    return go->AddComponent<CanvasRenderer>();
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go == nullptr) continue;
        // A disabled canvas is passed over and the search goes on upwards.
        if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

bool Graphic::AcceptsRebuild() const { return !destroying_ && isActiveAndEnabled(); }

void Graphic::SetVerticesDirty() {
    if (!AcceptsRebuild()) return;
    verticesDirty_ = true;
    Enqueue();
}

void Graphic::SetMaterialDirty() {
    if (!AcceptsRebuild()) return;
    materialDirty_ = true;
    Enqueue();
}

void Graphic::Enqueue() {
    // Changing colour and material while the flag is set costs a single registration.
    if (queued_) return;
    queued_ = true;
    CanvasUpdateRegistry::RegisterGraphicForRebuild(this);
}

void Graphic::Rebuild() {
    Ref<Graphic> self(this);
    if (verticesDirty_) {
        // Cleared before the update, so a dirty mark made by a callback during it is not wiped
        // out.
        verticesDirty_ = false;
        UpdateGeometry();
    }
    if (!self.IsAlive()) return;
    if (materialDirty_) {
        materialDirty_ = false;
        UpdateMaterial();
    }
}

// Corners run bottom left, top left, top right, bottom right, and the two triangles share the
// diagonal from 0 to 2.
void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = rectTransform()->rect();
    const Color32 c = color_;
    vh.Clear();
    vh.AddVert(Vector3(r.xMin(), r.yMin()), c, {0.0f, 0.0f});
    vh.AddVert(Vector3(r.xMin(), r.yMax()), c, {0.0f, 1.0f});
    vh.AddVert(Vector3(r.xMax(), r.yMax()), c, {1.0f, 1.0f});
    vh.AddVert(Vector3(r.xMax(), r.yMin()), c, {1.0f, 0.0f});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::UpdateGeometry() {
    Ref<Graphic> self(this);
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    SharedHelper& shared = Shared();
    VertexHelper local;
    const bool useShared = !shared.inUse;
    VertexHelper& vh = useShared ? shared.helper : local;
    if (useShared) shared.inUse = true;
    // Gives the shared helper back on every way out, including the early returns after a callback
    // has destroyed the graphic. It refers to the helper, not to the graphic, so it may run after
    // that.
    struct Release {
        SharedHelper& s;
        bool held;
        ~Release() {
            if (held) s.inUse = false;
        }
    } release{shared, useShared};

    vh.Clear();
    const Rect r = rt->rect();
    // A rect of negative size skips the callback but still goes on with an empty helper, so the
    // mesh is refilled rather than left showing its old shape. Zero size still populates.
    if (r.width >= 0.0f && r.height >= 0.0f) OnPopulateMesh(vh);
    if (!self.IsAlive()) return;
    if (GameObject* go = gameObject()) {
        const std::vector<Component*>& components = go->components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i];
            if (auto* modifier = dynamic_cast<IMeshModifier*>(c); modifier != nullptr && c->IsAlive()) {
                modifier->ModifyMesh(vh);
            }
        }
    }
    if (!self.IsAlive()) return;
    // One mesh is made per graphic and refilled on later rebuilds; OnDestroyObject destroys it.
    if (!mesh_) {
        mesh_ = Object::New<Mesh>();
        mesh_->set_name("UI mesh of " + name());
    }
    vh.FillMesh(*mesh_);
    if (CanvasRenderer* renderer = canvasRenderer()) renderer->SetMesh(mesh_.Get());
    // Stores the rect measured before the callbacks; if one of them changed it, CheckRect sees the
    // difference and asks for another rebuild.
    builtRect_ = r;
}

void Graphic::UpdateMaterial() {
    CanvasRenderer* renderer = canvasRenderer();
    if (renderer == nullptr) return;
    Material* m = materialForRendering();
    renderer->set_materialCount(1);
    renderer->SetMaterial(m, mainTexture());
}

void Graphic::CheckRect() {
    GameObject* go = gameObject();
    // Without a mesh there is no built rect to compare with. The transform is cast directly here,
    // since rectTransform() could add a component.
    if (go == nullptr || mesh_ == nullptr) return;
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (rt != nullptr && rt->rect() != builtRect_) SetVerticesDirty();
}

void Graphic::EnsureRequiredComponents() {
    GameObject* go = gameObject();
    if (go == nullptr) return;
    if (dynamic_cast<RectTransform*>(go->transform()) == nullptr) go->AddComponent<RectTransform>();
    if (go->GetComponent<CanvasRenderer>() == nullptr) go->AddComponent<CanvasRenderer>();
}

// Acts only on a change of state, so overlapping hooks, such as deactivation followed by
// destruction, run each callback once. The new state is stored first, so a nested call for the
// same state does nothing.
void Graphic::UpdateEnabledState() {
    const bool want = IsAlive() && AcceptsRebuild();
    if (want == enabledState_) return;
    enabledState_ = want;
    if (want) {
        OnGraphicEnabled();
    } else {
        OnGraphicDisabled();
    }
}

// An override that does not call this one leaves the graphic out of enabledGraphics() and without
// its first rebuild.
void Graphic::OnGraphicEnabled() {
    if (registryIndex_ < 0) {
        auto& r = Registry();
        registryIndex_ = static_cast<int>(r.size());
        r.push_back(this);
    }
    SetAllDirty();
}

void Graphic::OnGraphicDisabled() {
    if (registryIndex_ >= 0) {
        auto& r = Registry();
        const auto i = static_cast<std::size_t>(registryIndex_);
        r[i] = r.back();
        r[i]->registryIndex_ = registryIndex_;
        r.pop_back();
        registryIndex_ = -1;
    }
    if (GameObject* go = gameObject()) {
        // Uses GetComponent, because canvasRenderer() would add a renderer to an object that is
        // being switched off or destroyed.
        if (auto* renderer = go->GetComponent<CanvasRenderer>()) renderer->Clear();
    }
}

void Graphic::HandleActivation() {
    // Comes before the base activation, so code run from there already finds the rect transform
    // and the renderer.
    EnsureRequiredComponents();
    Ref<Graphic> self(this);
    MonoBehaviour::HandleActivation();
    if (self.IsAlive()) UpdateEnabledState();
}

void Graphic::HandleDeactivation() {
    MonoBehaviour::HandleDeactivation();
    UpdateEnabledState();
}

void Graphic::HandleEnabledChanged() {
    Ref<Graphic> self(this);
    MonoBehaviour::HandleEnabledChanged();
    if (self.IsAlive()) UpdateEnabledState();
}

void Graphic::OnDestroyObject() {
    MonoBehaviour::OnDestroyObject();
    // Makes AcceptsRebuild false whatever the active state says: the graphic leaves the registry
    // and its renderer is cleared before the mesh is destroyed.
    destroying_ = true;
    UpdateEnabledState();
    if (Mesh* mesh = mesh_.Get()) Object::DestroyImmediate(mesh);
}

Material* Graphic::defaultGraphicMaterial() {
    static Ref<Material>* material = new Ref<Material>();
    if (!*material) {
        Material* m = Object::New<Material>(Shader::Find("UI/Default"));
        m->set_name("Default UI Material");
        *material = m;
    }
    return material->Get();
}

Texture2D* Graphic::whiteTexture() {
    static Ref<Texture2D>* texture = new Ref<Texture2D>();
    if (!*texture) {
        auto* t = Object::New<Texture2D>(4, 4);
        t->set_name("White");
        // 16 entries, one for each pixel of the 4 x 4 texture; the two sizes must change together.
        const std::vector<Color32> white(16, Color32(255, 255, 255, 255));
        t->SetPixels32(white);
        t->Apply();
        *texture = t;
    }
    return texture->Get();
}

const std::vector<Graphic*>& Graphic::enabledGraphics() { return Registry(); }

}  // namespace engine
