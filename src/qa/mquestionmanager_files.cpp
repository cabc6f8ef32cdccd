// The question manager's file sending: kind and code of each file, thumbnails and times,
// the digest, the upload check, the upload and the file post.

#include "mquestionmanager.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mplatformplugin.h"
#include "mqamessage.h"
#include "mqaprotocol.h"
#include "mservicereply.h"
#include "mtimeouts.h"
#include "mwinintent.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QScopedPointer>
#include <QTimer>
#include <QtConcurrent>

// What a picture or a video shows of itself before its upload: its thumbnail and, for a
// video, its length.
struct QaMediaPreview
{
    QImage thumbnail;
    qint64 durationMs = 0;
};

namespace {

const int kThumbnailSide = 200;

// The thumbnail size: 200 pixels wide when the picture is wider than high, else 200 high.
QSize thumbnailSize(const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QSize();
    if (size.width() > size.height())
        return QSize(kThumbnailSide, qMax(1, int(qint64(size.height()) * kThumbnailSide / size.width())));
    return QSize(qMax(1, int(qint64(size.width()) * kThumbnailSide / size.height())), kThumbnailSide);
}

// Decodes the picture straight at the thumbnail size, so a large photo never sits whole in
// memory.
QImage pictureThumbnail(const QString &path)
{
    QImageReader reader(path);
    const QSize target = thumbnailSize(reader.size());
    if (target.isValid())
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull() || target.isValid())
        return image;
    return image.scaled(thumbnailSize(image.size()), Qt::KeepAspectRatio, Qt::FastTransformation);
}

// Runs on a worker: the media reader may take long over a hostile or huge file. The platform
// plug-in is handed over, never created here.
QaMediaPreview readPreview(const MPlatformPlugin *platform, const QString &path, bool video)
{
    QaMediaPreview preview;
    if (!video) {
        preview.thumbnail = pictureThumbnail(path);
        return preview;
    }
    const QImage still = platform->getVideoThumbnail(path);
    if (!still.isNull())
        preview.thumbnail = still.scaled(thumbnailSize(still.size()), Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
    preview.durationMs = platform->getMediaDuration(path);
    return preview;
}

// How long a send waits for a file's thumbnail and length; the file goes without them after.
const int kPreviewTimeoutMs = 60000;

// Runs on a worker: a file of up to the editor's upload limit takes a while to read.
QString md5Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))   // read in blocks
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// A voice recording of the editor box: a ".amr" or ".wav" file inside the working
// directory's "recorder" folder. Only those are removed once their copy is kept in "qa/";
// a pupil's own sound file elsewhere is never deleted.
bool isBoxRecording(const QString &path)
{
    if (!path.endsWith(QLatin1String(".amr")) && !path.endsWith(QLatin1String(".wav")))
        return false;
    const QString folder = QFileInfo(QDir(getSdcard_path()).filePath(QStringLiteral("recorder")))
                               .canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

void MQuestionManager::startingKindAndCode(int fileType, int &kind, int &code)
{
    static const int kinds[7][2] = {{6, 0}, {4, 1}, {0, 2}, {2, 3}, {3, 4}, {1, 5}, {5, 0}};
    const int row = (fileType >= 0 && fileType <= 6) ? fileType : 0;
    kind = kinds[row][0];
    code = kinds[row][1];
}

MQuestionManager::Preparation MQuestionManager::classify(const QString &path, int &kind, int &code)
{
    struct Row {
        QStringList suffixes;
        int kind;
        int code;
        Preparation preparation;
    };
    static const QList<Row> rows{
        {{"tpa"}, 4, 1, NoPreparation},
        {{"apk"}, 5, 0, NoPreparation},
        {{"gif", "jpg", "jpeg", "png", "bmp", "tiff"}, 0, 2, PictureThumbnail},
        {{"amr", "wma", "wav", "mid", "mp3", "ogg", "ape", "acc", "vqf"}, 2, 3, VoiceTime},
        {{"mp4", "mp5", "wmv", "3gp", "avi", "mpg", "asf", "rm", "rmvb"}, 3, 4, VideoThumbnail},
        {{"swf", "fla", "flv"}, 1, 5, NoPreparation},
    };
    const QString suffix = QFileInfo(path).suffix();
    for (const Row &row : rows) {
        if (row.suffixes.contains(suffix)) {
            kind = row.kind;
            code = row.code;
            return row.preparation;
        }
    }
    return NoPreparation;
}

void MQuestionManager::sendFiles(MWinIntent *intent)
{
    const int fileType = intent->getIntExtra(QStringLiteral("file_type"), 0);
    const QString appId = intent->getStringExtra(QStringLiteral("app_id"));
    const QString questionId = intent->getStringExtra(QStringLiteral("question_id"));
    const QStringList files = intent->getStringListExtra(QStringLiteral("selected_files"));
    // The editor's voice recordings carry their length; a picked sound file does not.
    const bool hasDuration = intent->hasIntExtra(QStringLiteral("duration"));
    const int duration = intent->getIntExtra(QStringLiteral("duration"), 0);
    const QString title = appId.section(MQaProtocol::idSeparator(), 0, 0);

    int kind = 0;
    int code = 0;
    startingKindAndCode(fileType, kind, code);
    for (const QString &path : files) {
        QString thumb;
        QString time = QStringLiteral("5");
        const QFileInfo info(path);
        if (path.isEmpty() || !info.exists() || info.isDir())
            continue;
        if (!QFile(path).open(QIODevice::ReadOnly)) {
            MLOG_WARN() << "cannot read" << path;
            MPlatformPlugin::getInstance()->toast(tr("The file cannot be read"), 0);
            continue;
        }
        const Preparation preparation = classify(path, kind, code);
        switch (preparation) {
        case PictureThumbnail:
        case VideoThumbnail: {
            const bool video = preparation == VideoThumbnail;
            // Made anew for every send: a file may have changed since it was last sent.
            thumb = MQaProtocol::folder() + MQaProtocol::thumbnailName(info.absoluteFilePath());
            QaMediaPreview preview;
            if (!waitForPreview(path, video, preview))
                return;
            if (preview.thumbnail.isNull() || !preview.thumbnail.save(thumb))
                MLOG_WARN() << "no thumbnail for" << path;
            MQaProtocol::keepOwnerOnly(thumb);
            if (video)
                time = QString::number(qRound64(preview.durationMs / 1000.0));
            break;
        }
        case VoiceTime:
            if (info.suffix() == QLatin1String("amr") || (info.suffix() == QLatin1String("wav") && hasDuration))
                time = QString::number(duration / 1000);
            break;
        case NoPreparation:
            break;
        }
        if (!sendOneFile(path, kind, code, appId, title, questionId, thumb, time))
            return;
    }
}

namespace {

// Waits in a nested event loop for work running on a worker, so the conversation goes on
// meanwhile; at most limitMs when it is above 0. True when the work finished in time.
template <typename T>
bool waitForWorker(const QFuture<T> &future, int limitMs, T &result)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (limitMs > 0)
        limit.start(limitMs);
    if (!watcher.isFinished())
        loop.exec();
    if (!watcher.isFinished())
        return false;
    result = watcher.result();
    return true;
}

} // namespace

