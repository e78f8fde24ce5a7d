// The attributes of the content element being read, for the typed takers to
// take one by one; whatever none took is reported. The names and texts are
// the XML reader's own, not copies: a dictionary read from a reader is good
// until that reader moves. One made in code (Set) keeps its own texts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class ContentAttributes {
public:
    ContentAttributes() = default;
    ContentAttributes(ContentAttributes&&) noexcept = default;
    ContentAttributes& operator=(ContentAttributes&&) noexcept = default;
    // Entries may point into the texts this one keeps: no copies.
    ContentAttributes(const ContentAttributes&) = delete;
    ContentAttributes& operator=(const ContentAttributes&) = delete;

    // An attribute as the reader holds it; the texts must outlive the entry.
    void AddBorrowed(const std::string& name, const std::string& text) { Append({name, &text, false}); }
    // An attribute with texts of its own; an untaken one of the same name is
    // replaced in its place.
    void Set(std::string name, std::string text) {
        const std::string& ownName = *owned_.emplace_back(std::make_unique<std::string>(std::move(name)));
        const std::string& ownText = *owned_.emplace_back(std::make_unique<std::string>(std::move(text)));
        for (Entry& e : Entries()) {
            if (!e.taken && e.name == ownName) {
                e.name = ownName;
                e.text = &ownText;
                return;
            }
        }
        Append({ownName, &ownText, false});
    }

    // The text of the untaken attribute of that name, or null.
    const std::string* Find(std::string_view name) const {
        const Entry* e = Locate(name);
        return e != nullptr ? e->text : nullptr;
    }
    bool ContainsKey(std::string_view name) const { return Find(name) != nullptr; }
    // Raises std::out_of_range when absent.
    const std::string& At(std::string_view name) const {
        const std::string* text = Find(name);
        if (text == nullptr) throw std::out_of_range("the attribute is not in the dictionary");
        return *text;
    }
    // Takes the attribute out; whether it was there.
    bool Remove(std::string_view name) { return Take(name) != nullptr; }
    // Takes the attribute out and gives its text, or null when absent.
    const std::string* Take(std::string_view name) {
        Entry* e = Locate(name);
        if (e == nullptr) return nullptr;
        e->taken = true;
        // Takers mostly go in the order the attributes are written: the next
        // search starts after this one.
        next_ = static_cast<std::size_t>(e - Entries().begin()) + 1;
        return e->text;
    }

    // The attributes not taken yet.
    int Count() const {
        int count = 0;
        for (const Entry& e : Entries()) count += e.taken ? 0 : 1;
        return count;
    }
    bool Empty() const { return Count() == 0; }
    // The first attribute, in document order, that nobody took; empty when none.
    std::string_view FirstName() const {
        for (const Entry& e : Entries()) {
            if (!e.taken) return e.name;
        }
        return {};
    }

private:
    // The name is held as a view, so that a search compares lengths without
    // reaching into the string.
    struct Entry {
        std::string_view name;
        const std::string* text = nullptr;
        bool taken = false;
    };
    // Most elements have a handful of attributes: those stay inline, so that
    // reading an element's attributes allocates nothing.
    static constexpr std::size_t kInline = 12;

    struct Span {
        Entry* first;
        Entry* last;
        Entry* begin() const { return first; }
        Entry* end() const { return last; }
    };
    Span Entries() const {
        Entry* base = overflow_.empty() ? const_cast<Entry*>(inline_.data()) : const_cast<Entry*>(overflow_.data());
        return {base, base + count_};
    }
    // Names are unique (a repeated attribute is malformed XML, and Set
    // replaces), so where the search starts changes only how soon it ends.
    Entry* Locate(std::string_view name) const {
        // Takers ask for many names an element does not have: most of those
        // are answered here without a search.
        if ((names_ & Bit(name)) == 0) return nullptr;
        const Span all = Entries();
        const std::size_t n = count_;
        for (std::size_t k = 0, i = next_ < n ? next_ : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0) {
            Entry& e = all.first[i];
            if (!e.taken && SameName(e.name, name)) return &e;
        }
        return nullptr;
    }
    static bool SameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    // One of 64 bits for a name, from its length and its first and last
    // characters.
    static std::uint64_t Bit(std::string_view name) {
        if (name.empty()) return 1;
        const unsigned key = static_cast<unsigned>(name.size()) * 7u + static_cast<unsigned char>(name.front()) * 3u +
                             static_cast<unsigned char>(name.back());
        return std::uint64_t{1} << (key & 63u);
    }

    void Append(Entry entry) {
        names_ |= Bit(entry.name);
        if (overflow_.empty() && count_ < kInline) {
            inline_[count_++] = entry;
            return;
        }
        if (overflow_.empty()) overflow_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(count_));
        overflow_.push_back(entry);
        ++count_;
    }

    std::array<Entry, kInline> inline_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;  // where the next search starts
    std::uint64_t names_ = 0;  // Bit of every name added
    std::vector<Entry> overflow_;
    std::vector<std::unique_ptr<std::string>> owned_;
};

}  // namespace game
