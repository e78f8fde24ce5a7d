// Base of the widgets the player can press and select (buttons, toggles,
// sliders). It follows the pointer over it and pressed on it, and whether
// the event system has it selected, into one of four states, and shows the
// state by tinting its target graphic (a cross-fade of the graphic's canvas
// renderer tint, unscaled time):
//
//   Disabled     not interactable
//   Pressed      the left button went down on it and the pointer is over it
//   Highlighted  the pointer is over it, or it is selected, or a press on it
//                has moved off it
//   Normal       otherwise
//
// Navigation: a move event selects the selectable in that direction (the
// nearest interactable one whose centre lies that way, or the one set
// explicitly); None takes no part.
#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/EventHandlers.h"
#include "engine/Graphic.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    // The tint is the state's colour times this.
    float colorMultiplier = 1.0f;
    // Seconds of a cross-fade between two states.
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return ColorBlock{}; }
};

class Selectable;

struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    // Explicit mode's neighbours.
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;
};

class Selectable : public MonoBehaviour,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    ~Selectable() override;

    bool interactable() const { return interactable_; }
    // Turning it off deselects it when it is selected.
    void set_interactable(bool value);
    // The graphic the tint is shown on; the object's own graphic when none
    // is set at Awake.
    Graphic* targetGraphic() const { return targetGraphic_.Get(); }
    void set_targetGraphic(Graphic* graphic);
    const ColorBlock& colors() const { return colors_; }
    void set_colors(const ColorBlock& colors);
    Transition transition() const { return transition_; }
    void set_transition(Transition transition);
    const Navigation& navigation() const { return navigation_; }
    void set_navigation(const Navigation& navigation) { navigation_ = navigation; }

    // Interactable (and, being a component, present): what the handlers ask.
    virtual bool IsInteractable() const { return interactable_; }
    SelectionState currentSelectionState() const { return state_; }

    // Makes it the event system's selected object.
    virtual void Select();

    // The selectable a move in that direction goes to, or null.
    Selectable* FindSelectable(Vector3 direction) const;
    virtual Selectable* FindSelectableOnLeft() const;
    virtual Selectable* FindSelectableOnRight() const;
    virtual Selectable* FindSelectableOnUp() const;
    virtual Selectable* FindSelectableOnDown() const;

    // Every enabled, active selectable.
    static const std::vector<Selectable*>& allSelectables();

    void OnMove(AxisEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    Selectable() = default;
    // For clones: the settings, not the pointer and selection state.
    Selectable(const Selectable& other)
        : MonoBehaviour(other),
          interactable_(other.interactable_),
          targetGraphic_(other.targetGraphic_),
          colors_(other.colors_),
          transition_(other.transition_),
          navigation_(other.navigation_) {}
    void OnCloned(const CloneMap& map) override { targetGraphic_ = map.Map(targetGraphic_.Get()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Shows a state on the target graphic, at once or with the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Works the state out again and shows it when it changed.
    void EvaluateAndTransition();
    // Forgets pointer and selection and shows Normal at once.
    virtual void InstantClearState();
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }

private:
    SelectionState ComputeState() const;
    // The explicit neighbour in explicit mode; in automatic mode or the
    // axis's own mode, the nearest selectable that way.
    Selectable* FindAlong(const Ref<Selectable>& explicitTarget, Navigation::Mode axisMode, Vector3 direction) const;
    void Navigate(AxisEventData& eventData, Selectable* to);
    void Unregister();

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
    Transition transition_ = Transition::ColorTint;
    Navigation navigation_;
    SelectionState state_ = SelectionState::Normal;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    bool registered_ = false;
};

}  // namespace engine
