/*
 * Tests the life of game objects: destruction and the handles that notice it, component lookup,
 * activity through the hierarchy, swapping in a RectTransform, cloning, and a full reset. Handles
 * are held across a destroy to show that they turn null, while raw pointers are used for objects
 * expected to stay alive. Where callbacks matter, Recorder components write them to a journal, and
 * Take returns and empties it, so each comparison starts from the previous Take.
 */
#include "engine/GameObject.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

using GameObjectTest = JournalTest;

// Does not override CreateClone, so Instantiate leaves it out of the copy and logs a warning.
class Marker : public MonoBehaviour {};

// A component that can be cloned and points at another object.
class Linked : public MonoBehaviour {
public:
    int value = 0;
    Ref<GameObject> target;
    // Shared by all instances and also raised by the originals, so a test sets it to zero just
    // before cloning.
    static inline int awakes = 0;

protected:
    // The copy constructor copies target as it is, so until OnCloned runs the copy still points at
    // the original's target.
    Component* CreateClone() const override { return Object::New<Linked>(*this); }
    // Map gives the copy of an object that was cloned along and returns any other object
    // unchanged.
    void OnCloned(const CloneMap& map) override { target = map.Map(target); }
    void Awake() override { ++awakes; }
};

TEST_F(GameObjectTest, DestroyedObjectsReadAsNullThroughTheirHandles) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    Ref<GameObject> rootRef = root;
    Ref<GameObject> childRef = child;
    Ref<Marker> marker = child->AddComponent<Marker>();
    Ref<Transform> childTransform = child->transform();

    Object::Destroy(root);
    EXPECT_TRUE(rootRef != nullptr) << "destroy waits for the end of the update phase";
    // The frame carries out the pending destroy.
    Player::RunFrame();
    EXPECT_TRUE(rootRef == nullptr);
    EXPECT_TRUE(childRef == nullptr) << "children go with their parent";
    EXPECT_TRUE(marker == nullptr) << "components go with their object";
    EXPECT_TRUE(childTransform == nullptr);
    // Using a dead handle throws instead of reaching freed memory.
    EXPECT_THROW(marker->enabled(), MissingReferenceError);
    EXPECT_EQ(Object::LiveObjectCount(), 0u);
    EXPECT_TRUE(Transform::Roots().empty());

    // A destroyed component leaves its object otherwise whole.
    GameObject* go = GameObject::Create("go");
    Ref<Marker> m = go->AddComponent<Marker>();
    // Takes effect at once, with no frame needed.
    Object::DestroyImmediate(m.Get());
    EXPECT_TRUE(m == nullptr);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    // The one component left is the transform.
    EXPECT_EQ(go->components().size(), 1u);
}

TEST_F(GameObjectTest, ComponentsAreFoundInTheObjectItsChildrenAndItsParents) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* bChild = GameObject::Create("b1", b->transform());
    // Added before the one on a, so finding inA first below shows that the search follows the
    // hierarchy and not the order of creation.
    Recorder* inB1 = bChild->AddComponent<Recorder>();
    Recorder* inA = a->AddComponent<Recorder>();

    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), inA) << "depth first, in sibling order";
    EXPECT_EQ(b->GetComponentInChildren<Recorder>(), inB1);
    // The search upward starts at the object itself, so it finds the transform of b1 and not that
    // of b.
    EXPECT_EQ(inB1->GetComponentInParent<Transform>(), bChild->transform());
    EXPECT_EQ(bChild->GetComponent<Transform>(), bChild->transform());

    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), inB1) << "inactive objects are skipped";
    // The object the search starts from is skipped too when it is inactive, unless inactive ones
    // are asked for.
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), inA);

    std::vector<Component*> all;
    bChild->GetComponents(all);
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(GameObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    leaf->AddComponent<Recorder>();
    // Drops the entries made by adding the Recorder.
    Take();

    root->SetActive(false);
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy()) << "mid is still inactive";
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Four SetActive calls give only two entries. Switching mid off and root back on changes
    // nothing for leaf, which is inactive before and after both.
    EXPECT_EQ(Take(), (std::vector<std::string>{"leaf:OnDisable", "leaf:OnEnable"}));

    // Moving under an inactive parent deactivates, and back.
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    leaf->transform()->SetParent(off->transform());
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->transform()->SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_EQ(Take(), (std::vector<std::string>{"leaf:OnDisable", "leaf:OnEnable"}));
}

