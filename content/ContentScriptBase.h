// Small classes the content's script side keeps beside its drawables: an
// engine behaviour whose hooks all do nothing (the base a script component
// of the content starts from), a class with no members, and a visibility
// component carrying one flag.
#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Vector2.h"
#include "foundation/ShowHideBehaviour.h"

namespace game {

class ContentElement;

class ContentScriptBase : public engine::MonoBehaviour {
public:
    // The content's size for the script: none.
    virtual engine::Vector2 GetContentSize() const { return {0.0f, 0.0f}; }
    // Whether the script plays over time, keeps a standing request, or
    // names an element for its parameter: no, no and none.
    virtual bool IsTimed() const { return false; }
    virtual bool HasStandingRequest() const { return false; }
    virtual ContentElement* GetParameterElement() const { return nullptr; }
    // Told when it is bound to its element and when it is reset: nothing
    // to do.
    virtual void OnBound(ContentElement* element) { (void)element; }
    virtual void OnReset() {}
};

class EmptyContentClass {
public:
    EmptyContentClass() = default;
};

class VisibilityBehaviour : public ShowHideBehaviour {
public:
    bool visible = true;
};

}  // namespace game
