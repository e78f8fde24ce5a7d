// What the scene asks of the shell above it (see foundation/ShellServices.h
// for how it is installed): the save-file store its snapshots go through,
// the screen layout and the player feedback the game manager holds, and the
// pointer as the game's input module reports it.
#pragma once

#include <string>
#include <string_view>

#include "engine/Vector2.h"

namespace game {

class RandomClipPlayer;
class ScreenLayout;

// Every save file, by a relative name in the save-file store.
class ISaveStore {
public:
    virtual ~ISaveStore() = default;
    // The prefix of every save-file name.
    virtual std::string SaveFolder() const = 0;
    virtual bool FileExists(std::string_view name) const = 0;
    // When the store holds the file: its text and true; else false with
    // text as it was.
    virtual bool TryReadText(std::string_view name, std::string& text) const = 0;
    // Replaces the named file; whether it was replaced.
    virtual bool WriteText(std::string_view name, std::string_view text) = 0;
    // Where the named file lives, for messages.
    virtual std::string LocationOf(std::string_view name) const = 0;
};

class SaveStore {
public:
    // Without a shell there is no store: no folder, no file, nothing written,
    // and a file lives under its own name.
    static std::string SaveFolder();
    static bool FileExists(std::string_view name);
    static bool TryReadText(std::string_view name, std::string& text);
    static bool WriteText(std::string_view name, std::string_view text);
    static std::string LocationOf(std::string_view name);
};

// The game manager's part in the scene: its screen layout, the tap sounds it
// plays on the interface group, the fade indicator and its pointer hook.
class ISceneShell {
public:
    virtual ~ISceneShell() = default;
    virtual game::ScreenLayout* ScreenLayout() const = 0;
    // A tap beside the hotspots of a settled panel with a hint hotspot, of
    // one without, and on a panel that is not settled; null when not set.
    virtual RandomClipPlayer* TapHintSound() const = 0;
    virtual RandomClipPlayer* TapSound() const = 0;
    virtual RandomClipPlayer* IndicatorSound() const = 0;
    // The player's next clip on a free interface source; nothing for null.
    virtual void PlayUiSound(RandomClipPlayer* player) = 0;
    // Shows the busy indicator at the screen point.
    virtual void ShowFadeIndicator(float x, float y) = 0;
    // The pointer kind the scene worked out for the hovered panel.
    virtual void NotifyNoOp(int kind) = 0;
};

class SceneShell {
public:
    // Null without a shell.
    static ISceneShell* Get();
    static game::ScreenLayout* ScreenLayout();
    // Nothing without a shell.
    static void ShowFadeIndicator(float x, float y);
    static void NotifyNoOp(int kind);
};

// The pointer and mouse buttons as the game's input module reports them.
class IPointerInput {
public:
    virtual ~IPointerInput() = default;
    virtual bool GetMouseButtonDown(int button) const = 0;
    virtual bool GetMouseButtonUp(int button) const = 0;
    virtual bool GetMouseButton(int button) const = 0;
    // Screen pixels.
    virtual engine::Vector2 PointerPosition() const = 0;
};

class PointerInput {
public:
    // The engine's input without a shell.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static engine::Vector2 PointerPosition();
};

}  // namespace game
