#pragma once
// The one background that skinned dialogs share: none, a solid colour or a tiled picture, as the
// user chose it under the application's key "Skin". Created on first use and released by the
// application at exit, or by the skin settings page after it stored a new choice (the next use
// reads the registry again). User-interface thread only.

#include "platform/base/WinTypes.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

class QPainter;
class QWidget;

class DialogSkinManager
{
public:
    enum Mode { None = 0, SolidColor = 1, Picture = 2 };
    // What the control-colour question distinguishes.
    enum ControlType { CtlStatic, CtlButton, CtlEdit, CtlListBox, CtlDialog };

    static DialogSkinManager* Instance();
    static void Release();

    // Fills the window's client area with the skin; false in mode 0 (nothing painted).
    BOOL PaintBackground(QPainter& painter, QWidget* window);
    // The brush a control of its parent draws its background with, its origin moved to minus the
    // control's position in its parent so the pattern continues the parent's background; none
    // for edit controls and in mode 0 (the control then draws as it would unskinned).
    std::optional<QBrush> OnCtlColor(QWidget* control, ControlType type) const;

    // The colour of labels and check box texts on the skin: black on a light background, white on
    // a dark one (the program's dark look would otherwise put light text on the default skin).
    QColor GetTextColor() const;

    int GetMode() const { return m_nMode; }
    COLORREF GetColor() const { return m_color; }
    const QImage& GetPicture() const { return m_picture; }
    const QString& GetPictureFile() const { return m_strFile; }

    // Registry names, for the settings page that writes them.
    static const char* const kKey;
    static const char* const kValueMode;
    static const char* const kValueColor;
    static const char* const kValuePicture;
    static constexpr COLORREF kDefaultColor = 0xF7F7F7;

    // The built-in tile used in mode 2 when no file is named.
    static QImage BuiltInPicture();

private:
    DialogSkinManager();
    void load();

    int m_nMode = SolidColor;
    COLORREF m_color = kDefaultColor;
    QString m_strFile;
    QImage m_picture;
    QBrush m_brush;
    bool m_bHasBrush = false;
};
