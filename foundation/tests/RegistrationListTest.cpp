/*
 * Checks walks over a list of registered pointers while callbacks change that list. A live walk
 * also reaches entries added on the way, a walk as begun leaves them out, and both pass over
 * entries removed before their turn. A removal shifts later entries, so the list has to correct
 * the walks in progress, nested ones included. The tests own the items; the list is only given
 * their addresses.
 */
#include "foundation/RegistrationList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

struct Item {
    int id;
    std::function<void(Item&)> onVisit;
};

std::vector<int> Walk(RegistrationList<Item>& list, bool live) {
    std::vector<int> seen;
    // The id is recorded before the callback runs, so an entry that removes itself still shows up
    // in the result.
    auto visit = [&](Item* item) {
        seen.push_back(item->id);
        if (item->onVisit) item->onVisit(*item);
    };
    if (live) {
        list.ForEachLive(visit);
    } else {
        list.ForEachAsBegun(visit);
    }
    return seen;
}

// Changes made by the entry with id 2 while it is visited, and what each kind
// of walk must then visit: removed entries never after their removal, added
// ones only by the live walk, nothing twice or skipped.
TEST(RegistrationListTest, ChangesDuringAWalk) {
    struct Case {
        const char* what;
        std::function<void(RegistrationList<Item>&, Item& extra)> change;
        std::vector<int> live;
        std::vector<int> asBegun;
    };
    // The index l[1] is the entry with id 2, the one being visited. Removing l[0] or l[1] moves id
    // 3 down one place, so a walk that kept its old index would skip it.
    const std::vector<Case> cases = {
        {"removes itself", [](auto& l, Item&) { l.Remove(l[1]); }, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"removes a visited one", [](auto& l, Item&) { l.Remove(l[0]); }, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"removes the next one", [](auto& l, Item&) { l.Remove(l[2]); }, {1, 2, 4}, {1, 2, 4}},
        {"removes the last one", [](auto& l, Item&) { l.Remove(l[3]); }, {1, 2, 3}, {1, 2, 3}},
        {"adds one", [](auto& l, Item& extra) { l.Add(&extra); }, {1, 2, 3, 4, 9}, {1, 2, 3, 4}},
        {"adds one, removes the next", [](auto& l, Item& extra) {
             l.Add(&extra);
             // The removal moves the new entry from index 4 to 3. The live walk must still reach
             // it, and the end of the other walk must move from 4 to 3 to keep it out.
             l.Remove(l[2]);
         }, {1, 2, 4, 9}, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        for (bool live : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (live ? " (live)" : " (as begun)"));
            Item extra{9, nullptr};
            std::vector<Item> items{{1, nullptr}, {2, nullptr}, {3, nullptr}, {4, nullptr}};
            RegistrationList<Item> list;
            for (Item& item : items) list.Add(&item);
            bool once = false;
            items[1].onVisit = [&](Item&) {
                // Should the entry wrongly be visited twice, the change still happens once and the
                // repeat shows as a second 2 in the result.
                if (once) return;
                once = true;
                c.change(list, extra);
            };
            EXPECT_EQ(Walk(list, live), live ? c.live : c.asBegun);
        }
    }
}

TEST(RegistrationListTest, NestedWalksBothFollowARemoval) {
    std::vector<Item> items{{1, nullptr}, {2, nullptr}, {3, nullptr}};
    RegistrationList<Item> list;
    for (Item& item : items) list.Add(&item);
    std::vector<int> inner;
    bool nested = false;
    items[0].onVisit = [&](Item&) {
        if (nested) return;
        nested = true;
        // The inner walk removes entry 2 before the outer walk reaches it.
        list.ForEachLive([&](Item* item) {
            inner.push_back(item->id);
            if (item->id == 1) list.Remove(&items[1]);
        });
    };
    // The outer walk stands at entry 1 when entry 2 goes, so it has to continue with entry 3
    // although its callback never made the removal itself.
    EXPECT_EQ(Walk(list, false), (std::vector<int>{1, 3}));
    EXPECT_EQ(inner, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.size(), 2u);
}

TEST(RegistrationListTest, AWalkEndsCleanlyWhenACallbackThrows) {
    std::vector<Item> items{{1, nullptr}, {2, nullptr}};
    RegistrationList<Item> list;
    for (Item& item : items) list.Add(&item);
    items[0].onVisit = [](Item&) { throw std::runtime_error("listener failed"); };
    // The exception passes through the walk on its way out, so the list has to forget that walk
    // while the stack unwinds.
    EXPECT_THROW(Walk(list, true), std::runtime_error);
    items[0].onVisit = nullptr;
    // A later removal must not touch the ended walk.
    list.Remove(&items[0]);
    EXPECT_EQ(Walk(list, true), (std::vector<int>{2}));
}

}  // namespace
}  // namespace game
