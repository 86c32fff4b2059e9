#pragma once
// Black reply lists: the generated replies scored, pruned by the node's heuristics and sorted in
// place, or the White move settled at once with a verdict.
//
// One builder with four switches: the large or the basic scoring, the per-reply heuristic verdict
// (Verified), the moves log (Logged) and the storing of the deciding reply as the problem's
// refutation move (StoreRefutation). Each form in use has its own name below.
//
// Answers (the large forms):
//   n >= 0  the replies to examine, at the front of the list sorted by ascending score byte; the
//           dropped ones (score 127, the illegal replies) are cut off behind them;
//   1       with the reply copied into the first entry: make-move refuted the White move with it;
//   -2      a checking reply White cannot meet;
//   -3      a reply repeats an earlier position of the line: at once in quick repetition mode,
//           after the loop otherwise (the thread's repetition-horizon entry of the node's
//           half-moves left is raised for it);
//   -k      the code k of a per-reply verdict or probe (-1 from the forced-mate check of the forms
//           without the verdict).
// The list is worked on in place; no entry is added. A call nests inside the searches its stages
// run: the thread's re-entry byte is 1 while any builder runs, its node pointer names the
// outermost builder's node, and every return (an exception included) gives the byte back its
// value on entry. The forms without the verdict narrow a FindForcedMate node's heuristic set to
// SH_FINDFORCEDMATE alone for the call and put set and key back on every return.

#include <cstdint>

#include "board/chessboard.h"

class TThreadAnalysisData;

// The frame of every builder call, from entry to its last return (an exception included): marks
// the thread as inside a builder (the node pointer names the outermost one) and gives the re-entry
// byte its entry value back at the end; with `restoresSet`, a node whose set then holds
// SH_FINDFORCEDMATE gets the set and key it had on entry back.
class TBlackReplyBuilderScope {
public:
    TBlackReplyBuilderScope(TChessboard& node, bool restoresSet);
    ~TBlackReplyBuilderScope();
    TBlackReplyBuilderScope(const TBlackReplyBuilderScope&) = delete;
    TBlackReplyBuilderScope& operator=(const TBlackReplyBuilderScope&) = delete;

private:
    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
    const uint8_t m_ucEntryByte;
    const uint32_t m_uiSet;
    const int32_t m_nKey;
    const bool m_bRestoresSet;
};

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int BuildBlackReplyListAs(TChessboard& node, int count, TMove* list);

// On the node with Black to move (after a White move), `count` replies in `list`.
inline int BuildBlackReplyList(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<true, false, false, false>(node, count, list);
}
inline int BuildBlackReplyListLogged(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<true, false, true, false>(node, count, list);
}
// With the per-reply heuristic verdict; the node's set and key stay untouched.
inline int BuildBlackReplyListVerified(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<true, true, false, false>(node, count, list);
}
inline int BuildBlackReplyListVerifiedLogged(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<true, true, true, false>(node, count, list);
}
// Before each verdict a single reply causes, that reply becomes the problem's refutation move
// (one atomic store).
inline int BuildBlackReplyListVerifiedStoreRefutation(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<true, true, false, true>(node, count, list);
}
inline int BuildBlackReplyListVerifiedStoreRefutationLogged(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<true, true, true, true>(node, count, list);
}

// The basic forms of the compact mate searches, on a node with 4 or more half-moves left and any
// count of replies: the scoring of the large forms' minimal mode without the blocked-figure
// stage, only the illegal replies dropped; never -2. The first narrows a FindForcedMate node's
// set as BuildBlackReplyList does; the verified ones take the per-reply verdict and probe the kept
// replies, store no refutation and leave the set alone.
inline int BuildBlackReplyListBasic(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<false, false, false, false>(node, count, list);
}
inline int BuildBlackReplyListBasicVerified(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<false, true, false, false>(node, count, list);
}
inline int BuildBlackReplyListBasicVerifiedLogged(TChessboard& node, int count, TMove* list)
{
    return BuildBlackReplyListAs<false, true, true, false>(node, count, list);
}

// The score byte of a reply the loop scored to its end: 4 x coarse + fine in 16-bit signed
// arithmetic, clamped to -128..126 (127 is the dropped mark).
uint8_t ReplyScoreByte(int16_t coarse, int16_t fine);
