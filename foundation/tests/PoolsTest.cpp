/*
 * Exercises three bounded containers: a component pool whose spare objects go to a free stack
 * shared by pools of the same type, a fixed-size list, and a pool that owns its objects. A
 * component pool works in passes: Get hands out objects until it returns null, the caller then
 * makes one and registers it with TryAdd, and ReleaseUnused ends the pass. The free stack is
 * static, so the fixture empties it and resets the engine around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "foundation/FixedArrayList.h"
#include "foundation/ObjectPool.h"
#include "foundation/PrefilledPool.h"

namespace game {
namespace {

// The free stack exists once per component type, so the second type is there to show that parking
// a PooledPart leaves the stack of OtherPart at zero.
class PooledPart : public engine::MonoBehaviour {};
class OtherPart : public engine::MonoBehaviour {};

class ObjectPoolTest : public ::testing::Test {
protected:
    // The free stack outlives the pools declared in a test. Without the clear, the FreeCount
    // expectations would depend on which tests ran before.
    void SetUp() override {
        engine::Player::Reset();
        ObjectPool<PooledPart>::ClearFreeStack();
    }
    // Undoes SetUp in reverse order, so the stack lets go of its entries before the engine is
    // reset.
    void TearDown() override {
        ObjectPool<PooledPart>::ClearFreeStack();
        engine::Player::Reset();
    }

    static PooledPart* Make(const char* name, engine::Transform* parent = nullptr) {
        return engine::GameObject::Create(name, parent)->AddComponent<PooledPart>();
    }
    // One pass that needs n objects, making what the pool cannot supply.
    static std::vector<PooledPart*> Pass(ObjectPool<PooledPart>& pool, int n) {
        std::vector<PooledPart*> got;
        for (int i = 0; i < n; ++i) {
            PooledPart* p = pool.Get();
            if (p == nullptr) {
                // Null means that neither the pool nor the free stack could supply an object. The
                // new one has to be registered, or the next pass could not get it back.
                p = Make("made");
                EXPECT_TRUE(pool.TryAdd(p));
            }
            got.push_back(p);
        }
        // Ends the pass: objects not handed out since the last release go to the free stack, and
        // Next returns to 0. With 3 pooled and n = 2, one is parked and Count drops to 2.
        pool.ReleaseUnused();
        return got;
    }
};

TEST_F(ObjectPoolTest, PassesReuseTheSameObjectsInTheSameOrder) {
    ObjectPool<PooledPart> pool;
    // The failing calls come first so that the final Count of 3 also shows that a null result
    // leaves no entry behind.
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr) << "nothing pooled, nothing parked";

    std::vector<PooledPart*> first = Pass(pool, 3);
    std::vector<PooledPart*> second = Pass(pool, 3);
    EXPECT_EQ(second, first);
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.Next(), 0);
    EXPECT_EQ(ObjectPool<PooledPart>::FreeCount(), 0);
}

TEST_F(ObjectPoolTest, UnusedObjectsAreParkedAndHandedToAnotherPoolOfTheType) {
    ObjectPool<PooledPart> a;
    std::vector<PooledPart*> made = Pass(a, 3);

    // Objects come back in the order they were added, so asking for two of three leaves made[2] as
    // the unused one.
    Pass(a, 2);
    EXPECT_EQ(a.Count(), 2);
    ASSERT_EQ(ObjectPool<PooledPart>::FreeCount(), 1);
    EXPECT_FALSE(made[2]->gameObject()->activeSelf()) << "parked objects are deactivated";
    EXPECT_EQ(made[2]->gameObject()->name(), "pooled:PooledPart");
    EXPECT_TRUE(made[0]->gameObject()->activeSelf());

    ObjectPool<PooledPart> b;
    // The new pool is empty, so Get falls through to the shared stack. It also adopts what it
    // finds: Count becomes 1 without a TryAdd.
    EXPECT_EQ(b.Get(), made[2]) << "another view of the type takes the parked one";
    EXPECT_EQ(b.Count(), 1);
    EXPECT_EQ(ObjectPool<PooledPart>::FreeCount(), 0);
    EXPECT_EQ(ObjectPool<OtherPart>::FreeCount(), 0) << "each type has its own stack";
}

TEST_F(ObjectPoolTest, CapacityIsAThousandForThePoolAndTheFreeStack) {
    ObjectPool<PooledPart> pool;
    // One object is enough to fill both containers, because neither TryAdd nor Push refuses a
    // duplicate.
    PooledPart* part = Make("one");
    for (int i = 0; i < ObjectPool<PooledPart>::Capacity; ++i) ASSERT_TRUE(pool.TryAdd(part));
    EXPECT_FALSE(pool.TryAdd(part)) << "the 1001st";

    for (int i = 0; i < ObjectPool<PooledPart>::Capacity; ++i) {
        ASSERT_TRUE(ObjectPool<PooledPart>::Push(part));
    }
    EXPECT_FALSE(ObjectPool<PooledPart>::Push(part)) << "a full free stack refuses";
}

TEST_F(ObjectPoolTest, GetOnAFullPoolLeavesAParkedObjectParked) {
    ObjectPool<PooledPart> pool;
    PooledPart* filler = Make("filler");
    // TryAdd counts the object as already handed out. After these adds the pool has nothing left
    // to offer, and Get could only turn to the free stack.
    for (int i = 0; i < ObjectPool<PooledPart>::Capacity; ++i) ASSERT_TRUE(pool.TryAdd(filler));
    PooledPart* parked = Make("parked");
    ASSERT_TRUE(ObjectPool<PooledPart>::Push(parked));

    EXPECT_EQ(pool.Get(), nullptr) << "an object the pool cannot track is not handed out";
    EXPECT_EQ(ObjectPool<PooledPart>::FreeCount(), 1);
    EXPECT_EQ(ObjectPool<PooledPart>::Pop().Get(), parked);
}

TEST_F(ObjectPoolTest, DestroyedParkedObjectsAreNotHandedOut) {
    ObjectPool<PooledPart> pool;
    PooledPart* gone = Make("gone");
    ASSERT_TRUE(ObjectPool<PooledPart>::Push(gone));
    // The object dies after it was parked, so its entry is still on the stack and Get has to
    // recognise it as destroyed.
    engine::Object::DestroyImmediate(gone->gameObject());
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(ObjectPoolTest, ReclaimFromDetachesObjectsUnderTheRootsKeepingTheirPlace) {
    engine::GameObject* root = engine::GameObject::Create("view");
    // The root is moved off the origin so that keeping the local position instead of the world
    // position would show: 100 + 5 = 105 and 50 + 6 = 56.
    root->transform()->set_localPosition({100, 50, 0});
    engine::GameObject* elsewhere = engine::GameObject::Create("elsewhere");

    ObjectPool<PooledPart> pool;
    PooledPart* inside = Make("inside", root->transform());
    inside->transform()->set_localPosition({5, 6, 0});
    PooledPart* outside = Make("outside", elsewhere->transform());
    ASSERT_TRUE(pool.TryAdd(inside));
    ASSERT_TRUE(pool.TryAdd(outside));

    // Both objects leave the pool and are parked and renamed, but only the one under the root
    // loses its parent.
    pool.ReclaimFrom(root->transform());
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(ObjectPool<PooledPart>::FreeCount(), 2);
    EXPECT_EQ(inside->transform()->parent(), nullptr);
    engine::Vector3 world = inside->transform()->position();
    EXPECT_FLOAT_EQ(world.x, 105.0f);
    EXPECT_FLOAT_EQ(world.y, 56.0f);
    EXPECT_EQ(outside->transform()->parent(), elsewhere->transform()) << "not under the root";
    EXPECT_EQ(inside->name(), "pooled:PooledPart");
    EXPECT_EQ(outside->name(), "pooled:PooledPart");

    // The view goes; its objects do not.
    engine::Object::DestroyImmediate(root);
    EXPECT_NE(ObjectPool<PooledPart>::Pop(), nullptr);
}

TEST(FixedArrayListTest, ClearKeepsSlotsButAddUniqueSeesOnlyTheCount) {
    int a = 1, b = 2;
    FixedArrayList<int*> list(2);
    list.Add(&a);
    list.AddUnique(&a);
    EXPECT_EQ(list.Count(), 1) << "the same object once";
    list.AddUnique(&b);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.Add(&a), std::out_of_range) << "full";

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get(0), nullptr) << "at or past the count: absent";
    // b sat in slot 1 before the clear. The search for duplicates stops at the count, now 0, so b
    // goes into slot 0.
    list.AddUnique(&b);
    EXPECT_EQ(list.Count(), 1) << "an item from before the clear is added again";
    EXPECT_EQ(list.Get(0), &b);
    EXPECT_EQ(list.Get(1), nullptr);
    EXPECT_THROW(list.Get(-1), std::out_of_range);
}

struct Handle {
    int serial = 0;
};

class HandlePool final : public PrefilledPool<Handle> {
public:
    HandlePool(int capacity, bool prefill) : PrefilledPool(capacity, prefill) {}
    // Set to 0 only after the base class is constructed, and a virtual call made in the base
    // constructor would not reach the Create below. Prefilling therefore has to wait until the
    // pool is first used.
    int created = 0;

protected:
    std::unique_ptr<Handle> Create() override {
        auto h = std::make_unique<Handle>();
        h->serial = ++created;
        return h;
    }
};

TEST(PrefilledPoolTest, TakeReusesReturnedObjectsUpToTheCapacity) {
    HandlePool pool(1, false);
    std::unique_ptr<Handle> first = pool.Take();
    std::unique_ptr<Handle> second = pool.Take();
    EXPECT_EQ(pool.created, 2) << "an empty pool creates";
    // The address is noted before ownership moves into the pool, so the later Take can be matched
    // against it.
    Handle* kept = first.get();
    pool.Return(std::move(first));
    pool.Return(std::move(second));
    EXPECT_EQ(pool.Count(), 1) << "the second is dropped at capacity 1";
    EXPECT_EQ(pool.Take().get(), kept);
    EXPECT_THROW(pool.Return(nullptr), std::invalid_argument);
}

TEST(PrefilledPoolTest, APrefilledPoolHandsOutItsObjectsBeforeCreatingMore) {
    HandlePool pool(3, true);
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.created, 3);
    // Each result is discarded and destroyed at once, not returned, so the pool is empty
    // afterwards and the fourth Take has to create.
    for (int i = 0; i < 3; ++i) pool.Take();
    EXPECT_EQ(pool.created, 3);
    pool.Take();
    EXPECT_EQ(pool.created, 4);
}

}  // namespace
}  // namespace game
