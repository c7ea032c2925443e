#include "listwidgets/CIEShellListCtrl.h"
#include "listwidgets/CIEShellListParts.h"

#include "drawing/ObjectFiles.h"
#include "imaging/FCObjImage.h"
#include "platform/shell/CShellFolder.h"
#include "platform/shell/PathText.h"
#include "platform/shell/ShellFileInfo.h"
#include "settings/ImageFileTypeTable.h"
#include "shellitems/ThumbnailBitmap.h"
#include "shellitems/ThumbnailCache.h"

#include <QFileInfo>
#include <QPainter>
#include <QPointer>

#include <algorithm>

using namespace explorerui;
using namespace shelllist;

// The thumbnail views, and the pictures their workers make.

void CIEShellListCtrl::OnViewThumbnail()
{
    SetShellView(LVS_ICON, true);
}

void CIEShellListCtrl::OnViewThumbnailDetail()
{
    SetShellView(LVS_REPORT, true);
}

void CIEShellListCtrl::SetShellView(DWORD viewType, bool thumbnails)
{
    m_bThumbnailMode = thumbnails;
    if (!SetViewType(viewType))
        ApplyView();
    UpdateRowsShown();
}

QSize CIEShellListCtrl::GetImageSize(bool large) const
{
    return m_bThumbnailMode ? m_thumbnailSize : CUIODListCtrl::GetImageSize(large);
}

QSize CIEShellListCtrl::GetIconSpacing() const
{
    return m_bThumbnailMode ? m_thumbnailSize + QSize(15, 36) : QSize(64, 68);
}

const QIcon* CIEShellListCtrl::GetRowIcon(int row) const
{
    if (!m_bThumbnailMode)
        return CUIODListCtrl::GetRowIcon(row);
    const ShellItemData* record = GetShellItem(row);
    const int slot = record ? record->texts->thumbnailSlot : -1;
    ShellThumbnails& thumbs = *m_thumbs;
    if (slot < 0 || slot >= int(thumbs.icons.size()))
        return nullptr;
    if (thumbs.forImage[size_t(slot)]) {
        thumbs.shown[size_t(slot)] = ++thumbs.clock;
        thumbs.firstShown = std::min(thumbs.firstShown, row);
        thumbs.lastShown = std::max(thumbs.lastShown, row);
        if (m_bThumbnailsOnDemand && !thumbs.made[size_t(slot)] && !thumbs.lookDue) {
            // Once the paint is over: the rows it showed tell what to make.
            thumbs.lookDue = true;
            auto* list = const_cast<CIEShellListCtrl*>(this);
            QTimer::singleShot(0, thumbs.receiver.get(), [list] { list->MakeThumbnailsOfRowsShown(); });
        }
    }
    {
        // The rows the user looks at are made first.
        std::lock_guard guard(thumbs.lock);
        if (size_t(slot) < thumbs.queued.size() && thumbs.queued[size_t(slot)]) {
            const auto found = std::find_if(thumbs.queue.begin(), thumbs.queue.end(),
                                            [slot](const ThumbnailRequest& r) { return r.slot == slot; });
            if (found != thumbs.queue.end() && found != thumbs.queue.begin()) {
                ThumbnailRequest request = std::move(*found);
                thumbs.queue.erase(found);
                thumbs.queue.push_front(std::move(request));
            }
        }
    }
    return &thumbs.icons[size_t(slot)];
}

int CIEShellListCtrl::GetThumbnailSlotCount() const
{
    return int(m_thumbs->icons.size());
}

quint64 CIEShellListCtrl::GetThumbnailSlotsLookedAt() const
{
    return m_thumbs->slotsLookedAt;
}

QImage CIEShellListCtrl::GetThumbnailImage(int slot) const
{
    return slot >= 0 && slot < int(m_thumbs->images.size()) ? m_thumbs->images[size_t(slot)] : QImage();
}

void CIEShellListCtrl::SetThumbnail(int slot, const QImage& image)
{
    ShellThumbnails& thumbs = *m_thumbs;
    thumbs.images[size_t(slot)] = image;
    // Every waiting row shares the one placeholder picture.
    const bool placeholder = image.cacheKey() == thumbs.placeholder.cacheKey();
    if (placeholder && thumbs.placeholderIcon.isNull())
        thumbs.placeholderIcon = QIcon(QPixmap::fromImage(image));
    thumbs.icons[size_t(slot)] = placeholder ? thumbs.placeholderIcon : QIcon(QPixmap::fromImage(image));
}

