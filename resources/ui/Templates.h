// The makers of the dialog templates, one per dialog resource.
#pragma once

#include <vector>

#include "platform/MessageBox.h"
#include "platform/ui/DialogTemplate.h"

namespace qmr::ui {

DialogTemplate MakeGeneralPage();      // 154
DialogTemplate MakeTemplatesPage();    // 165
DialogTemplate MakeEditTemplate();     // 175
DialogTemplate MakeCodePreview();      // 132
DialogTemplate MakeLoadSegment();      // 201
DialogTemplate MakeChooseAtDir();      // 144
DialogTemplate MakeChooseRunTimeData();  // 163
DialogTemplate MakeEditRTData();       // 171
DialogTemplate MakeRunTimeData();      // 131
DialogTemplate MakeResetRunTimeData(); // 173
DialogTemplate MakeRunTimeDataPage();  // 205
DialogTemplate MakeCopyRTDValues();    // 211
DialogTemplate MakeNewDataset();       // 209
DialogTemplate MakeRTDDefEditor();     // 207
DialogTemplate MakeNewRTDDef();        // 208

inline constexpr DialogTemplate (*kDialogMakers[])() = {
    MakeGeneralPage, MakeTemplatesPage, MakeEditTemplate,      MakeCodePreview,
    MakeLoadSegment, MakeChooseAtDir,   MakeChooseRunTimeData, MakeEditRTData,
    // Run-time data
    MakeRunTimeData, MakeResetRunTimeData, MakeRunTimeDataPage, MakeCopyRTDValues, MakeNewDataset, MakeRTDDefEditor,
    MakeNewRTDDef,
};

// Every resource id that has a template (for tests and pictures).
std::vector<UINT> DialogTemplateIds();

}  // namespace qmr::ui
