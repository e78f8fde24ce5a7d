#include "content/ContentElement.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <typeinfo>

#include "content/ContentVocabulary.h"
#include "engine/Guid.h"
#include "engine/NumberText.h"

namespace game {
namespace {

namespace words = ContentVocabulary;

// Id to element, open addressing with linear probing. A large game
// registers tens of thousands of elements while its document is read; a
// chained table would chase a node (and its key) through memory on every
// step, where here a lookup reads one slot, and the key only when the
// hashes agree. Keys are views of the registered element's own id (or of an
// id it was registered under before its id changed, which it keeps): no
// copy of an id is made.
class IdTable {
public:
    ContentElement* Find(std::string_view id) {
        Flush();
        const Slot* slot = Locate(id);
        return slot != nullptr ? slot->element : nullptr;
    }

    // The id maps to the element from now on, the key viewing key. Entries
    // wait in document order until the table is next asked anything, then
    // go in together with the slots they land in fetched ahead: a document
    // registers its elements as it is read and looks them up only later.
    void Set(std::string_view key, ContentElement* element) { pending_.push_back({Hash(key), key, element}); }

    // Takes the id out when it maps to the element.
    void Erase(std::string_view id, const ContentElement* element) {
        Flush();
        if (Slot* slot = Locate(id); slot != nullptr && slot->element == element) {
            slot->element = Tombstone();
            --size_;
        }
    }

    // The entry of the id, when it maps to the element, keys from now on the
    // view given (the same text, held elsewhere).
    bool Rekey(std::string_view id, const ContentElement* element, std::string_view key) {
        Flush();
        Slot* slot = Locate(id);
        if (slot == nullptr || slot->element != element) return false;
        slot->key = key;
        return true;
    }

    void Clear() {
        pending_.clear();
        slots_.clear();
        mask_ = 0;
        size_ = 0;
        used_ = 0;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view key;
        ContentElement* element = nullptr;  // null: never used
    };

    static ContentElement* Tombstone() { return reinterpret_cast<ContentElement*>(alignof(ContentElement)); }
    static std::size_t Hash(std::string_view id) { return std::hash<std::string_view>{}(id); }
    std::size_t Home(std::size_t hash) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }

    Slot* Locate(std::string_view id) {
        if (slots_.empty()) return nullptr;
        const std::size_t hash = Hash(id);
        for (std::size_t i = Home(hash);; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.element == nullptr) return nullptr;
            if (slot.element != Tombstone() && slot.hash == hash && slot.key == id) return &slot;
        }
    }

    void Flush() {
        if (pending_.empty()) return;
        Reserve(pending_.size());
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (i + kAhead < pending_.size()) __builtin_prefetch(&slots_[Home(pending_[i + kAhead].hash)], 1);
            Insert(pending_[i]);
        }
        pending_.clear();
    }

    void Insert(const Slot& entry) {
        Slot* free = nullptr;
        for (std::size_t i = Home(entry.hash);; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.element == nullptr) {
                if (free == nullptr) {
                    free = &slot;
                    ++used_;
                }
                break;
            }
            if (slot.element == Tombstone()) {
                if (free == nullptr) free = &slot;
                continue;
            }
            if (slot.hash == entry.hash && slot.key == entry.key) {
                // In place of the element registered before, whose id the
                // key may view: the key now views the new one's.
                slot.key = entry.key;
                slot.element = entry.element;
                return;
            }
        }
        *free = entry;
        ++size_;
    }

    // Room for more entries, the table at most half full counting tombstones.
    void Reserve(std::size_t more) {
        if ((used_ + more) * 2 <= slots_.size()) return;
        std::size_t capacity = 64;
        while (capacity < (size_ + more) * 2 + 2) capacity *= 2;
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        mask_ = capacity - 1;
        used_ = size_ = 0;
        for (const Slot& slot : old) {
            if (slot.element == nullptr || slot.element == Tombstone()) continue;
            std::size_t i = Home(slot.hash);
            while (slots_[i].element != nullptr) i = (i + 1) & mask_;
            slots_[i] = slot;
            ++size_;
            ++used_;
        }
    }

    std::vector<Slot> slots_;
    std::vector<Slot> pending_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
    std::size_t used_ = 0;  // slots not null: entries and tombstones
};

struct Registry {
    std::mutex mutex;
    IdTable elements;
    long nextName = 0;
    long nextId = 0;
    long registrations = 0;
    // Elements whose read failed, kept registered until the next clear.
    std::vector<std::shared_ptr<ContentElement>> kept;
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
    if (registered_) registry.elements.Erase(id_, this);
    for (const auto& id : formerIds_) registry.elements.Erase(*id, this);
}

void ContentElement::KeepRegisteredId() {
    if (!registered_) return;
    registered_ = false;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.elements.Find(id_) != this) return;
    // The entry's key views the id about to change: it moves to a copy.
    const std::string& kept = *formerIds_.emplace_back(std::make_unique<std::string>(id_));
    registry.elements.Rekey(id_, this, kept);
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
    registry.elements.Set(id_, this);
    registered_ = true;
    ++registry.registrations;
}

ContentElement* ContentElement::FindById(std::string_view id) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.elements.Find(id);
}

ContentElement* ContentElement::ResolveId(std::string_view id) const {
    return id.empty() ? nullptr : FindById(id);
}

void ContentElement::ClearRegistry() {
    Registry& registry = TheRegistry();
    std::vector<std::shared_ptr<ContentElement>> kept;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.elements.Clear();
        kept.swap(registry.kept);
    }
    // Destroyed outside the lock: their destructors take it.
    kept.clear();
}

void ContentElement::KeepUntilCleared(std::shared_ptr<ContentElement> element) {
    if (element == nullptr) return;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.kept.push_back(std::move(element));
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
