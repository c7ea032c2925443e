/*
 * The exit code is whatever the CWinApp base returns, handed on unchanged.
 */
#include "app/CWordPadApp.h"

CWordPadApp::CWordPadApp() = default;

int CWordPadApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}
