#include "platform/portal/PortalScreenshot.h"

#include "platform/portal/PortalRequest.h"

#include <QFile>
#include <QUrl>

namespace portal {

namespace {

const char* const kScreenshot = "org.freedesktop.portal.Screenshot";

} // namespace

Still TakeStill(int timeoutMs)
{
    Still still;
    QVariantMap options;
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), false);
    const Answer answer = Ask(kScreenshot, QStringLiteral("Screenshot"), {QString()}, options,
                              timeoutMs);
    still.reason = answer.reason;
    if (answer.outcome == Answer::Failed)
        return still;
    if (answer.outcome != Answer::Granted) {
        still.outcome = Still::Refused;
        return still;
    }
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    const QString file = uri.toLocalFile();
    if (file.isEmpty() || !still.image.load(file)) {
        still.reason = QStringLiteral("the still could not be read: ") + uri.toString();
        if (!file.isEmpty())
            QFile::remove(file);
        return still;
    }
    QFile::remove(file);
    still.outcome = Still::Taken;
    return still;
}

} // namespace portal
