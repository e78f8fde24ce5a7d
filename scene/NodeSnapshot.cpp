/*
 * Captures one panel's state as ids, writes it as an XML element, reads it back and looks the ids
 * up again. Capture walks the live panel and asks its controller for the cell and the position in
 * it. Writing leaves out an unset cell, empty lists and stack position 0, and reading accepts a
 * record without them. The resolving methods need Resolver set first; without it they give null,
 * false or an empty result.
 */
#include "scene/NodeSnapshot.h"

#include "content/ChildListReader.h"
#include "content/ContentElement.h"
#include "content/ContentUtil.h"
#include "content/ContentVocabulary.h"
#include "content/HotspotElement.h"
#include "content/KeyValueTable.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/SceneSnapshot.h"

namespace game {
namespace {

namespace words = SnapshotVocabulary;

constexpr std::string_view kBadStack = "Not a stack position of a snapshot record: ";

// The element name of the state table: KeyValueTable keeps the reader's
// default name.
std::string_view TableElementName() {
    // Static, so that the view returned does not outlive the table it came from.
    static const KeyValueTable table;
    return table.GetElementName();
}

// ParseAttributes takes the list apart at the same separator, so an id must not contain it.
std::string JoinIds(const std::vector<std::string>& ids) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += ContentVocabulary::ListSeparator;
        text += ids[i];
    }
    return text;
}

std::string IdOf(const ContentElement* element) {
    // A missing element is saved as the empty id.
    return element != nullptr ? std::string(element->GetId()) : std::string();
}

// What the panel shows once settled. While a hotspot plays the panel has no
// content ancestor; the playback ends on the hotspot's target, or on no
// content at all when it has none.
SceneContentElement* SettledContentOf(SceneNode& node) {
    if (!node.IsBusy())
        return node.GetContentAncestor();
    auto* hotspot = dynamic_cast<HotspotElement*>(node.GetContent());
    // A panel busy with something other than a hotspot is recorded as showing nothing.
    if (hotspot == nullptr)
        return nullptr;
    return ContentUtil::FindAncestor<SceneContentElement>(hotspot->GetPrimaryRef());
}

}  // namespace

std::shared_ptr<NodeSnapshot> NodeSnapshot::NodeSnapshotOf(SceneController& controller,
                                                           SceneNode& node) {
    auto record = std::make_shared<NodeSnapshot>();
    NodeDefinition* definition = node.GetDefinition();
    record->NodeId = IdOf(definition);
    // The rule propagation must not change the states while they are walked.
    const SceneNode::StateTable& states = node.BeginStateRead();
    for (const auto& [variable, value] : states) {
        // Both ids go in or neither does: the two lists are matched by index, and one id without
        // its partner would shift every later pair.
        if (variable == nullptr || value == nullptr)
            continue;
        record->StateIds.push_back(IdOf(variable));
        record->ValueIds.push_back(IdOf(value));
    }
    // The loop above may skip a pair but must not return, or this call would be missed and the
    // read left open.
    node.EndStateRead();
    record->ContentId = IdOf(SettledContentOf(node));
    record->Cell = controller.GetCellOf(definition);
    // A panel in no cell keeps stack position 0.
    if (record->Cell.IsSet()) {
        const BoardCell::Occupants& stack = controller.GetBoardCells().OccupantsAt(record->Cell);
        // In a stack of A, B, C the panel B gets 1. The position counts all occupants, and a
        // definition that is not found keeps 0.
        for (std::size_t i = 0; i < stack.size(); ++i) {
            if (stack[i] == definition) {
                record->StackIndex = static_cast<std::int32_t>(i);
                break;
            }
        }
    }
    for (const SceneNode* inner : node.GetContained())
        record->ContainedIds.push_back(IdOf(inner->GetDefinition()));
    for (const SceneNode* outer : node.GetAttached())
        record->AttachedIds.push_back(IdOf(outer->GetDefinition()));
    record->OnBoard = node.IsOnBoard();
    return record;
}

std::string_view NodeSnapshot::GetElementName() const {
    return words::NodeElement;
}

bool NodeSnapshot::ParseAttributes(Attributes& attributes) {
    bool ok = TryGetString(attributes, words::NodeIdAttribute, NodeId);
    // &= instead of && makes the remaining required attributes get read even after one has failed.
    ok &= TryGetString(attributes, words::ContentAttribute, ContentId);
    ok &= TryGetBool(attributes, words::OnBoardAttribute, OnBoard);
    // WriteXml omits the cell and the two lists when there is nothing to say, so their absence
    // must not fail the record and the results are not looked at.
    TryGetCell(attributes, words::CellAttribute, Cell);
    TryGetStringArray(attributes, words::ContainsAttribute, ContentVocabulary::ListSeparator,
                      ContainedIds);
    TryGetStringArray(attributes, words::AttachedAttribute, ContentVocabulary::ListSeparator,
                      AttachedIds);
    // A record without a stack position is accepted, while one below 0 is logged and fails it.
    if (TryGetInt(attributes, words::StackAttribute, StackIndex) && StackIndex < 0) {
        engine::Debug::Log(std::string(kBadStack) + engine::FormatInt(StackIndex));
        ok = false;
    }
    return ok;
}