TEST_F(GameObjectTest, AddingARectTransformReplacesThePlainTransform) {
    GameObject* parent = GameObject::Create("parent");
    GameObject::Create("first", parent->transform());
    // Placed between two siblings, so the index of 1 checked below shows that the new transform
    // takes over the old one's place and is not appended.
    GameObject* go = GameObject::Create("go", parent->transform());
    GameObject::Create("last", parent->transform());
    GameObject* child = GameObject::Create("child", go->transform());
    go->transform()->set_localPosition({3.0f, 4.0f, 5.0f});
    go->transform()->set_localScale({2.0f, 2.0f, 2.0f});
    // A handle to the old transform, to see it destroyed by the replacement.
    Ref<Transform> plain = go->transform();

    RectTransform* rect = go->AddComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(plain == nullptr);
    EXPECT_EQ(go->transform(), rect);
    EXPECT_EQ(go->GetComponent<Transform>(), rect);
    EXPECT_EQ(rect->parent(), parent->transform());
    EXPECT_EQ(rect->GetSiblingIndex(), 1);
    EXPECT_EQ(rect->childCount(), 1);
    EXPECT_EQ(child->transform()->parent(), rect);
    EXPECT_EQ(rect->localPosition(), Vector3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(rect->localScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(go->AddComponent<RectTransform>(), rect) << "a second one is the same";

    // A transform goes only with its object.
    LogCapture log;
    // The request is refused with an error, and the transform is still alive after a frame.
    Object::Destroy(rect);
    Player::RunFrame();
    EXPECT_TRUE(Ref<Transform>(rect) != nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(GameObjectTest, InstantiateClonesTheHierarchyAndRedirectsInnerReferences) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* original = GameObject::Create("template", parent->transform());
    original->transform()->set_localPosition({10.0f, 0.0f, 0.0f});
    GameObject* label = GameObject::Create("label", original->transform());
    GameObject* outside = GameObject::Create("outside");
    Linked* link = original->AddComponent<Linked>();
    link->value = 7;
    link->target = label;
    Linked* external = label->AddComponent<Linked>();
    external->target = outside;
    original->AddComponent<Marker>();  // cannot be cloned

    LogCapture log;
    Linked::awakes = 0;
    GameObject* clone = Object::Instantiate(original, parent->transform());
    ASSERT_NE(clone, nullptr);
    // Only the top object gets the suffix; the label below keeps its plain name.
    EXPECT_EQ(clone->name(), "template(Clone)");
    EXPECT_EQ(clone->transform()->parent(), parent->transform());
    EXPECT_EQ(clone->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(clone->transform()->localPosition(), Vector3(10.0f, 0.0f, 0.0f));
    ASSERT_EQ(clone->transform()->childCount(), 1);
    GameObject* clonedLabel = clone->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(clonedLabel->name(), "label");

    Linked* clonedLink = clone->GetComponent<Linked>();
    ASSERT_NE(clonedLink, nullptr);
    EXPECT_EQ(clonedLink->value, 7);
    EXPECT_EQ(clonedLink->target.Get(), clonedLabel) << "points into the clone";
    // One Linked on the template and one on its label make two.
    EXPECT_EQ(Linked::awakes, 2) << "each cloned Linked wakes once";
    EXPECT_EQ(clonedLabel->GetComponent<Linked>()->target.Get(), outside) << "outside references stay";
    EXPECT_EQ(clone->GetComponent<Marker>(), nullptr);
    // The single warning is for the Marker.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // Cloning a component clones its object and returns the matching copy.
    Linked* fromComponent = Object::Instantiate(link);
    ASSERT_NE(fromComponent, nullptr);
    EXPECT_NE(fromComponent, link);
    // No parent was passed, so the copy lands at the top level although the original has a parent.
    EXPECT_EQ(fromComponent->transform()->parent(), nullptr);
    EXPECT_EQ(fromComponent->transform()->position(), original->transform()->position());
}

TEST_F(GameObjectTest, AStretchedRectClonedKeepingItsWorldPlacementKeepsItsRectangle) {
    GameObject* parent = GameObject::CreateWithRect("parent");
    auto* parentRect = static_cast<RectTransform*>(parent->transform());
    parentRect->set_sizeDelta({400.0f, 300.0f});
    GameObject* original = GameObject::CreateWithRect("stretched", parent->transform());
    auto* rect = static_cast<RectTransform*>(original->transform());
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    // With anchors at the parent's corners the size is the parent's plus this delta: 400 - 20 by
    // 300 - 10, so 380 by 290.
    rect->set_sizeDelta({-20.0f, -10.0f});
    rect->set_anchoredPosition({5.0f, 0.0f});
    GameObject* other = GameObject::CreateWithRect("other");
    // A stretched copy with an unchanged delta would measure only 80 by 90 in here, so keeping the
    // rectangle means adjusting the copy's own values.
    static_cast<RectTransform*>(other->transform())->set_sizeDelta({100.0f, 100.0f});

    // The cast gives all three entries the same type, which the list needs; null stands for the
    // top level.
    for (Transform* target : {parent->transform(), other->transform(), static_cast<Transform*>(nullptr)}) {
        SCOPED_TRACE(target != nullptr ? target->name() : std::string("top level"));
        auto* clone = static_cast<RectTransform*>(
            Object::Instantiate(original, target, /*worldPositionStays=*/true)->transform());
        EXPECT_EQ(clone->rect().size(), rect->rect().size());
        EXPECT_EQ(clone->position(), rect->position());
    }
}

TEST_F(GameObjectTest, ResetLeavesNothingBehind) {
    GameObject* root = GameObject::Create("root");
    GameObject::Create("child", root->transform())->AddComponent<Marker>();
    GameObject::CreateWithRect("ui")->AddComponent<Recorder>();
    // Clears everything without a frame being run, including the enabled behaviours the runner
    // keeps count of.
    Player::Reset();
    EXPECT_EQ(Object::LiveObjectCount(), 0u);
    EXPECT_TRUE(Transform::Roots().empty());
    EXPECT_EQ(BehaviourRunner::EnabledCount(), 0);
}

}  // namespace
}  // namespace engine
