/*
 * Rebuilds a page's save slots before the page itself is shown or hidden, and lets a slot button
 * load or save under its object's name.
 */
#include "app/MenuListBuilder.h"

#include "app/GameManager.h"
#include "app/GameMenu.h"
#include "engine/Button.h"
#include "engine/GameObject.h"

namespace game {

void MenuListEntryClosure::Load() const {
    if (button) GameManager::LoadSaveByName(button->gameObject()->name());
}

void MenuListEntryClosure::Save() const {
    if (button) GameManager::SaveByName(button->gameObject()->name());
}

void MenuListBuilder::SetVisible(engine::Object* source, bool visible) {
    const bool loadMode = source != nullptr && source->name() == LoadButtonName;
    BuildList(loadMode, GameMenu::SlotPrefix, GameMenu::SlotCount);
    ShowHideBehaviour::SetVisible(source, visible);
}

void MenuListBuilder::BuildList(bool loadMode, std::string_view prefix, std::int32_t count) {
    GameMenu::ListChildren children;
    // Without readable list children nothing is filled and the width stays as it was.
    if (!GameMenu::ReadListChildren(m_slotList.Get(), children)) return;
    GameMenu::FillSaveSlots(m_slotList.Get(), children, loadMode, prefix, count);
    auto* parent = dynamic_cast<engine::RectTransform*>(m_slotList->parent());
    const float parentWidth = parent != nullptr ? parent->rect().width : 0.0f;
    // A margin of origin.x on both sides and count - 1 steps between slots: origin 50, step 100, 5
    // slots and a parent 300 wide give 100 + 400 - 300 = 200.
    const float width = 2.0f * children.origin.x + static_cast<float>(count - 1) * children.step - parentWidth;
    m_slotList->set_sizeDelta({width, m_slotList->sizeDelta().y});
}

}  // namespace game
