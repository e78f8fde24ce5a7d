// The saved state of one panel inside a scene snapshot: which definition it
// is, what it shows, where it lies, its state values and the panels nested in
// it and attached to it. Everything is kept as ids and resolved only when the
// snapshot is applied, against the level loaded then, so a save outlives
// content changes as far as its ids still resolve.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "content/XmlContentReader.h"
#include "engine/OrderedDictionary.h"
#include "engine/XmlReader.h"
#include "engine/XmlWriter.h"
#include "foundation/CellCoord.h"

namespace game {

class NodeDefinition;
class RuleList;
class SceneController;
class SceneNode;
class StyleElement;

class NodeSnapshot : public XmlContentReader {
public:
    // State variable to value element, in the record's order: what a panel
    // takes (SceneNode::StateTable).
    using StateMap = engine::OrderedDictionary<StyleElement*, RuleList*, ElementHash, ElementEqual>;

    // Id of the panel's definition.
    std::string NodeId;
    // Id of the content the panel shows; empty when it shows none.
    std::string ContentId;
    // The panel's cell; unset when it is in no cell.
    CellCoord Cell = CellCoord::Unset;
    // Ids of the state variables that have a value, and of those values,
    // index for index.
    std::vector<std::string> StateIds;
    std::vector<std::string> ValueIds;
    // Definition ids of the panels nested in this one and attached to it, in
    // the panel's order.
    std::vector<std::string> ContainedIds;
    std::vector<std::string> AttachedIds;
    bool OnBoard = false;
    // How many entries of the panel's cell lie above it (0: on top). Without
    // it a cell holding two panels would come back in record order.
    std::int32_t StackIndex = 0;
    // Where the ids are resolved; set when the snapshot is applied. Not part
    // of the text.
    ContentElement* Resolver = nullptr;
    // The line the record was read from (0 when captured), for messages.
    int Line = 0;

    NodeSnapshot() = default;

    // Captures one panel of the controller. A panel busy with a hotspot's
    // playback records the content the playback ends on, which is what it
    // shows once settled.
    static std::shared_ptr<NodeSnapshot> NodeSnapshotOf(SceneController& controller,
                                                        SceneNode& node);

    std::string_view GetElementName() const override;
    // The node id, content id and on-board flag are required.
    bool ParseAttributes(Attributes& attributes) override;
    // The states element, and comments.
    bool ReadChild(engine::XmlReader& reader) override;
    void WriteXml(engine::XmlWriter& writer) const;

    void SetResolver(ContentElement* element) { Resolver = element; }
    // Whether the node id names a panel definition (false without a resolver).
    bool HasNode() const;
    // Null without a resolver or when the id names nothing of that kind.
    NodeDefinition* ResolveNode() const;
    ContentElement* ResolveContent() const;
    // The definitions of ContainedIds / AttachedIds that resolve, in order.
    std::vector<NodeDefinition*> ResolveLinksA() const;
    std::vector<NodeDefinition*> ResolveLinksB() const;
    // The pairs whose variable and value both resolve, the value being one
    // of that variable's; empty when the two id lists differ in length.
    StateMap ResolveStates() const;

    CellCoord GetCell() const { return Cell; }
    bool GetFlag() const { return OnBoard; }

private:
    std::vector<NodeDefinition*> ResolveDefinitions(const std::vector<std::string>& ids) const;
};

}  // namespace game
