// A content element that stands for the panel definition it belongs to: a
// panel told to show one shows its definition's initial content instead.
#pragma once

#include <string_view>

#include "content/ContentElement.h"
#include "content/ContentUtil.h"
#include "content/NodeDefinition.h"

namespace game {

namespace ResourceRefVocabulary {
inline constexpr std::string_view Element = "resource-ref";
}  // namespace ResourceRefVocabulary

class ResourceRefElement : public ContentElement {
public:
    std::string_view GetElementName() const override { return ResourceRefVocabulary::Element; }

    // The nearest panel definition above it; null when it stands in none.
    NodeDefinition* GetParentDefinition() const { return ContentUtil::FindAncestor<NodeDefinition>(GetParent()); }
};

}  // namespace game
