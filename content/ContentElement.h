// Base of every element of the content tree: a name and a unique id, a parent
// and ordered children, registration in the process-wide id registry, lookup
// by id and by name path, recursive validation, and equality by id.
//
// A new element kind derives from ContentElement, gives its element name and
// reads its attributes after the base ones:
//
//   class Door : public ContentElement {
//   public:
//       std::string_view GetElementName() const override { return "door"; }
//       bool ParseAttributes(Attributes& attributes) override {
//           bool ok = ContentElement::ParseAttributes(attributes);
//           ok &= TryGetObject(attributes, "opens", this, opens_);
//           return ok;
//       }
//   private:
//       ElementRef<NodeDefinition> opens_;
//   };
//
// Elements are shared: the tree holds its children through shared pointers,
// and lists read from the content keep the same pointers. The registry holds
// plain pointers; an element leaves it when it is destroyed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "content/XmlContentReader.h"
#include "engine/OrderedDictionary.h"

namespace game {

class ContentElement;

// What an element belongs to. Owners also order elements; the shared default
// owner orders them by name (ContentElement::CompareTo).
class ContentOwner {
public:
    virtual ~ContentOwner() = default;
    virtual int Compare(const ContentElement& a, const ContentElement& b) const;
};

// Objects that stand for a content element (the element itself, and
// wrappers the scene logic hands around).
class IElementSource {
public:
    virtual ~IElementSource() = default;
    virtual ContentElement* GetElement() = 0;
};

class ContentElement : public XmlContentReader, public IElementSource {
public:
    // Run-time type to the elements of exactly that type, in pre-order.
    using TypeIndex = std::unordered_map<std::type_index, std::vector<ContentElement*>>;
    // Id to element.
    using IdIndex = std::unordered_map<std::string, ContentElement*, engine::TransparentStringHash,
                                       std::equal_to<>>;
    // Negative, zero or positive, as a comparison does.
    using Comparison = std::function<int(const ContentElement&, const ContentElement&)>;

    ContentElement();
    ~ContentElement() override;

    // ---- Overridable ---------------------------------------------------------

    // The id; empty until the attributes are read, and for an element
    // without attributes.
    std::string_view GetId() const override { return id_; }
    // Reads the name, the id and the two markers, and registers the element.
    // Fails when the id attribute or the format marker is missing; the
    // element is named, given an id and registered all the same.
    bool ParseAttributes(Attributes& attributes) override;
    // One line for diagnostics; the base gives the name.
    virtual std::string Describe() const;
    // Whether the element is consistent after reading.
    virtual bool IsValid();
    // Told when a panel's state reaches the element's final watched value.
    virtual void OnFinalState();

    // ---- Registry --------------------------------------------------------------
    //
    // One registry for the process. It is filled while a document is read
    // (on the content worker for the main document) and read on the main
    // thread afterwards; a lock guards it, so an element may be destroyed on
    // one thread while another clears the registry.

    // Registers this element under its id, in place of any element of that id.
    void Register();
    // The element registered under the id, or null.
    static ContentElement* FindById(std::string_view id);
    // Null for an empty id, else FindById.
    ContentElement* ResolveId(std::string_view id) const;
    // Empties the registry and lets go of the elements kept below; the name
    // and id counters and the registration count go on.
    static void ClearRegistry();
    // Keeps an element whose read failed (and that its reader therefore
    // leaves out) alive until the registry is next cleared, so that it stays
    // named, numbered and registered and references to it still find it.
    static void KeepUntilCleared(std::shared_ptr<ContentElement> element);
    // Registrations since the process started (replacements included).
    static long RegisteredCount();
    // Names an element built in code and gives it a unique id: the name,
    // ContentVocabulary::UniqueIdSeparator and a new GUID; registers it.
    void SetNameWithUniqueId(std::string name);

    // The next numbers the generated names and ids will use.
    struct GeneratedCounters {
        long names;
        long ids;
    };
    static GeneratedCounters PeekGeneratedCounters();

    // ---- Tree ------------------------------------------------------------------

