#include "content/PooledImage.h"

#include "content/HotspotElement.h"
#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "foundation/ShellServices.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

PooledImage* PooledImage::Create(const std::string& name, HotspotElement* owner, RectTransform* parent) {
    if (parent == nullptr || !parent->IsAlive()) return nullptr;

    PooledImage* image = nullptr;
    // Images whose object went with a destroyed parent are passed over.
    while (image == nullptr && !s_freeImages.empty()) {
        image = s_freeImages.back().Get();
        s_freeImages.pop_back();
    }
    if (image != nullptr) {
        GameObject* go = image->gameObject();
        // The same hotspot taking its image again keeps the name as it is.
        if (go->name() != name) go->set_name(name);
        go->SetActive(true);
        image->transform()->SetParent(parent, true);
    } else {
        GameObject* go = GameObject::CreateWithRect(name);
        auto* rt = static_cast<RectTransform*>(go->transform());
        // Anchored before it is placed: moving the anchors keeps the anchored
        // position, not the local one.
        rt->set_anchorMin(Vector2(0.0f, 0.0f));
        rt->set_anchorMax(Vector2(0.0f, 0.0f));
        rt->set_pivot(Vector2(0.5f, 0.5f));
        rt->SetParent(parent, true);
        rt->set_localPosition(Vector3::zero());
        image = go->AddComponent<PooledImage>();
        image->m_rectTransform = rt;
        engine::Image* graphic = go->AddComponent<engine::Image>();
        graphic->set_raycastTarget(false);
        image->m_image = graphic;
    }
    image->m_owner = owner;
    image->m_parent = parent;
    return image;
}

void PooledImage::Show(engine::Sprite* sprite, float x, float y, float opacity, float scale, float angle) {
    // The runtime's null error: the indicator sprites are set up with the
    // scene, so a missing one is a fault of the set-up.
    if (sprite == nullptr || !sprite->IsAlive()) throw engine::MissingReferenceError("an indicator image needs a sprite");
    RectTransform* rt = m_rectTransform.Get();
    engine::Image* graphic = m_image.Get();
    rt->set_sizeDelta(sprite->rect().size());
    m_keepAlive = KeepAliveFrames;
    graphic->set_sprite(sprite);
    engine::Color color = graphic->color();
    color.a = opacity;
    graphic->set_color(color);
    const RectTransform* parent = m_parent.Get();
    const float height = parent != nullptr ? parent->rect().height : 0.0f;
    rt->set_localPosition(Vector3(x, height - y, 0.0f));
    rt->set_localScale(Vector3(scale, scale, 1.0f));
    rt->set_localRotation(engine::Quaternion::Euler(0.0f, 0.0f, -angle * 180.0f / kPi));
}

void PooledImage::Update() {
    --m_keepAlive;
    if (m_keepAlive < 1) Release();
}

void PooledImage::Release() {
    // Once per use: an image on the stack has no owner and gets no frames.
    if (m_owner == nullptr) return;
    m_owner->OnIndicatorReleased(this);
    transform()->SetParent(SceneObjects::RootTransform(), true);
    gameObject()->SetActive(false);
    s_freeImages.emplace_back(this);
    m_owner = nullptr;
}

}  // namespace game
