#pragma once
// The editor's formatting dialogs: paragraph indents and alignment, tab stops, date and time, and
// the page margins used where no printer is installed. Measurements are typed with an optional
// unit ("2 cm" in an inches document) and shown back in the editor's unit with at most two
// decimals; an empty field means "no value" (the selection mixes values, or leave it as it is).

#include "controls/CDlgSkin.h"
#include "platform/rtfcodec/RichEditFormats.h"

#include <QList>
#include <QString>

#include <climits>

class CDataExchange;

// A twips value that stands for an empty field.
constexpr int kNoTwips = INT_MAX;
// Reads or shows a measurement field; a text that does not parse: "This is not a valid
// measurement." and the exchange fails.
void ExchangeTwips(CDataExchange* pDX, int nIDC, int& value);
// Outside [minimum, maximum]: "The measurement must be between %1 and %2." and the exchange fails.
void ValidateTwips(CDataExchange* pDX, int value, int minimum, int maximum);

class CFormatParaDlg : public CDlgSkin
{
public:
    CFormatParaDlg(const PARAFORMAT2& pf, int nWordWrap, CWnd* pParent = nullptr);

    PARAFORMAT2 m_pf;
    int m_nWordWrap;
    int m_nAlignment = -1; // -1 mixed, 0 left, 1 right, 2 centre
    int m_nFirst = kNoTwips;
    int m_nLeft = kNoTwips;
    int m_nRight = kNoTwips;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CFormatTabDlg : public CDlgSkin
{
public:
    explicit CFormatTabDlg(const PARAFORMAT2& pf, CWnd* pParent = nullptr);

    PARAFORMAT2 m_pf;
    QList<int> m_tabs; // ascending

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // FALSE when nothing was set (an empty or bad field, or 32 tabs already).
    BOOL set();
    void clear();
    void clearAll();
    void fillList();
    void updateButtons();
    void afterButton();
    // The typed position; kNoTwips for an empty field, FALSE for a refused one.
    BOOL typedPosition(int& twips);
};

class CDateDialog : public CDlgSkin
{
public:
    explicit CDateDialog(CWnd* pParent = nullptr);
    // Every short and long date and time form of the user's locale for the time, without repeats.
    static QStringList Choices(const QDateTime& when);
    QString m_strSel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPageSetupDlg : public CDlgSkin
{
public:
    explicit CPageSetupDlg(CWnd* pParent = nullptr);
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    int m_nLeftMargin = 0;
    int m_nBottomMargin = 0;

protected:
    BOOL OnInitDialog() override;
};
