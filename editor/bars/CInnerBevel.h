#pragma once
// "Inner bevel frame": the width (1 to 100) and smoothness (2 to 64) of a shape's bevel, each a
// slider with its number beside it. The caller sets both before DoModal and reads them after OK.

#include "platform/framework/CDialog.h"

class CInnerBevel : public CDialog
{
public:
    static constexpr UINT IDD = 32362;
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 100;
    static constexpr int kMinSmooth = 2;
    static constexpr int kMaxSmooth = 64;

    explicit CInnerBevel(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    int m_nWidth = 20;
    int m_nSmooth = 10;

private:
    void ShowNumbers();
};
