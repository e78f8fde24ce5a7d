// References from one content element to others by id, as the content writes
// them. They are resolved through the id registry the first time they are
// asked, normally on the main thread after the load, and keep the result: a
// reference that found nothing (or an element of another type) stays empty
// even when the registry later gains that id. A reference read from a
// document remembers the document and line it was read at, and an id that
// finds nothing is reported there once, when it is first resolved.
#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "content/ContentMessages.h"
#include "content/ContentVocabulary.h"
#include "foundation/StringJoin.h"
#include "foundation/TextSeparators.h"

namespace game {

namespace detail {
inline bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}
}  // namespace detail

class ElementRefBase {
public:
    ElementRefBase() = default;
    // An empty text leaves the id empty; blanks are kept as they are.
    ElementRefBase(const XmlContentReader* owner, std::string_view id)
        : owner_(owner), id_(id), place_(id.empty() ? SourcePlace{} : SourcePlace::Current()) {}

    const XmlContentReader* GetOwner() const { return owner_; }
    // Empty when none was given.
    const std::string& GetId() const { return id_; }

    // The ids of the references, leaving out null references and empty ids.
    static std::set<std::string> CollectIds(std::span<const ElementRefBase* const> references) {
        std::set<std::string> ids;
        for (const ElementRefBase* reference : references) {
            if (reference != nullptr && !reference->id_.empty()) ids.insert(reference->id_);
        }
        return ids;
    }

protected:
    const XmlContentReader* owner_ = nullptr;
    std::string id_;
    SourcePlace place_;
};

// One element of type T (or of a type derived from it).
template <class T>
class ElementRef : public ElementRefBase {
public:
    ElementRef() = default;
    ElementRef(const XmlContentReader* owner, std::string_view id) : ElementRefBase(owner, id) {}
    // Already resolved to the target (or to nothing).
    ElementRef(const XmlContentReader* owner, T* target)
        : ElementRefBase(owner, target != nullptr ? target->GetId() : std::string_view()), target_(target) {}

    // The target; null when the id is empty or blank, or when the lookup
    // (made once) found nothing or an element of another type.
    T* Get() const {
        if (target_ != nullptr) return target_;
        if (failed_ || id_.empty() || detail::IsBlank(id_)) return nullptr;
        ContentElement* found = ContentElement::FindById(id_);
        target_ = dynamic_cast<T*>(found);
        failed_ = target_ == nullptr;
        if (failed_) place_.ReportUnresolved(id_, found != nullptr);
        return target_;
    }

    // The target's id once one was found, else the id as written.
    std::string ToString() const {
        return target_ != nullptr ? std::string(target_->GetId()) : id_;
    }

    // Whether the one lookup was made and found no T.
    bool HasFailed() const { return failed_; }

private:
    mutable bool failed_ = false;
    mutable T* target_ = nullptr;
};

class ElementRefListBase {
public:
    // No id list: nothing ever resolves.
    ElementRefListBase() = default;
    explicit ElementRefListBase(const XmlContentReader* owner) : owner_(owner), hasIds_(true) {}
    // The ids of the text split on the list separator, empty pieces kept; a
    // blank text gives no ids.
    ElementRefListBase(const XmlContentReader* owner, std::string_view text)
        : owner_(owner), hasIds_(true), place_(SourcePlace::Current()) {
        if (detail::IsBlank(text)) return;
        for (std::string_view piece : TextSeparators::SplitKeepEmpty(text, ContentVocabulary::ListSeparator)) {
            ids_.emplace_back(piece);
        }
    }

    const XmlContentReader* GetOwner() const { return owner_; }
    // Null when made without arguments.
    const std::vector<std::string>* GetIds() const { return hasIds_ ? &ids_ : nullptr; }
    bool IsEmpty() const { return ids_.empty(); }

    // Every id of the lists, leaving out null lists.
    static std::set<std::string> CollectIds(std::span<const ElementRefListBase* const> lists) {
        std::set<std::string> ids;
        for (const ElementRefListBase* list : lists) {
            if (list != nullptr) ids.insert(list->ids_.begin(), list->ids_.end());
        }
        return ids;
    }

protected:
    const XmlContentReader* owner_ = nullptr;
    // Empty (and hasIds_ false) when made without arguments.
    bool hasIds_ = false;
    std::vector<std::string> ids_;
    SourcePlace place_;
};

// Several elements of type T, in the order of their ids.
template <class T>
class ElementRefList : public ElementRefListBase {
public:
    ElementRefList() = default;
    explicit ElementRefList(const XmlContentReader* owner) : ElementRefListBase(owner) {}
    ElementRefList(const XmlContentReader* owner, std::string_view text) : ElementRefListBase(owner, text) {}

    // The elements of the ids that name a T, made on the first call and kept;
    // ids that find nothing or another type are passed over. Empty without
    // an owner or an id list.
    const std::vector<T*>& Resolve() const {
        if (isResolved_) return resolved_;
        isResolved_ = true;
        if (owner_ == nullptr) return resolved_;
        for (const std::string& id : ids_) {
            ContentElement* found = ContentElement::FindById(id);
            if (T* element = dynamic_cast<T*>(found)) {
                resolved_.push_back(element);
            } else if (!detail::IsBlank(id)) {
                place_.ReportUnresolved(id, found != nullptr);
            }
        }
        return resolved_;
    }

    // Resolves, then keeps only the ids that resolved (for good) and joins
    // them with the list separator.
    std::string ToString() {
        const std::vector<T*>& elements = Resolve();
        std::vector<std::string> ids;
        ids.reserve(elements.size());
        for (T* element : elements) ids.emplace_back(element->GetId());
        if (hasIds_) ids_ = ids;
        return StringJoin::Join(ids, ContentVocabulary::ListSeparator);
    }

private:
    mutable bool isResolved_ = false;
    mutable std::vector<T*> resolved_;
};

}  // namespace game
