#include "platform/system/Prefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace pelmo::platform {

void prefaultForWriting(void* block, std::size_t size)
{
    constexpr std::size_t kPrefaultFrom = 256 * 1024;
    if (!block || size < kPrefaultFrom)
        return;
    // Only whole pages inside the block: its neighbours are not ours to touch.
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(pageSize - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

} // namespace pelmo::platform
