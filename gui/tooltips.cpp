#include "gui/tooltips.h"

#include "gui/board_view.h"
#include "gui/view_layout.h"
#include "shell/language_texts.h"

std::array<TToolTipRecord, kMoveCellToolTips> MoveCellToolTips;
std::array<TToolTipRecord, kControlToolTips> ControlToolTips;

void CreateToolTips(const TViewHitAreas& hitAreas)
{
    ControlToolTips[TT_MOVEBACK].rect = kHitMoveBack;
    ControlToolTips[TT_REDO].rect = kHitRedo;
    ControlToolTips[TT_SAVE].rect = kHitSave;
    ControlToolTips[TT_POSITIONSETTING].rect = kHitPositionSetting;
    ControlToolTips[TT_THREADCOUNT].rect = kHitThreadCount;
    ControlToolTips[TT_OPTIONS].rect = kHitOptions;
    ControlToolTips[TT_ADDTAG].rect = kHitTag;
    ControlToolTips[TT_STARTSTOP].rect = kHitStartStop;
    ControlToolTips[TT_PREVIOUSPROBLEM].rect = kHitPreviousProblem;
    ControlToolTips[TT_NEXTPROBLEM].rect = kHitNextProblem;
    ControlToolTips[TT_REMAININGMOVESBOX].rect = kShowRemainingMovesBox;
    ControlToolTips[TT_PANELSIZE].rect = kHitPanelSize;
    UpdatePaintedToolTipAreas(hitAreas);
    // The bodies are Polish; the menu state hides some of them and the menu texts set the titles.
    for (int toolTip = 0; toolTip < kControlToolTips; ++toolTip)
        ControlToolTips[toolTip].body = QString::fromUtf8(ToolTipBody(toolTip));
}

void UpdatePaintedToolTipAreas(const TViewHitAreas& hitAreas)
{
    ControlToolTips[TT_DESCRIPTION].rect = hitAreas.description;
    ControlToolTips[TT_PROBLEMSELECTOR].rect = hitAreas.number;
    ControlToolTips[TT_POSITIONMOVECOUNT].rect = hitAreas.stipulationArrows;
    ControlToolTips[TT_MAINVARIANT].rect = hitAreas.mainVariantMark;
    ControlToolTips[TT_TEMPREGCOUNT].rect = hitAreas.registerCount;
}

const TToolTipRecord* ToolTipAt(const QPoint& point)
{
    for (const TToolTipRecord& record : MoveCellToolTips) {
        if (record.rect.contains(point))
            return &record;
    }
    for (const TToolTipRecord& record : ControlToolTips) {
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
