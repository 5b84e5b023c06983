// Not built yet: replaced by the real implementation.
#include "invest/catalog.h"
#include "game/flow.h"

namespace cap {
const CatalogRow &catalog_row(int, int) { static CatalogRow r; return r; }
} // namespace cap
