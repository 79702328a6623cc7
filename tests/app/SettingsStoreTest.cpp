#include "app/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace pelmo::app {
namespace {

// The store is not zeroed by its constructor but by its allocation, so a
// store made where a used one lay must still start all zero.
TEST(SettingsStore, StartsAllZeroEvenWhereAUsedStoreWasFreed)
{
    for (int round = 0; round < 3; ++round) {
        auto store = SettingsStore::create();
        const auto bytes = storeBytes(*store);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; }))
            << "round " << round;
        std::memset(bytes.data(), 0xA5, bytes.size());
    }
}

} // namespace
} // namespace pelmo::app
