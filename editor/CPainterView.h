#pragma once
// The image editor's view of a document.

#include "platform/framework/CView.h"

class CPainterView : public CScrollView
{
    DECLARE_QV_DYNCREATE(CPainterView)
};
