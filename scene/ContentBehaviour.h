// Base of the game's content behaviours: the classes script bindings make by
// class name and bind to content. It keeps the binding it was bound to and
// the bound parameters.
//
// This is the part a binding needs. Still to come with the scene logic: the
// hooks panels, the rules engine and the drawables ask (layer drawables,
// changed layers, keyframe tracks, switch selection, draw records ...) with
// their neutral answers, the parameter type checks and the panel lookups.
#pragma once

#include <string_view>

#include "content/IContentBehaviour.h"

namespace game {

class ContentBehaviour : public IContentBehaviour {
public:
    // BindContent; true.
    bool Bind(ScriptBinding& binding, const BoundParameters& parameters) override;
    // Nothing to reset in the base; false.
    bool Reset(NodeDefinition* definition) override;

    // Keeps the binding and a copy of its parameters.
    void BindContent(ScriptBinding& binding, const BoundParameters& parameters);
    // The bound element of a parameter; null when absent.
    ContentElement* GetParameter(std::string_view name) const;

    // The binding bound by Bind; null before.
    ContentElement* GetContent() const { return content_; }
    const BoundParameters& GetBoundParameters() const { return parameters_; }

private:
    ContentElement* content_ = nullptr;
    BoundParameters parameters_;
};

}  // namespace game
