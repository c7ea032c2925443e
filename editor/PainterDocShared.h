#pragma once
// What the image editor's document files share: settings sections, file paths and the texts of
// failures, the copy of a layer and the vector object a layer holds. Included by the document's
// own files only.

#include "editor/CPainterDoc.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCCmdSelection.h"
#include "canvas/FCObjTextLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "controls/CImageFileDlg.h"
#include "controls/CReadProgress.h"
#include "options/CaptureResult.h"
#include "drawing/CImageBoxObj.h"
#include "editor/Ids.h"
#include "editor/EditorServices.h"
#include "capturewindows/CDlgPrompt.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "outputs/CMailOptions.h"
#include "outputs/CWallpaperOptions.h"
#include "outputs/ClipboardOutput.h"
#include "outputs/DesktopProgram.h"
#include "outputs/Wallpaper.h"
#include "outputs/Ids.h"
#include "outputs/OutputFiles.h"
#include "platform/base/Ask.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/shell/PathText.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"
#include "platform/codecs/ReadProgress.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "settings/CurrentFileList.h"
#include "settings/ImageFileTypeTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace editor_ids;

namespace {

inline QString Section(const char* name)
{
    return QString::fromLatin1(name);
}

inline int ProfileInt(const char* section, const char* entry, int defaultValue)
{
    return int(appprofile::GetProfileInt(Section(section), Section(entry), defaultValue));
}

inline std::filesystem::path FsPath(const QString& path)
{
    // The path's own bytes: a name that is not UTF-8 opens as it was listed.
    return std::filesystem::path(shell::PathString(path));
}

inline bool IsMultiLayerPath(const QString& path)
{
    return GetExtensionAfterDot(path).compare(QLatin1String("qvi"), Qt::CaseInsensitive) == 0;
}

inline bool IsMultiPageType(int type)
{
    return type == CXIMAGE_FORMAT_GIF || type == CXIMAGE_FORMAT_TIF;
}

// The string table's texts carry C format marks.
inline QString FormatString(UINT id, const QString& text)
{
    return QString::asprintf(LoadStringText(id).toUtf8().constData(), text.toUtf8().constData());
}

inline QString FormatSaveError(const QString& path, int depth, const QString& reason)
{
    return QString::asprintf(LoadStringText(IDS_CANNOT_SAVE_FILE).toUtf8().constData(),
                             path.toUtf8().constData(), depth, reason.toUtf8().constData());
}

// "failed to open PATH", and why: the reader's reason or the system's.
inline QString OpenFailureText(const QString& path)
{
    return FormatString(IDS_FAILED_TO_OPEN, path) + QStringLiteral("\n\n")
           + QString::fromStdString(ImageLoadFailureReason(FsPath(path)));
}

// Why the last write failed, as far as the system said.
inline QString WriteFailureReason(int error)
{
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("The file could not be written.");
}

// The depth to save at: the one asked for when the type can hold it, else the deepest it can.
inline int DepthForType(int type, int depth)
{
    static const struct
    {
        int bit, bpp;
    } kDepths[] = {{16, 32}, {8, 24}, {4, 8}, {2, 4}, {1, 1}};
    const int depths = GetImageTypeColorDepths(type);
    if (depths == 0)
        return depth;
    for (const auto& d : kDepths)
        if (d.bpp == depth && (depths & d.bit))
            return depth;
    for (const auto& d : kDepths)
        if (depths & d.bit)
            return d.bpp;
    return depth;
}

inline std::unique_ptr<FCObjLayer> CopyLayer(const FCObjLayer& layer)
{
    if (auto* vector = dynamic_cast<const FCObjVectorLayer*>(&layer))
        return std::make_unique<FCObjVectorLayer>(*vector);
    if (auto* text = dynamic_cast<const FCObjTextLayer*>(&layer))
        return std::make_unique<FCObjTextLayer>(*text);
    return std::make_unique<FCObjLayer>(layer);
}

// The picture file an image box stands for.
inline QString ImageBoxFile(const CImageBoxObj& box)
{
    if (const ObjSelectStyle* style = box.GetSelectStyle())
        return style->m_strExternalFile;
    if (const StampProperties* stamp = box.GetStampProperties())
        return stamp->m_strExternalFile;
    if (const ClipProperties* clip = box.GetClipProperties())
        return clip->m_strExternalFile;
    return {};
}

// Every pixel of a 32-bit layer gets the COLORREF's colour and the alpha.
inline void FillLayer(FCObjLayer& layer, DWORD colour, BYTE alpha)
{
    for (int y = 0; y < layer.Height(); ++y) {
        BYTE* p = layer.GetBits(0, y);
        for (int x = 0; x < layer.Width(); ++x, p += 4) {
            p[0] = BYTE(colour >> 16);
            p[1] = BYTE(colour >> 8);
            p[2] = BYTE(colour);
            p[3] = alpha;
        }
    }
}

inline CObj* VectorObjectOf(FCObjLayer* layer)
{
    auto* vector = dynamic_cast<FCObjVectorLayer*>(layer);
    return vector ? vector->GetObject() : nullptr;
}


} // namespace
