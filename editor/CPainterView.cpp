#include "editor/CPainterView.h"

IMPLEMENT_QV_DYNCREATE(CPainterView, 0)
