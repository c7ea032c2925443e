#include "platform/portal/PortalScreenshot.h"

#include "platform/portal/PortalRequest.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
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
    if (answer.timedOut)
        still.outcome = Still::Silent;
    if (answer.outcome == Answer::Failed)
        return still;
    if (answer.outcome != Answer::Granted) {
        still.outcome = Still::Refused;
        return still;
    }
    // The answer is read as it comes: a uri that is missing, not text or not a local file names
    // no picture.
    const QVariant uri = answer.results.value(QStringLiteral("uri"));
    const QString file = uri.metaType() == QMetaType::fromType<QString>()
                             ? QUrl(uri.toString()).toLocalFile() : QString();
    if (file.isEmpty()) {
        still.outcome = Still::Unreadable;
        still.reason = QStringLiteral("its answer names no picture file");
        return still;
    }
    if (!QFileInfo(file).isFile()) {
        // A pipe or a device would hold the reader, and is no still the desktop wrote.
        still.outcome = Still::Unreadable;
        still.reason = QStringLiteral("%1 is not a file").arg(file);
        return still;
    }
    QImageReader reader(file);
    if (!reader.read(&still.image)) {
        still.outcome = Still::Unreadable;
        still.reason = QStringLiteral("%1: %2").arg(file, reader.errorString());
        QFile::remove(file);
        return still;
    }
    QFile::remove(file);
    still.outcome = Still::Taken;
    return still;
}

} // namespace portal
