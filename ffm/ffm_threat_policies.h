#pragma once
// The rules of the forced-mate threat scans: the mate-threat scan and the scans by type, each
// with its single-reply twin and its finders that stop at the first kept move.

#include "search/probes/null_move_threats.h"
#include "search/probes/threat_scan.h"

// The rules of a node-set source with the given boxed-in rule.
constexpr ThreatScanRules FfmThreatRules(BoxedInRule boxedIn)
{
    return {
        .keepChecks = true,
        .singleReply = false,
        .battery = BatteryRule::NoPawnOnTarget,
        .boxedIn = boxedIn,
        .stopAtFirst = false,
        .skipListed = true,
    };
}
// The member for VerifyHeuristics 1: the single-reply rule after the check rule.
constexpr ThreatScanRules VerifiedOf(ThreatScanRules rules)
{
    rules.singleReply = true;
    return rules;
}
// The finder twin: stops at the first kept move.
constexpr ThreatScanRules FinderOf(ThreatScanRules rules)
{
    rules.stopAtFirst = true;
    return rules;
}

constexpr ThreatScanRules kMateThreatRules = FfmThreatRules(BoxedInRule::Never);
constexpr ThreatScanRules kFfmThreatRules = FfmThreatRules(BoxedInRule::Always);
constexpr ThreatScanRules kFfmThreat4Rules = FfmThreatRules(BoxedInRule::WithWhiteQueenOrRook);

// The root threat stage: a threat needs a single black escape, and a check goes to the squeeze
// rule only.
constexpr ThreatScanRules kRootThreatRules = {
    .keepChecks = false,
    .singleReply = false,
    .battery = BatteryRule::None,
    .boxedIn = BoxedInRule::Never,
    .stopAtFirst = false,
    .skipListed = true,
};