    // Empty until the attributes are read (and for an element without any).
    const std::string& GetName() const { return name_; }
    ContentElement* GetParent() const { return parent_; }
    const std::vector<std::shared_ptr<ContentElement>>& GetChildren() const { return children_; }
    void AddChild(std::shared_ptr<ContentElement> child);
    // Null restores the shared default owner.
    void SetOwner(ContentOwner* owner);
    ContentOwner& GetOwner() const { return *owner_; }
    static ContentOwner& DefaultOwner();

    // The name preceded by the names of up to count ancestors, joined by the
    // path separator (or the given one): "level/panel/door" for count 2.
    std::string GetPath(int count) const;
    std::string GetPathWith(int count, std::string_view separator) const;
    // The descendant reached by the path's parts (empty parts kept), taking at
    // each step the first child of that name; null when a part finds none.
    ContentElement* FindByPath(std::string_view path, std::string_view separator) const;
    // Adds this element and every descendant, pre-order, under its exact type.
    void IndexByType(TypeIndex& index);
    // IsValid of this element, then, only when it holds, Validate of every
    // child (all of them, even after a failure); the AND of the results.
    bool Validate();
    // Indexes this element and every descendant, pre-order, by id (a later
    // element of an id replaces an earlier one). With a filter, only the
    // elements it accepts are entered; the walk goes through every child
    // either way. The index is kept and replaces any earlier one.
    const IdIndex& BuildIdIndex(const std::function<bool(const ContentElement&)>& filter = {});
    // BuildIdIndex of the elements that are one of the given types (or derive
    // from one).
    template <class... Types>
    const IdIndex& BuildIdIndexOf() {
        return BuildIdIndex([](const ContentElement& e) {
            return (... || (dynamic_cast<const Types*>(&e) != nullptr));
        });
    }
    // The index BuildIdIndex made, or null.
    const IdIndex* GetIdIndex() const { return idIndex_.get(); }
    // Stable, so children that compare equal keep their order.
    void SortChildren(const Comparison& comparison);
    // Names compared character by character, the same on every machine.
    int CompareTo(const ContentElement& other) const;
    ContentElement* GetElement() override { return this; }

    // Text without the list separator (and not empty): one id, not a list.
    static bool IsSingleId(std::string_view text);

    // ---- Identity ----------------------------------------------------------------
    //
    // Content elements are dictionary keys of the scene logic: two elements
    // are equal when they are of exactly the same type and have equal ids.

    bool Equals(const ContentElement& other) const;
    // The id's hash plus 31; 31 without an id.
    std::size_t GetHashCode() const;
    // False when either is null; true for the same object or equal ids.
    static bool SameElement(const ContentElement* a, const ContentElement* b);
    // The name.
    std::string ToString() const { return name_; }

private:
    ContentOwner* owner_;
    std::string name_;
    std::string id_;
    ContentElement* parent_ = nullptr;
    std::vector<std::shared_ptr<ContentElement>> children_;
    std::unique_ptr<IdIndex> idIndex_;
    // Before the id changes: an entry under the old id stays this element's
    // until it goes, under a copy of that id it keeps.
    void KeepRegisteredId();

    // Registered under id_; and the ids it was registered under before, so
    // that it can leave the registry when it goes.
    bool registered_ = false;
    std::vector<std::unique_ptr<std::string>> formerIds_;
};

inline bool operator==(const ContentElement& a, const ContentElement& b) { return a.Equals(b); }

// Hash and equality of element pointers by element identity, for maps keyed
// by elements.
struct ElementHash {
    std::size_t operator()(const ContentElement* e) const { return e ? e->GetHashCode() : 0; }
    std::size_t operator()(const std::shared_ptr<ContentElement>& e) const { return (*this)(e.get()); }
};
struct ElementEqual {
    bool operator()(const ContentElement* a, const ContentElement* b) const {
        return a == b || (a != nullptr && b != nullptr && a->Equals(*b));
    }
    bool operator()(const std::shared_ptr<ContentElement>& a, const std::shared_ptr<ContentElement>& b) const {
        return (*this)(a.get(), b.get());
    }
};

}  // namespace game
