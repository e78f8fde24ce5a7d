/*
 * Reads small XML texts into content elements and checks the tree, the id registry and the helpers
 * that walk them. ReadElement drives the overrides of the probe kinds: attributes give an element
 * its name, id and references, and child elements are read into lists and attached to their
 * parent. References hold ids and are looked up when asked, so they may point forward in the text.
 * The registry and the counters for generated names are shared by the whole process and outlast a
 * test, which is why tests note a starting count and compare differences.
 */
#include "content/ContentElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/ChildListReader.h"
#include "content/ContentUtil.h"
#include "content/ElementRef.h"
#include "content/FloatRange.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {
namespace {

using testing::ReaderOn;

// Declared ahead because the two kinds refer to each other: a panel holds doors, and a door names
// the panel it opens.
class Door;

// A small content vocabulary, written the way element kinds are:
//   <panel name=".." id=".." format="1" start="door-id">
//     <doors> <door .../> ... </doors>
//   </panel>
class Panel : public ContentElement {
public:
    std::vector<std::shared_ptr<Door>> doors;
    ElementRef<Door> start;
    bool valid = true;
    int validCalls = 0;

    std::string_view GetElementName() const override { return "panel"; }
    bool ParseAttributes(Attributes& attributes) override {
        bool ok = ContentElement::ParseAttributes(attributes);
        // The result is dropped, so a panel without a start still reads. The door named here has
        // not been read yet at this point; only its id is kept until Get is called.
        TryGetObject(attributes, "start", this, start);
        return ok;
    }
    bool ReadChild(engine::XmlReader& reader) override {
        if (reader.NodeType() == engine::XmlNodeType::Element && reader.Name() == "doors") {
            doors = ChildListReader::ReadChildList<Door>(reader);
            // The doors vector alone would not make them part of the tree: GetChildren, FindByPath
            // and Validate work on the child list that this call fills.
            ContentUtil::AddChildren(*this, doors);
            return true;
        }
        // The base decides about everything else, including the skip element, whose whole content
        // it passes over; a doors list inside it therefore never reaches the branch above.
        return ContentElement::ReadChild(reader);
    }
    bool IsValid() override {
        // Counted so that a test can tell whether Validate reached this element at all, which its
        // result alone does not show.
        ++validCalls;
        return valid;
    }
};

class Door : public ContentElement {
public:
    ElementRef<Panel> opens;
    ElementRefList<Door> next;
    bool valid = true;
    int validCalls = 0;

