// The demo content read as the game's start-up reads it: every panel draws
// sprites of the demo sheet through the game manager's frame table, and the
// kinds the demo is there to show (a reference, the directional sprite, the
// board images) are wired to what they name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/tests/SaveFolderFixture.h"
#include "content/ContentElement.h"
#include "content/ContentLoadJob.h"
#include "content/DocumentElement.h"
#include "content/FrameTable.h"
#include "content/ImageSourceElement.h"
#include "content/ReferenceDrawable.h"
#include "content/SceneContentElement.h"
#include "content/ScriptBinding.h"
#include "content/ScriptedDrawable.h"
#include "content/SpriteFrame.h"
#include "content/SpriteFrameList.h"
#include "content/SpriteListDrawable.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/tests/TempFolder.h"
#include "foundation/GameClock.h"
#include "scene/ContentBehaviour.h"
#include "scene/ContentBehaviourRegistry.h"
#include "scene/DirectionalSprite.h"
#include "scene/StrokeMeshComponent.h"

namespace game {
namespace {

// Every element of that kind in the tree below element, in document order.
template <class T>
void CollectAll(ContentElement& element, std::vector<T*>& found) {
    // The element itself is tested before its children, so a match comes ahead of the matches
    // nested inside it, and an element of kind T below another T is found too.
    if (auto* typed = dynamic_cast<T*>(&element)) found.push_back(typed);
    for (const auto& child : element.GetChildren()) {
        // A child slot can hold null. It is skipped here because the recursive call takes a
        // reference and would otherwise dereference it.
        if (child != nullptr) CollectAll(*child, found);
    }
}
// Returns the matches by value, but the pointers in the vector are borrowed from the tree and are
// valid only while its owner keeps it alive. The given element counts as well, so the result can
// include the root of the search.
template <class T>
std::vector<T*> All(ContentElement& element) {
    std::vector<T*> found;
    CollectAll(element, found);
    return found;
}

// Loads the demo content once per test, so that each test starts from a finished document and a
// manager holding the demo sheet's frame table. The document is held by shared pointer, while the
// manager is a component of an engine object and is not owned here.
class DemoContentTest : public SaveFolderFixture {
protected:
    // The registry, the frame cache and the settings are reached through static calls and outlive
    // a single test, so they are cleared before anything is loaded. The ASSERT checks leave this
    // function at once, and googletest then skips the test body but still runs TearDown.
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        SpriteFrame::ResetCache();
        GameSettings::ResetForTesting();
        ASSERT_TRUE(engine::Resources::SetRoot(engine::testing::DemoResources()));
        manager_ = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // The content binds scripted behaviours by class name, so the names are registered before
        // the document is loaded.
        RegisterContentBehaviours();

        // The capture starts before the sheet is parsed and lasts to the end of SetUp, so the
        // error count below covers both the sheet and the content document.
        engine::LogCapture log;
        auto table = std::make_unique<FrameTable>();
        auto* sheet = engine::Resources::Load<engine::TextAsset>("sheets/demo");
        ASSERT_NE(sheet, nullptr);
        table->Parse(std::string(sheet->text()), "sheets/demo");
        // The manager takes ownership of the table here, before the content loads. The local
        // pointer is empty afterwards, and the tests reach the table through GetFrameTable.
        manager_->SetFrameTable(std::move(table));

        auto* main = engine::Resources::Load<engine::TextAsset>("content/main");
        ASSERT_NE(main, nullptr);
        auto* job = engine::GameObject::Create("content-load")->AddComponent<ContentLoadJob>();
        engine::Coroutine routine = job->StartCoroutine(job->LoadRoutine(std::string(main->text()), "main.xml"));
        // The load is a coroutine and advances only as frames are run. The limit of 100000 frames
        // turns a load that never finishes into a failed check on the next line instead of a hung
        // test run.
        for (int frame = 0; routine.IsRunning() && frame < 100000; ++frame) engine::Player::RunFrame();
        ASSERT_FALSE(routine.IsRunning());
        // Sharing ownership of the result keeps the element tree alive independently of the job
        // that built it.
        document_ = job->GetResult();
        ASSERT_NE(document_, nullptr);
        // This check does not stop the set-up: a logged error fails the test, yet the body still
        // runs and can show which element is affected.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    // The document is released first, while the engine objects, the registry and the frame cache
    // are still in place. The base class comes last, mirroring SetUp, where it came first.
    void TearDown() override {
        document_.reset();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        SpriteFrame::ResetCache();
        GameClock::SetSource(nullptr);
        GameSettings::ResetForTesting();
        SaveFolderFixture::TearDown();
    }

