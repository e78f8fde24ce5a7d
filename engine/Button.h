// A selectable that raises onClick when it is clicked with the left button
// or submitted, while it is enabled, active and interactable. A submit also
// shows the pressed tint for the length of one fade.
#pragma once

#include "engine/Selectable.h"
#include "engine/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Button() = default;
    // A clone starts with no click listeners: they are bound to the original.
    Button(const Button& other) : Selectable(other) {}
    Component* CreateClone() const override { return Object::New<Button>(*this); }

    UIEvent<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
    IEnumerator FinishSubmit();

    UIEvent<> onClick_;
};

}  // namespace engine
