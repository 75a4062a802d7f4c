// The program's sounds through Qt Multimedia, in a module of their own: the program loads it
// when the first sound plays, so Qt Multimedia and the audio libraries it brings (PulseAudio,
// codecs) cost nothing at start-up.
#include <QCoreApplication>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

// Plays the sound at `url` (UTF-8, e.g. a qrc: address) without waiting for it. Main thread
// only. One effect per sound for the program's life: loading it again for every play would
// delay it.
extern "C" __attribute__((visibility("default"))) void TesvPlaySound(const char* url)
{
    static QHash<QString, QSoundEffect*> effects;
    const QString source = QString::fromUtf8(url);
    QSoundEffect*& effect = effects[source];
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl(source));
    }
    effect->play();
}
