/*
 * Turns a list of GUI draw items into a tree of UI objects. Show rewinds three pools, walks the
 * items once and takes a pooled object for each one except EndClip, placing it under the innermost
 * open clip. Sibling order follows item order, and whatever the pools have left over is hidden at
 * the end. The state is one static object shared by Show, Take and Reset, and Take needs its root
 * to exist already.
 */
#include "engine/GuiOverlay.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Mask.h"
#include "engine/Object.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace engine {

namespace {

// Entries below used are taken in the current pass; those from used on are left from earlier
// passes. An entry can read as null once its object is destroyed.
struct Pool {
    std::vector<Ref<GameObject>> objects;
    int used = 0;
};

// The order must match kNames in Take, which is indexed by these values.
enum class SlotKind { Image, Clip, Text };

struct OverlayState {
    Ref<GameObject> root;
    Pool images;
    Pool clips;
    Pool texts;
};

OverlayState& S() {
    static OverlayState state;
    return state;
}

// Places an object by a GUI rectangle (upper-left origin) inside parentRect.
void Place(GameObject* object, Transform* parent, const Rect& rect, const Rect& parentRect) {
    // A pooled object may have sat under another clip in the last pass.
    if (object->transform()->parent() != parent) object->transform()->SetParent(parent, false);
    // Later siblings draw on top, so moving each object to the end as it is placed reproduces the
    // draw order even when pooled objects are reused.
    object->transform()->SetAsLastSibling();
    auto* rt = static_cast<RectTransform*>(object->transform());
    rt->set_anchorMin(Vector2(0, 1));
    rt->set_anchorMax(Vector2(0, 1));
    rt->set_pivot(Vector2(0, 1));
    // Both rectangles are in GUI pixels, so the parent's corner is subtracted, and y is negated
    // because UI y points up. A rect at (30, 50) in a clip at (10, 20) gets (20, -30).
    rt->set_anchoredPosition(Vector2(rect.x - parentRect.x, -(rect.y - parentRect.y)));
    rt->set_sizeDelta(Vector2(rect.width, rect.height));
    if (!object->activeSelf()) object->SetActive(true);
}

// Reuses the next pooled object, or creates one if the pool is exhausted or that slot's object is
// gone.
GameObject* Take(Pool& pool, SlotKind kind) {
    if (pool.used < static_cast<int>(pool.objects.size())) {
        GameObject* object = pool.objects[static_cast<std::size_t>(pool.used)].Get();
        if (object != nullptr) {
            ++pool.used;
            return object;
        }
    }
    static constexpr const char* kNames[] = {"GUI image", "GUI clip", "GUI text"};
    GameObject* object = GameObject::CreateWithRect(kNames[static_cast<int>(kind)], S().root->transform());
    if (kind == SlotKind::Text) {
        object->AddComponent<Text>()->set_raycastTarget(false);
    } else {
        object->AddComponent<RawImage>()->set_raycastTarget(false);
        // The mask takes its shape from the raw image, which must not show itself.
        if (kind == SlotKind::Clip) object->AddComponent<Mask>()->set_showMaskGraphic(false);
    }
    // A dead slot is refilled in place, so the entries after it keep their positions.
    if (pool.used < static_cast<int>(pool.objects.size())) pool.objects[static_cast<std::size_t>(pool.used)] = object;
    else pool.objects.emplace_back(object);
    ++pool.used;
    return object;
}

void HideUnused(Pool& pool) {
    for (std::size_t i = static_cast<std::size_t>(pool.used); i < pool.objects.size(); ++i) {
        GameObject* object = pool.objects[i].Get();
        if (object != nullptr && object->activeSelf()) object->SetActive(false);
    }
}

}  // namespace

void GuiOverlay::Show(const std::vector<GuiDrawItem>& items) {
    OverlayState& s = S();
    if (s.root == nullptr) {
        if (items.empty()) return;
        GameObject* root = GameObject::CreateWithRect("GUI overlay");
        auto* canvas = root->AddComponent<Canvas>();
        canvas->set_renderMode(RenderMode::ScreenSpaceOverlay);
        canvas->set_sortingOrder(kSortingOrder);
        s.root = root;
        // The pooled objects lived below the old root, so a new root starts with empty pools.
        s.images = {};
        s.clips = {};
        s.texts = {};
    }
    s.images.used = 0;
    s.clips.used = 0;
    s.texts.used = 0;
    // The open clips: their objects and GUI rectangles.
    Transform* parents[Mask::kMaxDepth + 1] = {s.root->transform()};
    // Entry 0 stands for the root with its corner at (0, 0), so items outside any clip keep their
    // GUI coordinates.
    Rect parentRects[Mask::kMaxDepth + 1] = {Rect()};
    int depth = 0;
    for (const GuiDrawItem& item : items) {
        switch (item.kind) {
            case GuiDrawItem::Kind::Fill:
            case GuiDrawItem::Kind::Image: {
                GameObject* object = Take(s.images, SlotKind::Image);
                Place(object, parents[depth], item.rect, parentRects[depth]);
                auto* image = object->GetComponent<RawImage>();
                // Fills and images share one pool, so texture and colour are both set each time;
                // otherwise a fill could keep an earlier picture.
                image->set_texture(item.kind == GuiDrawItem::Kind::Image ? item.texture : nullptr);
                image->set_color(item.kind == GuiDrawItem::Kind::Image ? Color::white() : item.color);
                break;
            }
            case GuiDrawItem::Kind::BeginClip: {
                GameObject* object = Take(s.clips, SlotKind::Clip);
                Place(object, parents[depth], item.rect, parentRects[depth]);
                if (depth < Mask::kMaxDepth) {
                    ++depth;
                    parents[depth] = object->transform();
                    // Stored unshifted, since nested items also carry absolute GUI pixels.
                    parentRects[depth] = item.rect;
                }
                break;
            }
            case GuiDrawItem::Kind::EndClip:
                // An unmatched EndClip leaves the root entry in place.
                if (depth > 0) --depth;
                break;
            case GuiDrawItem::Kind::Text: {
                GameObject* object = Take(s.texts, SlotKind::Text);
                Place(object, parents[depth], item.rect, parentRects[depth]);
                auto* text = object->GetComponent<Text>();
                Font* font = GUI::skin().font();
                // Font and string persist in the pooled object, so they are set again only when
                // they differ.
                if (text->font() != font) text->set_font(font);
                text->set_fontSize(item.fontSize);
                text->set_alignment(item.alignment);
                text->set_horizontalOverflow(item.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow);
                text->set_verticalOverflow(VerticalWrapMode::Overflow);
                text->set_color(item.color);
                if (text->text() != item.text) text->set_text(item.text);
                break;
            }
        }
    }
    HideUnused(s.images);
    HideUnused(s.clips);
    HideUnused(s.texts);
}

void GuiOverlay::Reset() { S() = OverlayState(); }

}  // namespace engine
