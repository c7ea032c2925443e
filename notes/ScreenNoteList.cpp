/*
 * Makes, draws, stores and reloads the notes pinned on the desktop. A note holds its values and a
 * drawing object; CreatePad renders them through RenderImage and hands the picture to a new pad
 * window, so any change of look goes through another rendering. The list owns the notes and the
 * one editing window, which holds a plain pointer to its note and therefore has to close when that
 * note dies. Layouts pass through a settings tree: notes save themselves under numbered keys, and
 * the tree is then written to or read from a file. Loading makes all the notes without pads first,
 * then shows those not already on the screen.
 */
#include "notes/ScreenNoteList.h"

#include "notes/CWndScreenPad.h"
#include "notes/Ids.h"
#include "notes/NoteDialogs.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/SettingsKey.h"
#include "platform/registry/OptionFields.h"
#include "effects/GlowShadow.h"
#include "effects/QuarterTurns.h"
#include "effects/Resize.h"
#include "effects/SkewRotate.h"
#include "imaging/FCObjImage.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"
#include "settings/SettingsFileScope.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

using namespace notes_ids;

namespace {

constexpr char kLayoutKey[] = "ScreenNote";
constexpr char kCount[] = "Count";
constexpr char kNoteObj[] = "\\NoteObj";


// The key of one note in a layout: "ScreenNote" and 2 give "ScreenNote\2".
QString NoteKey(const QString& key, int index)
{
    return key + QLatin1Char('\\') + QString::number(index);
}

// Gives a reference, so that Instance and Release can set the pointer. A note's destructor uses it
// to look for the list without making one.
ScreenNoteList*& TheList()
{
    static ScreenNoteList* list = nullptr;
    return list;
}

// The bytes as UTF-8 text; a sequence the cut at the end split is left out, bad ones replaced.
QString TextFromBytes(QByteArray bytes, bool cut)
{
    if (cut) {
        // Steps back over at most three continuation bytes to the byte that starts the last
        // character, then compares the length that byte announces with what is there. Bytes ending
        // in E2 82 have their lead two from the end; E2 announces three bytes, so both are
        // dropped. An ending "A" announces one byte and stays.
        int lead = bytes.size() - 1;
        while (lead > 0 && bytes.size() - lead < 4 && (uchar(bytes[lead]) & 0xC0) == 0x80)
            --lead;
        const uchar c = uchar(bytes[lead]);
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (lead + length > bytes.size())
            bytes.truncate(lead);
    }
    return QString::fromUtf8(bytes);
}

// Cuts text to what a file of at most kMaxTextBytes would give.
QString CutText(const QString& text)
{
    // The limit counts UTF-8 bytes, not characters: 40000 Cyrillic letters take 80000 bytes and
    // are cut to 32768 letters.
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() <= ScreenNoteItem::kMaxTextBytes)
        return text;
    return TextFromBytes(bytes.left(ScreenNoteItem::kMaxTextBytes), true);
}

// An object with default values, of the class the note's kind needs, for Load to fill.
std::unique_ptr<CObj> DefaultObject(bool image)
{
    if (image)
        return std::make_unique<CImageBoxObj>(StampProperties(), STAMP_FILE);
    return std::make_unique<CTextObj>(ObjTextStyle());
}

// Lets a processor be made in the call itself: inside, the temporary has a name and can be passed
// on as an ordinary object.
void Apply(FCObjImage& img, FCInterface_PixelProcess&& proc)
{
    img.ApplyProcessor(proc);
}

} // namespace

