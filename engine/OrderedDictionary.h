// A dictionary that enumerates its entries in the order they were added, for
// the places where the game relies on the runtime dictionary's order (panel
// tables, state maps, pairings, attribute dictionaries). A removal keeps the
// order of the remaining entries; setting an existing key keeps its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Hashes std::string keys and lets them be looked up by std::string_view or a
// literal without building a string.
//
// Deliberately not noexcept: the standard library's hash tables keep each
// key's hash beside it only for a hash that may throw (or one it knows to be
// slow), and without the kept hash every step along a bucket hashes a key
// again, which on the content registry's tens of thousands of ids costs more
// than the lookup itself.
struct TransparentStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
        return std::hash<std::string_view>{}(s);
    }
};

template <class K>
struct DefaultKeyHash {
    using type = std::hash<K>;
};
template <>
struct DefaultKeyHash<std::string> {
    using type = TransparentStringHash;
};

template <class K, class V, class Hash = typename DefaultKeyHash<K>::type,
          class KeyEqual = std::equal_to<>>
class OrderedDictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    // Iterators give the entries in order. The key of an entry must not be
    // changed through them.
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedDictionary() = default;

    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Adds an entry at the end; raises std::invalid_argument when the key is
    // already present (the dictionary is then unchanged).
    V& Add(K key, V value) {
        if (IndexOf(key) != kNone) {
            throw std::invalid_argument("an entry with the same key is already in the dictionary");
        }
        return Append(std::move(key), std::move(value));
    }

    // Adds an entry at the end unless the key is present; whether it was added.
    bool TryAdd(K key, V value) {
        if (IndexOf(key) != kNone) return false;
        Append(std::move(key), std::move(value));
        return true;
    }

    // Replaces the value of a present key in its place, or adds the entry at the end.
    V& Set(K key, V value) {
        std::size_t i = IndexOf(key);
        if (i != kNone) {
            entries_[i].second = std::move(value);
            return entries_[i].second;
        }
        return Append(std::move(key), std::move(value));
    }

    // The value of the key, added default-constructed at the end when absent.
    V& operator[](const K& key) {
        std::size_t i = IndexOf(key);
        if (i != kNone) return entries_[i].second;
        return Append(K(key), V());
    }

    // The value of the key, or nullptr.
    template <class Q = K>
    V* Find(const Q& key) {
        std::size_t i = IndexOf(key);
        return i == kNone ? nullptr : &entries_[i].second;
    }
    template <class Q = K>
    const V* Find(const Q& key) const {
        std::size_t i = IndexOf(key);
        return i == kNone ? nullptr : &entries_[i].second;
    }

    template <class Q = K>
    bool TryGetValue(const Q& key, V& value) const {
        const V* found = Find(key);
        if (found == nullptr) return false;
        value = *found;
        return true;
    }

    // The value of the key; raises std::out_of_range when it is absent.
    template <class Q = K>
    V& At(const Q& key) {
        V* found = Find(key);
        if (found == nullptr) throw std::out_of_range("the key is not in the dictionary");
        return *found;
    }
    template <class Q = K>
    const V& At(const Q& key) const {
        const V* found = Find(key);
        if (found == nullptr) throw std::out_of_range("the key is not in the dictionary");
        return *found;
    }

    template <class Q = K>
    bool ContainsKey(const Q& key) const {
        return IndexOf(key) != kNone;
    }

    // Removes the entry of the key; the others keep their order.
    template <class Q = K>
    bool Remove(const Q& key) {
        std::size_t i = IndexOf(key);
        if (i == kNone) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        if (entries_.size() <= kLinearLimit) {
            slots_.clear();
        } else {
            Rebuild();
        }
        return true;
    }

    void Clear() {
        entries_.clear();
        slots_.clear();
    }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(entries_.size());
        for (const value_type& e : entries_) keys.push_back(e.first);
        return keys;
    }

    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(entries_.size());
        for (const value_type& e : entries_) values.push_back(e.second);
        return values;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // Up to this many entries a lookup is a scan, which beats hashing for the
    // small dictionaries most of the game builds (an element's attributes).
    static constexpr std::size_t kLinearLimit = 8;
    static constexpr bool kTransparent = requires { typename Hash::is_transparent; }
    &&requires { typename KeyEqual::is_transparent; };

    template <class Q>
    std::size_t IndexOf(const Q& key) const {
        if constexpr (kTransparent || std::is_same_v<Q, K>) {
            return IndexOfKey(key);
        } else {
            const K& converted = key;
            return IndexOfKey(converted);
        }
    }

    template <class Q>
    std::size_t IndexOfKey(const Q& key) const {
        if (slots_.empty()) {
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                if (equal_(entries_[i].first, key)) return i;
            }
            return kNone;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = SlotOf(hash_(key));; s = (s + 1) & mask) {
            const std::int32_t i = slots_[s];
            if (i < 0) return kNone;
            if (equal_(entries_[static_cast<std::size_t>(i)].first, key)) {
                return static_cast<std::size_t>(i);
            }
        }
    }

    // Fibonacci hashing spreads hashes whose low bits repeat (pointers, ids).
    std::size_t SlotOf(std::size_t hash) const {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    V& Append(K key, V value) {
        entries_.emplace_back(std::move(key), std::move(value));
        try {
            if (entries_.size() > kLinearLimit) {
                if (slots_.empty() || entries_.size() * 2 > slots_.size()) {
                    Rebuild();
                } else {
                    Place(entries_.size() - 1);
                }
            }
        } catch (...) {
            entries_.pop_back();
            throw;
        }
        return entries_.back().second;
    }

    void Place(std::size_t index) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = SlotOf(hash_(entries_[index].first));
        while (slots_[s] >= 0) s = (s + 1) & mask;
        slots_[s] = static_cast<std::int32_t>(index);
    }

    void Rebuild() {
        std::size_t size = 16;
        int bits = 4;
        while (size < entries_.size() * 4) {
            size *= 2;
            ++bits;
        }
        std::vector<std::int32_t> fresh(size, -1);
        slots_.swap(fresh);
        shift_ = 64 - bits;
        for (std::size_t i = 0; i < entries_.size(); ++i) Place(i);
    }

    std::vector<value_type> entries_;
    std::vector<std::int32_t> slots_;  // entry indices; -1 is a free slot
    int shift_ = 60;
    [[no_unique_address]] Hash hash_{};
    [[no_unique_address]] KeyEqual equal_{};
};

}  // namespace engine
