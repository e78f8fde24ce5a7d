// The engine-component base of the on-screen panels (the view of every panel
// on the board derives from it, through PanelContainer and NodeViewBase): it
// caches its own and its parent's rect transform at Awake, reports its size
// and places itself with rectangles whose y is measured down from the
// parent's top edge. It also keeps three ordered listener lists for the
// gesture source, which it stores and never walks.
//
// A panel is usable once its Awake ran; the cached rect transforms are not
// refreshed when the panel moves under another parent. The parent's height
// is that of its rect transform, or the screen's height when the parent has
// none (or it was destroyed).
#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Vector2.h"
#include "foundation/RegistrationList.h"

namespace game {

// What a panel's listener lists hold. The panels never call into their
// listeners; the gesture source's receiver is one.
class IPanelListener {
public:
    virtual ~IPanelListener() = default;
};

class PanelBehaviour : public engine::MonoBehaviour {
public:
    using ListenerList = RegistrationList<IPanelListener>;

    // Append (a listener already present is appended again) or remove the
    // first occurrence (nothing when absent).
    void AddPrimaryListener(IPanelListener* listener) { m_primaryListeners.Add(listener); }
    void AddSecondaryListener(IPanelListener* listener) { m_secondaryListeners.Add(listener); }
    void AddTertiaryListener(IPanelListener* listener) { m_tertiaryListeners.Add(listener); }
    void RemovePrimaryListener(IPanelListener* listener) { m_primaryListeners.Remove(listener); }
    void RemoveSecondaryListener(IPanelListener* listener) {
        m_secondaryListeners.Remove(listener);
    }
    void RemoveTertiaryListener(IPanelListener* listener) { m_tertiaryListeners.Remove(listener); }
    const ListenerList& PrimaryListeners() const { return m_primaryListeners; }
    const ListenerList& SecondaryListeners() const { return m_secondaryListeners; }
    const ListenerList& TertiaryListeners() const { return m_tertiaryListeners; }

    // (width, height) of the own rect; the size only.
    engine::Vector2 GetSizeAndPosition() const;
    // The own rect's width and height, truncated toward zero.
    int GetWidth() const;
    int GetHeight() const;

    // Places the panel at r in the parent's space, y measured down from the
    // parent's top edge: anchors and pivot (0, 0), anchored position
    // (r.x, parent height - r.height - r.y), size (r.width, r.height),
    // scale 1.
    void SetScreenRect(engine::Rect r);
    // Anchors (0, 0), anchored position (x, y) (y measured up, no flip), size
    // (width, height); pivot and scale stay.
    void SetPixelRect(int x, int y, int width, int height);
    // The own local rect with y turned top-down: (r.x, parent height - r.yMax,
    // r.width, r.height). The anchored position is not part of it.
    engine::Rect GetScreenRect() const;

    engine::RectTransform* GetRectTransform() const { return m_rectTransform.Get(); }
    engine::RectTransform* GetParentRectTransform() const { return m_parentRectTransform.Get(); }

    PanelBehaviour() = default;

protected:
    // Subclasses with an Awake of their own call this one first.
    void Awake() override;

    float ParentHeight() const;

    engine::Ref<engine::RectTransform> m_rectTransform;
    engine::Ref<engine::RectTransform> m_parentRectTransform;
    ListenerList m_primaryListeners;
    ListenerList m_secondaryListeners;
    ListenerList m_tertiaryListeners;
};

}  // namespace game
