/*
 * Checks a registry that makes objects from class names, with separate entries for each base type.
 * Classes are registered under a name, made through that name, and replaced or removed by it. The
 * entries are static and no fixture clears them, so a name left registered by one test is still
 * there for the next.
 */
#include "engine/ClassRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Behaviour {
    virtual ~Behaviour() = default;
    virtual std::string Kind() const = 0;
};
struct Spinner : Behaviour {
    std::string Kind() const override { return "spinner"; }
};
struct Blinker : Behaviour {
    std::string Kind() const override { return "blinker"; }
};
// Its constructor throws, to show that Create passes the exception on instead of giving null as it
// does for an unknown name.
struct Broken : Behaviour {
    Broken() { throw std::runtime_error("cannot be made"); }
    std::string Kind() const override { return "broken"; }
};

struct OtherBase {
    virtual ~OtherBase() = default;
};
struct OtherSpinner : OtherBase {};

// Registers while the program's static objects are set up, so the name is known before a test
// runs.
ClassRegistration<Behaviour, Blinker> blinkerRegistration("Blinker");

TEST(ClassRegistryTest, CreatesByNameAndGivesNullForUnknownNames) {
    ClassRegistry<Behaviour>::Register<Spinner>("Spinner");
    ClassRegistry<Behaviour>::Register<Broken>("Broken");

    std::unique_ptr<Behaviour> spinner = ClassRegistry<Behaviour>::Create("Spinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->Kind(), "spinner");
    // The first object is still alive here, so its address cannot be reused and different pointers
    // prove different objects.
    EXPECT_NE(ClassRegistry<Behaviour>::Create("Spinner"), spinner) << "a new object each time";
    ASSERT_NE(ClassRegistry<Behaviour>::Create("Blinker"), nullptr) << "registered by an object";

    EXPECT_EQ(ClassRegistry<Behaviour>::Create("Nothing"), nullptr);
    EXPECT_EQ(ClassRegistry<Behaviour>::Create("spinner"), nullptr) << "names are exact";
    EXPECT_EQ(ClassRegistry<Behaviour>::Create(""), nullptr);
    EXPECT_THROW(ClassRegistry<Behaviour>::Create("Broken"), std::runtime_error);

    // Each base type has a registry of its own.
    EXPECT_EQ(ClassRegistry<OtherBase>::Create("Spinner"), nullptr);
    ClassRegistry<OtherBase>::Register<OtherSpinner>("Spinner");
    EXPECT_NE(ClassRegistry<OtherBase>::Create("Spinner"), nullptr);
    // The entry of the same name under the other base has not replaced this one.
    EXPECT_EQ(ClassRegistry<Behaviour>::Create("Spinner")->Kind(), "spinner");

    // Registering a name again replaces its class.
    ClassRegistry<Behaviour>::Register<Blinker>("Spinner");
    EXPECT_EQ(ClassRegistry<Behaviour>::Create("Spinner")->Kind(), "blinker");
    // Both names stood for Blinker at this point. Removing one leaves the other, since entries
    // belong to names and not to classes.
    EXPECT_TRUE(ClassRegistry<Behaviour>::Unregister("Spinner"));
    EXPECT_FALSE(ClassRegistry<Behaviour>::Contains("Spinner"));
    EXPECT_TRUE(ClassRegistry<Behaviour>::Contains("Blinker"));
}

TEST(ClassRegistryTest, CreationFromSeveralThreads) {
    ClassRegistry<Behaviour>::Register<Spinner>("Worker");
    std::atomic<int> made{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing t. The rest is
        // captured by reference, which holds because the threads are joined before those variables
        // go away.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                if (ClassRegistry<Behaviour>::Create("Worker") != nullptr) ++made;
                // Changes the registry while other threads look up "Worker", so lookups and
                // registrations overlap.
                ClassRegistry<Behaviour>::Register<Blinker>("Extra" + std::to_string(t));
            }
        });
    }
    for (std::thread& t : threads) t.join();
    // 4 threads * 500 rounds: not one lookup gave null.
    EXPECT_EQ(made.load(), 2000);
}

}  // namespace
}  // namespace engine
