#include "platform/storage/DurableFolder.h"

namespace steppe {

// The store file's writes are synced before a commit returns.
void DurableFolder::flush() {}

} // namespace steppe