    std::string_view GetElementName() const override { return "door"; }
    bool ParseAttributes(Attributes& attributes) override {
        bool ok = ContentElement::ParseAttributes(attributes);
        // TryGetObject stands left of && so that it runs even when the base has failed. The other
        // way round, a door without an id would leave opens untaken.
        ok = TryGetObject(attributes, "opens", this, opens) && ok;  // required
        TryGetObject(attributes, "next", this, next);
        return ok;
    }
    bool IsValid() override {
        ++validCalls;
        return valid;
    }
};

// Same id space, another type.
class Lock : public ContentElement {
public:
    std::string_view GetElementName() const override { return "lock"; }
};

// Reads the text into a new element and drops ReadElement's result, so an element whose read
// failed comes back too; tests that care about the result call ReadElement themselves. The caller
// must keep the returned pointer, since an element leaves the registry when it is destroyed.
template <class T>
std::shared_ptr<T> ReadOne(const std::string& text) {
    auto reader = ReaderOn(text);
    auto element = std::make_shared<T>();
    element->ReadElement(reader);
    return element;
}

class ContentElementTest : public testing::RegistryTest {};

TEST_F(ContentElementTest, DocumentReadsIntoATreeWithResolvedReferences) {
    engine::LogCapture log;
    auto reader = ReaderOn(
        "<panel name=\"hall\" id=\"hall\" format=\"1\" start=\"front\">\n"
        "  <skip><doors><door name=\"old\" id=\"old\" format=\"1\" opens=\"hall\"/></doors></skip>\n"
        "  <doors>\n"
        "    <door name=\"front\" id=\"front\" format=\"1\" opens=\"hall\" next=\"back;cellar\"/>\n"
        "    <door name=\"back\" id=\"back\" format=\"1\" note=\"to the garden\" opens=\"yard\"/>\n"
        "  </doors>\n"
        "</panel>");
    auto hall = std::make_shared<Panel>();
    ASSERT_TRUE(hall->ReadElement(reader));
    // Counted straight after the read: the ids "yard" and "cellar", which no element has, are not
    // a reading problem.
    EXPECT_EQ(log.Count(), 0);
    ASSERT_EQ(hall->GetChildren().size(), 2u);
    EXPECT_EQ(hall->doors[1]->GetParent(), hall.get());
    EXPECT_EQ(ContentElement::FindById("old"), nullptr) << "skipped content is not read";

    EXPECT_EQ(hall->start.Get(), hall->doors[0].get());
    EXPECT_EQ(hall->doors[0]->opens.Get(), hall.get());
    EXPECT_EQ(hall->doors[1]->opens.Get(), nullptr) << "no element of that id";
    // The attribute "back;cellar" is split at the semicolon. Resolve leaves out "cellar", which
    // names nothing, so one pointer remains instead of a pointer and a null.
    EXPECT_EQ(hall->doors[0]->next.Resolve(), (std::vector<Door*>{hall->doors[1].get()}));
    // The path starts below the element it is asked of: "back", not "hall/back".
    EXPECT_EQ(hall->FindByPath("back", "/"), hall->doors[1].get());
    EXPECT_TRUE(hall->Validate());
}

TEST_F(ContentElementTest, MissingNamesAndIdsAreGenerated) {
    engine::LogCapture log;
    // Earlier tests may have moved the counters, so the expected texts are built from a snapshot.
    // With names at 4 and ids at 9, the first lock is named "unnamed-4" and uses no id number, the
    // second is "unnamed-5" with the id "unnamed-5#9", and the third gets "gate#10". The counters
    // then stand at 6 and 11.
    const ContentElement::GeneratedCounters before = ContentElement::PeekGeneratedCounters();
    const std::string n0 = "unnamed-" + engine::FormatInt(before.names);
    const std::string n1 = "unnamed-" + engine::FormatInt(before.names + 1);

    auto nameless = ReadOne<Lock>("<lock id=\"l1\" format=\"1\"/>");
    EXPECT_EQ(nameless->GetName(), n0);
    EXPECT_EQ(nameless->GetId(), "l1");

    // An empty id attribute asks for a generated id and does not fail.
    auto emptyId = ReadOne<Lock>("<lock id=\"\" format=\"1\"/>");
    EXPECT_EQ(emptyId->GetName(), n1);
    EXPECT_EQ(emptyId->GetId(), n1 + "#" + engine::FormatInt(before.ids));
    EXPECT_EQ(ContentElement::FindById(emptyId->GetId()), emptyId.get());
    EXPECT_EQ(log.Count(), 0);

    // No id attribute at all: the same generated id, but the read fails.
    auto reader = ReaderOn("<lock name=\"gate\" format=\"1\"/>");
    Lock noId;
    EXPECT_FALSE(noId.ReadElement(reader));
    EXPECT_EQ(noId.GetId(), "gate#" + engine::FormatInt(before.ids + 1));
    EXPECT_EQ(ContentElement::FindById(noId.GetId()), &noId) << "registered all the same";
    EXPECT_TRUE(log.Contains("line 1: Missing or invalid attributes"));

    // The counters go on across loads.
    ContentElement::ClearRegistry();
    EXPECT_EQ(ContentElement::PeekGeneratedCounters().names, before.names + 2);
    EXPECT_EQ(ContentElement::PeekGeneratedCounters().ids, before.ids + 2);
}

TEST_F(ContentElementTest, FormatMarkerIsRequiredAndTheNoteIsNot) {
    engine::LogCapture log;
    auto reader = ReaderOn("<lock name=\"a\" id=\"a\" note=\"why\"/>");
    Lock noFormat;
    EXPECT_FALSE(noFormat.ReadElement(reader));
    // A missing format makes ReadElement return false but does not keep the element out of the
    // registry, because its id was given.
    EXPECT_EQ(ContentElement::FindById("a"), &noFormat);
    EXPECT_EQ(log.Count(), 1) << "the note is consumed, so nothing is left over";

    auto withFormat = ReadOne<Lock>("<lock name=\"b\" id=\"b\" format=\"anything\"/>");
    EXPECT_EQ(ContentElement::FindById("b"), withFormat.get());
}

TEST_F(ContentElementTest, ElementWithoutAttributesStaysUnnamedAndUnregistered) {
    const long registered = ContentElement::RegisteredCount();
    // With no attributes at all nothing is generated, unlike a lock that has an id but no name,
    // which gets an "unnamed-" name.
    auto plain = ReadOne<Lock>("<lock/>");
    EXPECT_EQ(plain->GetName(), "");
    EXPECT_EQ(plain->GetId(), "");
    EXPECT_EQ(ContentElement::RegisteredCount(), registered);
}

TEST_F(ContentElementTest, LaterElementOfAnIdReplacesTheEarlierOne) {
    const long registered = ContentElement::RegisteredCount();
    auto first = ReadOne<Lock>("<lock name=\"a\" id=\"same\" format=\"1\"/>");
    auto second = ReadOne<Lock>("<lock name=\"b\" id=\"same\" format=\"1\"/>");
    EXPECT_EQ(ContentElement::FindById("same"), second.get());
    // The count is of registrations made, not of ids now findable: one id is in use here, yet both
    // reads are counted.
    EXPECT_EQ(ContentElement::RegisteredCount(), registered + 2);

    // The entry for "same" now belongs to the second element. A destructor that removed entries by
    // id, without checking whose they are, would take the second one out here.
    first.reset();
    EXPECT_EQ(ContentElement::FindById("same"), second.get()) << "the replaced element leaves nothing behind";
    second.reset();
    EXPECT_EQ(ContentElement::FindById("same"), nullptr) << "a destroyed element leaves the registry";

    auto third = ReadOne<Lock>("<lock name=\"c\" id=\"c\" format=\"1\"/>");
    ContentElement::ClearRegistry();
    EXPECT_EQ(ContentElement::FindById("c"), nullptr);
    EXPECT_EQ(ContentElement::RegisteredCount(), registered + 3) << "clearing keeps the count";
}

TEST_F(ContentElementTest, ManyElementsStayFindableAndAnIdThatChangesKeepsItsOldEntry) {
    // Enough elements for the table to grow several times, registered and
    // looked up in turns.
    std::vector<std::shared_ptr<Lock>> locks;
    for (int i = 0; i < 3000; ++i) {
        const std::string id = "lock-" + std::to_string(i);
        locks.push_back(ReadOne<Lock>("<lock id=\"" + id + "\" format=\"1\"/>"));
        // Looks up at 0, 700, 1400, 2100 and 2800, so that searches fall between insertions and
        // not just after the last one.
        if (i % 700 == 0) {
            EXPECT_EQ(ContentElement::FindById(id), locks.back().get());
        }
    }
    // Destroys the 1500 locks with even numbers. The loop below then checks both sides: even ids
    // are gone, and the odd ones must still be found among the removed entries.
    for (int i = 0; i < 3000; i += 2) locks[static_cast<std::size_t>(i)].reset();
    for (int i = 0; i < 3000; ++i) {
        ContentElement* found = ContentElement::FindById("lock-" + std::to_string(i));
        ASSERT_EQ(found, i % 2 == 0 ? nullptr : locks[static_cast<std::size_t>(i)].get()) << i;
    }

    // Read under one id, then given another: found under both until it goes.
    auto renamed = ReadOne<Lock>("<lock id=\"before\" format=\"1\"/>");
    // Registers the lock a second time under a generated id and leaves the entry for "before" in
    // place. Destruction must then remove both entries, or the one left would point at a dead
    // element.
    renamed->SetNameWithUniqueId("after");
    // Copied into a string of its own, because the id is still needed after the lock that held it
    // is destroyed.
    const std::string now(renamed->GetId());
    EXPECT_EQ(ContentElement::FindById("before"), renamed.get());
    EXPECT_EQ(ContentElement::FindById(now), renamed.get());
    renamed.reset();
    EXPECT_EQ(ContentElement::FindById("before"), nullptr);
    EXPECT_EQ(ContentElement::FindById(now), nullptr);
}

TEST_F(ContentElementTest, ElementsBuiltInCodeGetAUniqueId) {
    Lock a, b;
    a.SetNameWithUniqueId("sounds");
    b.SetNameWithUniqueId("sounds");
    EXPECT_EQ(a.GetName(), "sounds");
    // "sounds@" has 7 characters, so the whole id is 43 long. The two locks share their name, and
    // what follows the @ is all that keeps their ids apart.
    ASSERT_EQ(a.GetId().size(), std::string("sounds@").size() + 36);
    EXPECT_EQ(a.GetId().substr(0, 7), "sounds@");
    EXPECT_NE(a.GetId(), b.GetId());
    EXPECT_EQ(ContentElement::FindById(a.GetId()), &a);
}

TEST_F(ContentElementTest, RegistryFilledOnAWorkerIsSeenAfterwards) {
    std::shared_ptr<Lock> built;
    std::thread worker([&built] {
        // Cleared and filled on the worker, then searched on the test's thread: the registry is
        // one for all threads, not one per thread.
        ContentElement::ClearRegistry();
        built = ReadOne<Lock>("<lock name=\"w\" id=\"w\" format=\"1\"/>");
    });
    // The join orders the worker's writes before the reads below. Without it, reading built here
    // would be a data race.
    worker.join();
    EXPECT_EQ(ContentElement::FindById("w"), built.get());
}

TEST_F(ContentElementTest, PathsWalkNamesAndTakeTheFirstSibling) {
    auto root = std::make_shared<Lock>();
    root->SetNameWithUniqueId("root");
    auto twinA = std::make_shared<Lock>();
    twinA->SetNameWithUniqueId("twin");
    auto twinB = std::make_shared<Lock>();
    twinB->SetNameWithUniqueId("twin");
    auto leaf = std::make_shared<Lock>();
    leaf->SetNameWithUniqueId("leaf");
    // Stays without a name and is added first, so a search for an empty name would meet it before
    // the twins.
    auto unnamed = std::make_shared<Lock>();
    root->AddChild(unnamed);
    root->AddChild(twinA);
    root->AddChild(twinB);
    twinB->AddChild(leaf);

    EXPECT_EQ(twinA->GetPathWith(2, "."), "root.twin");
    // The number counts the ancestors put in front of the element's own name: 1 adds "twin". The 5
    // in the next check asks for more than the two that exist.
    EXPECT_EQ(leaf->GetPath(1), "twin/leaf");
    EXPECT_EQ(leaf->GetPath(5), "root/twin/leaf") << "the walk stops at the root";
    EXPECT_EQ(root->FindByPath("twin", "/"), twinA.get());
    // The leaf hangs under the second twin. The search enters the first one, finds no children
    // there and does not go back to try its sibling.
    EXPECT_EQ(root->FindByPath("twin/leaf", "/"), nullptr) << "only the first twin is followed";
    EXPECT_EQ(root->FindByPath("", "/"), nullptr) << "an unnamed child matches no part";
}

TEST_F(ContentElementTest, ValidateStopsAtAnInvalidElementButAsksEveryChildOfAValidOne) {
    auto panel = std::make_shared<Panel>();
    auto a = std::make_shared<Door>();
    auto b = std::make_shared<Door>();
    panel->AddChild(a);
    panel->AddChild(b);

    a->valid = false;
    EXPECT_FALSE(panel->Validate());
    // Joining the children's results with a plain && would leave this count at 0, and the faults
    // of later children would go unreported.
    EXPECT_EQ(b->validCalls, 1) << "the second child is asked after the first failed";

    // Now the panel itself is invalid, so its children are not asked and both counts stay at the 1
    // from the first call.
    panel->valid = false;
    EXPECT_FALSE(panel->Validate());
    EXPECT_EQ(a->validCalls, 1);
    EXPECT_EQ(b->validCalls, 1);
}

TEST_F(ContentElementTest, EqualityNeedsTheSameTypeAndId) {
    auto door = ReadOne<Door>("<door name=\"x\" id=\"x\" format=\"1\" opens=\"\"/>");
    // Another name but the same id and type: names play no part in equality.
    auto sameDoor = ReadOne<Door>("<door name=\"y\" id=\"x\" format=\"1\" opens=\"\"/>");
    auto lock = ReadOne<Lock>("<lock name=\"x\" id=\"x\" format=\"1\"/>");
    EXPECT_TRUE(*door == *sameDoor);
    EXPECT_FALSE(*door == *lock);
    EXPECT_TRUE(ContentElement::SameElement(door.get(), lock.get())) << "SameElement looks at ids only";
    EXPECT_FALSE(ContentElement::SameElement(door.get(), nullptr));
    // Built from the id and a constant, so equal elements have equal hashes. An element without an
    // id gives the bare 31, which fits the last check, where two such locks are equal.
    EXPECT_EQ(door->GetHashCode(), std::hash<std::string>{}("x") + 31);
    EXPECT_EQ(Lock().GetHashCode(), 31u);
    EXPECT_TRUE(Lock() == Lock()) << "two elements without ids are equal";
}

TEST_F(ContentElementTest, SingleIdsHaveNoListSeparator) {
    EXPECT_TRUE(ContentElement::IsSingleId("door"));
    EXPECT_FALSE(ContentElement::IsSingleId("door;gate"));
    EXPECT_FALSE(ContentElement::IsSingleId(""));
}

TEST_F(ContentElementTest, IndexesByExactTypeAndById) {
    auto panel = std::make_shared<Panel>();
    panel->SetNameWithUniqueId("p");
    auto door = std::make_shared<Door>();
    door->SetNameWithUniqueId("d");
    auto lock = std::make_shared<Lock>();
    lock->SetNameWithUniqueId("l");
    panel->AddChild(door);
    door->AddChild(lock);

    ContentElement::TypeIndex types;
    panel->IndexByType(types);
    EXPECT_EQ(ContentUtil::CollectOfType<Door>(types), (std::vector<Door*>{door.get()}));
    EXPECT_TRUE(ContentUtil::CollectOfType<ContentElement>(types).empty()) << "exact types only";
    // Asked for the base type, this gives three entries, for the panel, door and lock, where the
    // exact lookup above gives none.
    EXPECT_EQ(ContentUtil::CreateAndPass<ContentElement>(panel.get()).size(), 3u);
    EXPECT_EQ(ContentUtil::FindAncestor<Panel>(lock.get()), panel.get());
    // The lock's direct parent is the door, so looking one step up for a panel gives null, while
    // FindAncestor climbs on to it.
    EXPECT_EQ(ContentUtil::ParentAs<Panel>(lock.get()), nullptr);
    EXPECT_EQ(ContentUtil::GetAs<Door>(door.get()), door.get());
    // A wrong type throws here instead of giving null, so GetAs suits callers for whom another
    // type is an error.
    EXPECT_THROW(ContentUtil::GetAs<Door>(lock.get()), std::bad_cast);

    const auto& all = panel->BuildIdIndex();
    EXPECT_EQ(all.size(), 3u);
    const auto& locks = panel->BuildIdIndexOf<Lock>();
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks.begin()->second, lock.get()) << "the walk still goes through the door";
    // GetIdIndex gives the index built last. Building a narrower one therefore changes what later
    // callers of GetIdIndex get.
    EXPECT_EQ(panel->GetIdIndex(), &locks);
}

