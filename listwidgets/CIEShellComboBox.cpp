/*
 * Runs an editable address box whose rows are built anew each time the list opens: typed web
 * addresses, the history or a tree of folders, depending on what is selected and on the mode. Each
 * row carries its path and its depth as item data, the first for opening it and the second for
 * drawing it indented. Enter and a picked row both end in OpenCurrent, which passes the text to a
 * window or to a callback. Typing fills a completion list from the folder typed so far.
 */
#include "listwidgets/CIEShellComboBox.h"

#include "shellitems/CHistroyOfExplorer.h"
#include "listwidgets/Ids.h"
#include "platform/registry/OptionFields.h"
#include "platform/shell/CShellFolder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QUrl>

#include <memory>

using namespace explorerui;

namespace {

// Rows are shifted right by their depth.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the left edge moves, so the row gets narrower and keeps its right edge. A row without a
    // depth counts as 0.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() +
                             index.data(CIEShellComboBox::kIndentRole).toInt() * CIEShellComboBox::kIndentPixels);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

// Enter sends the text once, whether or not the completion list is open. The filter sits on the
// combo, which holds the focus in a window and hands keys to its edit without filters, on the
// edit itself (keys sent to it directly) and on the list (before the completer's own).
class ComboKeys : public QObject
{
public:
    explicit ComboKeys(CIEShellComboBox& combo) : QObject(combo.GetCombo()), m_combo(combo) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                QCompleter* completer = m_combo.GetCombo()->completer();
                if (completer && completer->popup()->isVisible())
                    completer->popup()->hide();
                m_combo.OpenCurrent(m_combo.GetCombo()->lineEdit()->text());
                // The key ends here, which keeps the edit and the completer from handling it a
                // second time.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CIEShellComboBox& m_combo;
};

// The combo opens its rows through this subclass so that they are filled first. A combo made
// for a tool bar owns its window object, which lets the widget go while it is still whole.
class ShellCombo : public QComboBox
{
public:
    ShellCombo(CIEShellComboBox& owner, QWidget* parent) : QComboBox(parent), m_owner(owner) {}
    ~ShellCombo() override { m_owned.reset(); }
    void showPopup() override
    {
        m_owner.FillDropDown();
        QComboBox::showPopup();
    }
    void Own(std::unique_ptr<CIEShellComboBox> owner) { m_owned = std::move(owner); }

private:
    CIEShellComboBox& m_owner;
    std::unique_ptr<CIEShellComboBox> m_owned;
};

constexpr const char* kTypedSection = "TypedURLs";
constexpr int kTypedMaximum = 25;

// A typed address, kept as "url" followed by its place from 1, the newest first.
struct TypedAddress
{
    QString address;
};

const OptionFields<TypedAddress>& TypedAddressFields()
{
    static const OptionFields<TypedAddress> fields{
        optionfields::Entry("url", &TypedAddress::address),
    };
    return fields;
}

// The root already ends in a slash: "/" and "usr" give "/usr", not "//usr", while "/usr" and "lib"
// give "/usr/lib".
QString pathOf(const QString& base, const QString& name)
{
    return (base == "/" ? QString() : base) + '/' + name;
}

} // namespace

CIEShellComboBox::CIEShellComboBox() = default;
CIEShellComboBox::~CIEShellComboBox() = default;

BOOL CIEShellComboBox::Create(QWidget* parent, CWnd* parentWnd, UINT nID)
{
    m_pParentWnd = parentWnd;
    auto* combo = new ShellCombo(*this, parent);
    m_pCombo = combo;
    // Has to come first, as it makes the line edit that setCompleter and the event filter need.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setItemDelegate(new IndentDelegate(combo));
    combo->setAccessibleName(QStringLiteral("Address"));
    combo->setObjectName(QStringLiteral("AddressCombo"));
    m_pCompletions = new QStringListModel(combo);
    m_pCompleter = new QCompleter(m_pCompletions, combo);
    m_pCompleter->setCaseSensitivity(Qt::CaseSensitive);
    m_pCompleter->setCompletionMode(QCompleter::PopupCompletion);
    combo->setCompleter(m_pCompleter);
    auto* keys = new ComboKeys(*this);
    combo->lineEdit()->installEventFilter(keys);
    m_pCompleter->popup()->installEventFilter(keys);
    // textEdited comes only from the user's typing, so setEditText does not start a folder
    // listing.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                     [this](const QString& text) { updateCompletion(text); });
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [this](int row) {
        // The Computer row has no path and opens nothing. For other rows the edit may hold just a
        // label such as "Home", so the path replaces it before it is sent.
        const QString path = m_pCombo->itemData(row, kPathRole).toString();
        if (path.isEmpty())
            return;
        m_pCombo->setEditText(path);
        OpenCurrent(path);
    });
    Attach(combo);
    // Qt asks the filter installed last first, so coming after Attach puts ComboKeys ahead of
    // filters already on the combo.
    combo->installEventFilter(keys);
    if (parentWnd && parentWnd->GetSafeHwnd())
        parentWnd->SetDlgItem(int(nID), combo);
    if (m_pHistory && m_pHistory->GetCount() > 0) {
        QString text;
        m_pHistory->FormatMenuItem(m_pHistory->GetCount() - 1, text, false);
        combo->setEditText(text);
    }
    return TRUE;
}

