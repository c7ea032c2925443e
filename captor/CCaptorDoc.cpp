#include "captor/CCaptorDoc.h"

IMPLEMENT_QV_DYNCREATE(CCaptorDoc, 0)
