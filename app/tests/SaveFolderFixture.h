// Points the save-file store at a fresh scratch folder for each test and
// removes it afterwards, so no test touches the player's data folder. The
// shell's services are installed, so the scene's saves reach the store too.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/ShellServices.h"
#include "platform/CloudFileStore.h"

namespace game {

class SaveFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InstallShellServices();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "save-folder-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        store().SetBaseFolder(folder_);
        store().ClearCloudSimulation();
        store().SetWriteFault({});
    }
    void TearDown() override {
        store().SetWriteFault({});
        store().ClearCloudSimulation();
        std::filesystem::remove_all(folder_);
    }

    static platform::CloudFileStore& store() { return platform::CloudFileStore::Shared(); }

    std::filesystem::path folder_;
};

}  // namespace game