    GameManager* manager_ = nullptr;
    std::shared_ptr<DocumentElement> document_;
};

TEST_F(DemoContentTest, EveryContentOfEveryPanelDrawsSpritesOfTheDemoSheet) {
    ASSERT_EQ(document_->GetListA().size(), 4u);
    // Counted across the panels and compared at the end. Without the total, a panel whose contents
    // went missing would leave its loop empty and pass unnoticed.
    int contents = 0;
    for (const auto& panel : document_->GetListA()) {
        for (SceneContentElement* content : All<SceneContentElement>(*panel)) {
            SCOPED_TRACE(std::string(content->GetId()));
            ++contents;
            const std::vector<SpriteListDrawable*> lists = All<SpriteListDrawable>(*content);
            // A content without a sprite list would skip the inner loop and check nothing, so an
            // empty result ends the test; the trace above supplies the content's id.
            ASSERT_FALSE(lists.empty()) << "draws no sprite list";
            for (SpriteListDrawable* list : lists) {
                SCOPED_TRACE(std::string(list->GetId()));
                ASSERT_NE(list->GetFrameList(), nullptr);
                EXPECT_FALSE(list->GetFrameList()->IsBlank());
                for (const auto& sprite : list->GetFrameList()->GetItems()) {
                    SCOPED_TRACE(sprite->GetFrameName());
                    const SpriteFrame::Ptr& frame = sprite->GetFrame();
                    ASSERT_NE(frame, nullptr);
                    // Found in the manager's table, not the table's stand-in
                    // for a name it lacks.
                    EXPECT_TRUE(manager_->GetFrameTable()->Contains(frame->GetName()));
                    EXPECT_NE(sprite->GetSprite(), nullptr) << "the page's texture loads";
                }
            }
        }
    }
    EXPECT_EQ(contents, 6);
}

TEST_F(DemoContentTest, TheReferenceTheCompassAndTheBoardImagesFindWhatTheyName) {
    // The open hall shows the lit hall's lamp by reference.
    const std::vector<ReferenceDrawable*> references = All<ReferenceDrawable>(*document_);
    // Guards the loop below, which would pass without checking anything if the document held no
    // reference.
    ASSERT_FALSE(references.empty());
    for (ReferenceDrawable* reference : references) {
        SCOPED_TRACE(std::string(reference->GetId()));
        // The cast gives null both for a target that was not found and for one of another kind, so
        // this single check covers both.
        EXPECT_NE(dynamic_cast<SpriteListDrawable*>(reference->GetTargetDrawable()), nullptr);
    }

    // The box's compass is the directional sprite and the open hall's light
    // a stroke, each bound by its class name.
    const std::vector<ScriptedDrawable*> scripted = All<ScriptedDrawable>(*document_);
    // The size is asserted before indexing. The indices rely on All returning document order: the
    // stroke comes first and the directional sprite second.
    ASSERT_EQ(scripted.size(), 2u);
    EXPECT_NE(dynamic_cast<StrokeMeshComponent*>(scripted[0]->GetBehaviour()), nullptr);
    EXPECT_NE(dynamic_cast<DirectionalSprite*>(scripted[1]->GetBehaviour()), nullptr);

    // Each board image comes with its condition and finds its pictures.
    ASSERT_EQ(document_->GetListE().size(), 3u);
    for (const auto& item : document_->GetListE()) {
        SCOPED_TRACE(std::string(item->GetId()));
        auto* image = dynamic_cast<ImageSourceElement*>(item.get());
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->GetCondition(), nullptr);
        EXPECT_NE(image->GetImage1(), nullptr);
        EXPECT_NE(image->GetImage2(), nullptr);
    }
}

// SetUp has already handed the demo sheet's table to the manager, so the sprites are looked up in
// that sheet. A fresh log capture counts only the errors of this call.
TEST_F(DemoContentTest, TheSheetHoldsTheIndicatorSpritesTheManagerPublishes) {
    engine::LogCapture log;
    manager_->LoadSharedSprites();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (const SpriteHandle* handle : {&GameManager::SharedSprite1(), &GameManager::SharedSprite2(),
                                       &GameManager::SharedSprite3(), &GameManager::SharedSprite4(),
                                       &GameManager::SharedSprite6()}) {
        // Asserted before the width is read, so a missing sprite ends the test here.
        ASSERT_NE(handle->GetSprite().Get(), nullptr);
        EXPECT_EQ(handle->Width(), 32.0f);
    }
    ASSERT_NE(GameManager::DefaultSprite(), nullptr);
    EXPECT_EQ(GameManager::DefaultSprite()->rect().width, 32.0f);
}

// Uses no fixture, since it needs neither the engine nor a document. Registering twice in a row
// shows that a repeated call is tolerated and leaves the names known.
TEST(ContentBehaviourRegistryTest, TheShippedBehavioursAreKnownByTheirClassNames) {
    RegisterContentBehaviours();
    RegisterContentBehaviours();
    EXPECT_TRUE(ScriptBinding::IsKnownClass("DirectionalSprite"));
    EXPECT_TRUE(ScriptBinding::IsKnownClass("TableValueBehaviour"));
    EXPECT_TRUE(ScriptBinding::IsKnownClass("StrokeMeshComponent"));
    // The created behaviour is a temporary that lives until the end of this statement, long enough
    // for the cast and the null check but not for keeping the pointer.
    EXPECT_NE(dynamic_cast<DirectionalSprite*>(BehaviourRegistry::Create(DirectionalSprite::ClassName).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<TableValueBehaviour*>(BehaviourRegistry::Create(TableValueBehaviour::ClassName).get()),
              nullptr);
}

}  // namespace
}  // namespace game