// 0x00112233 becomes 0x00332211. The top and green bytes stay, and a second call gives the first
// colour back.
unsigned int SwapRedBlue(unsigned int colour)
{
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// ScreenNoteItem

ScreenNoteItem::ScreenNoteItem() = default;

// Asks TheList and not Instance, so that a note dying without a list does not create one. The
// editor is closed only if it edits this very note, since its pointer would otherwise outlive the
// note.
ScreenNoteItem::~ScreenNoteItem()
{
    NoteObj.reset();
    DestroyPad();
    if (ScreenNoteList* list = TheList(); list && list->GetEditor() &&
                                          list->GetEditor()->GetNote() == this)
        list->CloseEditor();
}

// The window goes before the object that stands for it. Does nothing without a pad, so callers
// need not check.
void ScreenNoteItem::DestroyPad()
{
    if (Pad)
        Pad->DestroyWindow();
    Pad.reset();
}

// The pad object can be there while its window is gone, so both are tested.
bool ScreenNoteItem::HasWindow() const
{
    return Pad && Pad->GetSafeHwnd();
}

// The user may have moved the pad since X and Y were set. Without a window they keep their last
// values.
void ScreenNoteItem::TakePadPosition()
{
    if (HasWindow()) {
        const QPoint at = Pad->GetSafeHwnd()->pos();
        X = at.x();
        Y = at.y();
    }
}

void ScreenNoteItem::PlaceAt(const QPoint& topLeft)
{
    QPoint at = topLeft;
    if (HasWindow()) {
        // Whole on the screen the point is on, where it fits.
        QWidget* pad = Pad->GetSafeHwnd();
        QScreen* screen = QGuiApplication::screenAt(topLeft);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            // QRect's right() is the last column inside, hence the + 1: on an area from 0 to 1919
            // a pad 300 wide goes no further right than 1620. The outer max wins for a pad wider
            // than the area, which then starts at the left edge; the next line does the same for
            // the height.
            at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - pad->width())));
            at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - pad->height())));
        }
        Pad->MoveTo(at);
    }
    // Without a window the point is kept as given, unclamped, and CreatePad uses it later.
    X = at.x();
    Y = at.y();
}

// Turn, flip, mirroring, translucency and name are not touched; AddMade runs this on a fresh note,
// where they have their initial values.
void ScreenNoteItem::Reset(bool image)
{
    DestroyPad();
    X = Y = 0;
    xRatio = yRatio = 100;
    Width = 300;
    Height = 100;
    NoteObj.reset();
    IsImageNote = image ? 1 : 0;
}

bool ScreenNoteItem::Init(bool image, const QString& path)
{
    Reset(image);
    if (image) {
        StampProperties props;
        // Only the path is set here; a picture that cannot be drawn makes CreatePad fail.
        props.m_strExternalFile = path;
        NoteObj = std::make_unique<CImageBoxObj>(props, STAMP_FILE);
        return CreatePad();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxTextBytes);
    // A file of exactly kMaxTextBytes is at its end after the read and does not count as cut.
    const bool cut = !file.atEnd();
    return InitTextObject(TextFromBytes(bytes, cut));
}

bool ScreenNoteItem::InitText(const QString& text)
{
    Reset(false);
    return InitTextObject(CutText(text));
}

// Relies on Reset having set Width and Height, which give the text its first box. Empty text makes
// no object and no pad.
bool ScreenNoteItem::InitTextObject(const QString& text)
{
    if (text.isEmpty())
        return false;
    ObjTextStyle style;
    style.Text = text;
    auto obj = std::make_unique<CTextObj>(style);
    obj->SetTopLeft(0, 0);
    obj->SetBottomRight(Width, Height);
    NoteObj = std::move(obj);
    return CreatePad();
}

// The old pad goes first, so a failure leaves the note with none. The new one is kept in a local
// until it has its picture; until then HasWindow says false.
bool ScreenNoteItem::CreatePad()
{
    DestroyPad();
    auto pad = std::make_unique<CWndScreenPad>(this);
    FCObjImage img;
    if (!pad->Create(X, Y) || !RenderImage(img)) {
        pad->DestroyWindow();
        return false;
    }
    if (!pad->SetImage(img)) {
        pad->DestroyWindow();
        return false;
    }
    pad->SetTranslucency(UseAlpha && Alpha != 255 && Alpha != 100);
    Pad = std::move(pad);
    return true;
}

