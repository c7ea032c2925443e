#pragma once
// "Histogram": the levels of an image for its luminance or one colour channel, a range of levels
// dragged across the picture with the mouse, and the statistics of that range. It only shows;
// nothing changes.

#include "effects/ImageHistogram.h"
#include "platform/framework/CDialog.h"

#include <QImage>

#include <array>

class FCObjImage;

class DlgHistogram : public CDialog
{
public:
    enum
    {
        CHANNEL_LUM = 16
    };

    DlgHistogram(const FCObjImage& img, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The channel list's choice (0 gray, 1 red, 2 green, 3 blue).
    void OnSelectChannel();
    // Mouse positions in the picture's own coordinates.
    void OnLButtonDown(QPoint point);
    void OnMouseMove(QPoint point);

    int GetLowLevel() const { return m_nLow; }
    int GetHighLevel() const { return m_nHigh; }
    // What the picture area shows now: the channel's bars with the range inverted.
    const QImage& GetDisplayedPicture() const { return m_display; }

private:
    void BuildPicture(int index, int height);
    void ShowRange();
    void FillValues();
    int Channel() const;

    ImageHistogram m_histogram;
    std::array<QImage, 4> m_pictures; // gray, red, green, blue
    std::array<QImage, 4> m_colourBars;
    QImage m_display;
    int m_nChannelIndex = 0;
    int m_nLow = 0;
    int m_nHigh = 255;
    int m_nPressX = 0;
};
