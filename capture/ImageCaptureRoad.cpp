// The image capture road: an input kind turned into pixels, filtered, written to the capture
// image file and handed on.

#include "capture/CImageCapture.h"

#include "canvas/ClipboardLayer.h"
#include "capture/CaptureManager.h"
#include "capture/CaptureServices.h"
#include "capture/Ids.h"
#include "capture/InputOptions.h"
#include "capture/OverlayProfiles.h"
#include "capture/SessionAbilities.h"
#include "capture/WindowPaste.h"
#include "options/CExtendedWindowOptions.h"
#include "options/CaptureResult.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCCmdSelection.h"
#include "canvas/FCObjCanvas.h"
#include "grab/AccessibleText.h"
#include "capturewindows/CDlgInputProgram.h"
#include "capturewindows/CSnapShotCanvas.h"
#include "capturewindows/DlgURL.h"
#include "grab/ScannerInput.h"
#include "capturewindows/CDlgSelectSource.h"
#include "grab/ScrollCapture.h"
#include "grab/CaptureScreen.h"
#include "capturewindows/FrozenScreen.h"
#include "grab/WebPageCapture.h"
#include "capturewindows/LivePicking.h"
#include "capturewindows/WindowInputs.h"
#include "filters/CFilters.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "outputs/CCaptureImageFile.h"
#include "outputs/COutputs.h"
#include "outputs/OutputFiles.h"
#include "outputs/CWindowOptions.h"
#include "outputs/Wallpaper.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"
#include "settings/CommonSettings.h"
#include "settings/ImageFileTypeTable.h"
#include "settings/ShowPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

// Works together with the PreviewForeground setting in ShowInEditor: with 0 here a finished
// capture leaves the editor in the background even when the setting is on.
short CImageCapture::EditorToFront = 1;
int CImageCapture::ImageCaptureValue = 0;
short CImageCapture::ImageCaptureFlag = 1;

// What the Take methods hand to Capture. An input fills bitmap or image, not both; when both stay
// empty, nothing was taken and Capture ends with TRUE without writing a file.
struct CImageCapture::Taken
{
    // A picture that was never turned into an image object, and an image object.
    CapturedImage bitmap;
    std::unique_ptr<FCObjImage> image;
    // The input ended the capture before anything was taken: no sound, nothing written.
    bool ended = false;
    // Where the picture's corner stood on the screen, for the inputs that grab a place of it.
    std::optional<QPoint> origin;
};

namespace {

// The smallest rectangle around all non-empty ones, or {0, 0, 0, 0} when there are none, which
// TakeMenu takes as no open menu.
RECT UnionOf(const std::vector<RECT>& rects)
{
    RECT all{0, 0, 0, 0};
    for (const RECT& rc : rects) {
        if (IsRectEmpty(rc))
            continue;
        // The first real rectangle replaces the zero start value, which would otherwise pull left
        // and top to 0. With {10, 10, 50, 50} and {40, 0, 90, 30} the result is {10, 0, 90, 50}.
        if (IsRectEmpty(all)) {
            all = rc;
            continue;
        }
        all.left = std::min(all.left, rc.left);
        all.top = std::min(all.top, rc.top);
        all.right = std::max(all.right, rc.right);
        all.bottom = std::max(all.bottom, rc.bottom);
    }
    return all;
}

// The desktop as an image in which only the rectangles keep their pixels, cut to their union.
std::unique_ptr<FCObjImage> DesktopInside(const std::vector<RECT>& rects, COLORREF background,
                                          const CCursorOptions& cursor)
{
    CapturedImage desktop = CaptureDesktopBitmap(cursor, background);
    if (!desktop)
        return nullptr;
    // Masked before the cut, while the rectangles' desktop coordinates still match the image's
    // own.
    MaskImageOutsideRects(*desktop, background, rects, true);
    RECT area = UnionOf(rects);
    const RECT bounds{0, 0, desktop->Width(), desktop->Height()};
    // A rectangle that reaches past the desktop is cut: one from 1900 to 2000 on a desktop 1920
    // wide keeps 20 columns. One wholly outside gives no picture.
    if (!IntersectRect(&area, area, bounds))
        return nullptr;
    auto image = std::make_unique<FCObjImage>();
    if (!desktop->GetSubBlock(image.get(), area))
        return nullptr;
    // The picture itself starts at 0, 0; its place on the screen travels separately in
    // Taken::origin.
    image->SetGraphObjPos(0, 0);
    return image;
}

} // namespace