bool ScreenNoteItem::RenderImage(FCObjImage& img)
{
    if (!NoteObj)
        return false;
    if (!IsImageNote)
        if (auto* text = dynamic_cast<CTextObj*>(NoteObj.get())) {
            // Width and Height are the note's own values, so the text's box is set from them at
            // each rendering; its top-left corner stays.
            const POINT at = text->UpLeft;
            text->SetBottomRight(at.x + Width, at.y + Height);
        }
    NoteObj->RenderToImage(img);
    if (!img.IsValidImage() || img.Width() <= 0 || img.Height() <= 0)
        return false;
    if (img.ColorBits() != 32)
        img.ConvertToTrueColor(32);
    // The steps are ordered: turn, flip, mirror, zoom, shadow. Quarter turns have processors of
    // their own, with 180 made of two turns by 90; other angles take the general rotation.
    switch (Rotation) {
    case 0:
        break;
    case 90:
        Apply(img, FCPixelRotate90());
        break;
    case 180:
        Apply(img, FCPixelRotate90());
        Apply(img, FCPixelRotate90());
        break;
    case 270:
        Apply(img, FCPixelRotate270());
        break;
    default:
        Apply(img, FCPixelRotate(Rotation));
        break;
    }
    if (Flip)
        Apply(img, FCPixelFlip());
    if (Mirror)
        Apply(img, FCPixelMirror());

    // The zoom, cut so that no side passes the largest pad.
    long long w = (long long)xRatio * img.Width() / 100;
    long long h = (long long)xRatio * img.Height() / 100;
    m_bCut = false;
    // Zoom 0, or a small one that rounds a side down to nothing (5 percent of 10 pixels), shows
    // the picture unzoomed.
    if (w <= 0 || h <= 0) {
        w = img.Width();
        h = img.Height();
    }
    if (w > kMaxPadSide || h > kMaxPadSide) {
        // One scale for both sides keeps the proportions: 4096 x 1024 at 400 percent would be
        // 16384 x 4096, so the scale is 0.5 and the pad gets 8192 x 2048. The lower bound of 1
        // keeps a very thin picture from losing a side.
        const double scale = double(kMaxPadSide) / double(std::max(w, h));
        w = std::max<long long>(1, (long long)(w * scale));
        h = std::max<long long>(1, (long long)(h * scale));
        m_bCut = true;
    }
    if (w != img.Width() || h != img.Height())
        ResizeImageGdiplus(img, int(w), int(h), kInterpolationHighQualityBicubic);

    // Added after the zoom, so the shadow's offset and depth are not scaled with the picture.
    if (const ObjShadow* shadow = NoteObj->GetShadow(); shadow && shadow->UseShadow) {
        // The shadow's opacity is kept 0..255; the processor takes percent.
        const int opacity = shadow->ShadowBlend.Alpha * 100 / 255;
        Apply(img, FCPixelAddShadow(shadow->SmoothDepth, SwapRedBlue(shadow->ShadowColor), opacity,
                                    shadow->xShadow, shadow->yShadow));
    }
    return true;
}

void ScreenNoteItem::Refresh()
{
    // The place has to be read before DestroyPad takes the window away.
    if (HasWindow())
        TakePadPosition();
    else
        X = Y = 0;
    DestroyPad();
    // If this fails the note stays in the list without a pad, and a later Refresh tries again at
    // (0, 0).
    CreatePad();
}

// LayoutFile is not copied either, so the clone counts as a note made in this run. It is returned
// even when its pad could not be made.
std::unique_ptr<ScreenNoteItem> ScreenNoteItem::Clone() const
{
    auto clone = std::make_unique<ScreenNoteItem>();
    clone->xRatio = xRatio;
    clone->yRatio = yRatio;
    clone->Width = Width;
    clone->Height = Height;
    clone->IsImageNote = IsImageNote;
    clone->UseAlpha = UseAlpha;
    clone->Mirror = Mirror;
    clone->Flip = Flip;
    clone->Alpha = Alpha;
    clone->Rotation = Rotation;
    if (NoteObj)
        clone->NoteObj.reset(NoteObj->Clone());
    clone->CreatePad();
    return clone;
}

