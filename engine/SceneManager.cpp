/*
 * Keeps a table of named scene-building functions and swaps one scene for another. LoadScene runs
 * the swap at once outside a frame; inside one it only stores the name, and ApplyPendingLoad
 * performs it later. Either way LoadNow clears the objects not kept, then calls the builder.
 */
#include "engine/SceneManager.h"

#include <map>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/Transform.h"

namespace engine {

namespace {

struct SceneState {
    std::map<std::string, std::function<void()>, std::less<>> scenes;
    std::string active;
    std::string pending;
    bool hasPending = false;
    std::vector<Ref<GameObject>> kept;
};

SceneState& S() {
    static SceneState state;
    return state;
}

bool IsKept(const GameObject* object) {
    for (const Ref<GameObject>& k : S().kept) {
        if (k.Get() == object) return true;
    }
    return false;
}

void LoadNow(const std::string& name) {
    SceneState& s = S();
    auto it = s.scenes.find(name);
    if (it == s.scenes.end()) return;
    // Collected first, so the roots are not walked while objects are being destroyed.
    std::vector<GameObject*> doomed;
    for (Transform* root : Transform::Roots()) {
        GameObject* object = root->gameObject();
        if (object != nullptr && !IsKept(object)) doomed.push_back(object);
    }
    for (GameObject* object : doomed) Object::Destroy(object);
    // Has to run before build, so that the new scene does not start among the old one's objects.
    Object::ProcessPendingDestroys();
    std::erase_if(s.kept, [](const Ref<GameObject>& k) { return k == nullptr; });
    // Set before build runs, so the builder already sees its own scene as active.
    s.active = name;
    // A copy: the scene's function may register scenes itself.
    std::function<void()> build = it->second;
    build();
}

}  // namespace

void SceneManager::RegisterScene(std::string name, std::function<void()> build) {
    S().scenes[std::move(name)] = std::move(build);
}

bool SceneManager::HasScene(std::string_view name) { return S().scenes.find(name) != S().scenes.end(); }

bool SceneManager::LoadScene(std::string_view name) {
    SceneState& s = S();
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' cannot be loaded: no scene is registered under that name");
        return false;
    }
    if (Player::IsInFrame()) {
        // A second request in the same frame replaces the first; the last one wins.
        s.pending.assign(name);
        s.hasPending = true;
        return true;
    }
    LoadNow(std::string(name));
    return true;
}

const std::string& SceneManager::activeSceneName() { return S().active; }

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) return;
    if (object->transform()->parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad keeps top-level objects only: " + object->name() + " is not one");
        return;
    }
    if (!IsKept(object)) S().kept.emplace_back(object);
}

void SceneManager::ApplyPendingLoad() {
    SceneState& s = S();
    if (!s.hasPending) return;
    // Flag and name are taken before LoadNow, so a load requested by the builder is not wiped
    // afterwards.
    s.hasPending = false;
    std::string name = std::move(s.pending);
    s.pending.clear();
    LoadNow(name);
}

// Also forgets the active name and the list of kept objects.
void SceneManager::Reset() { S() = SceneState(); }

}  // namespace engine
