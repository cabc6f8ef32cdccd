#include "mediaoutput.h"

#include <QUrl>

#include <phonon/AudioOutput>
#include <phonon/BackendCapabilities>

namespace {

bool namesDevice(const Phonon::AudioOutputDevice &device, const QString &wanted)
{
    return device.description().compare(wanted, Qt::CaseInsensitive) == 0
        || device.name().compare(wanted, Qt::CaseInsensitive) == 0;
}

} // namespace

Phonon::AudioOutput *createMediaAudioOutput(Phonon::Category category, QObject *parent)
{
    auto *output = new Phonon::AudioOutput(category, parent);
    const QString wanted = qEnvironmentVariable("TARVEL_AUDIO_DEVICE").trimmed();
    if (wanted.isEmpty())
        return output;
    const QList<Phonon::AudioOutputDevice> devices = Phonon::BackendCapabilities::availableAudioOutputDevices();
    for (const Phonon::AudioOutputDevice &device : devices) {
        if (namesDevice(device, wanted)) {
            output->setOutputDevice(device);
            break;
        }
    }
    return output;
}

QString chosenAudioDevice()
{
    const QString wanted = qEnvironmentVariable("TARVEL_AUDIO_DEVICE").trimmed();
    if (wanted.isEmpty())
        return QString();
    const QList<Phonon::AudioOutputDevice> devices = Phonon::BackendCapabilities::availableAudioOutputDevices();
    for (const Phonon::AudioOutputDevice &device : devices) {
        if (namesDevice(device, wanted))
            return device.description();
    }
    return QString();
}

Phonon::MediaSource mediaSourceOf(const QString &path)
{
    const QUrl url(path);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return Phonon::MediaSource(url);
    if (path.startsWith(QLatin1Char(':')))
        return Phonon::MediaSource(QUrl(QStringLiteral("qrc") + path));
    return Phonon::MediaSource(QUrl::fromLocalFile(path));
}
