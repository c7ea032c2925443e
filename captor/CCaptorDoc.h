#pragma once
// The capture profile's document, as the profile template creates it.

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"

class CCaptorDoc : public CDocument
{
    DECLARE_QV_DYNCREATE(CCaptorDoc)
};
