#include "captor/CCaptorView.h"

IMPLEMENT_QV_DYNCREATE(CCaptorView, 0)
