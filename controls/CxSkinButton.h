#pragma once
// A push button, check box or radio button drawn from pictures, one per state (normal, pressed,
// hover, disabled, focus), with an optional mask that shapes the button (white is outside), and
// CxStaticText, a static text that breaks its own lines and may draw a one-pixel shadow.

#include "platform/base/WinTypes.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegion>

class CxSkinButton : public QPushButton
{
public:
    enum Behaviour
    {
        Push = 0,
        Check = 2,
        Radio = 4
    };
    enum DrawMode
    {
        Normal = 0,
        Stretch = 1,
        Tile = 2
    };
    // The face drawn now.
    enum Face
    {
        FaceNone,
        FaceNormal,
        FacePressed,
        FaceHover,
        FaceDisabled,
        FaceFocus
    };

    explicit CxSkinButton(QWidget* parent = nullptr);

    // Takes the behaviour from the control's style: (style & 3) == 3 a check box, else
    // (style & 9) == 9 a radio button, else a push button.
    void SubclassStyle(DWORD style);
    Behaviour GetBehaviour() const { return m_behaviour; }

    // Pictures may be null. A missing disabled picture takes the normal one. A draw mode with
    // its sign bit set becomes 0 and any other above 1 becomes 2; a negative margin becomes 0.
    // A mask shapes the button; in draw mode 0 the button takes the mask's size.
    void SetSkinBitmaps(const QImage& normal, const QImage& pressed, const QImage& hover,
                        const QImage& disabled, const QImage& focus, const QImage& mask,
                        int drawMode = 1, int border = 0, int focusMargin = 0);
    int GetDrawMode() const { return m_drawMode; }
    int GetFocusMargin() const { return m_focusMargin; }
    const QRegion& GetSkinRegion() const { return m_region; }

    void SetCheck(int nCheck);
    int GetCheck() const { return m_checked ? 1 : 0; }
    // The group whose radio buttons uncheck one another (siblings with the same number).
    void SetGroup(int group) { m_group = group; }
    void SetTextColor(QColor c)
    {
        m_textColor = c;
        update();
    }

    Face CurrentFace() const;
    BOOL IsPushed() const { return isDown(); }
    BOOL IsHovering() const { return m_hovering; }
    // The rectangle the caption is drawn in.
    QRect TextRect() const;

    // White pixels are outside; each row's runs of other pixels become one-row rectangles.
    static QRegion RegionFromMask(const QImage& mask);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void drawPicture(QPainter& p, const QImage& picture);
    void toggleByUser();

    Behaviour m_behaviour = Push;
    bool m_checked = false;
    bool m_hovering = false;
    bool m_pressing = false;
    int m_group = 0;
    int m_drawMode = Stretch;
    int m_border = 0;
    int m_focusMargin = 0;
    QColor m_textColor;
    QImage m_normal, m_pressed, m_hover, m_disabled, m_focus, m_mask;
    QRegion m_region;
};

class CxStaticText : public QLabel
{
public:
    explicit CxStaticText(QWidget* parent = nullptr);

    // 0 none, 1 shadow, 2 highlight.
    void Set3DStyle(int style)
    {
        m_3dStyle = style;
        update();
    }
    void SetTextColor(QColor c)
    {
        m_textColor = c;
        update();
    }
    // The lines the text breaks into at that width with those metrics.
    static QStringList BreakLines(const QString& text, const QFontMetrics& fm, int width);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    int m_3dStyle = 0;
    QColor m_textColor;
};
