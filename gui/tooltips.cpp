/*
 * Holds one table of tooltip records and answers which of them lies under a point and what text it
 * shows. CreateToolTips gives the fixed controls their constant rectangles and each control its
 * body, and leaves the areas that painting moves to UpdatePaintedToolTipAreas. A lookup goes
 * through ToolTipAt and then ToolTipText.
 */
#include "gui/tooltips.h"

#include "gui/board_view.h"
#include "gui/view_layout.h"
#include "shell/language_texts.h"

TToolTips& ToolTips()
{
    static TToolTips toolTips;
    return toolTips;
}

void CreateToolTips(const TViewHitAreas& hitAreas)
{
    ToolTips().controls[TT_MOVEBACK].rect = kHitMoveBack;
    ToolTips().controls[TT_REDO].rect = kHitRedo;
    ToolTips().controls[TT_SAVE].rect = kHitSave;
    ToolTips().controls[TT_POSITIONSETTING].rect = kHitPositionSetting;
    ToolTips().controls[TT_THREADCOUNT].rect = kHitThreadCount;
    ToolTips().controls[TT_OPTIONS].rect = kHitOptions;
    ToolTips().controls[TT_ADDTAG].rect = kHitTag;
    ToolTips().controls[TT_STARTSTOP].rect = kHitStartStop;
    ToolTips().controls[TT_PREVIOUSPROBLEM].rect = kHitPreviousProblem;
    ToolTips().controls[TT_NEXTPROBLEM].rect = kHitNextProblem;
    ToolTips().controls[TT_REMAININGMOVESBOX].rect = kShowRemainingMovesBox;
    ToolTips().controls[TT_PANELSIZE].rect = kHitPanelSize;
    // These five areas depend on what was painted, so they have a function of their own, which can
    // run again without setting the bodies anew.
    UpdatePaintedToolTipAreas(hitAreas);
    // The bodies are Polish; the menu state hides some of them and the menu texts set the titles.
    for (int toolTip = 0; toolTip < kControlToolTips; ++toolTip)
        ToolTips().controls[toolTip].body = QString::fromUtf8(ToolTipBody(toolTip));
}

void UpdatePaintedToolTipAreas(const TViewHitAreas& hitAreas)
{
    ToolTips().controls[TT_DESCRIPTION].rect = hitAreas.description;
    ToolTips().controls[TT_PROBLEMSELECTOR].rect = hitAreas.number;
    ToolTips().controls[TT_POSITIONMOVECOUNT].rect = hitAreas.stipulationArrows;
    ToolTips().controls[TT_MAINVARIANT].rect = hitAreas.mainVariantMark;
    ToolTips().controls[TT_TEMPREGCOUNT].rect = hitAreas.registerCount;
}

const TToolTipRecord* ToolTipAt(const QPoint& point)
{
    // Where rectangles overlap, the first match wins: a move cell before a control, and among the
    // controls the lower enum value. A record whose rectangle was not set holds no point and is
    // passed over.
    for (const TToolTipRecord& record : ToolTips().moveCells) {
        if (record.rect.contains(point))
            return &record;
    }
    for (const TToolTipRecord& record : ToolTips().controls) {
        if (record.rect.contains(point))
            return &record;
    }
    return nullptr;
}

QString ToolTipText(const TToolTipRecord& record)
{
    if (record.title.isEmpty())
        return record.body;
    if (record.body.isEmpty())
        return record.title;
    return record.title + "\n\n" + record.body;
}
