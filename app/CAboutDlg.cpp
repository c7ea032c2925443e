/*
 * Fills the about dialog from code: OnInitDialog collects a table of rows, kit::Build turns the
 * table into widgets on the dialog, and only then does the base class initialise. Rows are made by
 * small functions that receive the parent widget and return the one they built, and Link supplies
 * those for the web pages. These functions capture their data by value, because they run after the
 * function that wrote them has returned.
 */
#include "app/CAboutDlg.h"

#include "app/FileVersion.h"
#include "app/WebAddresses.h"
#include "platform/framework/DialogKit.h"
#include "resources/UiResources.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace {

constexpr UINT IDD_ABOUT = 383;
constexpr int IDC_ABOUT_HOME = 278;
constexpr int IDC_ABOUT_SUPPORT = 302;
constexpr int IDC_ABOUT_CONTACT = 1068;
constexpr int IDC_ABOUT_PRODUCT = 1069;

// A link that opens its page; without an address it is plain text. Its name for screen readers
// is the text, or "Home page" for the one that shows its address.
kit::Control Link(int id, WebPage page, const QString& text)
{
    const QString name = text.isEmpty() ? QStringLiteral("Home page") : text;
    return kit::Custom(id, [page, text](QWidget* parent) -> QWidget* {
        const QString address = GetWebAddress(page);
        auto* label = new QLabel(parent);
        // With an empty text the address itself is shown, or a fixed title when there is no
        // address either; a given text wins in both cases.
        const QString shown = text.isEmpty() ? (address.isEmpty() ? QStringLiteral("Quorvex Home") : address) : text;
        if (address.isEmpty()) {
            label->setTextFormat(Qt::PlainText);
            label->setText(shown);
            label->setToolTip(QStringLiteral("No address is set for this link."));
            return label;
        }
        // The label reads this as rich text, so both parts are escaped; a bare "&" in the address
        // could otherwise start an entity. Filling both places in one arg call keeps a "%20" in
        // the address from being taken for a place marker.
        label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), shown.toHtmlEscaped()));
        // A label follows links by mouse alone unless told otherwise; the second flag lets the
        // keyboard reach them.
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setToolTip(address);
        QObject::connect(label, &QLabel::linkActivated, label, [page] { OpenWebAddress(page); });
        return label;
    }, name);
}

} // namespace

CAboutDlg::CAboutDlg(CWnd* pParent) : CDlgSkin(IDD_ABOUT, pParent) {}

BOOL CAboutDlg::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("About Quorvex"));
    const QString version = QStringLiteral("Quorvex %1.%2.%3.%4")
                                .arg(kProgramVersion[0]).arg(kProgramVersion[1])
                                .arg(kProgramVersion[2]).arg(kProgramVersion[3]);
    kit::Table rows = {
        kit::Custom(IDC_ABOUT_PRODUCT, [version](QWidget* parent) -> QWidget* {
            auto* label = new QLabel(version, parent);
            QFont font = label->font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 1.4);
            label->setFont(font);
            return label;
        }, version),
        Link(IDC_ABOUT_HOME, WebPage::Home, {}),
        Link(IDC_ABOUT_SUPPORT, WebPage::Support, QStringLiteral("Click here to Enter Support Center")),
        Link(IDC_ABOUT_CONTACT, WebPage::Contact, QStringLiteral("Contact us")),
        kit::Group("Quorvex Suite"),
    };
    // The five rows below take the ids 1100 to 1104 in the order of the list.
    int id = 1100;
    for (const char* name : {"Quorvex", "Quorvex Explorer", "Quorvex Painter", "Quorvex Rich-Text Editor", "Quorvex Recorder"})
        rows.push_back(kit::Custom(id++, [name](QWidget* parent) -> QWidget* {
            auto* row = new QWidget(parent);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* picture = new QLabel(row);
            picture->setPixmap(QIcon(uires::kProgramIcon).pixmap(24, 24));
            auto* label = new QLabel(QString::fromLatin1(name), row);
            layout->addWidget(picture);
            layout->addWidget(label, 1);
            return row;
        }, QString::fromLatin1(name)));
    // End closes the group opened above, so the button row stands outside the suite's box.
    rows.insert(rows.end(), {kit::End(), kit::Buttons(kit::Ok)});
    kit::Build(this, std::move(rows));
    GetSafeHwnd()->setMinimumWidth(340);
    return CDlgSkin::OnInitDialog();
}
