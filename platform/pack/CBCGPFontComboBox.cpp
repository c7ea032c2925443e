#include "platform/pack/CBCGPFontComboBox.h"

#include <QStyledItemDelegate>

BOOL CBCGPFontComboBox::m_bDrawUsingFont = TRUE;

CBCGPFontComboBox::CBCGPFontComboBox(QWidget* parent) : QFontComboBox(parent)
{
    setEditable(false);
    Setup();
}

BOOL CBCGPFontComboBox::Setup(int nFontType)
{
    setFontFilters(nFontType & RASTER_FONTTYPE ? QFontComboBox::AllFonts
                                               : QFontComboBox::ScalableFonts);
    // Qt's font list draws each name in its font; a plain list when that is switched off.
    if (!m_bDrawUsingFont)
        setItemDelegate(new QStyledItemDelegate(this));
    return count() > 0;
}

BOOL CBCGPFontComboBox::SelectFont(const QString& family)
{
    const int i = findText(family, Qt::MatchFixedString);
    if (i < 0)
        return FALSE;
    setCurrentIndex(i);
    return TRUE;
}
