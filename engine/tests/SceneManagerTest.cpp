/*
 * Checks which root objects survive a scene load and when the load takes place. Scenes are
 * registered as functions that create one named root, so the list of root names shows which scene
 * is in place. Outside a frame LoadScene acts at once; when called from an Update, its effect is
 * checked after Player::RunFrame returns.
 */
#include "engine/SceneManager.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

class SceneManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registrations are static and would carry over between tests, so they are cleared here
        // and again in TearDown, before the base fixture goes.
        SceneManager::Reset();
        SceneManager::RegisterScene("first", [] { GameObject::Create("first-root"); });
        SceneManager::RegisterScene("second", [] { GameObject::Create("second-root"); });
    }
    void TearDown() override {
        SceneManager::Reset();
        EngineTest::TearDown();
    }

    // Names come in the order of Transform::Roots(), and the tests compare that order too: kept
    // objects stand before the roots of the new scene.
    static std::vector<std::string> RootNames() {
        std::vector<std::string> names;
        for (Transform* t : Transform::Roots()) names.push_back(t->gameObject()->name());
        return names;
    }
};

TEST_F(SceneManagerTest, ALoadReplacesTheSceneButKeepsWhatIsKept) {
    Ref<GameObject> kept = GameObject::Create("kept");
    SceneManager::DontDestroyOnLoad(kept.Get());
    GameObject::Create("loose");
    ASSERT_TRUE(SceneManager::LoadScene("first"));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"kept", "first-root"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "first");
    ASSERT_TRUE(SceneManager::LoadScene("second"));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"kept", "second-root"}));
    EXPECT_NE(kept, nullptr);
}

TEST_F(SceneManagerTest, ALoadAskedForInAFrameHappensAtItsEnd) {
    class Loader : public MonoBehaviour {
    protected:
        void Update() override {
            // The flag limits this to one request; the loader survives the load and would
            // otherwise ask again in each later frame.
            if (!done) SceneManager::LoadScene("second");
            done = true;
        }
        bool done = false;
    };
    SceneManager::LoadScene("first");
    SceneManager::DontDestroyOnLoad(GameObject::Create("loader"));
    // The loader is the newest root and therefore the last one.
    Transform::Roots().back()->gameObject()->AddComponent<Loader>();
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"first-root", "loader"}));
    Player::RunFrame();
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"loader", "second-root"}));
}

TEST_F(SceneManagerTest, AnUnknownNameIsRefusedWithOneLineAndTheSceneStays) {
    SceneManager::LoadScene("first");
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("missing"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The name is checked before anything is torn down, so a failed load leaves the old roots
    // alone.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"first-root"}));
}

}  // namespace
}  // namespace engine
