#pragma once
// The capture main window's view of the current profile.

#include "platform/framework/CView.h"

class CCaptorView : public CView
{
    DECLARE_QV_DYNCREATE(CCaptorView)
};
