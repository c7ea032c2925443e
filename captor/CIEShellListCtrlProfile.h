#pragma once
// The capture window's Profile List: the ".qvp" files of the profiles folder, each with an
// 80 x 60 picture drawn from its mode, input and options, and ten columns read from the profile.
// The workers read each profile and make its picture and texts together; the row shows both at
// once. A file that is not a profile (or named ".QVP") shows its icon and no texts.

#include "controls/CProfilesBar.h"

#include <QImage>
#include <QStringList>

class CCapture;

class CIEShellListCtrlProfile : public CProfileListCtrl
{
public:
    static constexpr int kColumns = 10;

    CIEShellListCtrlProfile();

    // The ten headings, then the base's set-up.
    void Initialize() override;
    bool WantsThumbnail(const QString& path) const override;
    QImage MakeThumbnail(const QString& path, QStringList* texts) const override;
    QImage DecodeImageThumbnail(const QString& path) const override;
    void OnThumbnailTexts(int row, const QStringList& texts) override;
    std::optional<QString> OnGetDispInfo(int row, int column) override;
    // The row's tooltip: its texts in a table; empty for a row without texts.
    QString GetItemTip(int row) const override;

    // The ten texts of a profile, in column order.
    static QStringList ProfileTexts(const QString& path, CCapture& profile);
    // The profile's picture.
    QImage DrawProfile(CCapture& profile) const;

private:
    QImage m_strips[3];
};