// Grabs the desktop afresh and cuts the last overlay selection out of it on a canvas that is never
// shown: the desktop becomes a layer, the stored selection is loaded over it, and the canvas is
// cropped to the selection's box. Null when the grab or the crop gives no valid image.
std::unique_ptr<FCObjImage> CImageCapture::RepeatLastArea()
{
    // The menu input's picture never shows the cursor.
    CCursorOptions cursor = CursorOptions;
    if (Input == ImageInput::Menu)
        cursor.CursorMethod = CCursorOptions::NoCursor;
    CapturedImage desktop = CaptureDesktopBitmap(cursor, BackgroundColor);
    if (!desktop)
        return nullptr;
    desktop->ConvertToTrueColor(32);
    FCObjCanvas canvas(FCObjCanvas::kDefaultUndoLevel);
    canvas.SetCanvasSize(desktop->Width(), desktop->Height());
    desktop->SetGraphObjPos(0, 0);
    auto screen = std::make_unique<FCObjLayer>();
    CopyImageState(*screen, *desktop);
    desktop.reset();
    // The command takes the layer as a raw pointer, so screen is empty after this line.
    canvas.ExecuteCommand(std::make_unique<FCCmdLayerAdd>(screen.release(), -1));
    const FCObjSelect& last = LastOverlaySelection();
    // Loaded before the crop, so that the canvas carries the selection's shape and not just its
    // bounding box when it is cut.
    canvas.ExecuteCommand(std::make_unique<FCCmdSelectionLoad>(last));
    const RECT box = last.GetCanvasRect();
    canvas.ExecuteCommand(std::make_unique<FCCmdCanvasCropEx>(canvas, box.left, box.top, box.right,
                                                              box.bottom, BackgroundColor));
    const FCObjLayer* cut = canvas.GetLayer(0);
    if (!cut || !cut->IsValidImage())
        return nullptr;
    auto image = std::make_unique<FCObjImage>(*cut);
    image->SetGraphObjPos(0, 0);
    return image;
}

// Lets the user choose on the overlay, or takes the last selection again when the manager is
// repeating. It answers true even without a picture, so leaving the overlay is not a failed
// capture.
bool CImageCapture::CaptureWithOverlay(Taken& taken)
{
    CaptureManager* manager = GetCaptureManager();
    if (manager && manager->RepeatLast && LastOverlaySelection().HasSelection()) {
        // Used up here, so that one repeat request serves one capture; RunCapture sets it again
        // before the next round of a timed repeat.
        manager->RepeatLast = 0;
        taken.image = RepeatLastArea();
        return true;
    }
    CImageOverlayProfile overlay(*this);
    taken.image = CaptureImageOnOverlay(overlay);
    // The overlay covers the desktop from its corner: the selection's box is a place on it.
    if (taken.image && LastOverlaySelection().HasSelection()) {
        // Read only after the overlay has returned, because the box wanted is that of the
        // selection just made.
        const RECT box = LastOverlaySelection().GetCanvasRect();
        taken.origin = QPoint(box.left, box.top);
    }
    return true;
}

