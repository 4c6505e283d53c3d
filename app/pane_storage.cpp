/*
 * Routes the storage of pane texts through the platform layer's large-block functions.
 */
#include "app/pane_storage.h"

#include "convert/pane_allocator.h"
#include "platform/large_blocks.h"

namespace kelvaro {

void UseHugePagesForPaneTexts() { SetPaneStorage({AllocateLargeBlock, ReleaseLargeBlock}); }

}  // namespace kelvaro
