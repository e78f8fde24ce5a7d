// A panel that keeps an ordered list of child panels (the scene logic lays
// out the board's children through it) and the class-wide padding, all
// zeros. Destroying a child does not take it off the list: it reads as null
// there until the scene logic removes it.
#pragma once

#include <vector>

#include "engine/Object.h"
#include "presentation/IntInsets.h"
#include "presentation/PanelBehaviour.h"

namespace game {

class PanelContainer : public PanelBehaviour {
public:
    // Append (a child already present is appended again).
    void AddChild(PanelBehaviour* child) { m_children.push_back({child, child}); }
    // Removes the first occurrence; false when it was not there.
    bool RemoveChild(PanelBehaviour* child);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // In insertion order; null when the index is negative or not below the
    // count.
    PanelBehaviour* GetChild(int index) const;

    static IntInsets GetPadding() { return Padding; }

    static constexpr IntInsets Padding{0, 0, 0, 0};

    PanelContainer() = default;

protected:
    // The pointer is the child's identity, so that a destroyed child can
    // still be removed; it is never followed.
    struct Child {
        const PanelBehaviour* identity;
        engine::Ref<PanelBehaviour> panel;
    };
    std::vector<Child> m_children;
};

}  // namespace game