void ScreenNoteItem::Show()
{
    ScreenNoteList* list = ScreenNoteList::Instance();
    CDlgNoteBase* editor = list->GetEditor();
    // An editor of the same kind is kept and given this note; the other kind has different rows,
    // so it is closed and a new window made.
    if (editor && editor->IsImageWindow() == bool(IsImageNote)) {
        editor->SwitchNote(this);
    } else {
        list->CloseEditor();
        std::unique_ptr<CDlgNoteBase> made = CDlgNoteBase::Make(this);
        editor = made.get();
        // The list owns the editor before its window is created, so GetEditor already finds it
        // during creation.
        list->SetEditor(std::move(made));
        editor->CreateAtStoredPlace();
    }
    editor->ShowWindow(SW_SHOW);
    editor->BringWindowToTop();
}

namespace {

// A note's value; a layout file is clamped to the range, where there is one, as it is read.
OptionField<ScreenNoteItem> NoteValue(const char* name, int ScreenNoteItem::*field, int min = 0,
                                      int max = 0)
{
    return optionfields::Field<ScreenNoteItem>(
        nullptr, name, FieldType::Number,
        [field](const ScreenNoteItem& note) { return QVariant(note.*field); },
        [field, min, max](ScreenNoteItem& note, const QVariant& value) {
            // A range of 0 to 0 stands for no range. With 0 to 600, a stored zoom of 700 is read
            // as 600.
            note.*field = min != 0 || max != 0 ? std::clamp(value.toInt(), min, max) : value.toInt();
        });
}

// The name is read first; Width and Height are written again after "IsImageNote", in place.
// The note's object follows in a sub-key, of the kind IsImageNote says.
const OptionFields<ScreenNoteItem>& NoteFields()
{
    using namespace optionfields;
    using N = ScreenNoteItem;
    static const OptionFields<N> fields{
        NoteValue("X", &N::X),
        NoteValue("Y", &N::Y),
        NoteValue("xRatio", &N::xRatio, 0, 600),
        NoteValue("yRatio", &N::yRatio),
        NoteValue("Width", &N::Width, 1, 2048),
        NoteValue("Height", &N::Height, 1, 1536),
        Field(nullptr, "Name", &N::Name).ReadFirst(),
        NoteValue("IsImageNote", &N::IsImageNote, 0, 1),
        NoteValue("Width", &N::Width).WriteOnly(),
        NoteValue("Height", &N::Height).WriteOnly(),
        NoteValue("Alpha", &N::Alpha, 0, 100),
        NoteValue("UseAlpha", &N::UseAlpha, 0, 1),
        NoteValue("Rotation", &N::Rotation, 0, 360),
        NoteValue("Mirror", &N::Mirror, 0, 1),
        NoteValue("Flip", &N::Flip, 0, 1),
        Part<N>(
            kNoteObj, [](const N& note, const QString& key) { return note.NoteObj && note.NoteObj->Save(key); },
            [](N& note, const QString& key) {
                // IsImageNote must have been read by now, since it picks the class; that is why it
                // stands above this entry. An object that fails to load is dropped, not kept half
                // filled.
                note.NoteObj = DefaultObject(note.IsImageNote != 0);
                if (!note.NoteObj->Load(key))
                    note.NoteObj.reset();
                return note.NoteObj != nullptr;
            }),
    };
    return fields;
}

} // namespace

bool ScreenNoteItem::Save(const QString& key)
{
    // Stores where the pad stands now, not where it was first shown.
    TakePadPosition();
    return NoteFields().Save(key, *this);
}

bool ScreenNoteItem::Load(const QString& key)
{
    return NoteFields().Load(key, *this);
}

// ScreenNoteList

ScreenNoteList* ScreenNoteList::Instance()
{
    if (!TheList())
        TheList() = new ScreenNoteList;
    return TheList();
}

// The pointer is cleared only after the delete, because the notes' destructors still look up the
// list to close the editor. A later Instance makes a new, empty list.
void ScreenNoteList::Release()
{
    delete TheList();
    TheList() = nullptr;
}

ScreenNoteList::~ScreenNoteList()
{
    // Closing the notes also closes the editor of any of them; the second call takes an editor
    // that is left.
    CloseAll();
    CloseEditor();
}

bool ScreenNoteList::Add(std::unique_ptr<ScreenNoteItem> note)
{
    m_notes.push_back(std::move(note));
    return true;
}

