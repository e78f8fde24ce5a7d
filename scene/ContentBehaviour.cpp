#include "scene/ContentBehaviour.h"

#include "content/ScriptBinding.h"

namespace game {

bool ContentBehaviour::Bind(ScriptBinding& binding, const BoundParameters& parameters) {
    BindContent(binding, parameters);
    return true;
}

bool ContentBehaviour::Reset(NodeDefinition*) { return false; }

void ContentBehaviour::BindContent(ScriptBinding& binding, const BoundParameters& parameters) {
    content_ = &binding;
    parameters_ = parameters;
}

ContentElement* ContentBehaviour::GetParameter(std::string_view name) const {
    ContentElement* const* value = parameters_.Find(name);
    return value != nullptr ? *value : nullptr;
}

}  // namespace game
