/*
 * Checks how references that hold an element's id turn into element pointers, singly and as
 * semicolon-separated lists. The tests register elements, make references for the fixture's owner,
 * ask them, then change the registry to see whether the first answer stays. A lookup happens on
 * the first request and its outcome is kept, found or failed, so the order of registering and
 * asking decides the result.
 */
#include "content/ElementRef.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"

namespace game {
namespace {

// Special passes as a Target by inheritance; Other can be registered just the same but fails the
// type check.
class Target : public ContentElement {};
class Special : public Target {};
class Other : public ContentElement {};

// The element's id is generated and differs from the bare name, so tests take it from GetId(). The
// early reference below, made with the name itself, finds nothing.
template <class T>
std::unique_ptr<T> Registered(const std::string& name) {
    auto element = std::make_unique<T>();
    element->SetNameWithUniqueId(name);
    return element;
}

// An element read with the given id (the base element name is "element").
template <class T>
std::unique_ptr<T> ReadAs(const std::string& id) {
    auto reader = testing::ReaderOn("<element id=\"" + id + "\" format=\"1\"/>");
    auto element = std::make_unique<T>();
    EXPECT_TRUE(element->ReadElement(reader));
    return element;
}

class ElementRefTest : public testing::RegistryTest {
protected:
    // A stand-in for the element that holds the references.
    Other owner;
};

TEST_F(ElementRefTest, ResolvesLazilyAndKeepsTheTarget) {
    auto target = Registered<Special>("t");
    ElementRef<Target> ref(&owner, target->GetId());
    EXPECT_EQ(ref.ToString(), target->GetId());
    EXPECT_EQ(ref.Get(), target.get()) << "a derived type is a Target";
    // With the registry empty a new lookup would find nothing, so the second answer can only be
    // the pointer kept from the first.
    ContentElement::ClearRegistry();
    EXPECT_EQ(ref.Get(), target.get()) << "once found, kept";

    // Registered after the reference was made but before it was asked.
    ElementRef<Target> early(&owner, std::string_view("late"));
    Target late;
    late.SetNameWithUniqueId("late");
    ElementRef<Target> byId(&owner, late.GetId());
    EXPECT_EQ(byId.Get(), &late);
    EXPECT_EQ(early.Get(), nullptr);
}

TEST_F(ElementRefTest, FailedResolutionIsNotRetried) {
    auto other = ReadAs<Other>("x");
    ElementRef<Target> ref(&owner, std::string_view("x"));
    EXPECT_EQ(ref.Get(), nullptr) << "an element of another type";
    EXPECT_TRUE(ref.HasFailed());

    // The first holder of x goes before a Target takes the id. The assertion below proves that a
    // lookup would now succeed, so the null after it comes from the remembered failure.
    other.reset();
    auto right = ReadAs<Target>("x");
    ASSERT_EQ(ContentElement::FindById("x"), right.get());
    EXPECT_EQ(ref.Get(), nullptr) << "not looked up again";
    EXPECT_EQ(ref.ToString(), "x") << "the stored id after a failed attempt";
    EXPECT_EQ(ElementRef<Target>(&owner, std::string_view("x")).Get(), right.get());

    ElementRef<Target> missing(&owner, std::string_view("nobody"));
    EXPECT_EQ(missing.Get(), nullptr);
    auto late = ReadAs<Target>("nobody");
    EXPECT_EQ(missing.Get(), nullptr) << "nothing found is a failure too";
}

TEST_F(ElementRefTest, EmptyAndBlankIdsResolveToNothingWithoutFailing) {
    ElementRef<Target> none;
    EXPECT_EQ(none.Get(), nullptr);
    ElementRef<Target> empty(&owner, std::string_view(""));
    EXPECT_EQ(empty.GetId(), "");
    ElementRef<Target> blank(&owner, std::string_view("  "));
    EXPECT_EQ(blank.GetId(), "  ") << "blanks are kept as written";
    EXPECT_EQ(blank.Get(), nullptr);
    EXPECT_FALSE(blank.HasFailed());

    Target t;
    t.SetNameWithUniqueId("t");
    ElementRef<Target> direct(&owner, &t);
    EXPECT_EQ(direct.GetId(), t.GetId());
    EXPECT_EQ(direct.Get(), &t);

    // Four entries give one id: the null pointer is skipped, the empty reference adds nothing and
    // the repeated one merges in the set.
    const ElementRefBase* refs[] = {&direct, nullptr, &empty, &direct};
    EXPECT_EQ(ElementRefBase::CollectIds(refs), (std::set<std::string>{std::string(t.GetId())}));
}

TEST_F(ElementRefTest, ListResolvesOnceAndItsTextKeepsOnlyResolvedIds) {
    Target a, b;
    a.SetNameWithUniqueId("a");
    Other wrong;
    wrong.SetNameWithUniqueId("w");
    const std::string text = std::string(a.GetId()) + ";;" + std::string(wrong.GetId()) + ";later";
    ElementRefList<Target> list(&owner, text);
    ASSERT_NE(list.GetIds(), nullptr);
    EXPECT_EQ(list.GetIds()->size(), 4u) << "the empty piece is kept";

    // Only the first of the four pieces gives a pointer: the second is empty, the third names an
    // Other and no element has the id "later". No nulls are left in their places.
    EXPECT_EQ(list.Resolve(), (std::vector<Target*>{&a}));
    b.SetNameWithUniqueId("later");
    Target later;
    later.SetNameWithUniqueId("x");
    EXPECT_EQ(list.Resolve().size(), 1u) << "made once";

    EXPECT_EQ(list.ToString(), std::string(a.GetId()));
    EXPECT_EQ(*list.GetIds(), (std::vector<std::string>{std::string(a.GetId())})) << "dropped for good";

    const ElementRefListBase* lists[] = {&list, nullptr};
    EXPECT_EQ(ElementRefListBase::CollectIds(lists).size(), 1u);
}

TEST_F(ElementRefTest, ListsWithoutIdsOrOwnerResolveToNothing) {
    Target a;
    a.SetNameWithUniqueId("a");
    ElementRefList<Target> none;
    EXPECT_EQ(none.GetIds(), nullptr);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.Resolve().empty());

    ElementRefList<Target> blank(&owner, std::string_view("  \t"));
    EXPECT_TRUE(blank.IsEmpty());
    // IsEmpty goes by the ids held, not by what they lead to: a is registered, yet without an
    // owner its id resolves to nothing.
    ElementRefList<Target> ownerless(nullptr, a.GetId());
    EXPECT_FALSE(ownerless.IsEmpty());
    EXPECT_TRUE(ownerless.Resolve().empty());
    EXPECT_TRUE(ElementRefList<Target>(&owner).IsEmpty());
}

}  // namespace
}  // namespace game
