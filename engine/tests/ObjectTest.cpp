/*
 * Checks that handles to an object read as null once it is destroyed, whether at once or through
 * the pending queue, and that its cleanup hook runs exactly once. With Destroy, the object stays
 * usable until ProcessPendingDestroys runs.
 */
#include "engine/Object.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class Probe : public Object {
public:
    explicit Probe(int* disposed) : disposed_(disposed) {}

protected:
    void OnDestroyObject() override { ++*disposed_; }

private:
    // Points at a counter owned by the test, which can still be read after the probe is gone.
    int* disposed_;
};

TEST(ObjectTest, HandleReadsNullAfterDeferredDestroy) {
    int disposed = 0;
    Probe* probe = Object::New<Probe>(&disposed);
    Ref<Probe> ref(probe);
    Ref<Object> base = ref;
    EXPECT_TRUE(ref != nullptr);

    Object::Destroy(probe);
    EXPECT_TRUE(ref.IsAlive()) << "destroy is deferred to the end of the update phase";
    EXPECT_TRUE(probe->IsDestroyRequested());

    Object::ProcessPendingDestroys();
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(base == nullptr);
    EXPECT_EQ(disposed, 1);
    EXPECT_THROW(ref->name(), MissingReferenceError);

    Object::Destroy(ref.Get());  // destroying a dead handle is harmless
    Object::ProcessPendingDestroys();
    EXPECT_EQ(disposed, 1);
}

TEST(ObjectTest, ImmediateDestroyAndCast) {
    int disposed = 0;
    Ref<Object> ref = Object::New<Probe>(&disposed);
    EXPECT_TRUE(RefCast<Probe>(ref).IsAlive());
    Object::DestroyImmediate(ref.Get());
    EXPECT_FALSE(ref);
    // Casting a dead handle gives another null handle rather than an error.
    EXPECT_FALSE(RefCast<Probe>(ref));
    EXPECT_EQ(disposed, 1);
}

}  // namespace
}  // namespace engine
