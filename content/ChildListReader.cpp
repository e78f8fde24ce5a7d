#include "content/ChildListReader.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "content/ContentMessages.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {
namespace {

constexpr std::string_view kNotAList1 = "A child list must be read from an element, not from ";
constexpr std::string_view kNotAnArray1 = "A child array must be read from an element, not from ";
constexpr std::string_view kNotAList2 = " \"";
constexpr std::string_view kNotAList3 = "\"";
constexpr std::string_view kListAttributes = "The attributes of a list element are not read";
constexpr std::string_view kArrayAttributes = "The attributes of an array element are not read";
constexpr std::string_view kItemFailed = "A list item could not be read";
constexpr std::string_view kNotAnItem1 = "Not a list item: ";
constexpr std::string_view kNotAnItem2 = " \"";
constexpr std::string_view kNotAnItem3 = "\"";

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

ChildListReader::ExitHook& Hook() {
    static ChildListReader::ExitHook hook;
    return hook;
}

}  // namespace

ChildListReader::ExitHook ChildListReader::SetExitHook(ExitHook hook) {
    std::lock_guard<std::mutex> lock(HookMutex());
    ExitHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

void ChildListReader::EndProcess(int code) {
    ExitHook hook;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    if (hook) {
        hook(code);
        return;
    }
    // The list may be read on the content worker while the main thread runs:
    // leave without running static destructors under its feet.
    std::fflush(nullptr);
    std::_Exit(code);
}

bool ChildListReader::StartList(engine::XmlReader& reader, Wording wording) {
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogContentError(reader, std::string(wording == Wording::List ? kNotAList1 : kNotAnArray1) +
                                    engine::XmlNodeTypeName(reader.NodeType()) + std::string(kNotAList2) +
                                    reader.Name() + std::string(kNotAList3));
        EndProcess(1);
        return false;
    }
    if (reader.HasAttributes()) {
        LogContentWarning(reader, wording == Wording::List ? kListAttributes : kArrayAttributes);
    }
    return true;
}

bool ChildListReader::NextItem(engine::XmlReader& reader) {
    while (reader.Read()) {
        switch (reader.NodeType()) {
            case engine::XmlNodeType::Whitespace:
                break;
            case engine::XmlNodeType::EndElement:
                return false;  // the list's own: every item consumes its end tag
            case engine::XmlNodeType::Element:
                return true;
            default:
                LogContentWarning(reader, std::string(kNotAnItem1) + engine::XmlNodeTypeName(reader.NodeType()) +
                                              std::string(kNotAnItem2) + reader.Name() + std::string(kNotAnItem3));
                break;
        }
    }
    return false;
}

void ChildListReader::ItemFailed(engine::XmlReader& reader, int line, int depth) {
    LogContentError(reader.SourceName(), line, kItemFailed);
    // A factory that does not know the item, or a read that stopped inside
    // it, leaves the reader short of the item's end tag; the list loop would
    // then take the item's children for items and stop at its end tag, and
    // one bad item would spoil the whole parent. Pass over the rest of it.
    const bool onStartTag = reader.NodeType() == engine::XmlNodeType::Element &&
                            reader.Depth() == depth && !reader.IsEmptyElement();
    if (!onStartTag && reader.Depth() <= depth) return;
    while (!(reader.NodeType() == engine::XmlNodeType::EndElement && reader.Depth() == depth)) {
        if (!reader.Read()) return;
    }
}

}  // namespace game
