// The sound player module: one QSoundEffect per source, parented to the application so that it
// goes with it. Called on the application's thread only.

#include <QCoreApplication>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

extern "C" __attribute__((visibility("default"))) void QuorvexPlaySound(const QUrl& source,
                                                                          bool skipWhilePlaying)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    static QHash<QUrl, QSoundEffect*> effects;
    QSoundEffect*& effect = effects[source];
    if (!effect) {
        effect = new QSoundEffect(app);
        effect->setSource(source);
    }
    if (skipWhilePlaying && effect->isPlaying())
        return;
    effect->play();
}
