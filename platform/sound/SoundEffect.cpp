/*
 * Passes a sound to a player module loaded on demand, dropping the request when there is none.
 * PlaySoundEffect brings the call to the application's thread, where Play looks up the module's
 * function and calls it.
 */
#include "platform/sound/SoundEffect.h"

#include "platform/base/LibraryOnUse.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace quorvex {

namespace {

// The player module beside the program, else the one the build made.
LibraryOnUse& Player()
{
    static LibraryOnUse library({[] {
        const QString beside =
            QCoreApplication::applicationDirPath() + QStringLiteral("/modules/" QV_SOUND_PLAYER_NAME);
        return QFileInfo::exists(beside) ? beside.toStdString() : std::string(QV_SOUND_PLAYER_BUILT);
    }()});
    return library;
}

void Play(const QUrl& source, bool skipWhilePlaying)
{
    if (!Player().Available())
        return;
    using Real = void (*)(const QUrl&, bool);
    // Looked up once, and only after Available() has said yes.
    static const Real real = reinterpret_cast<Real>(Player().Function("QuorvexPlaySound"));
    real(source, skipWhilePlaying);
}

} // namespace

void PlaySoundEffect(const QUrl& source, bool skipWhilePlaying)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // From another thread the call is queued and returns at once; the lambda carries its own copy
    // of the address.
    if (QThread::currentThread() == app->thread())
        Play(source, skipWhilePlaying);
    else
        QMetaObject::invokeMethod(app, [source, skipWhilePlaying] { Play(source, skipWhilePlaying); });
}

} // namespace quorvex
