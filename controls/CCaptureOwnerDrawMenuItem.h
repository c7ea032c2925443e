#pragma once
// A menu item drawn as a picture above its text: the picture is the program's PNG image of the
// item's command ("/quorvex/png/<id>.png"); without one the item shows its text and frame only.
// A checked item sits in a sunken frame, the item under the pointer in a raised one.

#include "platform/base/WinTypes.h"

#include <QImage>
#include <QPointer>
#include <QWidgetAction>

class QFontMetrics;
class QMenu;
class QPainter;

class CCaptureOwnerDrawMenuItem : public QWidgetAction
{
public:
    CCaptureOwnerDrawMenuItem(UINT uiCmdID, const QString& text, bool checked, QObject* parent = nullptr);

    // The other item's command, text, check and picture.
    void CopyFrom(const CCaptureOwnerDrawMenuItem& other);
    // Picture width + 16 by picture height + the font's text height + 16.
    QSize OnCalculateSize(const QFontMetrics& metrics) const;
    void OnDraw(QPainter& painter, const QRect& rect, bool highlighted) const;

    UINT GetCommandId() const { return m_nID; }
    const QImage& GetPicture() const { return m_picture; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    friend void ReplacePictureMenuItems(QMenu* menu, UINT first, UINT last);

    UINT m_nID;
    QImage m_picture;
    QPointer<QAction> m_replaced; // the menu's own item of the command, hidden
};

// Replaces every item of the menu whose command lies in first..last by a picture item of the
// same command, text and check; choosing it runs the command as the item it replaces did. Run
// each time the menu shows: the picture items then take the enabling and check the command's
// update handler gave the item they replace.
void ReplacePictureMenuItems(QMenu* menu, UINT first, UINT last);