QComboBox* CIEShellComboBox::CreateOwnedByWidget(QWidget* parent)
{
    // The unique_ptr holds the window object only until the combo takes it over; from then on
    // deleting the combo deletes both. There is no parent window, so OpenCurrent uses m_open until
    // a target is set.
    auto owner = std::make_unique<CIEShellComboBox>();
    owner->Create(parent, nullptr, 0);
    auto* combo = static_cast<ShellCombo*>(owner->GetCombo());
    combo->Own(std::move(owner));
    return combo;
}

CIEShellComboBox* CIEShellComboBox::FromCombo(QComboBox* combo)
{
    return dynamic_cast<CIEShellComboBox*>(CWnd::FromHandle(combo));
}

void CIEShellComboBox::SetCurrentFolder(const QString& path)
{
    m_strCurrent = path;
    if (m_pCombo)
        m_pCombo->setEditText(path);
}

void CIEShellComboBox::FillDropDown()
{
    if (!m_pCombo)
        return;
    // Clearing the combo empties its edit too, so the text is kept for the end. Signals are
    // blocked so that the rebuilding is not reported as the user's changes.
    const QString text = m_pCombo->currentText();
    m_pCombo->blockSignals(true);
    m_pCombo->clear();
    QFileIconProvider icons;
    const auto add = [&](const QString& label, const QString& path, int indent, const QIcon& icon) {
        m_pCombo->addItem(icon, label);
        const int row = m_pCombo->count() - 1;
        m_pCombo->setItemData(row, indent, kIndentRole);
        m_pCombo->setItemData(row, path, kPathRole);
    };
    if (m_bWebCurrent) {
        const QIcon browser = QIcon::fromTheme(QStringLiteral("applications-internet"));
        for (const QString& address : TypedAddresses())
            add(address, address, 0, browser);
        // From here on OpenCurrent sends 1 with the text, until a folder selection resets the
        // flag.
        m_bInternet = true;
    } else if (m_nMode == 1) {
        for (int n = m_pHistory ? m_pHistory->GetCount() - 1 : -1; n >= 0; --n) {
            QString entry;
            m_pHistory->FormatMenuItem(n, entry, false);
            add(entry, entry, 0, icons.icon(QFileIconProvider::Folder));
        }
    } else {
        // The desktop, Home and Computer with its volumes; the current folder's way down is
        // inserted after the anchor that holds it.
        const QIcon folder = icons.icon(QFileIconProvider::Folder);
        add(QStringLiteral("Desktop"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), 0,
            icons.icon(QFileIconProvider::Desktop));
        QStringList anchors{QDir::homePath(), "/"};
        for (const std::string& mount : shell::UserMounts())
            anchors << QFile::decodeName(QByteArray::fromStdString(mount));
        QString holder;
        // The longest anchor that contains the current folder wins: "/home/user/docs" lies under
        // both "/" and "/home/user", and the second is taken. The added slash keeps
        // "/home/username" from counting as inside "/home/user"; the root already ends in one.
        // Without a current folder no anchor matches.
        for (const QString& anchor : anchors)
            if ((m_strCurrent == anchor || m_strCurrent.startsWith(anchor == "/" ? anchor : anchor + '/')) &&
                (holder.isEmpty() || anchor.size() > holder.size()))
                holder = anchor;
        int selected = -1;
        for (const QString& anchor : anchors) {
            const bool home = anchor == QDir::homePath();
            // Added just before the root, so that the root and the mounts, at depth 2, stand under
            // it.
            if (!home && anchor == "/")
                add(QStringLiteral("Computer"), QString(), 1, icons.icon(QFileIconProvider::Computer));
            const int indent = home ? 1 : 2;
            add(home ? QStringLiteral("Home") : anchor, anchor, indent, home ? folder : icons.icon(QFileIconProvider::Drive));
            if (anchor != holder)
                continue;
            selected = m_pCombo->count() - 1;
            QString walked = anchor;
            int depth = indent;
            // For "/media/usb/a/b" under the anchor "/media/usb", the rest "/a/b" adds a at depth
            // 3 and b at depth 4, and b ends up selected. If the current folder is the anchor
            // itself, nothing is added and the anchor stays selected.
            for (const QString& part : m_strCurrent.mid(anchor.size()).split('/', Qt::SkipEmptyParts)) {
                walked = pathOf(walked, part);
                add(part, walked, ++depth, folder);
                selected = m_pCombo->count() - 1;
            }
        }
        if (selected >= 0)
            m_pCombo->setCurrentIndex(selected);
    }
    // Selecting a row puts its label in the edit, so the full path is written back. The address
    // lists, and a combo without a current folder, get their former text.
    m_pCombo->setEditText(m_nMode == 1 || m_bWebCurrent || m_strCurrent.isEmpty() ? text : m_strCurrent);
    m_pCombo->blockSignals(false);
}

