// Test fixture for everything that runs on the frame loop: every test starts
// and ends with no objects, no coroutines and time at 0.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Player.h"

namespace engine {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Player::Reset(); }
    void TearDown() override { Player::Reset(); }
};

// A behaviour that writes "<object>:<message>" for every lifecycle message
// into a shared journal.
class Recorder : public MonoBehaviour {
public:
    static inline std::vector<std::string>* journal = nullptr;

    void Note(const std::string& what) const {
        if (journal != nullptr) journal->push_back(name() + ":" + what);
    }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

// Installs a journal for Recorder for the life of a test.
class JournalTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Recorder::journal = &journal;
    }
    void TearDown() override {
        EngineTest::TearDown();
        Recorder::journal = nullptr;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
    std::vector<std::string> journal;
};

}  // namespace engine