// Method 2 with a stored start position grabs without asking, method 1 lets the user draw on the
// live screen, and all else, method 2 without a start position included, goes to the overlay.
// WaitsForSomeone repeats the first condition and must change with it.
bool CImageCapture::TakeRegion(Taken& taken)
{
    const CRegionOptions* region = GetRegionOptions();
    if (region->SelectionMethod == 2 && region->UseStartPosition) {
        // Right and bottom lie just past the last pixel: a start of 100 and a width of 300 give
        // 100 to 400.
        const RECT rc{region->StartX, region->StartY, region->StartX + region->Width,
                      region->StartY + region->Height};
        taken.image = DesktopInside({rc}, BackgroundColor, region->PointerFor(CursorOptions));
        taken.origin = QPoint(rc.left, rc.top);
        return true;
    }
    if (region->SelectionMethod == 1) {
        // How to draw the region, until the user silences it.
        ShowPrompt(prompt_ids::kDynamicRegion, prompt_ids::IDS_DYNAMIC_REGION, TRUE);
        const RECT rc = HookPickRegion();
        // An empty rectangle means nothing was drawn; the capture then ends without a picture but
        // not as a failure.
        if (IsRectEmpty(rc))
            return true;
        // The scrolling grab is given no cursor options, so the region's pointer choice counts
        // only in the plain grab below.
        if (IsForegroundScrollRegion())
            taken.bitmap = CaptureScrollingRegion(rc, region->AutoScroll, BackgroundColor);
        else
            taken.bitmap = CaptureScreenRect(rc, region->PointerFor(CursorOptions), BackgroundColor);
        taken.origin = QPoint(rc.left, rc.top);
        return true;
    }
    return CaptureWithOverlay(taken);
}

// Grabs the menus that are open now, or goes to the overlay when several areas are wanted. Finding
// no open menu is a failure: the user is told, Capture returns FALSE and a repeating run stops.
bool CImageCapture::TakeMenu(Taken& taken)
{
    if (CaptureMultipleAreas)
        return CaptureWithOverlay(taken);
    std::vector<RECT> menus;
    GetOpenMenuRects(menus, GetMenuOptions()->CascadedMenu != 0);
    const RECT all = UnionOf(menus);
    if (IsRectEmpty(all)) {
        AskMessage(LoadStringText(captureids::IDS_MENU_CAPTURE_FAILED), MB_OK);
        return false;
    }
    // Cascaded menus seldom fill their common box; the desktop showing between them is replaced by
    // the background colour.
    taken.image = DesktopInside(menus, BackgroundColor, CursorOptions);
    taken.origin = QPoint(all.left, all.top);
    return true;
}

// Keeps two outcomes apart: a pick that was cancelled answers true with nothing taken, while a
// window that was chosen but could not be grabbed answers false. Only the overlay path records an
// origin.
bool CImageCapture::TakeWindow(Taken& taken)
{
    const CWindowOptions* window = GetWindowOptions();
    if (window->SelectionMethod == 0)
        return CaptureWithOverlay(taken);
    // Tested before PickWindow because the scrolling grab is given the window choice and does its
    // own picking; the other order would ask the user twice.
    if (window->AutoScroll.AutoScrollMethod != 0) {
        // Nothing scrolled (the pick cancelled, nothing to grab) ends the capture.
        taken.bitmap = CaptureScrollingWindow(WindowChoiceOf(*window), window->AutoScroll,
                                              BackgroundColor);
        return taken.bitmap != nullptr;
    }
    const screen::WindowId target = PickWindow(WindowChoiceOf(*window), TRUE);
    // Covers both the cancel value and no window at all, neither of which may reach the grab
    // below.
    if (target == kPickCancelled || target == 0)
        return true;
    taken.bitmap = CaptureWindowBitmap(target, window->ClientArea != 0, CursorOptions,
                                       BackgroundColor);
    return taken.bitmap != nullptr;
}

