// FfmType 2 apart from its entry-level nodes.
#include "ffm/ffm_search_impl.h"

BRENNACK_FFM_SEARCH_ROWS_T2(BRENNACK_FFM_SEARCH_INSTANTIATE, "")
