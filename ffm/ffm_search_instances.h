/*
 * Turns lists of template argument rows into compiled search code and into a constant table that
 * can be read at run time. The row macro given to a list decides what each row becomes: the
 * instantiating macro emits a search node and the level launcher of the same six values, and the
 * table macro emits one array element. Nodes call other tuples as they recurse: the children of a
 * depth -11 node are depth 11, types 0 to 2 can retry as type 3, and types 7 to 9 can start an
 * unlogged type 2 without the queen cap. The lists have to hold those targets too.
 */
#pragma once
// The instances of FfmSearch: one row per tuple (FfmType, VerifyHeuristics, bLogMoves,
// bUseTemporaryRegister, bQueenMoveDepthCap, m_shLookForQuickerMateDepth) with the group of
// nodes it belongs to. Each list belongs to one instantiation file, which instantiates
// exactly its rows, so every tuple is compiled once. ffm_search.h declares every row extern, and
// the tests walk the whole table.
//
// A list is X-macro `ROWS(X, F)` with rows X(T, V, L, R, C, D, group, F). Rows are added to no
// list: the table holds every tuple that exists.

#include <iterator>

#include "threads/thread_slot.h"

// ffm/ffm_search_t0.cpp: FfmType 0 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T0(X, F)                                                                              \
    X(0, 1, 0, 1, 0, 11, "type 0", F)                                                                                  \
    X(0, 1, 0, 1, 1, 9, "type 0", F)                                                                                   \
    X(0, 1, 0, 1, 1, 11, "type 0", F)                                                                                  \
    X(0, 1, 0, 0, 0, 9, "type 0", F)                                                                                   \
    X(0, 1, 0, 0, 0, 11, "type 0", F)                                                                                  \
    X(0, 1, 0, 0, 1, 9, "type 0", F)                                                                                   \
    X(0, 1, 0, 0, 1, 11, "type 0", F)                                                                                  \
    X(0, 1, 1, 1, 0, 11, "type 0", F)                                                                                  \
    X(0, 1, 1, 1, 1, 9, "type 0", F)                                                                                   \
    X(0, 1, 1, 1, 1, 11, "type 0", F)                                                                                  \
    X(0, 1, 1, 0, 0, 9, "type 0", F)                                                                                   \
    X(0, 1, 1, 0, 0, 11, "type 0", F)                                                                                  \
    X(0, 1, 1, 0, 1, 9, "type 0", F)                                                                                   \
    X(0, 1, 1, 0, 1, 11, "type 0", F)                                                                                  \
    X(0, 0, 0, 1, 0, 11, "type 0", F)                                                                                  \
    X(0, 0, 0, 1, 1, 9, "type 0", F)                                                                                   \
    X(0, 0, 0, 1, 1, 11, "type 0", F)                                                                                  \
    X(0, 0, 0, 0, 0, 9, "type 0", F)                                                                                   \
    X(0, 0, 0, 0, 0, 11, "type 0", F)                                                                                  \
    X(0, 0, 0, 0, 1, 9, "type 0", F)                                                                                   \
    X(0, 0, 0, 0, 1, 11, "type 0", F)                                                                                  \
    X(0, 0, 1, 1, 0, 11, "type 0", F)                                                                                  \
    X(0, 0, 1, 1, 1, 9, "type 0", F)                                                                                   \
    X(0, 0, 1, 1, 1, 11, "type 0", F)                                                                                  \
    X(0, 0, 1, 0, 0, 9, "type 0", F)                                                                                   \
    X(0, 0, 1, 0, 0, 11, "type 0", F)                                                                                  \
    X(0, 0, 1, 0, 1, 9, "type 0", F)                                                                                   \
    X(0, 0, 1, 0, 1, 11, "type 0", F)                                                                                  \
    X(0, -1, 0, 1, 0, 11, "type 0", F)                                                                                 \
    X(0, -1, 0, 1, 1, 9, "type 0", F)                                                                                  \
    X(0, -1, 0, 1, 1, 11, "type 0", F)                                                                                 \
    X(0, -1, 0, 0, 0, 9, "type 0", F)                                                                                  \
    X(0, -1, 0, 0, 0, 11, "type 0", F)                                                                                 \
    X(0, -1, 0, 0, 1, 9, "type 0", F)                                                                                  \
    X(0, -1, 0, 0, 1, 11, "type 0", F)                                                                                 \
    X(0, -1, 1, 1, 0, 11, "type 0", F)                                                                                 \
    X(0, -1, 1, 1, 1, 9, "type 0", F)                                                                                  \
    X(0, -1, 1, 1, 1, 11, "type 0", F)                                                                                 \
    X(0, -1, 1, 0, 0, 9, "type 0", F)                                                                                  \
    X(0, -1, 1, 0, 0, 11, "type 0", F)                                                                                 \
    X(0, -1, 1, 0, 1, 9, "type 0", F)                                                                                  \
    X(0, -1, 1, 0, 1, 11, "type 0", F)