bool MQuestionManager::waitForPreview(const QString &path, bool video, QaMediaPreview &preview)
{
    QPointer<MQuestionManager> self(this);
    const bool done = waitForWorker(QtConcurrent::run(readPreview, MPlatformPlugin::getInstance(), path, video),
                                    MTimeouts::effective(kPreviewTimeoutMs), preview);
    if (!self)
        return false;
    if (!done)
        MLOG_WARN() << "no thumbnail or length in time for" << path;
    return true;
}

bool MQuestionManager::waitForDigest(const QString &path, QString &md5)
{
    QPointer<MQuestionManager> self(this);
    // No limit of its own: the read ends with the file, which the editor keeps below its
    // upload limit.
    waitForWorker(QtConcurrent::run(md5Of, path), 0, md5);
    return !self.isNull();
}

bool MQuestionManager::sendOneFile(const QString &path, int kind, int code, const QString &appId,
                                   const QString &title, const QString &questionId,
                                   const QString &thumb, const QString &time)
{
    const QString name = QString::number(kind) + QStringLiteral("::") + path;
    const QString uid = g_tarvelUid.value();
    QPointer<MQuestionManager> self(this);
    QScopedPointer<MNetworkHelper> helper(new MNetworkHelper);
    helper->setObjectName(name);

    // The digest is read on a worker while the conversation goes on.
    QString md5;
    if (!waitForDigest(path, md5))
        return false;
    QByteArray reply = helper->getDataByBlock(MQaProtocol::uploadCheckUrl(uid, md5),
                                              MQaProtocol::uploadCheckTimeoutMs());
    if (!self)
        return false;
    // Only a successful reply with a body says the service holds the file: an error page
    // must not skip the upload.
    const bool isUploaded = isSuccessStatus(helper->lastStatus()) && !reply.isEmpty();
    emit sendFile(kind, path, appId, questionId, isUploaded, thumb, time);
    connect(helper.data(), &MNetworkHelper::updateDataReadProgress, this,
            &MQuestionManager::onUpdateProgressSlot);

    if (!isUploaded) {
        // The upload may take long, but not without any progress.
        QTimer stall;
        stall.setSingleShot(true);
        stall.setInterval(MTimeouts::effective(MQaProtocol::uploadStallTimeoutMs()));
        connect(&stall, &QTimer::timeout, helper.data(), &MNetworkHelper::timeout);
        connect(helper.data(), &MNetworkHelper::updateDataReadProgress, &stall,
                [&stall] { stall.start(); });
        stall.start();
        reply = helper->upload(MQaProtocol::uploadUrl(uid), QString(), path, QString(), QString());
        if (!self)
            return false;
        if (!isSuccessStatus(helper->lastStatus()))
            reply.clear();
        md5.clear();   // the service's digest is used
    }

    // A file the service did not take is not announced as a message: the post would name no
    // file.
    const bool taken = isUploaded
        || !MServiceReply::text(MServiceReply::dataMap(MServiceReply::parseMap(reply)), QStringLiteral("url")).isEmpty();
    QString stored;
    if (taken) {
        stored = postFileMessage(reply, path, code, kind, appId, title, questionId, md5, thumb, time);
        if (!self)
            return false;
    }
    if (stored.isNull())
        MPlatformPlugin::getInstance()->toast(tr("Sending failed, please try again"), 0);
    // A failed post keeps the local path in the bubble's name, so a tap still opens the file.
    const QString now = QStringList{QString::number(kind), stored.isNull() ? path : stored,
                                    QString::number(qRound64(time.toDouble()))}
                            .join(QStringLiteral("::"));
    emit changeAccessoryObjectName(name, now);
    return true;
}