void CImageCapture::TakeFile(Taken& taken)
{
    PromptRequest request;
    request.kind = PromptRequest::OpenFile;
    request.flags = OFN_FILEMUSTEXIST;
    // The filter's zero characters become '|' separators, with one more to close the list.
    request.filter = BuildImageFileFilter(true).replace(QChar(0), QChar('|')) + '|';
    const PromptAnswer answer = Ask(request);
    if (answer.result != IDOK || answer.paths.isEmpty())
        return;
    auto image = std::make_unique<FCObjImage>();
    // Only the first chosen path is read. A file that does not load leaves taken empty, and
    // Capture then ends with TRUE and runs no outputs.
    if (image->Load(QFile::encodeName(answer.paths.first()).constData()))
        taken.image = std::move(image);
}

namespace {

// A web page by its Content-Type, or by its first bytes when the server names none that says.
bool IsWebPage(const QString& contentType, const QByteArray& body)
{
    // Drops the parameters and the case, so "Text/HTML; charset=utf-8" compares as "text/html".
    const QString type = contentType.section(';', 0, 0).trimmed().toLower();
    if (type == QLatin1String("text/html") || type == QLatin1String("application/xhtml+xml"))
        return true;
    // The bytes are looked at whatever other type the server names, so a page sent as "text/plain"
    // still counts. White space before the tag is skipped, but only within these 64 bytes.
    const QByteArray start = body.left(64).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

// The image type an image Content-Type names ("image/png": png), or empty.
QString ExtensionOfContentType(const QString& contentType)
{
    const QString type = contentType.section(';', 0, 0).trimmed().toLower();
    if (!type.startsWith(QLatin1String("image/")))
        return {};
    // Skips the 6 characters of "image/": "image/pjpeg" becomes "pjpeg" and then "jpg".
    QString extension = type.mid(6);
    if (extension == QLatin1String("jpeg") || extension == QLatin1String("pjpeg"))
        extension = QStringLiteral("jpg");
    // A type missing from the program's table gives an empty string, which makes TakeUrl show its
    // message instead of trying to load the bytes.
    return GetImageTypeFromExtension(extension) ? extension : QString();
}

} // namespace

// Sorts the downloaded bytes into a web page, which is captured as a rendered page, or a picture,
// which is loaded through a temporary file. A cancelled dialog or an empty download ends quietly;
// bytes that fit neither bring up the message at the end.
void CImageCapture::TakeUrl(Taken& taken)
{
    DlgURL dialog;
    if (dialog.DoModal() != IDOK || dialog.m_nBytes == 0)
        return;
    if (IsWebPage(dialog.m_strContentType, dialog.m_data)) {
        // Takes the address, not the bytes in m_data, which served only to tell that it is a page.
        taken.bitmap = CaptureWebPage(dialog.m_strURL, 0);
        return;
    }
    // The bytes are read as the type the address's extension names, else as the Content-Type's.
    const qsizetype dot = dialog.m_strURL.lastIndexOf('.');
    // The text after the last dot of the whole address: "pictures/Photo.PNG" gives "png".
    QString extension = dot < 0 ? QString() : dialog.m_strURL.mid(dot + 1).toLower();
    // The last dot may belong to the host name: "example.com/view" gives "com/view", and the slash
    // shows that it is no extension.
    if (extension.contains('/') || GetImageTypeFromExtension(extension) == 0)
        extension = ExtensionOfContentType(dialog.m_strContentType);
    auto image = std::make_unique<FCObjImage>();
    // The name ends in the extension so that the loader sees the type chosen above. The file is
    // deleted when the object goes out of scope, after the image was read.
    QTemporaryFile file(QDir::tempPath() + "/quorvex-url-XXXXXX." + extension);
    // The order matters: without an extension no file is created, and the flush must come before
    // Load, which opens the file by name and would miss bytes still in the buffer.
    if (!extension.isEmpty() && file.open() && file.write(dialog.m_data) == dialog.m_data.size()
        && file.flush() && image->Load(QFile::encodeName(file.fileName()).constData())
        && image->IsValidImage()) {
        taken.image = std::move(image);
        return;
    }
    AskMessage(QStringLiteral("%1 is neither a web page nor a picture the program can read (the "
                              "server calls it \"%2\").")
                   .arg(dialog.m_strURL,
                        dialog.m_strContentType.isEmpty() ? QStringLiteral("no type")
                                                          : dialog.m_strContentType),
               MB_OK | MB_ICONERROR);
}

void CImageCapture::TakeWallpaper(Taken& taken)
{
    const QString path = GetWallpaperPath();
    // A path of one character counts as no wallpaper, just like an empty one.
    if (path.size() <= 1) {
        AskMessage(LoadStringText(captureids::IDS_NO_WALLPAPER), MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto image = std::make_unique<FCObjImage>();
    if (image->Load(QFile::encodeName(path).constData()))
        taken.image = std::move(image);
}

// Sends the profile's input to its way of taking a picture. False means failure, which only the
// window and menu inputs report; Capture passes it on and RunCapture stops repeating. True with
// nothing taken stands for a cancelled or empty input.
bool CImageCapture::TakeInput(Taken& taken)
{
    // Checked before any input starts, so that the user is told what the session cannot do instead
    // of getting a picker that leads nowhere.
    if (const std::optional<screen::Ability> missing = MissingForImageInput(Input, this)) {
        screen::TellCannot(*missing);
        // Makes Capture return TRUE before the sound, with no file written.
        taken.ended = true;
        return true;
    }
    switch (Input) {
    case ImageInput::Screen: {
        taken.bitmap = CaptureDesktopBitmap(CursorOptions, BackgroundColor);
        taken.origin = QPoint(0, 0); // the root window's corner
        return true;
    }
    case ImageInput::Window:
        return TakeWindow(taken);
    case ImageInput::Object: {
        const CObjectOptions* object = GetObjectOptions();
        if (object->SelectionMethod == 0)
            return CaptureWithOverlay(taken);
        if (object->SelectionMethod == 1) {
            const RECT rc = HookPickObject();
            // A cancelled pick leaves taken empty, and the case still answers true.
            if (!IsRectEmpty(rc)) {
                taken.bitmap = CaptureScreenRect(rc, CursorOptions, BackgroundColor);
                taken.origin = QPoint(rc.left, rc.top);
            }
            return true;
        }
        // The object at the stored point; the list method takes nothing.
        taken.bitmap = CaptureObjectUnderPoint(object->SelectionMethod,
                                               POINT{object->XPos, object->YPos}, CursorOptions,
                                               BackgroundColor);
        return true;
    }
    case ImageInput::Region:
        return TakeRegion(taken);
    case ImageInput::Cursor:
        taken.bitmap = CaptureCursorImage(BackgroundColor);
        return true;
    case ImageInput::ExtendedWindow:
        taken.bitmap = CaptureFixedSizeWindow(*GetExtendedWindowOptions());
        return true;
    case ImageInput::Menu:
        return TakeMenu(taken);
    case ImageInput::File:
        TakeFile(taken);
        return true;
    case ImageInput::Clipboard:
        taken.image = PasteClipboardAsLayer(GetClipboardOptions()->TextObj.get());
        return true;
    case ImageInput::Shape:
        return CaptureWithOverlay(taken);
    case ImageInput::Wallpaper:
        TakeWallpaper(taken);
        return true;
    case ImageInput::Program: {
        CDlgInputProgram dialog(TRUE);
        // The image is moved out of the dialog, which is destroyed at the end of this case.
        if (dialog.DoModal() == IDOK && dialog.m_pImage && dialog.m_pImage->IsValidImage())
            taken.image = std::move(dialog.m_pImage);
        return true;
    }
    case ImageInput::Url:
        TakeUrl(taken);
        return true;
    case ImageInput::Twain: {
        const CTWAINOptions* scanner = GetTWAINOptions();
        taken.bitmap = AcquireFromScanner(scanner->UseNamedSource != 0, scanner->SourceName,
                                          ChooseScannerSource);
        return true;
    }
    default:
        return true;
    }
}

// Tells whether the input needs a person at the screen, judged by the same settings the Take
// methods branch on; a new selection method has to be entered in both places.
bool CImageCapture::WaitsForSomeone()
{
    switch (Input) {
    case ImageInput::Window:
        // On the overlay, by Ctrl+click or from the window list.
        return GetWindowOptions()->SelectionMethod <= 2;
    case ImageInput::Object:
        // Methods 0, the overlay, and 1, the live pick, need the user; the others work from the
        // stored point or take nothing.
        return GetObjectOptions()->SelectionMethod <= 1;
    case ImageInput::Region:
        return !(GetRegionOptions()->SelectionMethod == 2 && GetRegionOptions()->UseStartPosition);
    case ImageInput::Menu:
        // Menus already open are read at once; only the overlay used for several areas waits.
        return CaptureMultipleAreas != 0;
    case ImageInput::Twain:
        // Without a named source somebody has to choose the scanner.
        return GetTWAINOptions()->UseNamedSource == 0;
    case ImageInput::Shape:
    case ImageInput::File:
    case ImageInput::Url:
    case ImageInput::Program:
        return true;
    default:
        return false;
    }
}

// Takes the input, filters it, writes it to the capture image file and hands it either to the
// editor or to the outputs, never to both. FALSE ends RunCapture's repeats; TRUE also covers an
// input that gave no picture.
BOOL CImageCapture::Capture()
{
    // Cleared first, so that a capture that ends early does not leave the previous one's path
    // behind.
    CaptureFile.clear();
    Taken taken;
    if (!TakeInput(taken))
        return FALSE;
    if (taken.ended)
        return TRUE;
    PlayCaptureSoundIfWanted();
    if (!taken.image && !taken.bitmap)
        return TRUE;
    // Filters work on an image object, so a plain grab is turned into one and brought to 32 bits
    // first. Without filters the picture keeps the form and depth it was taken in.
    if (Filters->GetCount() > 0) {
        if (!taken.image)
            taken.image = std::move(taken.bitmap);
        // From here on only image holds the picture, and the tests further down rely on that.
        taken.bitmap.reset();
        taken.image->ConvertToTrueColor(32);
        ApplyFilters(*Filters, *taken.image);
    }

    CCaptureImageFile* file = GetCaptureImageFile();
    QString path;
    // Reset so that an error left over from earlier work is not given as the reason for a failed
    // write.
    errno = 0;
    bool saved;
    if (taken.image) {
        CaptureResult written;
        // Only lent: taken keeps ownership and the picture is used again below.
        written.Image = taken.image.get();
        saved = file->SaveCaptureImage(written, path) != 0;
    } else {
        // A grab goes to the file from its own pixels.
        saved = file->SaveCapturePicture(*taken.bitmap, path) != 0;
    }
    if (!saved) {
        const QString failure = TemplateWriteFailure(file->m_CaptureTemplate, path, errno);
        const FCObjImage& picture = taken.image ? *taken.image : *taken.bitmap;
        // True means the picture was written elsewhere and path now names that file. False ends
        // the capture even if the editor holds the picture, since there is no file for the
        // outputs.
        if (!KeepUnwrittenCapture(picture, *file, path, failure))
            return FALSE;
    }
    CaptureFile = path;

    if (bEnablePreviewWindow) {
        // A 32-bit picture written as a 32-bit PNG is in the file as it is in memory: the
        // editor takes it from here, not decoding what was just encoded.
        const bool exact = saved && taken.image && taken.image->ColorBits() == 32 &&
                           file->m_nImageColorDepth == 32 && GetImageTypeFromPath(path) == IMG_PNG;
        // A picture still held as a bitmap, one of another depth or one written to the fallback
        // folder is passed as null, and the editor then reads the file.
        const BOOL shown =
            ShowInEditor(path, taken.origin, exact ? taken.image.get() : nullptr);
        // Released only after the call, because ShowInEditor was lent a pointer to this picture.
        taken = Taken();
        return shown;
    }
    // The outputs get the file, and the picture in memory for those that write it again.
    CaptureResult result;
    result.Files = QStringList{path};
    // Points into taken, which lives until the outputs have run.
    result.Image = taken.image ? taken.image.get() : taken.bitmap.get();
    result.ImageIsFile = true;
    result.ScreenPos = taken.origin;
    Outputs->Run(result);
    return TRUE;
}

// Finds another place for a picture whose file could not be written, and tells the user which.
// True only when a file was written, with path changed to it. A picture kept only in the editor
// answers false.
bool CImageCapture::KeepUnwrittenCapture(const FCObjImage& picture, CCaptureImageFile& file,
                                         QString& path, const QString& failed)
{
    const auto& openInEditor = GetCaptureServices().openPictureInEditor;
    // Brings the editor forward whatever the settings say, because the picture there exists
    // nowhere else.
    auto keepInEditor = [&] { return openInEditor && openInEditor(picture, *Outputs, true); };
    // In the program's own capture folder, when the template named another one.
    auto keepInCaptureFolder = [&] {
        // Works on a copy: the original is the shared capture image file, whose template is saved
        // at exit, and the changed folder must not end up in the settings.
        CCaptureImageFile fallback(file);
        // A copied template keeps its own default folder.
        CNameTemplate& names = fallback.m_CaptureTemplate;
        names.DefaultFolderId = file.m_CaptureTemplate.DefaultFolderId;
        QString folder, failedFolder;
        // Asked before Directory is cleared, while the template still names the folder that
        // failed.
        names.GetDirectory(failedFolder, names.DefaultFolderId);
        // With no directory of its own the template falls back to the default folder.
        names.Directory.clear();
        // Gives up when the default folder is the one that just failed. Both paths are made
        // absolute and cleaned first, so that "captures/" and "captures/../captures" count as the
        // same folder.
        if (!names.GetDirectory(folder, names.DefaultFolderId)
            || QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
                   == QDir::cleanPath(QFileInfo(failedFolder).absoluteFilePath()))
            return false;
        return fallback.SaveCapturePicture(picture, path) != 0;
    };
    // A profile that shows its captures in the editor keeps this one there, another in the
    // capture folder; the editor is the last place left.
    bool inEditor = bEnablePreviewWindow && keepInEditor();
    if (!inEditor && keepInCaptureFolder()) {
        AskMessage(QStringLiteral("The capture could not be written: %1.\n\nIt was written to %2 "
                                  "instead.")
                       .arg(failed, QDir::toNativeSeparators(path)),
                   MB_OK | MB_ICONWARNING);
        return true;
    }
    // Only for profiles without the preview, since one with it has already tried the editor above
    // and would ask it a second time.
    if (!inEditor && !bEnablePreviewWindow)
        inEditor = keepInEditor();
    AskMessage(QStringLiteral("The capture could not be written: %1.\n\n%2")
                   .arg(failed, inEditor ? QStringLiteral("It is open in the image editor and not "
                                                          "saved yet.")
                                         : QStringLiteral("The picture could not be kept.")),
               MB_OK | MB_ICONERROR);
    return false;
}

// Without the editor service, or when no document results, this answers FALSE, which becomes
// Capture's own result and stops a repeating run. The file already written stays.
BOOL CImageCapture::ShowInEditor(const QString& path, std::optional<QPoint> screenPos,
                                 const FCObjImage* picture)
{
    const auto& open = GetCaptureServices().openImageInEditor;
    if (!open)
        return FALSE;
    const CommonSettings* settings = CommonSettings::Instance();
    // Needs the settings object, its PreviewForeground and EditorToFront together; if one is
    // missing or off, the document opens without the editor coming forward.
    const bool forward = settings && settings->PreviewForeground && EditorToFront;
    return open(path, *Outputs, forward, screenPos, picture) ? TRUE : FALSE;
}
