// A test program that holds a data folder kept on failure and passes or fails
// as its filter chooses; run by kept_folder_test.cpp, never by ctest itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "support/temp_data_dir.hpp"

namespace {

void hold_a_data_folder(bool fail) {
    orvanta::testing::TempDataDir data(orvanta::testing::TempDataDir::Keep::OnFailure);
    std::filesystem::create_directories(data.orvanta_dir());
    for (const char* name : {"orvanta.db", "orvanta.db-wal", "orvanta.db-shm"})
        std::ofstream(data.orvanta_dir() / name) << name;
    std::cout << "data folder: " << data.root().string() << std::endl;
    if (fail) ADD_FAILURE() << "failed on purpose";
}

TEST(KeptFolderProbe, Passes) { hold_a_data_folder(false); }
TEST(KeptFolderProbe, Fails) { hold_a_data_folder(true); }

}  // namespace