// ffm/ffm_search_entry.cpp: the entry-level nodes without the moves log, their depth-11 type-2
// and type-3 nodes, and the type-2 node without a probe.
#define BRENNACK_FFM_SEARCH_ROWS_ENTRY(X, F)                                                                           \
    X(0, 1, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(0, 0, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(0, -1, 0, 1, 0, 9, "entry level", F)                                                                             \
    X(1, 1, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(1, 0, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(1, -1, 0, 1, 0, 9, "entry level", F)                                                                             \
    X(2, 1, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(2, 1, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(2, 0, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(2, 0, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(2, -1, 0, 1, 0, 9, "entry level", F)                                                                             \
    X(2, -1, 0, 1, 0, 11, "entry level", F)                                                                            \
    X(2, 1, 0, 1, 0, -11, "entry level", F)                                                                            \
    X(2, 0, 0, 1, 0, -11, "entry level", F)                                                                            \
    X(2, -1, 0, 1, 0, -11, "entry level", F)                                                                           \
    X(3, 1, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(3, 1, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(3, 0, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(3, 0, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(3, -1, 0, 1, 0, 9, "entry level", F)                                                                             \
    X(3, -1, 0, 1, 0, 11, "entry level", F)                                                                            \
    X(4, 1, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(4, 0, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(4, -1, 0, 1, 0, 9, "entry level", F)                                                                             \
    X(5, 1, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(5, 0, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(5, -1, 0, 1, 0, 9, "entry level", F)                                                                             \
    X(6, 1, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(6, 0, 0, 1, 0, 9, "entry level", F)                                                                              \
    X(6, -1, 0, 1, 0, 9, "entry level", F)                                                                             \
    X(7, 1, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(7, 0, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(7, -1, 0, 1, 0, 11, "entry level", F)                                                                            \
    X(8, 1, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(8, 0, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(8, -1, 0, 1, 0, 11, "entry level", F)                                                                            \
    X(9, 1, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(9, 0, 0, 1, 0, 11, "entry level", F)                                                                             \
    X(9, -1, 0, 1, 0, 11, "entry level", F)

// ffm/ffm_search_entry_logged.cpp: The entry-level nodes that write the moves log.
#define BRENNACK_FFM_SEARCH_ROWS_ENTRY_LOGGED(X, F)                                                                    \
    X(0, 1, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(0, 0, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(0, -1, 1, 1, 0, 9, "entry level logged", F)                                                                      \
    X(1, 1, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(1, 0, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(1, -1, 1, 1, 0, 9, "entry level logged", F)                                                                      \
    X(2, 1, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(2, 0, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(2, -1, 1, 1, 0, 9, "entry level logged", F)                                                                      \
    X(3, 1, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(3, 0, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(3, -1, 1, 1, 0, 9, "entry level logged", F)                                                                      \
    X(4, 1, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(4, 0, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(4, -1, 1, 1, 0, 9, "entry level logged", F)                                                                      \
    X(5, 1, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(5, 0, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(5, -1, 1, 1, 0, 9, "entry level logged", F)                                                                      \
    X(6, 1, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(6, 0, 1, 1, 0, 9, "entry level logged", F)                                                                       \
    X(6, -1, 1, 1, 0, 9, "entry level logged", F)                                                                      \
    X(7, 1, 1, 1, 0, 11, "entry level logged", F)                                                                      \
    X(7, 0, 1, 1, 0, 11, "entry level logged", F)                                                                      \
    X(7, -1, 1, 1, 0, 11, "entry level logged", F)                                                                     \
    X(8, 1, 1, 1, 0, 11, "entry level logged", F)                                                                      \
    X(8, 0, 1, 1, 0, 11, "entry level logged", F)                                                                      \
    X(8, -1, 1, 1, 0, 11, "entry level logged", F)                                                                     \
    X(9, 1, 1, 1, 0, 11, "entry level logged", F)                                                                      \
    X(9, 0, 1, 1, 0, 11, "entry level logged", F)                                                                      \
    X(9, -1, 1, 1, 0, 11, "entry level logged", F)

// ffm/ffm_search_t1.cpp: FfmType 1 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T1(X, F)                                                                              \
    X(1, 1, 0, 1, 0, 11, "type 1", F)                                                                                  \
    X(1, 1, 0, 1, 1, 9, "type 1", F)                                                                                   \
    X(1, 1, 0, 1, 1, 11, "type 1", F)                                                                                  \
    X(1, 1, 0, 0, 0, 9, "type 1", F)                                                                                   \
    X(1, 1, 0, 0, 0, 11, "type 1", F)                                                                                  \
    X(1, 1, 0, 0, 1, 9, "type 1", F)                                                                                   \
    X(1, 1, 0, 0, 1, 11, "type 1", F)                                                                                  \
    X(1, 1, 1, 1, 0, 11, "type 1", F)                                                                                  \
    X(1, 1, 1, 1, 1, 9, "type 1", F)                                                                                   \
    X(1, 1, 1, 1, 1, 11, "type 1", F)                                                                                  \
    X(1, 1, 1, 0, 0, 9, "type 1", F)                                                                                   \
    X(1, 1, 1, 0, 0, 11, "type 1", F)                                                                                  \
    X(1, 1, 1, 0, 1, 9, "type 1", F)                                                                                   \
    X(1, 1, 1, 0, 1, 11, "type 1", F)                                                                                  \
    X(1, 0, 0, 1, 0, 11, "type 1", F)                                                                                  \
    X(1, 0, 0, 1, 1, 9, "type 1", F)                                                                                   \
    X(1, 0, 0, 1, 1, 11, "type 1", F)                                                                                  \
    X(1, 0, 0, 0, 0, 9, "type 1", F)                                                                                   \
    X(1, 0, 0, 0, 0, 11, "type 1", F)                                                                                  \
    X(1, 0, 0, 0, 1, 9, "type 1", F)                                                                                   \
    X(1, 0, 0, 0, 1, 11, "type 1", F)                                                                                  \
    X(1, 0, 1, 1, 0, 11, "type 1", F)                                                                                  \
    X(1, 0, 1, 1, 1, 9, "type 1", F)                                                                                   \
    X(1, 0, 1, 1, 1, 11, "type 1", F)                                                                                  \
    X(1, 0, 1, 0, 0, 9, "type 1", F)                                                                                   \
    X(1, 0, 1, 0, 0, 11, "type 1", F)                                                                                  \
    X(1, 0, 1, 0, 1, 9, "type 1", F)                                                                                   \
    X(1, 0, 1, 0, 1, 11, "type 1", F)                                                                                  \
    X(1, -1, 0, 1, 0, 11, "type 1", F)                                                                                 \
    X(1, -1, 0, 1, 1, 9, "type 1", F)                                                                                  \
    X(1, -1, 0, 1, 1, 11, "type 1", F)                                                                                 \
    X(1, -1, 0, 0, 0, 9, "type 1", F)                                                                                  \
    X(1, -1, 0, 0, 0, 11, "type 1", F)                                                                                 \
    X(1, -1, 0, 0, 1, 9, "type 1", F)                                                                                  \
    X(1, -1, 0, 0, 1, 11, "type 1", F)                                                                                 \
    X(1, -1, 1, 1, 0, 11, "type 1", F)                                                                                 \
    X(1, -1, 1, 1, 1, 9, "type 1", F)                                                                                  \
    X(1, -1, 1, 1, 1, 11, "type 1", F)                                                                                 \
    X(1, -1, 1, 0, 0, 9, "type 1", F)                                                                                  \
    X(1, -1, 1, 0, 0, 11, "type 1", F)                                                                                 \
    X(1, -1, 1, 0, 1, 9, "type 1", F)                                                                                  \
    X(1, -1, 1, 0, 1, 11, "type 1", F)

// ffm/ffm_search_t2.cpp: FfmType 2 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T2(X, F)                                                                              \
    X(2, 1, 0, 1, 1, 9, "type 2", F)                                                                                   \
    X(2, 1, 0, 1, 1, 11, "type 2", F)                                                                                  \
    X(2, 1, 0, 0, 0, 9, "type 2", F)                                                                                   \
    X(2, 1, 0, 0, 0, 11, "type 2", F)                                                                                  \
    X(2, 1, 0, 0, 1, 9, "type 2", F)                                                                                   \
    X(2, 1, 0, 0, 1, 11, "type 2", F)                                                                                  \
    X(2, 1, 1, 1, 0, 11, "type 2", F)                                                                                  \
    X(2, 1, 1, 1, 1, 9, "type 2", F)                                                                                   \
    X(2, 1, 1, 1, 1, 11, "type 2", F)                                                                                  \
    X(2, 1, 1, 0, 0, 9, "type 2", F)                                                                                   \
    X(2, 1, 1, 0, 0, 11, "type 2", F)                                                                                  \
    X(2, 1, 1, 0, 1, 9, "type 2", F)                                                                                   \
    X(2, 1, 1, 0, 1, 11, "type 2", F)                                                                                  \
    X(2, 0, 0, 1, 1, 9, "type 2", F)                                                                                   \
    X(2, 0, 0, 1, 1, 11, "type 2", F)                                                                                  \
    X(2, 0, 0, 0, 0, 9, "type 2", F)                                                                                   \
    X(2, 0, 0, 0, 0, 11, "type 2", F)                                                                                  \
    X(2, 0, 0, 0, 1, 9, "type 2", F)                                                                                   \
    X(2, 0, 0, 0, 1, 11, "type 2", F)                                                                                  \
    X(2, 0, 1, 1, 0, 11, "type 2", F)                                                                                  \
    X(2, 0, 1, 1, 1, 9, "type 2", F)                                                                                   \
    X(2, 0, 1, 1, 1, 11, "type 2", F)                                                                                  \
    X(2, 0, 1, 0, 0, 9, "type 2", F)                                                                                   \
    X(2, 0, 1, 0, 0, 11, "type 2", F)                                                                                  \
    X(2, 0, 1, 0, 1, 9, "type 2", F)                                                                                   \
    X(2, 0, 1, 0, 1, 11, "type 2", F)                                                                                  \
    X(2, -1, 0, 1, 1, 9, "type 2", F)                                                                                  \
    X(2, -1, 0, 1, 1, 11, "type 2", F)                                                                                 \
    X(2, -1, 0, 0, 0, 9, "type 2", F)                                                                                  \
    X(2, -1, 0, 0, 0, 11, "type 2", F)                                                                                 \
    X(2, -1, 0, 0, 1, 9, "type 2", F)                                                                                  \
    X(2, -1, 0, 0, 1, 11, "type 2", F)                                                                                 \
    X(2, -1, 1, 1, 0, 11, "type 2", F)                                                                                 \
    X(2, -1, 1, 1, 1, 9, "type 2", F)                                                                                  \
    X(2, -1, 1, 1, 1, 11, "type 2", F)                                                                                 \
    X(2, -1, 1, 0, 0, 9, "type 2", F)                                                                                  \
    X(2, -1, 1, 0, 0, 11, "type 2", F)                                                                                 \
    X(2, -1, 1, 0, 1, 9, "type 2", F)                                                                                  \
    X(2, -1, 1, 0, 1, 11, "type 2", F)

// ffm/ffm_search_t3.cpp: FfmType 3 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T3(X, F)                                                                              \
    X(3, 1, 0, 1, 1, 9, "type 3", F)                                                                                   \
    X(3, 1, 0, 1, 1, 11, "type 3", F)                                                                                  \
    X(3, 1, 0, 0, 0, 9, "type 3", F)                                                                                   \
    X(3, 1, 0, 0, 0, 11, "type 3", F)                                                                                  \
    X(3, 1, 0, 0, 1, 9, "type 3", F)                                                                                   \
    X(3, 1, 0, 0, 1, 11, "type 3", F)                                                                                  \
    X(3, 1, 1, 1, 0, 11, "type 3", F)                                                                                  \
    X(3, 1, 1, 1, 1, 9, "type 3", F)                                                                                   \
    X(3, 1, 1, 1, 1, 11, "type 3", F)                                                                                  \
    X(3, 1, 1, 0, 0, 9, "type 3", F)                                                                                   \
    X(3, 1, 1, 0, 0, 11, "type 3", F)                                                                                  \
    X(3, 1, 1, 0, 1, 9, "type 3", F)                                                                                   \
    X(3, 1, 1, 0, 1, 11, "type 3", F)                                                                                  \
    X(3, 0, 0, 1, 1, 9, "type 3", F)                                                                                   \
    X(3, 0, 0, 1, 1, 11, "type 3", F)                                                                                  \
    X(3, 0, 0, 0, 0, 9, "type 3", F)                                                                                   \
    X(3, 0, 0, 0, 0, 11, "type 3", F)                                                                                  \
    X(3, 0, 0, 0, 1, 9, "type 3", F)                                                                                   \
    X(3, 0, 0, 0, 1, 11, "type 3", F)                                                                                  \
    X(3, 0, 1, 1, 0, 11, "type 3", F)                                                                                  \
    X(3, 0, 1, 1, 1, 9, "type 3", F)                                                                                   \
    X(3, 0, 1, 1, 1, 11, "type 3", F)                                                                                  \
    X(3, 0, 1, 0, 0, 9, "type 3", F)                                                                                   \
    X(3, 0, 1, 0, 0, 11, "type 3", F)                                                                                  \
    X(3, 0, 1, 0, 1, 9, "type 3", F)                                                                                   \
    X(3, 0, 1, 0, 1, 11, "type 3", F)                                                                                  \
    X(3, -1, 0, 1, 1, 9, "type 3", F)                                                                                  \
    X(3, -1, 0, 1, 1, 11, "type 3", F)                                                                                 \
    X(3, -1, 0, 0, 0, 9, "type 3", F)                                                                                  \
    X(3, -1, 0, 0, 0, 11, "type 3", F)                                                                                 \
    X(3, -1, 0, 0, 1, 9, "type 3", F)                                                                                  \
    X(3, -1, 0, 0, 1, 11, "type 3", F)                                                                                 \
    X(3, -1, 1, 1, 0, 11, "type 3", F)                                                                                 \
    X(3, -1, 1, 1, 1, 9, "type 3", F)                                                                                  \
    X(3, -1, 1, 1, 1, 11, "type 3", F)                                                                                 \
    X(3, -1, 1, 0, 0, 9, "type 3", F)                                                                                  \
    X(3, -1, 1, 0, 0, 11, "type 3", F)                                                                                 \
    X(3, -1, 1, 0, 1, 9, "type 3", F)                                                                                  \
    X(3, -1, 1, 0, 1, 11, "type 3", F)

// ffm/ffm_search_t4.cpp: FfmType 4 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T4(X, F)                                                                              \
    X(4, 1, 0, 1, 0, 11, "type 4", F)                                                                                  \
    X(4, 1, 0, 1, 1, 9, "type 4", F)                                                                                   \
    X(4, 1, 0, 1, 1, 11, "type 4", F)                                                                                  \
    X(4, 1, 0, 0, 0, 9, "type 4", F)                                                                                   \
    X(4, 1, 0, 0, 0, 11, "type 4", F)                                                                                  \
    X(4, 1, 0, 0, 1, 9, "type 4", F)                                                                                   \
    X(4, 1, 0, 0, 1, 11, "type 4", F)                                                                                  \
    X(4, 1, 1, 1, 0, 11, "type 4", F)                                                                                  \
    X(4, 1, 1, 1, 1, 9, "type 4", F)                                                                                   \
    X(4, 1, 1, 1, 1, 11, "type 4", F)                                                                                  \
    X(4, 1, 1, 0, 0, 9, "type 4", F)                                                                                   \
    X(4, 1, 1, 0, 0, 11, "type 4", F)                                                                                  \
    X(4, 1, 1, 0, 1, 9, "type 4", F)                                                                                   \
    X(4, 1, 1, 0, 1, 11, "type 4", F)                                                                                  \
    X(4, 0, 0, 1, 0, 11, "type 4", F)                                                                                  \
    X(4, 0, 0, 1, 1, 9, "type 4", F)                                                                                   \
    X(4, 0, 0, 1, 1, 11, "type 4", F)                                                                                  \
    X(4, 0, 0, 0, 0, 9, "type 4", F)                                                                                   \
    X(4, 0, 0, 0, 0, 11, "type 4", F)                                                                                  \
    X(4, 0, 0, 0, 1, 9, "type 4", F)                                                                                   \
    X(4, 0, 0, 0, 1, 11, "type 4", F)                                                                                  \
    X(4, 0, 1, 1, 0, 11, "type 4", F)                                                                                  \
    X(4, 0, 1, 1, 1, 9, "type 4", F)                                                                                   \
    X(4, 0, 1, 1, 1, 11, "type 4", F)                                                                                  \
    X(4, 0, 1, 0, 0, 9, "type 4", F)                                                                                   \
    X(4, 0, 1, 0, 0, 11, "type 4", F)                                                                                  \
    X(4, 0, 1, 0, 1, 9, "type 4", F)                                                                                   \
    X(4, 0, 1, 0, 1, 11, "type 4", F)                                                                                  \
    X(4, -1, 0, 1, 0, 11, "type 4", F)                                                                                 \
    X(4, -1, 0, 1, 1, 9, "type 4", F)                                                                                  \
    X(4, -1, 0, 1, 1, 11, "type 4", F)                                                                                 \
    X(4, -1, 0, 0, 0, 9, "type 4", F)                                                                                  \
    X(4, -1, 0, 0, 0, 11, "type 4", F)                                                                                 \
    X(4, -1, 0, 0, 1, 9, "type 4", F)                                                                                  \
    X(4, -1, 0, 0, 1, 11, "type 4", F)                                                                                 \
    X(4, -1, 1, 1, 0, 11, "type 4", F)                                                                                 \
    X(4, -1, 1, 1, 1, 9, "type 4", F)                                                                                  \
    X(4, -1, 1, 1, 1, 11, "type 4", F)                                                                                 \
    X(4, -1, 1, 0, 0, 9, "type 4", F)                                                                                  \
    X(4, -1, 1, 0, 0, 11, "type 4", F)                                                                                 \
    X(4, -1, 1, 0, 1, 9, "type 4", F)                                                                                  \
    X(4, -1, 1, 0, 1, 11, "type 4", F)

// ffm/ffm_search_t5.cpp: FfmType 5 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T5(X, F)                                                                              \
    X(5, 1, 0, 1, 0, 11, "type 5", F)                                                                                  \
    X(5, 1, 0, 1, 1, 9, "type 5", F)                                                                                   \
    X(5, 1, 0, 1, 1, 11, "type 5", F)                                                                                  \
    X(5, 1, 0, 0, 0, 9, "type 5", F)                                                                                   \
    X(5, 1, 0, 0, 0, 11, "type 5", F)                                                                                  \
    X(5, 1, 0, 0, 1, 9, "type 5", F)                                                                                   \
    X(5, 1, 0, 0, 1, 11, "type 5", F)                                                                                  \
    X(5, 1, 1, 1, 0, 11, "type 5", F)                                                                                  \
    X(5, 1, 1, 1, 1, 9, "type 5", F)                                                                                   \
    X(5, 1, 1, 1, 1, 11, "type 5", F)                                                                                  \
    X(5, 1, 1, 0, 0, 9, "type 5", F)                                                                                   \
    X(5, 1, 1, 0, 0, 11, "type 5", F)                                                                                  \
    X(5, 1, 1, 0, 1, 9, "type 5", F)                                                                                   \
    X(5, 1, 1, 0, 1, 11, "type 5", F)                                                                                  \
    X(5, 0, 0, 1, 0, 11, "type 5", F)                                                                                  \
    X(5, 0, 0, 1, 1, 9, "type 5", F)                                                                                   \
    X(5, 0, 0, 1, 1, 11, "type 5", F)                                                                                  \
    X(5, 0, 0, 0, 0, 9, "type 5", F)                                                                                   \
    X(5, 0, 0, 0, 0, 11, "type 5", F)                                                                                  \
    X(5, 0, 0, 0, 1, 9, "type 5", F)                                                                                   \
    X(5, 0, 0, 0, 1, 11, "type 5", F)                                                                                  \
    X(5, 0, 1, 1, 0, 11, "type 5", F)                                                                                  \
    X(5, 0, 1, 1, 1, 9, "type 5", F)                                                                                   \
    X(5, 0, 1, 1, 1, 11, "type 5", F)                                                                                  \
    X(5, 0, 1, 0, 0, 9, "type 5", F)                                                                                   \
    X(5, 0, 1, 0, 0, 11, "type 5", F)                                                                                  \
    X(5, 0, 1, 0, 1, 9, "type 5", F)                                                                                   \
    X(5, 0, 1, 0, 1, 11, "type 5", F)                                                                                  \
    X(5, -1, 0, 1, 0, 11, "type 5", F)                                                                                 \
    X(5, -1, 0, 1, 1, 9, "type 5", F)                                                                                  \
    X(5, -1, 0, 1, 1, 11, "type 5", F)                                                                                 \
    X(5, -1, 0, 0, 0, 9, "type 5", F)                                                                                  \
    X(5, -1, 0, 0, 0, 11, "type 5", F)                                                                                 \
    X(5, -1, 0, 0, 1, 9, "type 5", F)                                                                                  \
    X(5, -1, 0, 0, 1, 11, "type 5", F)                                                                                 \
    X(5, -1, 1, 1, 0, 11, "type 5", F)                                                                                 \
    X(5, -1, 1, 1, 1, 9, "type 5", F)                                                                                  \
    X(5, -1, 1, 1, 1, 11, "type 5", F)                                                                                 \
    X(5, -1, 1, 0, 0, 9, "type 5", F)                                                                                  \
    X(5, -1, 1, 0, 0, 11, "type 5", F)                                                                                 \
    X(5, -1, 1, 0, 1, 9, "type 5", F)                                                                                  \
    X(5, -1, 1, 0, 1, 11, "type 5", F)

// ffm/ffm_search_t6.cpp: FfmType 6 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T6(X, F)                                                                              \
    X(6, 1, 0, 1, 0, 11, "type 6", F)                                                                                  \
    X(6, 1, 0, 1, 1, 9, "type 6", F)                                                                                   \
    X(6, 1, 0, 1, 1, 11, "type 6", F)                                                                                  \
    X(6, 1, 0, 0, 0, 9, "type 6", F)                                                                                   \
    X(6, 1, 0, 0, 0, 11, "type 6", F)                                                                                  \
    X(6, 1, 0, 0, 1, 9, "type 6", F)                                                                                   \
    X(6, 1, 0, 0, 1, 11, "type 6", F)                                                                                  \
    X(6, 1, 1, 1, 0, 11, "type 6", F)                                                                                  \
    X(6, 1, 1, 1, 1, 9, "type 6", F)                                                                                   \
    X(6, 1, 1, 1, 1, 11, "type 6", F)                                                                                  \
    X(6, 1, 1, 0, 0, 9, "type 6", F)                                                                                   \
    X(6, 1, 1, 0, 0, 11, "type 6", F)                                                                                  \
    X(6, 1, 1, 0, 1, 9, "type 6", F)                                                                                   \
    X(6, 1, 1, 0, 1, 11, "type 6", F)                                                                                  \
    X(6, 0, 0, 1, 0, 11, "type 6", F)                                                                                  \
    X(6, 0, 0, 1, 1, 9, "type 6", F)                                                                                   \
    X(6, 0, 0, 1, 1, 11, "type 6", F)                                                                                  \
    X(6, 0, 0, 0, 0, 9, "type 6", F)                                                                                   \
    X(6, 0, 0, 0, 0, 11, "type 6", F)                                                                                  \
    X(6, 0, 0, 0, 1, 9, "type 6", F)                                                                                   \
    X(6, 0, 0, 0, 1, 11, "type 6", F)                                                                                  \
    X(6, 0, 1, 1, 0, 11, "type 6", F)                                                                                  \
    X(6, 0, 1, 1, 1, 9, "type 6", F)                                                                                   \
    X(6, 0, 1, 1, 1, 11, "type 6", F)                                                                                  \
    X(6, 0, 1, 0, 0, 9, "type 6", F)                                                                                   \
    X(6, 0, 1, 0, 0, 11, "type 6", F)                                                                                  \
    X(6, 0, 1, 0, 1, 9, "type 6", F)                                                                                   \
    X(6, 0, 1, 0, 1, 11, "type 6", F)                                                                                  \
    X(6, -1, 0, 1, 0, 11, "type 6", F)                                                                                 \
    X(6, -1, 0, 1, 1, 9, "type 6", F)                                                                                  \
    X(6, -1, 0, 1, 1, 11, "type 6", F)                                                                                 \
    X(6, -1, 0, 0, 0, 9, "type 6", F)                                                                                  \
    X(6, -1, 0, 0, 0, 11, "type 6", F)                                                                                 \
    X(6, -1, 0, 0, 1, 9, "type 6", F)                                                                                  \
    X(6, -1, 0, 0, 1, 11, "type 6", F)                                                                                 \
    X(6, -1, 1, 1, 0, 11, "type 6", F)                                                                                 \
    X(6, -1, 1, 1, 1, 9, "type 6", F)                                                                                  \
    X(6, -1, 1, 1, 1, 11, "type 6", F)                                                                                 \
    X(6, -1, 1, 0, 0, 9, "type 6", F)                                                                                  \
    X(6, -1, 1, 0, 0, 11, "type 6", F)                                                                                 \
    X(6, -1, 1, 0, 1, 9, "type 6", F)                                                                                  \
    X(6, -1, 1, 0, 1, 11, "type 6", F)

// ffm/ffm_search_t7.cpp: FfmType 7 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T7(X, F)                                                                              \
    X(7, 1, 0, 1, 0, 9, "type 7", F)                                                                                   \
    X(7, 1, 0, 1, 1, 9, "type 7", F)                                                                                   \
    X(7, 1, 0, 1, 1, 11, "type 7", F)                                                                                  \
    X(7, 1, 0, 0, 0, 9, "type 7", F)                                                                                   \
    X(7, 1, 0, 0, 0, 11, "type 7", F)                                                                                  \
    X(7, 1, 0, 0, 1, 9, "type 7", F)                                                                                   \
    X(7, 1, 0, 0, 1, 11, "type 7", F)                                                                                  \
    X(7, 1, 1, 1, 0, 9, "type 7", F)                                                                                   \
    X(7, 1, 1, 1, 1, 9, "type 7", F)                                                                                   \
    X(7, 1, 1, 1, 1, 11, "type 7", F)                                                                                  \
    X(7, 1, 1, 0, 0, 9, "type 7", F)                                                                                   \
    X(7, 1, 1, 0, 0, 11, "type 7", F)                                                                                  \
    X(7, 1, 1, 0, 1, 9, "type 7", F)                                                                                   \
    X(7, 1, 1, 0, 1, 11, "type 7", F)                                                                                  \
    X(7, 0, 0, 1, 0, 9, "type 7", F)                                                                                   \
    X(7, 0, 0, 1, 1, 9, "type 7", F)                                                                                   \
    X(7, 0, 0, 1, 1, 11, "type 7", F)                                                                                  \
    X(7, 0, 0, 0, 0, 9, "type 7", F)                                                                                   \
    X(7, 0, 0, 0, 0, 11, "type 7", F)                                                                                  \
    X(7, 0, 0, 0, 1, 9, "type 7", F)                                                                                   \
    X(7, 0, 0, 0, 1, 11, "type 7", F)                                                                                  \
    X(7, 0, 1, 1, 0, 9, "type 7", F)                                                                                   \
    X(7, 0, 1, 1, 1, 9, "type 7", F)                                                                                   \
    X(7, 0, 1, 1, 1, 11, "type 7", F)                                                                                  \
    X(7, 0, 1, 0, 0, 9, "type 7", F)                                                                                   \
    X(7, 0, 1, 0, 0, 11, "type 7", F)                                                                                  \
    X(7, 0, 1, 0, 1, 9, "type 7", F)                                                                                   \
    X(7, 0, 1, 0, 1, 11, "type 7", F)                                                                                  \
    X(7, -1, 0, 1, 0, 9, "type 7", F)                                                                                  \
    X(7, -1, 0, 1, 1, 9, "type 7", F)                                                                                  \
    X(7, -1, 0, 1, 1, 11, "type 7", F)                                                                                 \
    X(7, -1, 0, 0, 0, 9, "type 7", F)                                                                                  \
    X(7, -1, 0, 0, 0, 11, "type 7", F)                                                                                 \
    X(7, -1, 0, 0, 1, 9, "type 7", F)                                                                                  \
    X(7, -1, 0, 0, 1, 11, "type 7", F)                                                                                 \
    X(7, -1, 1, 1, 0, 9, "type 7", F)                                                                                  \
    X(7, -1, 1, 1, 1, 9, "type 7", F)                                                                                  \
    X(7, -1, 1, 1, 1, 11, "type 7", F)                                                                                 \
    X(7, -1, 1, 0, 0, 9, "type 7", F)                                                                                  \
    X(7, -1, 1, 0, 0, 11, "type 7", F)                                                                                 \
    X(7, -1, 1, 0, 1, 9, "type 7", F)                                                                                  \
    X(7, -1, 1, 0, 1, 11, "type 7", F)

// ffm/ffm_search_t8.cpp: FfmType 8 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T8(X, F)                                                                              \
    X(8, 1, 0, 1, 0, 9, "type 8", F)                                                                                   \
    X(8, 1, 0, 1, 1, 9, "type 8", F)                                                                                   \
    X(8, 1, 0, 1, 1, 11, "type 8", F)                                                                                  \
    X(8, 1, 0, 0, 0, 9, "type 8", F)                                                                                   \
    X(8, 1, 0, 0, 0, 11, "type 8", F)                                                                                  \
    X(8, 1, 0, 0, 1, 9, "type 8", F)                                                                                   \
    X(8, 1, 0, 0, 1, 11, "type 8", F)                                                                                  \
    X(8, 1, 1, 1, 0, 9, "type 8", F)                                                                                   \
    X(8, 1, 1, 1, 1, 9, "type 8", F)                                                                                   \
    X(8, 1, 1, 1, 1, 11, "type 8", F)                                                                                  \
    X(8, 1, 1, 0, 0, 9, "type 8", F)                                                                                   \
    X(8, 1, 1, 0, 0, 11, "type 8", F)                                                                                  \
    X(8, 1, 1, 0, 1, 9, "type 8", F)                                                                                   \
    X(8, 1, 1, 0, 1, 11, "type 8", F)                                                                                  \
    X(8, 0, 0, 1, 0, 9, "type 8", F)                                                                                   \
    X(8, 0, 0, 1, 1, 9, "type 8", F)                                                                                   \
    X(8, 0, 0, 1, 1, 11, "type 8", F)                                                                                  \
    X(8, 0, 0, 0, 0, 9, "type 8", F)                                                                                   \
    X(8, 0, 0, 0, 0, 11, "type 8", F)                                                                                  \
    X(8, 0, 0, 0, 1, 9, "type 8", F)                                                                                   \
    X(8, 0, 0, 0, 1, 11, "type 8", F)                                                                                  \
    X(8, 0, 1, 1, 0, 9, "type 8", F)                                                                                   \
    X(8, 0, 1, 1, 1, 9, "type 8", F)                                                                                   \
    X(8, 0, 1, 1, 1, 11, "type 8", F)                                                                                  \
    X(8, 0, 1, 0, 0, 9, "type 8", F)                                                                                   \
    X(8, 0, 1, 0, 0, 11, "type 8", F)                                                                                  \
    X(8, 0, 1, 0, 1, 9, "type 8", F)                                                                                   \
    X(8, 0, 1, 0, 1, 11, "type 8", F)                                                                                  \
    X(8, -1, 0, 1, 0, 9, "type 8", F)                                                                                  \
    X(8, -1, 0, 1, 1, 9, "type 8", F)                                                                                  \
    X(8, -1, 0, 1, 1, 11, "type 8", F)                                                                                 \
    X(8, -1, 0, 0, 0, 9, "type 8", F)                                                                                  \
    X(8, -1, 0, 0, 0, 11, "type 8", F)                                                                                 \
    X(8, -1, 0, 0, 1, 9, "type 8", F)                                                                                  \
    X(8, -1, 0, 0, 1, 11, "type 8", F)                                                                                 \
    X(8, -1, 1, 1, 0, 9, "type 8", F)                                                                                  \
    X(8, -1, 1, 1, 1, 9, "type 8", F)                                                                                  \
    X(8, -1, 1, 1, 1, 11, "type 8", F)                                                                                 \
    X(8, -1, 1, 0, 0, 9, "type 8", F)                                                                                  \
    X(8, -1, 1, 0, 0, 11, "type 8", F)                                                                                 \
    X(8, -1, 1, 0, 1, 9, "type 8", F)                                                                                  \
    X(8, -1, 1, 0, 1, 11, "type 8", F)

// ffm/ffm_search_t9.cpp: FfmType 9 apart from its entry-level nodes.
#define BRENNACK_FFM_SEARCH_ROWS_T9(X, F)                                                                              \
    X(9, 1, 0, 1, 0, 9, "type 9", F)                                                                                   \
    X(9, 1, 0, 1, 1, 9, "type 9", F)                                                                                   \
    X(9, 1, 0, 1, 1, 11, "type 9", F)                                                                                  \
    X(9, 1, 0, 0, 0, 9, "type 9", F)                                                                                   \
    X(9, 1, 0, 0, 0, 11, "type 9", F)                                                                                  \
    X(9, 1, 0, 0, 1, 9, "type 9", F)                                                                                   \
    X(9, 1, 0, 0, 1, 11, "type 9", F)                                                                                  \
    X(9, 1, 1, 1, 0, 9, "type 9", F)                                                                                   \
    X(9, 1, 1, 1, 1, 9, "type 9", F)                                                                                   \
    X(9, 1, 1, 1, 1, 11, "type 9", F)                                                                                  \
    X(9, 1, 1, 0, 0, 9, "type 9", F)                                                                                   \
    X(9, 1, 1, 0, 0, 11, "type 9", F)                                                                                  \
    X(9, 1, 1, 0, 1, 9, "type 9", F)                                                                                   \
    X(9, 1, 1, 0, 1, 11, "type 9", F)                                                                                  \
    X(9, 0, 0, 1, 0, 9, "type 9", F)                                                                                   \
    X(9, 0, 0, 1, 1, 9, "type 9", F)                                                                                   \
    X(9, 0, 0, 1, 1, 11, "type 9", F)                                                                                  \
    X(9, 0, 0, 0, 0, 9, "type 9", F)                                                                                   \
    X(9, 0, 0, 0, 0, 11, "type 9", F)                                                                                  \
    X(9, 0, 0, 0, 1, 9, "type 9", F)                                                                                   \
    X(9, 0, 0, 0, 1, 11, "type 9", F)                                                                                  \
    X(9, 0, 1, 1, 0, 9, "type 9", F)                                                                                   \
    X(9, 0, 1, 1, 1, 9, "type 9", F)                                                                                   \
    X(9, 0, 1, 1, 1, 11, "type 9", F)                                                                                  \
    X(9, 0, 1, 0, 0, 9, "type 9", F)                                                                                   \
    X(9, 0, 1, 0, 0, 11, "type 9", F)                                                                                  \
    X(9, 0, 1, 0, 1, 9, "type 9", F)                                                                                   \
    X(9, 0, 1, 0, 1, 11, "type 9", F)                                                                                  \
    X(9, -1, 0, 1, 0, 9, "type 9", F)                                                                                  \
    X(9, -1, 0, 1, 1, 9, "type 9", F)                                                                                  \
    X(9, -1, 0, 1, 1, 11, "type 9", F)                                                                                 \
    X(9, -1, 0, 0, 0, 9, "type 9", F)                                                                                  \
    X(9, -1, 0, 0, 0, 11, "type 9", F)                                                                                 \
    X(9, -1, 0, 0, 1, 9, "type 9", F)                                                                                  \
    X(9, -1, 0, 0, 1, 11, "type 9", F)                                                                                 \
    X(9, -1, 1, 1, 0, 9, "type 9", F)                                                                                  \
    X(9, -1, 1, 1, 1, 9, "type 9", F)                                                                                  \
    X(9, -1, 1, 1, 1, 11, "type 9", F)                                                                                 \
    X(9, -1, 1, 0, 0, 9, "type 9", F)                                                                                  \
    X(9, -1, 1, 0, 0, 11, "type 9", F)                                                                                 \
    X(9, -1, 1, 0, 1, 9, "type 9", F)                                                                                  \
    X(9, -1, 1, 0, 1, 11, "type 9", F)

// Every list with its file.
#define BRENNACK_FFM_SEARCH_TABLE(X)                                                                                   \
    BRENNACK_FFM_SEARCH_ROWS_T0(X, "ffm/ffm_search_t0.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_ENTRY(X, "ffm/ffm_search_entry.cpp")                                                      \
    BRENNACK_FFM_SEARCH_ROWS_ENTRY_LOGGED(X, "ffm/ffm_search_entry_logged.cpp")                                        \
    BRENNACK_FFM_SEARCH_ROWS_T1(X, "ffm/ffm_search_t1.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_T2(X, "ffm/ffm_search_t2.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_T3(X, "ffm/ffm_search_t3.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_T4(X, "ffm/ffm_search_t4.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_T5(X, "ffm/ffm_search_t5.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_T6(X, "ffm/ffm_search_t6.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_T7(X, "ffm/ffm_search_t7.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_T8(X, "ffm/ffm_search_t8.cpp")                                                            \
    BRENNACK_FFM_SEARCH_ROWS_T9(X, "ffm/ffm_search_t9.cpp")

// The explicit instantiation of one row, for the instantiation files: the node and the level
// launcher of its own six values.
#define BRENNACK_FFM_SEARCH_INSTANTIATE(T, V, L, R, C, D, Group, File)                                                 \
    template int8_t FfmSearch<T, V, L, R, C, D>(TChessboard&, uint16_t);                                               \
    template int8_t LaunchMultithreadingLevel<T, V, L, R, C, D>(TChessboard&, uint8_t, TMove*, uint16_t);

// One row of the table as data.
struct TFfmSearchInstance {
    // The six template values in the member order of TFfmSearchTuple: log, depth, register, type,
    // verify, queen cap. FfmSearch builds its own kTuple in this same order, records it on entry
    // and hands it to a search script, so a table row and a recorded node can be matched value for
    // value. This is not the order of the template parameters, which start with the type.
    TFfmSearchTuple tuple;
    // A string literal written out in every row, so nothing has to free it. It does not follow
    // from the type alone: with the register on and neither log nor queen cap, type 0 is "entry
    // level" at depth 9 and "type 0" at depth 11, while type 7 is "entry level" at depth 11 and
    // "type 7" at depth 9. Types 2 and 3 have both of these depths in "entry level". A row moved
    // to another list keeps its old label until the text is edited too.
    const char* group;  // the group of nodes it belongs to
    // Comes from the F argument that BRENNACK_FFM_SEARCH_TABLE passes to a whole list, not from
    // the row, so a row moved to another list gets the new path by itself. It is plain text to the
    // compiler: renaming an instantiation file means changing the string in the table macro by
    // hand.
    const char* file;   // the file that instantiates it
};

// Reorders a row from the template order T, V, L, R, C, D to the tuple order L, D, R, T, V, C. For
// example X(7, 1, 0, 1, 0, 11, "entry level", F) becomes {{0, 11, 1, 7, 1, 0}, "entry level", F}:
// log 0, depth 11, register 1, type 7, verify 1, cap 0. The initialisation goes by position and
// all six are small integers, so two swapped letters would mostly still compile and describe the
// wrong node. The trailing comma separates the rows, since the lists put nothing between them; C++
// allows it after the last one.
#define BRENNACK_FFM_SEARCH_TABLE_ROW(T, V, L, R, C, D, Group, File) {{L, D, R, T, V, C}, Group, File},
// The array length is deduced from the rows, which is what lets the assertion below check the size
// of the lists: 42 for type 0, 39 entry level, 30 logged entry level, 42 for type 1, 39 each for
// types 2 and 3, and 42 each for types 4 to 9, together 483. Elements follow the order of the
// table macro, so the rows of one type are not contiguous: type 0 begins at index 0, its
// entry-level rows at 42 and its logged ones at 81. Being inline, it is one object however many
// source files include the header.
inline constexpr TFfmSearchInstance kFfmSearchInstances[] = {BRENNACK_FFM_SEARCH_TABLE(BRENNACK_FFM_SEARCH_TABLE_ROW)};
#undef BRENNACK_FFM_SEARCH_TABLE_ROW

// Ten types with 48 tuples each, and the three nodes without a probe.
static_assert(std::size(kFfmSearchInstances) == 483);