int CIEShellListCtrl::NewThumbnailSlot()
{
    ShellThumbnails& thumbs = *m_thumbs;
    if (thumbs.placeholder.isNull())
        thumbs.placeholder = CreateIconThumbnail(-1);
    // Slots are freed all at once by a fill, and taken from the lowest up: the search goes on
    // from the last slot taken instead of starting over for each row.
    const auto start = thumbs.used.begin() + ptrdiff_t(std::min(thumbs.firstFree, thumbs.used.size()));
    const auto free = std::find(start, thumbs.used.end(), 0);
    thumbs.slotsLookedAt += quint64(free - start) + (free != thumbs.used.end());
    const int slot = int(free - thumbs.used.begin());
    thumbs.firstFree = size_t(slot) + 1;
    if (free == thumbs.used.end()) {
        thumbs.used.push_back(1);
        thumbs.icons.emplace_back();
        thumbs.images.emplace_back();
        thumbs.made.push_back(0);
        thumbs.shown.push_back(0);
        thumbs.forImage.push_back(0);
    } else {
        *free = 1;
    }
    if (thumbs.made[size_t(slot)])
        thumbs.madeSlots.erase(std::find(thumbs.madeSlots.begin(), thumbs.madeSlots.end(), slot));
    thumbs.made[size_t(slot)] = 0;
    thumbs.shown[size_t(slot)] = 0;
    thumbs.forImage[size_t(slot)] = 0;
    SetThumbnail(slot, thumbs.placeholder);
    return slot;
}

int CIEShellListCtrl::GetThumbnailIndex(ShellItemTexts& texts, const QString& path, bool queue)
{
    ShellThumbnails& thumbs = *m_thumbs;
    const int systemIndex = texts.systemIndex;
    if (WantsThumbnail(path)) {
        const int slot = NewThumbnailSlot();
        thumbs.forImage[size_t(slot)] = 1;
        if (queue && m_bThumbnailsOnDemand)
            return slot; // made when its row is shown
        if (queue) {
            std::lock_guard guard(thumbs.lock);
            thumbs.queue.push_back({slot, systemIndex, path});
            thumbs.queued.resize(std::max(thumbs.queued.size(), size_t(slot) + 1), 0);
            thumbs.queued[size_t(slot)] = 1;
            thumbs.making.resize(thumbs.queued.size(), 0);
        } else {
            QStringList made;
            const QImage image = MakeThumbnail(path, &made);
            SetThumbnail(slot, image.isNull() ? CreateIconThumbnail(systemIndex) : image);
            if (!made.isEmpty())
                texts.texts = made;
        }
        return slot;
    }
    if (systemIndex < 0)
        return -1;
    if (size_t(systemIndex) >= thumbs.iconSlots.size())
        thumbs.iconSlots.resize(size_t(systemIndex) + 1, -1);
    int& slot = thumbs.iconSlots[size_t(systemIndex)];
    if (slot < 0) {
        slot = NewThumbnailSlot();
        // Icon pictures are cheap and need the icon theme: made here, at once.
        SetThumbnail(slot, CreateIconThumbnail(systemIndex));
    }
    return slot;
}

bool CIEShellListCtrl::WantsThumbnail(const QString& path) const
{
    return MatchesPatterns(QFileInfo(path).fileName(), m_strImageFilter);
}

QImage CIEShellListCtrl::MakeThumbnail(const QString& path, QStringList*) const
{
    return DecodeImageThumbnail(path);
}

QImage CIEShellListCtrl::DecodeImageThumbnail(const QString& path) const
{
    // Only regular files are read: a pipe or device with an image's name would block.
    if (!shell::IsRegularFile(path))
        return {};
    std::unique_ptr<FCObjImage> picture;
    if (GetImageTypeFromPath(path) != 0)
        // Through the desktop's shared cache: a second look, here or in another file manager,
        // decodes nothing.
        return PadThumbnail(LoadCachedThumbnail(path, ThumbnailCache()), m_thumbnailSize);
    if (QFileInfo(path).suffix() == "qvb")
        picture = CreateObjectFileThumbnail(path, m_thumbnailSize.width(), m_thumbnailSize.height());
    return picture ? picture->ToQImage() : QImage();
}