TEST_F(ContentElementTest, OwnersOrderElementsAndChildrenSortStably) {
    auto parent = std::make_shared<Lock>();
    std::vector<std::shared_ptr<Lock>> kids;
    for (const char* name : {"b", "a", "b", "c"}) {
        kids.push_back(std::make_shared<Lock>());
        kids.back()->SetNameWithUniqueId(name);
        parent->AddChild(kids.back());
    }
    const ContentOwner& owner = parent->GetOwner();
    EXPECT_EQ(&owner, &ContentElement::DefaultOwner());
    // The names b, a, b, c must come out as kids 1, 0, 2, 3. The two equal b's are told apart by
    // pointer, which is how the checks below can see stability.
    parent->SortChildren([&owner](const ContentElement& x, const ContentElement& y) { return owner.Compare(x, y); });
    const auto& sorted = parent->GetChildren();
    EXPECT_EQ(sorted[0].get(), kids[1].get());
    EXPECT_EQ(sorted[1].get(), kids[0].get()) << "equal names keep their order";
    EXPECT_EQ(sorted[2].get(), kids[2].get());

    std::vector<int> values{3, 1, 2, 1};
    // The comparison is three-way: negative puts x first, zero keeps the order. A less-than that
    // returns true or false would not fit, since its 1 means the opposite.
    ContentUtil::InsertionSort(values, [](int x, int y) { return x - y; });
    EXPECT_EQ(values, (std::vector<int>{1, 1, 2, 3}));
}

TEST(FloatRangeTest, MapsOntoZeroToOneAndClamps) {
    const FloatRange range(0.2f, 1.0f);
    EXPECT_EQ(range.InverseLerpClamped(0.1f), 0.0f);
    EXPECT_EQ(range.InverseLerpClamped(0.2f), 0.0f);
    // (0.6 - 0.2) / (1.0 - 0.2) is 0.5 up to float rounding, hence the tolerant comparison; the
    // clamped results are exact.
    EXPECT_FLOAT_EQ(range.InverseLerpClamped(0.6f), 0.5f);
    EXPECT_EQ(range.InverseLerpClamped(1.5f), 1.0f);
    EXPECT_EQ(FloatRange::InverseLerpClamped(3.0f, 2.0f, 2.0f), 1.0f);
}

}  // namespace
}  // namespace game
