// A small UI image that shows one sprite at a point of a parent rectangle,
// with opacity, uniform scale and rotation: what a hotspot's indicator is.
// The hotspot shows it again at every indicator update; an image not shown
// for two per-frame steps gives itself back. Given-back images wait,
// inactive under the game manager's object, on one program-wide stack, and
// the next hotspot that needs an image takes the top one; none is ever
// destroyed by the pool. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"

namespace game {

class HotspotElement;

class PooledImage final : public engine::MonoBehaviour {
public:
    // Show sets this many frames to live.
    static constexpr int KeepAliveFrames = 2;

    // An image for owner under parent, named name: the top of the stack when
    // it holds one, else a new object with an image (pointer hits off) whose
    // rect transform is anchored at the parent's lower-left corner and
    // pivoted at its centre. Null when the parent is null or destroyed.
    static PooledImage* Create(const std::string& name, HotspotElement* owner, engine::RectTransform* parent);

    // Shows the sprite at its pixel size, centred on (x, y) measured from
    // the parent's top-left corner with y downward, at the opacity (the
    // colour's own red, green and blue kept), scaled by scale, and turned by
    // angle radians the other way round from the engine's. No sprite raises
    // engine::MissingReferenceError.
    void Show(engine::Sprite* sprite, float x, float y, float opacity, float scale, float angle);

    // Tells the owner, moves under the game manager's object (keeping the
    // world placement), deactivates and joins the stack.
    void Release();

    HotspotElement* GetOwner() const { return m_owner; }
    int GetKeepAlive() const { return m_keepAlive; }
    engine::Image* GetImage() const { return m_image.Get(); }
    engine::RectTransform* GetRectTransform() const { return m_rectTransform.Get(); }
    engine::RectTransform* GetParent() const { return m_parent.Get(); }

    // Images waiting on the stack (destroyed ones included until a Create
    // passes them).
    static std::size_t FreeCount() { return s_freeImages.size(); }
    // Forgets every waiting image (tests start from an empty stack).
    static void ClearFreeStack() { s_freeImages.clear(); }

protected:
    // One frame less to live; the last one releases the image.
    void Update() override;

private:
    static inline std::vector<engine::Ref<PooledImage>> s_freeImages;

    HotspotElement* m_owner = nullptr;
    int m_keepAlive = 0;
    engine::Ref<engine::Image> m_image;
    engine::Ref<engine::RectTransform> m_rectTransform;
    engine::Ref<engine::RectTransform> m_parent;
};

}  // namespace game