// A note whose init fails is destroyed and the list stays as it was. The returned pointer stays
// good while the list grows, since the vector holds pointers, not the notes themselves.
ScreenNoteItem* ScreenNoteList::AddMade(const std::function<bool(ScreenNoteItem&)>& init)
{
    auto note = std::make_unique<ScreenNoteItem>();
    if (!init(*note))
        return nullptr;
    Add(std::move(note));
    return m_notes.back().get();
}

ScreenNoteItem* ScreenNoteList::NewImageNote(const QString& path)
{
    return AddMade([&path](ScreenNoteItem& note) { return note.Init(true, path); });
}

ScreenNoteItem* ScreenNoteList::NewTextNote(const QString& path)
{
    return AddMade([&path](ScreenNoteItem& note) { return note.Init(false, path); });
}

ScreenNoteItem* ScreenNoteList::NewTextNoteFromText(const QString& text)
{
    return AddMade([&text](ScreenNoteItem& note) { return note.InitText(text); });
}

bool ScreenNoteList::Contains(const ScreenNoteItem* note) const
{
    // Compares addresses only and reads nothing through the pointer.
    return std::any_of(m_notes.begin(), m_notes.end(),
                       [note](const auto& n) { return n.get() == note; });
}

bool ScreenNoteList::CloneNote(ScreenNoteItem* note)
{
    if (!note)
        return false;
    return Add(note->Clone());
}

bool ScreenNoteList::CloseNote(ScreenNoteItem* note)
{
    const auto it = std::find_if(m_notes.begin(), m_notes.end(),
                                 [note](const auto& n) { return n.get() == note; });
    if (it == m_notes.end())
        return false;
    // Out of the list first: the note's pad may be the window whose menu asked.
    std::unique_ptr<ScreenNoteItem> closing = std::move(*it);
    m_notes.erase(it);
    closing.reset();
    return true;
}

void ScreenNoteList::CloseAll()
{
    std::vector<std::unique_ptr<ScreenNoteItem>> closing;
    // The list is already empty while the notes are destroyed, so code run by their closing
    // windows finds none of them in it.
    closing.swap(m_notes);
    closing.clear();
}

void ScreenNoteList::RefreshAll()
{
    for (const auto& note : m_notes)
        note->Refresh();
}

void ScreenNoteList::SetEditor(std::unique_ptr<CDlgNoteBase> editor)
{
    m_pEditor = std::move(editor);
}

void ScreenNoteList::CloseEditor()
{
    if (!m_pEditor)
        return;
    // Taken out of the member first, so that GetEditor gives null while the window is being
    // destroyed and a nested CloseEditor returns at once.
    std::unique_ptr<CDlgNoteBase> editor = std::move(m_pEditor);
    editor->DestroyWindow();
}

bool ScreenNoteList::SaveLayout(const QString& key, const NoteFilter& holds)
{
    // The notes are chosen before anything is written, because Count must be their number and the
    // keys must run without gaps: three held out of five become 0, 1 and 2.
    std::vector<ScreenNoteItem*> held;
    for (const auto& note : m_notes)
        if (!holds || holds(*note))
            held.push_back(note.get());
    SettingsKey reg(key, SettingsKey::ForWriting);
    if (!reg.IsOpen() || !reg.WriteInt(QLatin1String(kCount), int(held.size())))
        return false;
    for (size_t i = 0; i < held.size(); ++i)
        if (!held[i]->Save(NoteKey(key, int(i))))
            return false;
    return true;
}

bool ScreenNoteList::SaveNote(const QString& key, ScreenNoteItem* note)
{
    // The same form as a layout of one note, so LoadLayout reads it like any other.
    SettingsKey reg(key, SettingsKey::ForWriting);
    return note && reg.IsOpen() && reg.WriteInt(QLatin1String(kCount), 1) &&
           note->Save(NoteKey(key, 0));
}

