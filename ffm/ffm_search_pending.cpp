// The nodes whose own instantiation file does not exist yet.
#include "ffm/ffm_search_impl.h"

BRENNACK_FFM_SEARCH_ROWS_PENDING(BRENNACK_FFM_SEARCH_INSTANTIATE, "")
