/*
 * Chooses where sound goes and turns paths into media sources. createMediaAudioOutput() applies
 * the device found by chosenDevice() and leaves Phonon's default in place when none matches.
 * playsSilently() joins the environment's device name with soundDeviceFound(), and its answer
 * decides whether the one toast per process is shown.
 */
#include "mediaoutput.h"

#include "mplatformplugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <phonon/AudioOutput>
#include <phonon/BackendCapabilities>

namespace {

bool namesDevice(const Phonon::AudioOutputDevice &device, const QString &wanted)
{
    return device.description().compare(wanted, Qt::CaseInsensitive) == 0
        || device.name().compare(wanted, Qt::CaseInsensitive) == 0;
}

QString namedDevice()
{
    return qEnvironmentVariable("TARVEL_AUDIO_DEVICE").trimmed();
}

std::function<bool()> &soundDeviceProbe()
{
    static std::function<bool()> probe;
    return probe;
}

// The device the environment names, or none (Phonon's own choice).
Phonon::AudioOutputDevice chosenDevice()
{
    const QString wanted = namedDevice();
    if (wanted.isEmpty())
        return Phonon::AudioOutputDevice();
    const QList<Phonon::AudioOutputDevice> devices = Phonon::BackendCapabilities::availableAudioOutputDevices();
    for (const Phonon::AudioOutputDevice &device : devices) {
        if (namesDevice(device, wanted))
            return device;
    }
    // A name that matches no device ends here as well; callers tell this invalid device apart with
    // isValid().
    return Phonon::AudioOutputDevice();
}

void tellNoSoundDeviceOnce()
{
    static bool told = false;
    if (told)
        return;
    // Set before the toast, so a call made while it is being shown cannot bring up a second one.
    told = true;
    MPlatformPlugin::getInstance()->toast(
        QCoreApplication::translate("MediaOutput", "No sound device was found: sounds and films play without sound"),
        1);
}

} // namespace

// An existing socket path or device entry is enough. Nothing is opened, so true does not mean that
// a server answers.
bool soundDeviceFoundIn(const QString &runtimeFolder, const QString &cardFolder)
{
    // With an empty folder the paths would begin at the file system's root, so the socket test is
    // skipped.
    if (!runtimeFolder.isEmpty()
        && (QFileInfo::exists(runtimeFolder + QStringLiteral("/pulse/native"))
            || QFileInfo::exists(runtimeFolder + QStringLiteral("/pipewire-0"))))
        return true;
    // Playback devices of a card are "pcmC<card>D<device>p"; "...c" ones only record.
    return !QDir(cardFolder).entryList({QStringLiteral("pcmC*D*p")}, QDir::System | QDir::Files).isEmpty();
}

bool soundDeviceFound()
{
    if (soundDeviceProbe())
        return soundDeviceProbe()();
    // PULSE_SERVER may point to a server elsewhere, so it counts without a local socket or card.
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    return soundDeviceFoundIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/snd"));
}

bool playsSilently()
{
    // A name alone rules out silence, even when no device matches it.
    return namedDevice().isEmpty() && !soundDeviceFound();
}

void setSoundDeviceProbe(std::function<bool()> probe)
{
    soundDeviceProbe() = std::move(probe);
}

Phonon::AudioOutput *createMediaAudioOutput(Phonon::Category category, QObject *parent)
{
    auto *output = new Phonon::AudioOutput(category, parent);
    const Phonon::AudioOutputDevice device = chosenDevice();
    if (device.isValid())
        output->setOutputDevice(device);
    // Without a sound device nothing is heard (sounds and films go on by the clock, see
    // MediaClock): the pupil is told why, once.
    if (playsSilently())
        tellNoSoundDeviceOnce();
    return output;
}

QString chosenAudioDevice()
{
    const Phonon::AudioOutputDevice device = chosenDevice();
    return device.isValid() ? device.description() : QString();
}

Phonon::MediaSource mediaSourceOf(const QString &path)
{
    const QUrl url(path);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return Phonon::MediaSource(url);
    // Qt resource paths need the qrc scheme as a URL: ":/a.wav" becomes "qrc:/a.wav".
    if (path.startsWith(QLatin1Char(':')))
        return Phonon::MediaSource(QUrl(QStringLiteral("qrc") + path));
    return Phonon::MediaSource(QUrl::fromLocalFile(path));
}
