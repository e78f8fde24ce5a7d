// Small generic walks over the content tree by element type.
#pragma once

#include <algorithm>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "content/ContentElement.h"
#include "engine/Rect.h"
#include "foundation/RectD.h"

namespace game {

struct ContentUtil {
    // The element itself when it is a T, else its nearest ancestor that is
    // one, else null.
    template <class T>
    static T* FindAncestor(ContentElement* element) {
        for (ContentElement* e = element; e != nullptr; e = e->GetParent()) {
            if (T* found = dynamic_cast<T*>(e)) return found;
        }
        return nullptr;
    }

    // The element's parent when it is a T, else null.
    template <class T>
    static T* ParentAs(const ContentElement* element) {
        return element != nullptr ? dynamic_cast<T*>(element->GetParent()) : nullptr;
    }

    // Appends every element of the subtree that is a T, in pre-order.
    template <class T>
    static std::vector<T*>& VisitOfType(ContentElement* element, std::vector<T*>& list) {
        if (element == nullptr) return list;
        if (T* found = dynamic_cast<T*>(element)) list.push_back(found);
        for (const auto& child : element->GetChildren()) VisitOfType<T>(child.get(), list);
        return list;
    }

    template <class T>
    static std::vector<T*> CreateAndPass(ContentElement* element) {
        std::vector<T*> list;
        VisitOfType<T>(element, list);
        return list;
    }

    // The elements of exactly type T in a type index (IndexByType); elements
    // of types derived from T are not among them.
    template <class T>
    static std::vector<T*> CollectOfType(const ContentElement::TypeIndex& index) {
        std::vector<T*> list;
        auto found = index.find(std::type_index(typeid(T)));
        if (found == index.end()) return list;
        list.reserve(found->second.size());
        for (ContentElement* e : found->second) list.push_back(static_cast<T*>(e));
        return list;
    }

    template <class Items>
    static void AddChildren(ContentElement& owner, const Items& items) {
        for (const auto& item : items) owner.AddChild(item);
    }

    template <class Collection, class Item>
    static void AddIfNotNull(Collection& collection, Item&& item) {
        if (item != nullptr) collection.push_back(std::forward<Item>(item));
    }

    // Stable: each item from the second on moves left past every earlier
    // item that compares greater (comparer(a, b) > 0).
    template <class T, class Comparer>
    static void InsertionSort(std::vector<T>& list, Comparer comparer) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            T item = std::move(list[i]);
            std::size_t j = i;
            for (; j > 0 && comparer(list[j - 1], item) > 0; --j) list[j] = std::move(list[j - 1]);
            list[j] = std::move(item);
        }
    }

    // Null for no object; else the element the object stands for as a T.
    // An element of another type is a std::bad_cast.
    template <class T>
    static T* GetAs(IElementSource* object) {
        if (object == nullptr) return nullptr;
        ContentElement* element = object->GetElement();
        if (element == nullptr) return nullptr;
        return &dynamic_cast<T&>(*element);
    }

    // The items the collection contains, in the items' order.
    template <class T, class Collection>
    static std::vector<T> Intersect(const std::vector<T>& items, const Collection& collection) {
        std::vector<T> result;
        for (const T& item : items) {
            bool contained;
            if constexpr (requires { collection.contains(item); }) {
                contained = collection.contains(item);
            } else {
                contained = std::find(collection.begin(), collection.end(), item) != collection.end();
            }
            if (contained) result.push_back(item);
        }
        return result;
    }

    // The union of the items' bounds (GetBounds, a RectD), empty ones passed
    // over, as an engine rectangle; not a number when every item is empty.
    template <class Items>
    static engine::Rect UnionBounds(const Items& items) {
        RectD result = RectD::Empty;
        for (const auto& item : items) {
            const RectD bounds = item.GetBounds();
            if (bounds.IsEmpty()) continue;
            result = result.IsEmpty() ? bounds : result.Union(bounds);
        }
        return result.ToRect();
    }

    // The converted items, in order.
    template <class Items, class Converter>
    static auto ConvertArray(const Items& items, Converter converter) {
        std::vector<std::decay_t<decltype(converter(*std::begin(items)))>> result;
        for (const auto& item : items) result.push_back(converter(item));
        return result;
    }
};

}  // namespace game