namespace {

// Why the note's picture made no pad: the picture and the reader's reason; empty for a note
// without a picture file.
QString PictureFailure(const ScreenNoteItem& note)
{
    // A text note, or a note without an object, gives null here and so an empty reason.
    const auto* box = dynamic_cast<const CImageBoxObj*>(note.NoteObj.get());
    const StampProperties* stamp = box ? box->GetStampProperties() : nullptr;
    if (!stamp || stamp->m_strExternalFile.isEmpty())
        return {};
    return stamp->m_strExternalFile + ": " +
           QString::fromStdString(
               ImageLoadFailureReason(QFile::encodeName(stamp->m_strExternalFile).toStdString()));
}

// The note as a layout file of its own holds it: two notes alike in every stored value have the
// same form.
QByteArray StoredForm(ScreenNoteItem& note)
{
    // Index 0 is used whatever the note's place in the list, so the position cannot make two forms
    // differ. Save takes the pad's place first, so a note the user has moved no longer matches its
    // copy in the file.
    SettingsFileScope scope;
    DWORD size = 0;
    if (!scope.IsOpen() || !note.Save(NoteKey(QLatin1String(kLayoutKey), 0)))
        return {};
    // The first call, without a buffer, only asks for the size; the second fills the buffer.
    SaveSettingsTreeToBuffer(FALSE, nullptr, 0, size);
    QByteArray form(int(size), '\0');
    if (!SaveSettingsTreeToBuffer(FALSE, reinterpret_cast<BYTE*>(form.data()), size, size))
        return {};
    return form;
}

} // namespace

bool ScreenNoteList::LoadLayout(const QString& key,
                                std::vector<std::unique_ptr<ScreenNoteItem>>& notes)
{
    int count = 0;
    {
        SettingsKey reg(key, SettingsKey::ForReading);
        if (!reg.IsOpen() || !reg.ReadInt(QLatin1String(kCount), count))
            return false;
    }
    // A stored 1000 becomes 256, and a negative count becomes 0, which loads as an empty layout.
    count = std::clamp(count, 0, kMaxLayoutNotes);
    for (int i = 0; i < count; ++i) {
        auto note = std::make_unique<ScreenNoteItem>();
        // The notes read so far stay in the caller's vector.
        if (!note->Load(NoteKey(key, i)))
            return false;
        notes.push_back(std::move(note));
    }
    return true;
}

bool ScreenNoteList::SaveLayoutFile(const QString& path, const NoteFilter& holds)
{
    SettingsFileScope scope;
    // The file is written only after all the notes have been saved into the tree.
    return scope.IsOpen() && SaveLayout(QLatin1String(kLayoutKey), holds) &&
           SaveSettingsTreeToFile(FALSE, path);
}

bool ScreenNoteList::SaveNoteFile(const QString& path, ScreenNoteItem* note)
{
    SettingsFileScope scope;
    return scope.IsOpen() && SaveNote(QLatin1String(kLayoutKey), note) &&
           SaveSettingsTreeToFile(FALSE, path);
}

bool ScreenNoteList::LoadLayoutFile(const QString& path, QString* why)
{
    // The notes read before one that cannot be read are still shown.
    std::vector<std::unique_ptr<ScreenNoteItem>> loaded;
    // False when a note could not be read; the ones before it are still shown below, but the
    // caller is told.
    bool whole = false;
    {
        SettingsFileScope scope;
        if (!scope.IsOpen() || !LoadSettingsTreeFromFile(FALSE, path))
            return false;
        // The scope ends after this, before StoredForm opens scopes of its own.
        whole = LoadLayout(QLatin1String(kLayoutKey), loaded);
    }
    std::vector<QByteArray> shown;
    for (const auto& note : m_notes)
        shown.push_back(StoredForm(*note));
    for (auto& note : loaded) {
        // Taken before the pad exists, so it holds the place the file gives.
        const QByteArray form = StoredForm(*note);
        if (std::find(shown.begin(), shown.end(), form) != shown.end())
            continue;
        if (!note->CreatePad()) {
            if (why)
                *why = PictureFailure(*note);
            // Notes added before this one stay on the screen; the rest are dropped.
            return false;
        }
        note->LayoutFile = path;
        // Counts the new note as shown, so a second copy further on in the same file is skipped
        // too.
        shown.push_back(form);
        Add(std::move(note));
    }
    return whole;
}
