// The list of the components of one kind that are alive and enabled on an
// active object, in the order they became so (the cameras, the canvases).
// Each component keeps its own flag saying whether it is on the list, so
// leaving costs nothing for one that never joined.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class ActiveComponentList {
public:
    const std::vector<T*>& items() const { return items_; }

    // Puts item on the list or takes it off, so that it is there exactly
    // while want holds; registered is the item's own flag.
    void Update(T* item, bool& registered, bool want) {
        if (want == registered) return;
        registered = want;
        if (want) {
            items_.push_back(item);
        } else {
            std::erase(items_, item);
        }
    }
    void Remove(T* item, bool& registered) { Update(item, registered, false); }

private:
    std::vector<T*> items_;
};

}  // namespace engine
