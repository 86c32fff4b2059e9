#pragma once
// The Black-reply loop of the defence analysis: whether every reply to White's move is mated in
// time, measuring what each mated reply cost so that the analysis can show the toughest one.

#include <cstdint>
#include <vector>

#include "board/chessboard.h"

// One reply settled as mated: the positions counted while it was settled, the milliseconds it
// took and whether a short known mate or the quicker-mate deepening settled it.
struct ReplyStatisticsEntry {
    TMove reply;
    int64_t positions;
    uint32_t milliseconds;
    uint8_t settledCheaply;
};

struct ReplyStatisticsList {
    explicit ReplyStatisticsList(TChessProblem* owner) : problem(owner) {}
    TChessProblem* problem;
    std::vector<ReplyStatisticsEntry> entries;
};

// Writes the problem's reply-cost map and refutation move from the list (nothing when it is
// empty): the main reply is the first fully analysed reply after the first entry, else the
// costliest, and later entries that cost more take over. Empties the list.
void PublishReplyStatistics(ReplyStatisticsList& list);

// The measurement of one reply from its make to its close; a dropped scope, or one made with
// `measure` false, appends nothing.
class MoveStatsScope {
public:
    MoveStatsScope(const TMove& reply, TChessProblem* problem, ReplyStatisticsList& list, bool measure = true);
    ~MoveStatsScope() { Close(); }
    MoveStatsScope(const MoveStatsScope&) = delete;
    MoveStatsScope& operator=(const MoveStatsScope&) = delete;

    void MarkSettledCheaply() { m_ucSettledCheaply = 1; }
    // Appends the reply's entry, once.
    void Close();
    // Closes without appending.
    void Drop()
    {
        m_ucClosed = 1;
        Close();
    }

private:
    TMove m_mvReply;
    TChessProblem* m_pProblem;
    ReplyStatisticsList& m_rList;
    uint64_t m_ullCostAtStart;
    uint64_t m_ullTickAtStart;
    uint8_t m_ucSettledCheaply = 0;
    uint8_t m_ucClosed = 0;
};

// Black to move after White's move: 1 every legal reply is mated in time; 0 a reply escapes,
// the list builder gives the White move up, stalemate or a stop; -1 doubtful; -2 passed up from
// the White node; -3 or less no mate, depending on a repetition above the node. On 0 after a
// refutation the problem's refutation move is the refuting reply; on 1 the costliest reply.
int8_t BlackReplyLoopLevel1(TChessboard& node);

// The same loop under a level-2 White move, without the measurements and the refutation move.
int8_t BlackReplyLoopLevel2(TChessboard& node);
// BlackReplyLoopLevel2 first with SH_DONTLETKINGOUTOFBAND added, then, without a mate, with the
// node's own set.
int8_t BlackReplyLoopLevel2WithKingBand(TChessboard& node);
// The two loops above, writing the moves log.
int8_t BlackReplyLoopLevel2Logged(TChessboard& node);
int8_t BlackReplyLoopLevel2LoggedWithKingBand(TChessboard& node);
