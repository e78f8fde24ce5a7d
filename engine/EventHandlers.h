// The handler interfaces of the UI event system. A component takes an event
// by deriving from the interface; the event system sends it to the
// components of one object (ExecuteEvents::Execute) or to the nearest object
// up the hierarchy that has a handler (ExecuteEvents::ExecuteHierarchy).
#pragma once

#include "engine/EventData.h"

namespace engine {

class IEventSystemHandler {
protected:
    ~IEventSystemHandler() = default;
};

#define ENGINE_UI_HANDLER(Interface, Method, Data)                \
    class Interface : public virtual IEventSystemHandler {        \
    public:                                                       \
        virtual void Method(Data& eventData) = 0;                 \
                                                                  \
    protected:                                                    \
        ~Interface() = default;                                   \
    };

// The pointer came over the object, or left it (sent to the object and each
// ancestor not shared with the other object).
ENGINE_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ENGINE_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ENGINE_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ENGINE_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
// Press and release on the same object.
ENGINE_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
// A press found this object's drag handler: a drag may follow.
ENGINE_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ENGINE_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ENGINE_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
ENGINE_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
// A drag was released over this object.
ENGINE_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
ENGINE_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
// Every frame, to the selected object.
ENGINE_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ENGINE_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ENGINE_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
// A navigation axis, to the selected object.
ENGINE_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
ENGINE_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ENGINE_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef ENGINE_UI_HANDLER

}  // namespace engine
