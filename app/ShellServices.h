// The shell's side of the services the libraries below it declare in their
// ShellServices.h: one implementation of each, answering through the game
// manager, the settings, the cloud-save status, haptics, achievements and the
// input module exactly as their class-wide accessors do (so with no game
// manager they give the same neutral values). The game manager's Awake
// installs them; a test that drives a lower library with the shell's
// settings or save files but no game manager installs them itself.
#pragma once

namespace game {

// Installs every implementation; calling it again changes nothing.
void InstallShellServices();

}  // namespace game
