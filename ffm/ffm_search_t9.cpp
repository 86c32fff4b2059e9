// FfmType 9 apart from its entry-level nodes.
#include "ffm/ffm_search_impl.h"

BRENNACK_FFM_SEARCH_ROWS_T9(BRENNACK_FFM_SEARCH_INSTANTIATE, "")