QString MQuestionManager::postFileMessage(const QByteArray &reply, const QString &path, int code,
                                          int kind, const QString &appId, const QString &title,
                                          const QString &questionId, const QString &md5,
                                          const QString &thumb, const QString &time)
{
    QString address = path;
    QString digest = md5;
    if (digest.isEmpty()) {
        const QVariantMap data = MServiceReply::dataMap(MServiceReply::parseMap(reply));
        digest = MServiceReply::text(data, QStringLiteral("md5"));
        address = MServiceReply::text(data, QStringLiteral("url"));
    }
    const qint64 size = QFileInfo(path).size();

    QString local = address;
    if (MQaProtocol::isServiceAddress(address)) {
        // The copy is named by the service's address: a name that is no single path piece
        // gives no copy.
        local = MQaProtocol::filePath(MQaProtocol::lastPiece(address));
        if (!local.isEmpty() && !QFile::exists(local)) {
            const bool recording = isBoxRecording(path);
            const bool copied = QFile::copy(path, local);
            MQaProtocol::keepOwnerOnly(local);
            if (copied && recording)
                QFile::remove(path);
        }
    }

    QPointer<MQuestionManager> self(this);
    const QByteArray answer =
        MQaProtocol::post(MQaProtocol::filePostBody(questionId, g_tarvelUid.value(), code, digest));
    if (!self)
        return QString();
    const QVariantMap map = MServiceReply::parseMap(answer);
    if (!MQaProtocol::isPostSuccess(map))
        return QString();
    const auto field = [&map](const char *key) { return MServiceReply::text(map, QLatin1String(key)); };

    MQaMessage m = MQaMessage::ownMessage(map);
    m.questionId = questionId.trimmed().toLongLong();
    m.isFirst = field("msg_id") == field("question_id") ? QStringLiteral("1") : QStringLiteral("0");
    m.msgTitle = title;
    m.msgContent = QString();
    m.msgType = QString::number(code);
    m.status = QStringLiteral("0");
    m.fileName = local.mid(qMax(local.lastIndexOf(QLatin1Char('/')), local.lastIndexOf(QLatin1Char('\\'))) + 1);
    m.fileMd5 = digest;
    m.filePath = address;
    m.fileSize = QString::number(size);
    m.fileType = QString::number(kind);
    m.filePlayTime = time;

    if ((kind == 0 || kind == 3) && !thumb.isEmpty()) {
        // The thumbnail takes the name of the file on the service, in its own folder.
        const QString renamed = QFileInfo(thumb).absolutePath() + QLatin1Char('/')
            + MQaProtocol::thumbnailName(address);
        if (renamed != QFileInfo(thumb).absoluteFilePath() && QFile::exists(thumb)) {
            QFile::remove(renamed);
            QFile::rename(thumb, renamed);
        }
        m.fileThumbImg = renamed;
    } else {
        m.fileThumbImg = field("file_thumb_img");
    }
    const QStringList appParts = appId.split(MQaProtocol::idSeparator());
    m.facePath = appParts.size() > 1 ? appParts.at(1) : field("face_path");

    storeOwn(m);
    return address;
}
