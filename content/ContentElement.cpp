#include "content/ContentElement.h"

#include <algorithm>
#include <mutex>
#include <typeinfo>

#include "content/ContentVocabulary.h"
#include "engine/Guid.h"
#include "engine/NumberText.h"

namespace game {
namespace {

namespace words = ContentVocabulary;

struct Registry {
    std::mutex mutex;
    // Keys are views of the registered element's own id (or of an id it was
    // registered under before its id changed, which it keeps): no copy of
    // the id is made per element. The standard hash of a view is one the
    // table keeps beside each key, so a lookup hashes only the id asked for.
    std::unordered_map<std::string_view, ContentElement*> elements;
    long nextName = 0;
    long nextId = 0;
    long registrations = 0;
};

// Never destroyed: elements held by statics may leave it during exit.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

int ContentOwner::Compare(const ContentElement& a, const ContentElement& b) const {
    return a.CompareTo(b);
}

ContentOwner& ContentElement::DefaultOwner() {
    static ContentOwner* owner = new ContentOwner;
    return *owner;
}

ContentElement::ContentElement() : owner_(&DefaultOwner()) {}

ContentElement::~ContentElement() {
    if (!registered_ && formerIds_.empty()) return;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto leave = [&](std::string_view id) {
        auto found = registry.elements.find(id);
        if (found != registry.elements.end() && found->second == this) registry.elements.erase(found);
    };
    if (registered_) leave(id_);
    for (const auto& id : formerIds_) leave(*id);
}

void ContentElement::KeepRegisteredId() {
    if (!registered_) return;
    registered_ = false;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.elements.find(std::string_view(id_));
    if (found == registry.elements.end() || found->second != this) return;
    // The entry's key views the id about to change: it moves to a copy.
    const std::string& kept = *formerIds_.emplace_back(std::make_unique<std::string>(id_));
    auto entry = registry.elements.extract(found);
    entry.key() = kept;
    registry.elements.insert(std::move(entry));
}

bool ContentElement::ParseAttributes(Attributes& attributes) {
    bool result = XmlContentReader::ParseAttributes(attributes);
    KeepRegisteredId();
    TryGetString(attributes, words::NameAttribute, name_);
    const bool idPresent = TryGetString(attributes, words::IdAttribute, id_);
    if (name_.empty() || id_.empty()) {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (name_.empty()) name_ = std::string(words::GeneratedNamePrefix) + engine::FormatInt(registry.nextName++);
        if (id_.empty()) id_ = name_ + std::string(words::GeneratedIdInfix) + engine::FormatInt(registry.nextId++);
    }
    result = result && idPresent;
    Register();
    result = TryConsume(attributes, words::FormatAttribute) && result;
    TryConsume(attributes, words::NoteAttribute);
    return result;
}

std::string ContentElement::Describe() const { return name_; }

bool ContentElement::IsValid() { return true; }

void ContentElement::OnFinalState() {}

void ContentElement::Register() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const std::string_view key(id_);
    auto [at, added] = registry.elements.try_emplace(key, this);
    if (!added) {
        // In place of the element registered before, whose id the key may
        // view: the key now views this one's.
        auto entry = registry.elements.extract(at);
        entry.key() = key;
        entry.mapped() = this;
        registry.elements.insert(std::move(entry));
    }
    registered_ = true;
    ++registry.registrations;
}

ContentElement* ContentElement::FindById(std::string_view id) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.elements.find(id);
    return found == registry.elements.end() ? nullptr : found->second;
}

ContentElement* ContentElement::ResolveId(std::string_view id) const {
    return id.empty() ? nullptr : FindById(id);
}

void ContentElement::ClearRegistry() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.elements.clear();
}

long ContentElement::RegisteredCount() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.registrations;
}

ContentElement::GeneratedCounters ContentElement::PeekGeneratedCounters() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return {registry.nextName, registry.nextId};
}

void ContentElement::SetNameWithUniqueId(std::string name) {
    KeepRegisteredId();
    name_ = std::move(name);
    id_ = name_ + std::string(words::UniqueIdSeparator) + engine::Guid::NewGuid().ToString();
    Register();
}

void ContentElement::AddChild(std::shared_ptr<ContentElement> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ContentElement::SetOwner(ContentOwner* owner) { owner_ = owner != nullptr ? owner : &DefaultOwner(); }

std::string ContentElement::GetPath(int count) const { return GetPathWith(count, words::PathSeparator); }

std::string ContentElement::GetPathWith(int count, std::string_view separator) const {
    std::vector<const ContentElement*> chain{this};
    for (const ContentElement* up = parent_; up != nullptr && static_cast<int>(chain.size()) <= count;
         up = up->parent_) {
        chain.push_back(up);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += separator;
        path += (*it)->name_;
    }
    return path;
}

ContentElement* ContentElement::FindByPath(std::string_view path, std::string_view separator) const {
    const ContentElement* current = this;
    for (std::string_view part : TextSeparators::SplitKeepEmpty(path, separator)) {
        const ContentElement* next = nullptr;
        for (const auto& child : current->children_) {
            if (!child->name_.empty() && child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return const_cast<ContentElement*>(current);
}

void ContentElement::IndexByType(TypeIndex& index) {
    index[std::type_index(typeid(*this))].push_back(this);
    for (const auto& child : children_) child->IndexByType(index);
}

bool ContentElement::Validate() {
    if (!IsValid()) return false;
    bool result = true;
    for (const auto& child : children_) result = child->Validate() && result;
    return result;
}

const ContentElement::IdIndex& ContentElement::BuildIdIndex(
    const std::function<bool(const ContentElement&)>& filter) {
    auto index = std::make_unique<IdIndex>();
    std::vector<ContentElement*> pending{this};
    while (!pending.empty()) {
        ContentElement* element = pending.back();
        pending.pop_back();
        if (!filter || filter(*element)) index->insert_or_assign(std::string(element->GetId()), element);
        for (auto it = element->children_.rbegin(); it != element->children_.rend(); ++it) {
            pending.push_back(it->get());
        }
    }
    idIndex_ = std::move(index);
    return *idIndex_;
}

void ContentElement::SortChildren(const Comparison& comparison) {
    std::stable_sort(children_.begin(), children_.end(),
                     [&](const std::shared_ptr<ContentElement>& a, const std::shared_ptr<ContentElement>& b) {
                         return comparison(*a, *b) < 0;
                     });
}

int ContentElement::CompareTo(const ContentElement& other) const {
    int c = name_.compare(other.name_);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool ContentElement::IsSingleId(std::string_view text) {
    return !text.empty() && text.find(words::ListSeparator) == std::string_view::npos;
}

bool ContentElement::Equals(const ContentElement& other) const {
    return typeid(*this) == typeid(other) && id_ == other.id_;
}

std::size_t ContentElement::GetHashCode() const {
    return id_.empty() ? 31 : std::hash<std::string>{}(id_) + 31;
}

bool ContentElement::SameElement(const ContentElement* a, const ContentElement* b) {
    if (a == nullptr || b == nullptr) return false;
    return a == b || a->id_ == b->id_;
}

}  // namespace game
