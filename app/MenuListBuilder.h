// The numbered save-slot list of a menu page, rebuilt each time a switch
// shows or hides the page: in load mode when the switch is the load button,
// in save mode otherwise. The list is laid out like the menu's own, its
// width less the width of the list's parent.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/ShowHideBehaviour.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace engine {
class Button;
}

namespace game {

// The entry record of one slot button: loads or saves under its name.
struct MenuListEntryClosure {
    engine::Ref<engine::Button> button;
    void Load() const;
    void Save() const;
};

class MenuListBuilder : public ShowHideBehaviour {
public:
    // The object name of the switch that opens the page for loading.
    static constexpr std::string_view LoadButtonName = "Load";

    void SetVisible(engine::Object* source, bool visible) override;
    void BuildList(bool loadMode, std::string_view prefix, std::int32_t count);

    void set_slotList(engine::RectTransform* list) { m_slotList = list; }
    engine::RectTransform* slotList() const { return m_slotList.Get(); }

private:
    engine::Ref<engine::RectTransform> m_slotList;
};

}  // namespace game
