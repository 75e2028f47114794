// The makers of the dialog templates, one per dialog resource.
#pragma once

#include <vector>

#include "platform/MessageBox.h"
#include "platform/ui/DialogTemplate.h"

namespace qmr::ui {

// Declares the functions that each build one dialog template and gathers them in a table. The
// lookup in Dialogs.cpp walks that table once, on first use, and files each result under its own
// id; later calls return the stored templates.
DialogTemplate MakeGeneralPage();      // 154
DialogTemplate MakeSubsPage();         // 155
DialogTemplate MakeCodesPage();        // 167
DialogTemplate MakeAxisDataPage();     // 162
DialogTemplate MakeArcDataPage();      // 160
DialogTemplate MakeSpeedPage();        // 161
DialogTemplate MakeToolRotPage();      // 166
DialogTemplate MakeTextPage();         // 168
DialogTemplate MakeToolsPage();        // 189
DialogTemplate MakeTemplatesPage();    // 165
DialogTemplate MakeEditTemplate();     // 175
DialogTemplate MakeCodePreview();      // 132
DialogTemplate MakeLoadSegment();      // 201
DialogTemplate MakeChooseAtDir();      // 144
DialogTemplate MakeChooseRunTimeData();  // 163
DialogTemplate MakeEditRTData();       // 171
DialogTemplate MakeRedefTool();        // 204
DialogTemplate MakeViewToolOpt();      // 203

// Declaring a maker is not enough: the lookup finds only what this table lists. The order matters
// only if two makers set the same id, since the map keeps the first and silently drops the second.
inline constexpr DialogTemplate (*kDialogMakers[])() = {
    MakeGeneralPage, MakeSubsPage,      MakeCodesPage,    MakeAxisDataPage,      MakeArcDataPage, MakeSpeedPage,
    MakeToolsPage,   MakeToolRotPage,   MakeTextPage,     MakeTemplatesPage,     MakeEditTemplate, MakeCodePreview,
    MakeLoadSegment, MakeChooseAtDir,   MakeChooseRunTimeData, MakeEditRTData, MakeRedefTool,   MakeViewToolOpt,
};

// Every resource id that has a template (for tests and pictures).
std::vector<UINT> DialogTemplateIds();

}  // namespace qmr::ui
