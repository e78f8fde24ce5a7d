/*
 * Finds children by stored address and hands them out through the reference, which turns null once
 * the child is destroyed.
 */
#include "presentation/PanelContainer.h"

#include <algorithm>

namespace game {

bool PanelContainer::RemoveChild(PanelBehaviour* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const Child& c) { return c.identity == child; });
    if (it == m_children.end())
        return false;
    // Later children move down one index.
    m_children.erase(it);
    return true;
}

PanelBehaviour* PanelContainer::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].panel.Get();
}

}  // namespace game
