// The FfmType 0 nodes other than the entry-level ones.
#include "ffm/ffm_search_impl.h"

BRENNACK_FFM_SEARCH_ROWS_T0(BRENNACK_FFM_SEARCH_INSTANTIATE, "")
