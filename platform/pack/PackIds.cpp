/*
 * Gets each notice's number by name during static initialisation, so the values exist only at run
 * time and cannot be case labels.
 */
#include "platform/pack/PackIds.h"

#include "platform/framework/WindowMessages.h"

// Another file's static initialiser may run before these and would then read 0.
const UINT BCGM_RESETTOOLBAR = RegisterWindowMessage("BCGM_RESETTOOLBAR");
const UINT BCGM_TOOLBARMENU = RegisterWindowMessage("BCGM_TOOLBARMENU");
const UINT BCGM_CUSTOMIZETOOLBAR = RegisterWindowMessage("BCGM_CUSTOMIZETOOLBAR");
const UINT BCGM_CREATETOOLBAR = RegisterWindowMessage("BCGM_CREATETOOLBAR");
const UINT BCGM_GETDOCUMENTCOLORS = RegisterWindowMessage("BCGM_GETDOCUMENTCOLORS");
const UINT BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM = RegisterWindowMessage("BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM");
const UINT BCGM_CUSTOMIZEHELP = RegisterWindowMessage("BCGM_CUSTOMIZEHELP");