bool NodeSnapshot::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader))
        return true;
    if (reader.NodeType() != engine::XmlNodeType::Element)
        return false;
    // An unknown element is consumed although the answer is false; a node of another type is left
    // where the reader stands.
    if (reader.Name() != words::StatesElement) {
        ConsumeElement(reader);
        return false;
    }
    std::vector<std::shared_ptr<KeyValueTable>> tables =
        ChildListReader::ReadChildList<KeyValueTable>(reader);
    // WriteXml makes one table, but several are accepted. Merging them through one dictionary
    // leaves each key once, whichever tables it came from.
    KeyValueTable::Table merged;
    for (const std::shared_ptr<KeyValueTable>& table : tables) {
        for (const auto& [key, value] : table->GetTable())
            merged.Set(key, value);
    }
    // Taken from the same dictionary, so the two lists are equally long and match by index. They
    // replace what the record held before.
    StateIds = merged.Keys();
    ValueIds = merged.Values();
    return true;
}

void NodeSnapshot::WriteXml(engine::XmlWriter& writer) const {
    writer.WriteStartElement(words::NodeElement);
    writer.WriteAttributeString(words::NodeIdAttribute, NodeId);
    writer.WriteAttributeString(words::ContentAttribute, ContentId);
    writer.WriteAttributeString(words::OnBoardAttribute, OnBoard ? ContentVocabulary::TrueWord
                                                                 : ContentVocabulary::FalseWord);
    if (Cell.IsSet())
        writer.WriteAttributeString(words::CellAttribute, Cell.Format());
    if (!ContainedIds.empty())
        writer.WriteAttributeString(words::ContainsAttribute, JoinIds(ContainedIds));
    if (!AttachedIds.empty())
        writer.WriteAttributeString(words::AttachedAttribute, JoinIds(AttachedIds));
    // A panel directly below the top one is written as 1; the top one gets no attribute.
    if (StackIndex > 0)
        writer.WriteAttributeString(words::StackAttribute, engine::FormatInt(StackIndex));
    // The attributes have to be complete by now, since the first child element closes the start
    // tag. The states element and its table are written even when there are no states.
    writer.WriteStartElement(words::StatesElement);
    writer.WriteStartElement(TableElementName());
    // Ends with the shorter list, so an id without a partner is not written.
    for (std::size_t i = 0; i < StateIds.size() && i < ValueIds.size(); ++i) {
        writer.WriteStartElement(TableVocabulary::EntryElement);
        writer.WriteAttributeString(TableVocabulary::KeyAttribute, StateIds[i]);
        writer.WriteAttributeString(TableVocabulary::ValueAttribute, ValueIds[i]);
        writer.WriteEndElement();
    }
    // Closes the table, the states element and the node element, innermost first.
    writer.WriteEndElement();
    writer.WriteEndElement();
    writer.WriteEndElement();
}

// ---- Resolving -------------------------------------------------------------------

bool NodeSnapshot::HasNode() const {
    return ResolveNode() != nullptr;
}

NodeDefinition* NodeSnapshot::ResolveNode() const {
    if (Resolver == nullptr)
        return nullptr;
    return dynamic_cast<NodeDefinition*>(Resolver->ResolveId(NodeId));
}

ContentElement* NodeSnapshot::ResolveContent() const {
    if (Resolver == nullptr)
        return nullptr;
    // Unlike ResolveNode this accepts an element of any kind, so the caller has to check what it
    // got.
    return Resolver->ResolveId(ContentId);
}

std::vector<NodeDefinition*> NodeSnapshot::ResolveDefinitions(
    const std::vector<std::string>& ids) const {
    std::vector<NodeDefinition*> definitions;
    if (Resolver == nullptr)
        return definitions;
    for (const std::string& id : ids) {
        // A skipped id leaves no gap: of three ids with the second unresolved, two definitions
        // come back, so result indexes need not match the id list.
        if (auto* definition = dynamic_cast<NodeDefinition*>(Resolver->ResolveId(id))) {
            definitions.push_back(definition);
        }
    }
    return definitions;
}

std::vector<NodeDefinition*> NodeSnapshot::ResolveLinksA() const {
    return ResolveDefinitions(ContainedIds);
}

std::vector<NodeDefinition*> NodeSnapshot::ResolveLinksB() const {
    return ResolveDefinitions(AttachedIds);
}

NodeSnapshot::StateMap NodeSnapshot::ResolveStates() const {
    StateMap states;
    // Once the lengths differ, no index can be relied on to join the right ids, so all states are
    // given up.
    if (Resolver == nullptr || StateIds.size() != ValueIds.size())
        return states;
    for (std::size_t i = 0; i < StateIds.size(); ++i) {
        auto* variable = dynamic_cast<StyleElement*>(Resolver->ResolveId(StateIds[i]));
        auto* value = dynamic_cast<RuleList*>(Resolver->ResolveId(ValueIds[i]));
        // A pair that fails is dropped alone, and the others still go in.
        if (variable == nullptr || value == nullptr)
            continue;
        // A value of another variable would put a state no rule expects.
        if (ContentUtil::FindAncestor<StyleElement>(value) != variable)
            continue;
        states.Set(variable, value);
    }
    return states;
}

}  // namespace game
