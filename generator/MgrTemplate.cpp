// Not built yet: placeholders so the manager links while this part is written.
#include "generator/AtDirKeywords.h"
#include "generator/TavrinMgr.h"

void CTavrinMgr::OutputTemplate(const CString& /*name*/) { }
void CTavrinMgr::OutputTemplateLine(const CTemplateLine* /*line*/, BOOL /*bTerminate*/) { }
CString CTavrinMgr::ExpandTemplateText(CString /*text*/) { return CString(); }
void CTavrinMgr::ScanBlockNumDirectives(const CString& /*text*/, BOOL* /*pSet*/) { }
CString CTavrinMgr::ApplyBlockNumDirective(CString /*word*/, BOOL* /*pSet*/) { return CString(); }
CString CTavrinMgr::AppendBlockDelimiter(CString /*text*/) { return CString(); }
CString CTavrinMgr::BuildNWord() { return CString(); }
void SplitTemplateWords(CString /*text*/, CStringArray* /*out*/) {}
