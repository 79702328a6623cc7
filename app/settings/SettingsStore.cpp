/*
 * Keeps the program's single settings store in one zero-filled heap block and exposes it as
 * fixed-size byte spans for the file code. The class's own operator new and delete route that
 * block through calloc and free. storeBytes covers the whole store, macroFileBytes covers the
 * range from macroCount through the macros, and profileBytes covers one profile. loadFileImage is
 * the single way a file's bytes are copied into any of these spans.
 */
#include "app/settings/SettingsStore.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace pelmo::app {

void* SettingsStore::operator new(std::size_t size)
{
    // calloc both allocates and zeroes. A null result becomes std::bad_alloc, so the plain
    // new-expression in create still throws on failure rather than returning null.
    void* block = std::calloc(1, size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

// Pairs with the operator new above: a block that came from calloc must go back through free.
void SettingsStore::operator delete(void* block) noexcept { std::free(block); }

std::unique_ptr<SettingsStore> SettingsStore::create()
{
    // Default-initialisation leaves the calloc'd zeros as they are.
    return std::unique_ptr<SettingsStore>(new SettingsStore);
}

// The span covers all 2,056,231 packed bytes, so a write through it can change every field,
// including the version texts.
std::span<std::uint8_t, sizeof(SettingsStore)> storeBytes(SettingsStore& store)
{
    return std::span<std::uint8_t, sizeof(SettingsStore)>(reinterpret_cast<std::uint8_t*>(&store),
                                                            sizeof(SettingsStore));
}

std::span<const std::uint8_t, sizeof(SettingsStore)> storeBytes(const SettingsStore& store)
{
    return std::span<const std::uint8_t, sizeof(SettingsStore)>(reinterpret_cast<const std::uint8_t*>(&store),
                                                                  sizeof(SettingsStore));
}

std::span<std::uint8_t, kMacroFileSize> macroFileBytes(SettingsStore& store)
{
    // The range starts at macroCount's offset, 2434, and runs kMacroFileSize = 2053284 bytes,
    // ending at lightsOn's offset, 2055718. Because the subspan bounds are template arguments, a
    // range that left the store would fail to compile.
    return storeBytes(store).subspan<offsetof(SettingsStore, macroCount), kMacroFileSize>();
}

std::span<const std::uint8_t, kMacroFileSize> macroFileBytes(const SettingsStore& store)
{
    return storeBytes(store).subspan<offsetof(SettingsStore, macroCount), kMacroFileSize>();
}

std::span<std::uint8_t, sizeof(AppProfile)> profileBytes(AppProfile& profile)
{
    return std::span<std::uint8_t, sizeof(AppProfile)>(reinterpret_cast<std::uint8_t*>(&profile),
                                                         sizeof(AppProfile));
}

std::span<const std::uint8_t, sizeof(AppProfile)> profileBytes(const AppProfile& profile)
{
    return std::span<const std::uint8_t, sizeof(AppProfile)>(reinterpret_cast<const std::uint8_t*>(&profile),
                                                               sizeof(AppProfile));
}

void loadFileImage(std::span<std::uint8_t> record, std::span<const std::uint8_t> bytes)
{
    // The record is zeroed first so nothing from an earlier load survives past the end of a
    // shorter file. An empty input leaves the record all zero.
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    // Example: for a 2053284-byte record and a 1000-byte file, bytes 0..999 are copied and the
    // rest stay zero; a longer input stops at record.size().
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
}

} // namespace pelmo::app