QImage CIEShellListCtrl::CreateIconThumbnail(int systemIndex) const
{
    QImage image(m_thumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (systemIndex >= 0) {
        const QIcon icon = CSystemImageList::Instance().Icon(systemIndex);
        if (!icon.isNull())
            painter.drawPixmap((image.width() - 32) / 2, (image.height() - 32) / 2,
                               icon.pixmap(32, 32));
    }
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    return image;
}

void CIEShellListCtrl::StartThumbnailWorkers()
{
    ShellThumbnails& thumbs = *m_thumbs;
    if (m_nWorkers <= 0)
        return;
    thumbs.pool.setMaxThreadCount(m_nWorkers);
    const int generation = thumbs.generation.load();
    QPointer<QObject> receiver = thumbs.receiver.get();
    int starting = 0;
    {
        // A worker ends when it finds the queue empty, under the same lock: a request added here
        // is either seen by a running worker or gets a new one.
        std::lock_guard guard(thumbs.lock);
        if (thumbs.queue.empty())
            return;
        starting = m_nWorkers - thumbs.running;
        thumbs.running += std::max(starting, 0);
    }
    for (int i = 0; i < starting; ++i) {
        thumbs.pool.start([this, &thumbs, generation, receiver] {
            for (;;) {
                ThumbnailRequest request;
                {
                    std::lock_guard guard(thumbs.lock);
                    if (thumbs.generation.load() != generation || thumbs.queue.empty()) {
                        --thumbs.running;
                        return;
                    }
                    request = std::move(thumbs.queue.front());
                    thumbs.queue.pop_front();
                    thumbs.queued[size_t(request.slot)] = 0;
                    thumbs.making[size_t(request.slot)] = 1;
                }
                QStringList texts;
                QImage image = MakeThumbnail(request.path, &texts);
                QMetaObject::invokeMethod(
                    receiver.data(),
                    [this, generation, request, image = std::move(image), texts = std::move(texts)] {
                        ThumbnailMade(generation, request.slot, request.systemIndex, image, texts);
                    },
                    Qt::QueuedConnection);
            }
        });
    }
}

void CIEShellListCtrl::PauseThumbnailWorkers()
{
    ShellThumbnails& thumbs = *m_thumbs;
    {
        std::lock_guard guard(thumbs.lock);
        ++thumbs.generation;
        thumbs.queue.clear();
        std::fill(thumbs.queued.begin(), thumbs.queued.end(), 0);
    }
    thumbs.pool.waitForDone();
    // What the stopped workers were making is dropped with their generation.
    std::fill(thumbs.making.begin(), thumbs.making.end(), 0);
    thumbs.lookDue = false;
    thumbs.firstShown = INT_MAX;
    thumbs.lastShown = -1;
    thumbs.asked = {-1, -1, -1, -1};
}

void CIEShellListCtrl::MakeThumbnailsOfRowsShown()
{
    ShellThumbnails& thumbs = *m_thumbs;
    if (!thumbs.lookDue)
        return;
    thumbs.lookDue = false;
    const int first = thumbs.firstShown;
    const int last = std::min(thumbs.lastShown, GetItemCount() - 1);
    thumbs.firstShown = INT_MAX;
    thumbs.lastShown = -1;
    if (last < 0 || first > last || m_nWorkers <= 0)
        return;
    const auto slotOf = [&](int row) {
        const ShellItemData* record = GetShellItem(row);
        return record ? record->texts->thumbnailSlot : -1;
    };
    const std::array<int, 4> asked{first, last, slotOf(first), slotOf(last)};
    {
        // The same rows as the last look while their requests wait: the queue already holds
        // what this look would make of them.
        std::lock_guard guard(thumbs.lock);
        if (asked == thumbs.asked && !thumbs.queue.empty())
            return;
    }
    // The rows on screen first, then a margin on either side so that a scroll finds its pictures
    // made; the margin keeps within what the budget holds besides the rows on screen.
    const int onScreen = last - first + 1;
    const int margin = std::clamp((GetThumbnailBudget() - onScreen) / 3, 0, std::max(onScreen, 32));
    std::deque<ThumbnailRequest> wanted;
    const auto want = [&](int row) {
        const ShellItemData* record = row >= 0 && row < GetItemCount() ? GetShellItem(row) : nullptr;
        const int slot = record ? record->texts->thumbnailSlot : -1;
        if (slot < 0 || slot >= int(thumbs.made.size()) || !thumbs.forImage[size_t(slot)] || thumbs.made[size_t(slot)])
            return;
        wanted.push_back({slot, record->texts->systemIndex, Utf8(record->parentFolder->ItemPath(record->relative))});
    };
    for (int row = first; row <= last; ++row)
        want(row);
    for (int k = 1; k <= margin; ++k) {
        want(last + k);
        want(first - k);
    }
    {
        // What is no longer near the rows shown is not made.
        std::lock_guard guard(thumbs.lock);
        for (const ThumbnailRequest& request : thumbs.queue)
            thumbs.queued[size_t(request.slot)] = 0;
        // A picture a worker is making now (taken even while this look ran) is not asked for
        // again.
        thumbs.making.resize(std::max(thumbs.making.size(), thumbs.made.size()), 0);
        std::erase_if(wanted, [&](const ThumbnailRequest& r) { return thumbs.making[size_t(r.slot)] != 0; });
        thumbs.queue = std::move(wanted);
        thumbs.queued.resize(std::max(thumbs.queued.size(), thumbs.made.size()), 0);
        for (const ThumbnailRequest& request : thumbs.queue)
            thumbs.queued[size_t(request.slot)] = 1;
        thumbs.asked = asked;
    }
    StartThumbnailWorkers();
}

int CIEShellListCtrl::GetThumbnailBudget() const
{
    // A picture is held twice (the image and the icon's pixmap), four bytes a pixel each.
    const qint64 bytes = qint64(std::max(m_thumbnailSize.width(), 1)) * std::max(m_thumbnailSize.height(), 1) * 8;
    return int(std::clamp<qint64>(m_nThumbnailMemory / bytes, 256, 20000));
}

int CIEShellListCtrl::GetThumbnailsHeld() const
{
    return int(m_thumbs->madeSlots.size());
}

void CIEShellListCtrl::ForgetPicturesShownLongAgo()
{
    ShellThumbnails& thumbs = *m_thumbs;
    const size_t budget = size_t(GetThumbnailBudget());
    if (thumbs.madeSlots.size() <= budget)
        return;
    // A quarter of the budget at a time, so that the sort runs once per many pictures.
    std::sort(thumbs.madeSlots.begin(), thumbs.madeSlots.end(),
              [&](int a, int b) { return thumbs.shown[size_t(a)] > thumbs.shown[size_t(b)]; });
    const size_t keep = budget - budget / 4;
    for (size_t i = keep; i < thumbs.madeSlots.size(); ++i) {
        const int slot = thumbs.madeSlots[i];
        thumbs.made[size_t(slot)] = 0;
        SetThumbnail(slot, thumbs.placeholder);
    }
    thumbs.madeSlots.resize(keep);
}

void CIEShellListCtrl::ThumbnailMade(int generation, int slot, int systemIndex, const QImage& image,
                                     const QStringList& texts)
{
    ShellThumbnails& thumbs = *m_thumbs;
    if (generation != thumbs.generation.load() || slot < 0 || slot >= int(thumbs.icons.size()))
        return;
    {
        std::lock_guard guard(thumbs.lock);
        if (size_t(slot) < thumbs.making.size())
            thumbs.making[size_t(slot)] = 0;
    }
    // A file that could not be decoded shows its icon.
    SetThumbnail(slot, image.isNull() ? CreateIconThumbnail(systemIndex) : image);
    if (m_bThumbnailsOnDemand && thumbs.forImage[size_t(slot)]) {
        if (!thumbs.made[size_t(slot)]) {
            thumbs.made[size_t(slot)] = 1;
            thumbs.madeSlots.push_back(slot);
        }
        thumbs.shown[size_t(slot)] = ++thumbs.clock;
        ForgetPicturesShownLongAgo();
    }
    // The row's texts come with its picture, both at once.
    if (!texts.isEmpty())
        for (int row = 0; row < GetItemCount(); ++row)
            if (ShellItemData* record = GetShellItem(row); record && record->texts->thumbnailSlot == slot) {
                OnThumbnailTexts(row, texts);
                RedrawRow(row);
                break;
            }
    if (m_bThumbnailMode)
        UpdateRowsShown();
}
