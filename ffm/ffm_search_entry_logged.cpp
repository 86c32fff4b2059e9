// The entry-level nodes that write the moves log.
#include "ffm/ffm_search_impl.h"

BRENNACK_FFM_SEARCH_ROWS_ENTRY_LOGGED(BRENNACK_FFM_SEARCH_INSTANTIATE, "")
