// The entry-level nodes without the moves log, their depth-11 type-2 and type-3 nodes, and the
// type-2 node without a probe.
#include "ffm/ffm_search_impl.h"

BRENNACK_FFM_SEARCH_ROWS_ENTRY(BRENNACK_FFM_SEARCH_INSTANTIATE, "")
