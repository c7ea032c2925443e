#pragma once
// A collapsible section heading of a dialog: a bold caption with a small triangle and an etched
// line (CSeparator) to its right. A click on the caption folds the section: its controls are
// hidden, everything below slides up and the dialog shrinks, in a short animation on the event
// loop; a second click unfolds it. While any section folds, clicks on headings are ignored.
// The dialog's children are placed by hand (no layout), as the heading moves them itself.

#include "platform/base/WinTypes.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

// The etched line: horizontal when at least as wide as high, else vertical.
class CSeparator : public QWidget
{
public:
    explicit CSeparator(QWidget* parent = nullptr);
    // The shadow line and the highlight line as drawn in a control of that size.
    struct Lines
    {
        QLine shadow;
        QLine highlight;
    };
    static Lines LinesFor(QSize size);

protected:
    void paintEvent(QPaintEvent*) override;
};

class CSectionSeparator : public QWidget
{
public:
    // Milliseconds since some start; the fold reads it to keep to its duration.
    using Clock = std::function<double()>;

    explicit CSectionSeparator(const QString& caption, QWidget* dialog);
    ~CSectionSeparator() override;

    void SetCaption(const QString& caption);
    QString GetCaption() const { return m_caption; }
    // The control that starts the next section (null: the section runs to the dialog's bottom);
    // measures the section.
    void SetSectionEnd(QWidget* endControl);
    int GetSectionHeight() const { return m_sectionHeight; }
    void SetResizeParent(BOOL b) { m_bResizeParent = b; }
    void SetAnimate(BOOL b) { m_bAnimate = b; }
    void SetDuration(float seconds) { m_duration = seconds; }
    BOOL IsCollapsed() const { return m_bCollapsed; }
    CSeparator* GetLine() const { return m_pLine; }

    void Fold();
    void Unfold();

    // Steps a move of that duration is planned in (round(35 x duration); 35 for 0).
    static int PlannedSteps(float duration);
    // Whether some section is folding now.
    static BOOL IsRunning();
    // The clock the moves keep time by; an empty one restores the real clock.
    static void SetClock(Clock clock);
    // Steps actually drawn by the last move (the final placement not counted).
    int GetLastStepsDrawn() const { return m_stepsDrawn; }
    // Called after each drawn step (tests watch the fold's progress).
    std::function<void(int step)> m_onStep;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    struct Move
    {
        QPointer<QWidget> w;
        QRect start;
        QRect delta; // x, y, width, height changes
    };
    void makeLine();
    int sectionBottom() const;
    void runMoves(const QList<Move>& moves, QSize dialogStart, QSize dialogDelta, bool animate);

    QString m_caption;
    CSeparator* m_pLine = nullptr;
    QPointer<QWidget> m_pEnd;
    QMap<QWidget*, int> m_hidden; // control -> distance from the section's top
    BOOL m_bCollapsed = FALSE;
    BOOL m_bResizeParent = TRUE;
    BOOL m_bAnimate = TRUE;
    int m_sectionHeight = 0;
    float m_duration = 0.5f;
    int m_stepsDrawn = 0;
};