void CIEShellComboBox::OpenCurrent(const QString& text)
{
    CWnd* target = m_pTarget ? m_pTarget : m_pParentWnd;
    if (!target) {
        if (m_open)
            m_open(text);
        return;
    }
    // The receiver gets a pointer to this local copy, which is valid only during the call.
    QString address = text;
    target->SendMessage(WM_LIST_SHOW_PATH, m_bInternet ? 1 : 0, LPARAM(&address));
}

QStringList CIEShellComboBox::TypedAddresses()
{
    QStringList addresses;
    for (int n = 1; n <= kTypedMaximum; ++n) {
        TypedAddress stored;
        TypedAddressFields().ReadSectionItem(kTypedSection, n, stored);
        // The first empty place ends the list, so the places have to be filled from 1 without
        // gaps.
        if (stored.address.isEmpty())
            break;
        addresses << stored.address;
    }
    return addresses;
}

void CIEShellComboBox::AddTypedAddress(const QString& address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return;
    QStringList addresses = TypedAddresses();
    // An address already kept moves to the front: a, b, c with c added becomes c, a, b. With 25
    // kept, a new one makes 26 and the oldest is not written.
    addresses.removeAll(address);
    addresses.prepend(address);
    for (int n = 0; n < addresses.size() && n < kTypedMaximum; ++n)
        TypedAddressFields().WriteSectionItem(kTypedSection, n + 1, {addresses[n]});
}

QStringList CIEShellComboBox::CompletionsFor(const QString& text)
{
    const int slash = text.lastIndexOf('/');
    // "/u" is too short and gives nothing; "/us" lists the root. For "/usr/l" all visible
    // subfolders of "/usr" are returned, and the completer narrows them to those that begin with
    // the text.
    if (text.size() < 3 || slash < 0)
        return {};
    const QString folder = slash == 0 ? QStringLiteral("/") : text.left(slash);
    if (!QFileInfo(folder).isDir())
        return {};
    QStringList entries;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        entries << pathOf(folder, name) + '/';
    return entries;
}

void CIEShellComboBox::updateCompletion(const QString& text)
{
    const int slash = text.lastIndexOf('/');
    const QString folder = slash < 0 ? QString() : text.left(slash);
    // Going from "/usr/l" to "/usr/li" keeps the list and reads no folder. An empty list is tried
    // again, because "/u" and "/us" have the same folder part but only the second is long enough
    // to be listed.
    if (folder != m_strCompletionFolder || m_pCompletions->rowCount() == 0) {
        m_strCompletionFolder = folder;
        m_pCompletions->setStringList(CompletionsFor(text));
    }
}

LRESULT CIEShellComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TREE_FOLDER_SELECTED) {
        // wParam 1: the Web item. A folder ends the typed addresses, so that a path typed next
        // goes to the tree again.
        m_bWebCurrent = wParam == 1;
        if (!m_bWebCurrent)
            m_bInternet = false;
        // A null path keeps the current folder and the text in the edit.
        if (const auto* path = reinterpret_cast<const QString*>(lParam))
            SetCurrentFolder(*path);
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
