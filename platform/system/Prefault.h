#pragma once

#include <cstddef>

namespace pelmo::platform {

// Asks the kernel for the pages of a large block about to be written whole
// (a window-sized picture, a skin file's bytes) in one call, instead of
// faulting them in one at a time as the first write reaches each; on a
// virtual machine every fault costs a trip through the hypervisor, and a
// start writes tens of megabytes. Blocks under a quarter megabyte, and
// kernels without the call (before 5.14), are left to fault as before.
void prefaultForWriting(void* block, std::size_t size);

} // namespace pelmo::platform
