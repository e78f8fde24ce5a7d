// Reads the items of a list element (<panels><panel .../><panel .../></panels>)
// through a factory, one item per child element.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "content/ContentElement.h"
#include "content/XmlContentReader.h"
#include "engine/XmlReader.h"

namespace game {

// Makes one item from the reader standing on the item's start tag, and leaves
// the reader on the item's last node (its end tag, or its start tag when it
// is empty); nothing when there is no item to make. A factory that passes
// over an item uses XmlContentReader::ConsumeElement: the XML reader's Skip
// goes one node too far, onto the item's sibling.
template <class T>
using ElementFactory = std::function<std::shared_ptr<T>(engine::XmlReader&)>;

class ChildListReader {
public:
    // What ends the process when a list is read from a node that is not an
    // element (a caller's programming error): by default the process exits
    // with the code at once, from whatever thread. Tests install their own;
    // when the hook returns, the read gives an empty list and leaves the
    // reader where it was. Returns the previous hook.
    using ExitHook = std::function<void(int code)>;
    static ExitHook SetExitHook(ExitHook hook);
    // Ends the process that way: through the hook when one is installed (and
    // then returns), else at once. The other readers of content elements end
    // the same way on the same kind of caller error.
    static void EndProcess(int code);

    // The items of the list element under the reader, in document order. The
    // list element's own attributes are not read (one log line when it has
    // any). White space is passed over; every other node that is not an
    // element is logged and passed over. An item the factory gives nothing
    // for is logged, and left behind whole so that its siblings still read.
    // Without a factory each item is a new T read with ReadElement.
    template <class T>
    static std::vector<std::shared_ptr<T>> ReadChildList(engine::XmlReader& reader,
                                                         const ElementFactory<T>& factory = {}) {
        return Read<T>(reader, factory, Wording::List);
    }
    // The same; its messages about the list element itself say "array".
    template <class T>
    static std::vector<std::shared_ptr<T>> ReadChildArray(engine::XmlReader& reader,
                                                          const ElementFactory<T>& factory = {}) {
        return Read<T>(reader, factory, Wording::Array);
    }

    // The default factory: a new T read with ReadElement, nothing when the
    // read fails. A content element that failed is kept until the registry
    // is next cleared, so that references to it still find it.
    template <class T>
    static std::shared_ptr<T> CreateAndRead(engine::XmlReader& reader) {
        auto item = std::make_shared<T>();
        if (!item->ReadElement(reader)) {
            if constexpr (std::is_base_of_v<ContentElement, T>) ContentElement::KeepUntilCleared(item);
            return nullptr;
        }
        return item;
    }

private:
    enum class Wording { List, Array };

    // False (after the exit hook returned) when the reader is not on an element.
    static bool StartList(engine::XmlReader& reader, Wording wording);
    // Moves to the next node of the list; false at the list's end tag.
    static bool NextItem(engine::XmlReader& reader);
    // After a factory gave nothing: logs, and passes over what is left of it.
    static void ItemFailed(engine::XmlReader& reader, int line, int depth);

    template <class T>
    static std::vector<std::shared_ptr<T>> Read(engine::XmlReader& reader,
                                                const ElementFactory<T>& factory, Wording wording) {
        std::vector<std::shared_ptr<T>> items;
        if (!StartList(reader, wording) || reader.IsEmptyElement()) return items;
        while (NextItem(reader)) {
            const int line = reader.LineNumber();
            const int depth = reader.Depth();
            std::shared_ptr<T> item = factory ? factory(reader) : CreateAndRead<T>(reader);
            if (item) {
                items.push_back(std::move(item));
            } else {
                ItemFailed(reader, line, depth);
            }
        }
        return items;
    }
};

}  // namespace game
