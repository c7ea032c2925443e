#pragma once
// The profile sheets' factories and modal editors. A factory makes the sheet of an object,
// embedded (a child of the parent's window, editing the object itself) or modal (unshown, with
// no Apply button); null when an embedded sheet cannot be created. A modal editor runs the sheet
// over a copy of the object and copies it back on OK: 1 when the copy was made (whatever button
// closed the sheet), 0 for an object of no known mode.

#include "platform/base/WinTypes.h"

class CCapture;
class CFilters;
class COutputs;
class CSheetQuorvex;
class CWnd;

CSheetQuorvex* CreateInputSheet(CCapture* profile, CWnd* pParentWnd, int embedded);
CSheetQuorvex* CreateEffectSheet(CFilters* filters, CWnd* pParentWnd, int embedded);
CSheetQuorvex* CreateOutputSheet(COutputs* outputs, CWnd* pParentWnd, int embedded);

int EditCaptureInputs(CCapture* profile);
int EditCaptureFilters(CFilters* filters);
int EditCaptureOutputs(COutputs* outputs);
