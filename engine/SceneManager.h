// Scenes by name. This engine reads no scene files: a scene is a function
// that builds its objects, registered under the scene's name. Loading one
// replaces the current scene at the end of the frame (at once outside a
// frame): every top-level object not kept with DontDestroyOnLoad is
// destroyed, then the scene's function runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class SceneManager {
public:
    static void RegisterScene(std::string name, std::function<void()> build);
    static bool HasScene(std::string_view name);
    // False, with one error line, for a name no scene is registered under;
    // the current scene stays.
    static bool LoadScene(std::string_view name);
    // The scene last loaded (empty before the first).
    static const std::string& activeSceneName();
    // Keeps a top-level object (and what is below it) through scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    // The frame loop's side: runs a load asked for during the frame.
    static void ApplyPendingLoad();
    // Forgets the registered scenes and any pending load (tests).
    static void Reset();
};

}  // namespace engine
