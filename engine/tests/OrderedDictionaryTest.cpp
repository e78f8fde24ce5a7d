/*
 * Checks a dictionary that enumerates in insertion order while still finding entries by key. The
 * first test walks through each operation on a few string keys; the second applies the same random
 * operations to the dictionary and to a plain vector of pairs, then compares results, counts and
 * final order.
 */
#include "engine/OrderedDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
namespace {

template <class D>
std::vector<std::string> KeysOf(const D& d) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : d) keys.push_back(k);
    return keys;
}

TEST(OrderedDictionaryTest, EnumeratesInInsertionOrderThroughRemovalsAndSets) {
    OrderedDictionary<std::string, int> d;
    // The count is taken before the insertion, so the values number the keys from 0: zeta 0, alpha
    // 1, mid 2, beta 3.
    for (const char* k : {"zeta", "alpha", "mid", "beta"}) d.Add(k, static_cast<int>(d.Count()));
    EXPECT_EQ(KeysOf(d), (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));

    EXPECT_TRUE(d.Remove("alpha"));
    EXPECT_FALSE(d.Remove("alpha"));
    d.Add("alpha", 9);  // a removed key comes back at the end, not in its old slot
    d.Set("zeta", 5);   // an existing key keeps its place
    d["new"] = 7;
    EXPECT_EQ(KeysOf(d), (std::vector<std::string>{"zeta", "mid", "beta", "alpha", "new"}));
    EXPECT_EQ(d.At("zeta"), 5);
    // zeta was overwritten with 5 in place, mid and beta keep 2 and 3, and the re-added alpha
    // brings its 9 to the end.
    EXPECT_EQ(d.Values(), (std::vector<int>{5, 2, 3, 9, 7}));

    EXPECT_THROW(d.Add("mid", 100), std::invalid_argument);
    EXPECT_EQ(d.At("mid"), 2) << "a refused Add changes nothing";
    EXPECT_EQ(d.Count(), 5);
    EXPECT_FALSE(d.TryAdd("beta", 100));
    EXPECT_TRUE(d.TryAdd("gamma", 100));

    std::string_view view = "beta";
    EXPECT_TRUE(d.ContainsKey(view)) << "string keys are found by view without a copy";
    int out = 0;
    EXPECT_TRUE(d.TryGetValue("gamma", out));
    EXPECT_EQ(out, 100);
    EXPECT_EQ(d.Find("none"), nullptr);
    EXPECT_THROW(d.At("none"), std::out_of_range);
    d.Clear();
    EXPECT_TRUE(d.Empty());
    EXPECT_FALSE(d.ContainsKey("zeta"));
}

// Past a handful of entries lookups go through a hash index; random work
// against a plain list checks that order and lookups stay right across it.
TEST(OrderedDictionaryTest, LargeDictionariesAgreeWithAPlainList) {
    std::vector<std::unique_ptr<int>> objects;
    for (int i = 0; i < 300; ++i) objects.push_back(std::make_unique<int>(i));
    OrderedDictionary<const int*, int> d;  // pointer keys: aligned, so their low bits repeat
    std::vector<std::pair<const int*, int>> model;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const int* key = objects[random() % objects.size()].get();
        // The model is searched before either container changes, so the iterator tells what the
        // dictionary should answer for this key.
        auto it = std::find_if(model.begin(), model.end(), [&](auto& e) { return e.first == key; });
        // Half of the steps write, a quarter remove and a quarter look up. Removals keep happening
        // at every size, so order and lookups are tested with gaps closing up, not just while
        // growing.
        switch (random() % 4) {
            case 0:
            case 1:
                if (it == model.end()) {
                    model.emplace_back(key, step);
                } else {
                    it->second = step;
                }
                d.Set(key, step);
                break;
            case 2:
                // Compared before the erase below, which invalidates the iterator.
                EXPECT_EQ(d.Remove(key), it != model.end());
                if (it != model.end()) model.erase(it);
                break;
            default: {
                const int* found = d.Find(key);
                ASSERT_EQ(found != nullptr, it != model.end());
                if (found != nullptr) {
                    ASSERT_EQ(*found, it->second);
                }
            }
        }
        ASSERT_EQ(d.Count(), static_cast<int>(model.size()));
    }
    // The four-iterator form also fails on different lengths, and comparing pairs in sequence
    // checks order as well as content.
    ASSERT_TRUE(std::equal(d.begin(), d.end(), model.begin(), model.end()));
}

}  // namespace
}  // namespace engine
