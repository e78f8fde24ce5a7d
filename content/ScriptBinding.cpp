/*
 * Reads a binding's class name and parameter references from XML and turns them, on demand, into a
 * live behaviour object. Parsing records names and ids and checks the class name; ResolveBehaviour
 * then follows the parent chain with GetRoot, creates the root's class through BehaviourRegistry,
 * binds it and resets it. The instance is kept in the root, while parameter references stay with
 * the binding that read them. The root's attributes and children must be read before the first
 * successful resolve, because its parameters are handed over just once.
 */
#include "content/ScriptBinding.h"

#include <exception>
#include <unordered_set>

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/KeyValueTable.h"
#include "engine/Debug.h"

namespace game {
namespace {

namespace words = BindingVocabulary;

constexpr std::string_view kUnknownClass1 = "Script binding \"";
constexpr std::string_view kUnknownClass2 = "\": no behaviour class named \"";
constexpr std::string_view kUnknownClass3 = "\"";
constexpr std::string_view kNoBehaviour = "; the binding has no behaviour";
// Joined in this order: this binding's id, the id met twice, and the id of the binding where the
// walk stopped.
constexpr std::string_view kLoop1 = "Script binding \"";
constexpr std::string_view kLoop2 = "\": its parent bindings lead back to \"";
constexpr std::string_view kLoop3 = "\"; \"";
constexpr std::string_view kLoop4 = "\" stands for the chain";

// Turns "DoorBehaviour" into "game::DoorBehaviour", the form that both the check and the creation
// try first.
std::string Qualified(std::string_view className) {
    return std::string(words::ModuleQualifier) + std::string(className);
}

}  // namespace

ScriptBinding::ScriptBinding() = default;
ScriptBinding::~ScriptBinding() = default;

bool ScriptBinding::IsKnownClass(std::string_view className) {
    if (className.empty()) return false;
    return BehaviourRegistry::Contains(Qualified(className)) || BehaviourRegistry::Contains(className);
}

bool ScriptBinding::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    // The parent is optional, so this result is left out of ok.
    TryGetObject(attributes, words::ParentAttribute, this, parent_);
    std::string text;
    const bool present = TryGetString(attributes, words::ClassAttribute, text);
    // "game.DoorBehaviour" gives "DoorBehaviour", and a name without a dot is kept whole. "game."
    // gives an empty name, which draws no warning and later yields no behaviour.
    const std::size_t dot = text.rfind('.');
    className_ = dot == std::string::npos ? text : text.substr(dot + 1);
    ok &= present;
    // A class the game does not have leaves a binding with no behaviour,
    // which its drawables and layers answer with their defaults; the
    // warning is there so that a misspelt name is seen.
    if (present && !className_.empty() && !IsKnownClass(className_)) {
        LogAttributeWarning(std::string(kUnknownClass1) + std::string(GetId()) + std::string(kUnknownClass2) +
                            className_ + std::string(kUnknownClass3) + kNoBehaviour.data());
    }
    return ok;
}

bool ScriptBinding::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != words::ParametersList) return false;
    const auto tables = ChildListReader::ReadChildList<KeyValueTableA>(reader);
    // A second parameter list replaces the first, whereas the tables inside one list are merged.
    parameters_.Clear();
    // Set even when the list holds no entries, so GetParameterRefs can tell an empty list from
    // none.
    hasParameters_ = true;
    for (const auto& table : tables) {
        for (const auto& [name, id] : table->GetTable()) {
            parameters_.Set(name, ElementRef<ContentElement>(this, id));
        }
    }
    return true;
}

ScriptBinding* ScriptBinding::GetRoot() {
    ScriptBinding* binding = this;
    ScriptBinding* parent = binding->parent_.Get();
    // A binding that names itself as parent simply stands for itself.
    if (parent == nullptr || parent == binding) return binding;
    // Most chains are one step long; the set is only for longer ones.
    std::unordered_set<const ScriptBinding*> visited{binding};
    // With parents A to B, B to C and C to B, a walk from A meets B again and returns C. A parent
    // further up that names itself ends the loop without a log line.
    while (parent != nullptr && parent != binding) {
        if (!visited.insert(parent).second) {
            if (!loopReported_) {
                loopReported_ = true;
                engine::Debug::Log(std::string(kLoop1) + std::string(GetId()) + std::string(kLoop2) +
                                   std::string(parent->GetId()) + std::string(kLoop3) +
                                   std::string(binding->GetId()) + std::string(kLoop4));
            }
            break;
        }
        binding = parent;
        parent = binding->parent_.Get();
    }
    return binding;
}

std::unique_ptr<IContentBehaviour> ScriptBinding::MakeBehaviour(std::string_view className) {
    if (className.empty()) return nullptr;
    try {
        // The bare name is tried only when the qualified one gives null; an exception here skips
        // it and counts as no class.
        if (auto behaviour = BehaviourRegistry::Create(Qualified(className))) return behaviour;
        return BehaviourRegistry::Create(className);
    } catch (const std::exception&) {
        return nullptr;
    }
}

IContentBehaviour* ScriptBinding::ResolveBehaviour() {
    ScriptBinding* root = GetRoot();
    if (root->behaviour_ == nullptr && !root->className_.empty()) {
        std::unique_ptr<IContentBehaviour> behaviour = MakeBehaviour(root->className_);
        if (behaviour != nullptr) {
            // Stored before Bind and Reset, so a call back into ResolveBehaviour from either finds
            // this instance instead of making a second.
            root->behaviour_ = std::move(behaviour);
            IContentBehaviour& made = *root->behaviour_;
            made.Bind(*root, root->ResolveOwnParameters());
            made.Reset(nullptr);
        }
    }
    return root->behaviour_.get();
}

IContentBehaviour::BoundParameters ScriptBinding::GetResolvedParameters() {
    return GetRoot()->ResolveOwnParameters();
}

IContentBehaviour::BoundParameters ScriptBinding::ResolveOwnParameters() const {
    IContentBehaviour::BoundParameters resolved;
    for (const auto& [name, reference] : parameters_) resolved.Set(name, reference.Get());
    return resolved;
}

ContentElement* ScriptBinding::GetParameter(std::string_view name) const {
    const ElementRef<ContentElement>* reference = parameters_.Find(name);
    return reference != nullptr ? reference->Get() : nullptr;
}

void ScriptBinding::PruneParameters() {
    // Reads the field rather than calling ResolveBehaviour, so pruning does not create a
    // behaviour.
    IContentBehaviour* behaviour = GetRoot()->behaviour_.get();
    if (behaviour == nullptr) return;
    const IContentBehaviour::ParameterTypes& declared = behaviour->GetParameters();
    for (const std::string& name : parameters_.Keys()) {
        if (!declared.ContainsKey(name)) parameters_.Remove(name);
    }
}

}  // namespace game
