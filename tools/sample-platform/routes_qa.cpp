// Questions and answers of the sample platform (qa service): the pupil's message history,
// sending texts and files, the upload check and the upload, the attachments and the
// teachers' faces.
//
// The sample pupil (user 1001) has two questions: one of their own about the sky and one on
// the sample course "加法乐园"; the teachers answer in Chinese with a picture, a WAV voice
// message, a clip, a package, an application and a flash animation. What a user sends and
// uploads is kept per user in the platform's state (samplestate.h): the next history brings it
// back, each with an answer of the teacher, also after a restart; message ids are never
// handed out twice. Faces of teachers redirect to the picture (HEAD and GET alike); the helper's
// face does not.

#include "samplepictures.h"
#include "sampleregistry.h"
#include "samplestate.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <mutex>
#include <optional>

#include <cmath>

namespace {

using Request = LoopbackService::Request;
using Reply = LoopbackService::Reply;

const qint64 kSkyQuestion = 70001;
const qint64 kCourseQuestion = 70010;
const qint64 kPlanetQuestion = 70020;

QString host(const Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

Reply json(const QJsonObject &o)
{
    return Reply::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A short voice message: 1.5 s of a soft two-tone chime, 8 kHz mono 16-bit WAV.
QByteArray sampleWav()
{
    const int rate = 8000;
    const int samples = rate * 3 / 2;
    QByteArray data(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        const double tone = t < 0.75 ? 660.0 : 880.0;
        const double v = 6000.0 * std::sin(2 * M_PI * tone * t) * (1.0 - std::fmod(t, 0.75) / 0.75);
        qToLittleEndian<qint16>(qint16(v), reinterpret_cast<uchar *>(data.data()) + 2 * i);
    }
    QByteArray wav("RIFF");
    auto u32 = [](quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, reinterpret_cast<uchar *>(b.data())); return b; };
    auto u16 = [](quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, reinterpret_cast<uchar *>(b.data())); return b; };
    wav += u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate)
        + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
    return wav;
}

// GIF image data of an 8-bit picture without compression: every pixel is a literal 9-bit
// code and the table is cleared before it would need a tenth bit.
QByteArray gifImageData(const QImage &indexed)
{
    QByteArray bits;
    quint32 acc = 0;
    int count = 0;
    auto put = [&](int code) {
        acc |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            bits.append(char(acc & 0xff));
            acc >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    put(256);
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            if (run == 254) {
                put(256);
                run = 0;
            }
            put(line[x]);
            ++run;
        }
    }
    put(257);
    if (count > 0)
        bits.append(char(acc & 0xff));
    QByteArray out(1, char(8));
    for (int i = 0; i < bits.size(); i += 255) {
        const QByteArray block = bits.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

// A wide animated banner: the planets in a row, turning between two frames.
QByteArray planetsGif()
{
    const int w = 720, h = 150;
    auto frame = [&](int step) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor("#1b2a5c"));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#ffd54f"));
        p.drawEllipse(QPointF(-30, h / 2), 90, 90);
        const char *const colours[] = {"#b0bec5", "#ffcc80", "#64b5f6", "#ef5350", "#ffb74d", "#ffe082", "#80deea", "#5c6bc0"};
        const int radii[] = {6, 10, 11, 8, 26, 22, 16, 15};
        int x = 90;
        for (int i = 0; i < 8; ++i) {
            const double dy = std::sin((i + step * 0.5) * 1.3) * 18;
            p.setBrush(QColor(colours[i]));
            p.drawEllipse(QPointF(x, h / 2 + dy), radii[i], radii[i]);
            x += 2 * radii[i] + 40;
        }
        p.setBrush(Qt::white);
        for (int i = 0; i < 40; ++i)
            p.drawEllipse(QPointF((i * 97 + step * 13) % w, (i * 53) % h), 1.2, 1.2);
        return image;
    };
    const QImage first = frame(0).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QVector<QRgb> table = first.colorTable();
    table.resize(256);
    QByteArray gif("GIF89a");
    auto u16 = [&](int v) { gif.append(char(v & 0xff)); gif.append(char((v >> 8) & 0xff)); };
    u16(w);
    u16(h);
    gif.append(char(0xf7));
    gif.append(char(0));
    gif.append(char(0));
    for (QRgb c : table) {
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    // Loop for ever.
    gif.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000"));
    for (int step = 0; step < 2; ++step) {
        const QImage indexed = step == 0 ? first
                                         : frame(1).convertToFormat(QImage::Format_Indexed8, table,
                                                                    Qt::ThresholdDither);
        gif.append(QByteArray::fromHex("21f904"));
        gif.append(char(0x04));
        u16(60);
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2c));
        u16(0);
        u16(0);
        u16(w);
        u16(h);
        gif.append(char(0));
        gif.append(gifImageData(indexed));
    }
    gif.append(char(0x3b));
    return gif;
}

// The attachments of the sample history, served under "/qa/files/sample/<name>".
QByteArray sampleFile(const QString &name)
{
    if (name == QLatin1String("sky.png"))
        return SamplePictures::png(QStringLiteral("sky"));
    if (name == QLatin1String("answer.wav"))
        return sampleWav();
    if (name == QLatin1String("planets.gif"))
        return planetsGif();
    return "sample attachment " + name.toUtf8() + '\n';
}

struct Sent {
    QString name;        // file name as uploaded (shown, never a path)
    QString file;        // the name the platform keeps its bytes under (SampleState::keepFile)
    qint64 size = 0;
    QByteArray bytes;    // only for an upload of an older state that could not be moved to a file

    QByteArray content() const { return file.isEmpty() ? bytes : SampleState::file(file); }
    QJsonObject kept() const
    {
        if (file.isEmpty())
            return QJsonObject{{"name", name}, {"bytes", QString::fromLatin1(bytes.toBase64())}};
        return QJsonObject{{"name", name}, {"file", file}, {"size", double(size)}};
    }
};

struct QaStore {
    QMutex mutex;
    QMap<QString, QList<QJsonObject>> messages;   // per user: sent messages and answers
    QMap<QString, QMap<QString, Sent>> files;     // per user: uploads by digest

    qint64 nextId() { return SampleState::nextId(QStringLiteral("message"), 80001); }
    // Writes messages and uploads into the platform's state; false when they cannot be
    // written. The caller holds the mutex.
    bool keep() const
    {
        QJsonObject sent, uploads;
        for (auto it = messages.constBegin(); it != messages.constEnd(); ++it) {
            QJsonArray list;
            for (const QJsonObject &m : it.value())
                list.append(m);
            sent.insert(it.key(), list);
        }
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            QJsonObject mine;
            for (auto f = it.value().constBegin(); f != it.value().constEnd(); ++f)
                mine.insert(f.key(), f.value().kept());
            uploads.insert(it.key(), mine);
        }
        return SampleState::save(QStringLiteral("qa"), QJsonObject{{"messages", sent}, {"files", uploads}});
    }
};

// Reads messages and uploads from the platform's state once. Uploads that an older platform
// kept inside the state file are moved out into files of their own.
QaStore &store()
{
    static QaStore s;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const QJsonObject kept = SampleState::section(QStringLiteral("qa")).toObject();
        const QJsonObject sent = kept.value("messages").toObject();
        for (auto it = sent.begin(); it != sent.end(); ++it)
            for (const QJsonValue &m : it.value().toArray())
                s.messages[it.key()].append(m.toObject());
        const QJsonObject uploads = kept.value("files").toObject();
        bool moved = false;
        for (auto it = uploads.begin(); it != uploads.end(); ++it) {
            const QJsonObject mine = it.value().toObject();
            for (auto f = mine.begin(); f != mine.end(); ++f) {
                const QJsonObject o = f.value().toObject();
                Sent upload{o.value("name").toString(), o.value("file").toString(),
                            qint64(o.value("size").toDouble()), QByteArray()};
                if (o.contains("bytes")) {
                    upload.bytes = QByteArray::fromBase64(o.value("bytes").toString().toLatin1());
                    upload.size = upload.bytes.size();
                    bool written = false;
                    upload.file = SampleState::keepFile(upload.bytes, &written);
                    if (!upload.file.isEmpty()) {
                        upload.bytes.clear();
                        moved = true;
                    }
                }
                s.files[it.key()].insert(f.key(), upload);
            }
        }
        if (moved)
            s.keep();
    });
    return s;
}

QString faceUrl(const QString &h, const QString &who)
{
    return QStringLiteral("http://%1/qa/faces/%2.png").arg(h, who);
}

QJsonObject message(qint64 id, qint64 question, const QString &title, const QString &facePath,
                    const QString &uid, bool teacher, const QString &who, const QString &face,
                    const QString &time, const QString &content)
{
    return QJsonObject{{"msg_id", id},
                       {"question_id", question},
                       {"sender_id", teacher ? QStringLiteral("t-") + who : uid},
                       {"isfirst", id == question},
                       {"rev_id", teacher ? uid : QStringLiteral("t-wang")},
                       {"msg_title", title},
                       {"msg_content", content},
                       {"msg_type", "0"},
                       {"user_type", teacher ? "1" : "0"},
                       {"status", "1"},
                       {"send_time", time},
                       {"user_name", who},
                       {"user_email", ""},
                       {"file_name", ""},
                       {"file_md5", ""},
                       {"file_path", ""},
                       {"file_size", "0"},
                       {"file_type", "6"},
                       {"user_face", face},
                       {"file_thumb_img", ""},
                       {"file_play_time", "5"},
                       {"face_path", facePath}};
}

// A teacher's attachment: kind of the client (0 picture, 1 flash, 2 voice, 3 video,
// 4 package, 5 apk) with the message type code of the service.
QJsonObject withFile(QJsonObject m, const QString &h, const QString &name, int kind, int code,
                     const QString &playTime = QStringLiteral("5"))
{
    const QByteArray bytes = sampleFile(name);
    const QString url = QStringLiteral("http://%1/qa/files/sample/%2").arg(h, name);
    m.insert("msg_type", QString::number(code));
    m.insert("file_name", name);
    m.insert("file_md5", QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    m.insert("file_path", url);
    m.insert("file_size", QString::number(bytes.size()));
    m.insert("file_type", QString::number(kind));
    m.insert("file_play_time", playTime);
    if (kind == 0 || kind == 3)
        m.insert("file_thumb_img", kind == 0 ? url : SamplePictures::url(h, "market", "clip"));
    return m;
}

QJsonArray sampleHistory(const QString &h, const QString &uid, const QString &pupil)
{
    const QString own = QStringLiteral("http://%1/account/face/%2.png").arg(h, uid);
    const QString wang = faceUrl(h, "teacher-wang");
    const QString li = faceUrl(h, "teacher-li");
    const QString helper = faceUrl(h, "helper");
    const QString skyTitle = QStringLiteral("为什么天空是蓝色的？");
    const QString skyPicture = SamplePictures::url(h, "market", "sky");
    const QString course = QStringLiteral("加法乐园");
    const QString coursePicture = SamplePictures::url(h, "market", "course3000");
    const qint64 s = kSkyQuestion;
    const qint64 c = kCourseQuestion;
    QJsonArray history{
        message(s, s, skyTitle, skyPicture, uid, false, pupil, own, "2026-12-10 18:02:11",
                QStringLiteral("老师，为什么天空是蓝色的？晚上又是黑色的？")),
        message(s + 1, s, skyTitle, skyPicture, uid, true, QStringLiteral("王老师"), wang, "2026-12-10 19:15:40",
                QStringLiteral("好问题！阳光里有各种颜色，蓝色的光最容易被空气散开，所以我们看到的天空是蓝色的。")),
        withFile(message(s + 2, s, skyTitle, skyPicture, uid, true, QStringLiteral("王老师"), wang,
                         "2026-12-10 19:16:02", QString()), h, "sky.png", 0, 2),
        withFile(message(s + 3, s, skyTitle, skyPicture, uid, true, QStringLiteral("王老师"), wang,
                         "2026-12-10 19:16:30", QString()), h, "answer.wav", 2, 3, "2"),
        message(s + 4, s, skyTitle, skyPicture, uid, true, QStringLiteral("小助手"), helper, "2026-12-10 19:20:00",
                QStringLiteral("晚上太阳照不到我们这边，所以天空是黑色的。记得早点睡觉哦！")),
        message(c, c, course, coursePicture, uid, false, pupil, own, "2026-12-12 16:40:05",
                QStringLiteral("7 + 5 为什么等于 12？我数手指只有 10 个。")),
        message(c + 1, c, course, coursePicture, uid, true, QStringLiteral("李老师"), li, "2026-12-12 17:05:18",
                QStringLiteral("可以先把 7 凑成 10：7 + 3 = 10，再加剩下的 2，就是 12。看看这个小视频吧！")),
        withFile(message(c + 2, c, course, coursePicture, uid, true, QStringLiteral("李老师"), li,
                         "2026-12-12 17:05:50", QString()), h, "make-ten.mp4", 3, 4, "42"),
        withFile(message(c + 3, c, course, coursePicture, uid, true, QStringLiteral("李老师"), li,
                         "2026-12-12 17:06:20", QString()), h, "make-ten.tpa", 4, 1),
        withFile(message(c + 4, c, course, coursePicture, uid, true, QStringLiteral("李老师"), li,
                         "2026-12-12 17:06:45", QString()), h, "number-game.apk", 5, 0),
        withFile(message(c + 5, c, course, coursePicture, uid, true, QStringLiteral("李老师"), li,
                         "2026-12-12 17:07:10", QString()), h, "counting.swf", 1, 5),
    };
    // A longer talk about the planets: twelve messages, a long answer, a wide animated
    // picture, and a teacher without a face.
    const QString planets = QStringLiteral("太阳系有几颗行星？");
    const QString planetPicture = SamplePictures::url(h, "market", "planets");
    const qint64 p = kPlanetQuestion;
    const QString zhao = QStringLiteral("赵老师");
    const QStringList talk = {
        QStringLiteral("老师，太阳系有几颗行星？冥王星还算吗？"),
        QStringLiteral("太阳系有八颗行星。按离太阳从近到远，它们是水星、金星、地球、火星、木星、土星、"
                       "天王星和海王星。前四颗是岩石做的，叫类地行星；木星和土星主要是气体，叫气态巨行星；"
                       "天王星和海王星里有很多冰，叫冰巨星。冥王星以前算第九颗行星，2006 年科学家们开会"
                       "决定，把它叫做矮行星，因为它的轨道附近还有很多别的小天体，它没有把它们“清理”干净。"
                       "所以现在我们说太阳系有八颗行星，冥王星是一颗可爱的矮行星。"),
        QString(),
        QStringLiteral("哇！哪颗行星最大？"),
        QStringLiteral("木星最大，里面能装下一千多个地球。"),
        QStringLiteral("那哪颗最小呢？"),
        QStringLiteral("水星最小，它也离太阳最近。"),
        QStringLiteral("地球是第几颗？"),
        QStringLiteral("第三颗。"),
        QStringLiteral("我记住了：水金地火木土天海！"),
        QStringLiteral("太棒了！这个口诀很好记。"),
        QStringLiteral("谢谢老师！"),
    };
    for (int i = 0; i < talk.size(); ++i) {
        const bool teacher = i == 1 || i == 2 || i == 4 || i == 6 || i == 8 || i == 10;
        // The teacher of the later answers has no face on the service.
        const QString face = !teacher ? own : i >= 6 ? QString() : wang;
        const QString who = !teacher ? pupil : i >= 6 ? zhao : QStringLiteral("王老师");
        const QString time = QStringLiteral("2026-12-14 10:%1:00").arg(10 + i * 3);
        QJsonObject m = message(p + i, p, planets, planetPicture, uid, teacher, who, face, time, talk.at(i));
        if (i == 2)
            m = withFile(m, h, "planets.gif", 0, 2);
        history.append(m);
    }
    return history;
}

// The extension an upload's address ends in: the uploaded name's, when it is a short plain
// one ("png", "wav"), else "bin".
QString extension(const QString &name)
{
    const QString ext = name.section('.', -1).toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,8}$"));
    return ext != name.toLower() && plain.match(ext).hasMatch() ? ext : QStringLiteral("bin");
}

// The attachment kind of a message type code.
int kindOfCode(int code, const QString &name)
{
    switch (code) {
    case 1: return 4;
    case 2: return 0;
    case 3: return 2;
    case 4: return 3;
    case 5: return 1;
    default: return name.endsWith(QLatin1String(".apk")) ? 5 : 6;
    }
}

Reply send(const Request &req)
{
    const QString uid = req.param("uid");
    const QString text = req.param("message");
    const QString sfile = req.param("sfile");
    if (uid.isEmpty() || uid == QLatin1String("0") || (text.isEmpty() && sfile.isEmpty()))
        return json({{"status", 400}, {"statusText", "BAD_REQUEST"}});
    const QString h = host(req);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QaStore &s = store();
    QMutexLocker lock(&s.mutex);
    const qint64 id = s.nextId();
    if (id <= 0)
        return Sample::notKept();
    qint64 question = req.param("pid").toLongLong();
    if (question <= 0)
        question = id;
    const QString own = QStringLiteral("http://%1/account/face/%2.png").arg(h, uid);
    // A message of a known question carries the question's title and picture.
    QString title = text.left(20);
    QString facePath;
    QJsonArray known = sampleHistory(h, uid, QString());
    for (const QJsonObject &o : s.messages.value(uid))
        known.append(Sample::served(o, req));
    for (const QJsonValue &v : known) {
        if (v.toObject().value("question_id").toVariant().toLongLong() == question) {
            title = v.toObject().value("msg_title").toString();
            facePath = v.toObject().value("face_path").toString();
            break;
        }
    }
    QJsonObject m = message(id, question, title, facePath, uid, false, QString(), own, now, text);
    if (!sfile.isEmpty()) {
        const auto &files = s.files[uid];
        if (!files.contains(sfile))
            return json({{"status", 404}, {"statusText", "NO_SUCH_FILE"}});
        const Sent &f = files.value(sfile);
        const int code = req.param("type").toInt();
        const int kind = kindOfCode(code, f.name);
        const QString url = QStringLiteral("http://%1/qa/files/%2/%3.%4").arg(h, uid, sfile, extension(f.name));
        m.insert("msg_type", QString::number(code));
        m.insert("file_name", f.name);
        m.insert("file_md5", sfile);
        m.insert("file_path", url);
        m.insert("file_size", QString::number(f.size));
        m.insert("file_type", QString::number(kind));
        if (kind == 0)
            m.insert("file_thumb_img", url);
    }
    const QString answer = sfile.isEmpty()
        ? QStringLiteral("收到你的问题啦：“%1”。老师想一想，再给你讲清楚！").arg(text.left(30))
        : QStringLiteral("收到你发来的文件了，老师看完就回复你。");
    const qint64 answerId = s.nextId();
    if (answerId <= 0)
        return Sample::notKept();
    QList<QJsonObject> &mine = s.messages[uid];
    mine.append(Sample::portable(m, req));
    mine.append(Sample::portable(message(answerId, question, title, facePath, uid, true, QStringLiteral("王老师"),
                                         faceUrl(h, "teacher-wang"), now, answer),
                                 req));
    if (!s.keep()) {
        mine.removeLast();
        mine.removeLast();
        return Sample::notKept();
    }
    QJsonObject reply = m;
    reply.insert("status", 200);
    reply.insert("statusText", "OK");
    return json(reply);
}

Reply upload(const Request &req)
{
    const QString uid = req.param("uid");
    // The part as it came (a copy of the form body would cut a file at its first "\r\n--").
    const auto part = std::find_if(req.parts.begin(), req.parts.end(),
                                   [](const Request::Part &p) { return p.name == "upload"; });
    if (uid.isEmpty() || part == req.parts.end())
        return json({{"status", 400}, {"statusText", "BAD_REQUEST"}});
    const QString name = part->fileName.isEmpty() ? QStringLiteral("file") : QString::fromUtf8(part->fileName);
    const QByteArray bytes = part->content;
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    {
        // The file is written, then the state that names it; one upload at a time, so a file
        // dropped after a failed write is one no other upload has named meanwhile.
        QaStore &s = store();
        QMutexLocker lock(&s.mutex);
        bool written = false;
        const QString file = SampleState::keepFile(bytes, &written);
        if (file.isEmpty())
            return Sample::notKept();
        QMap<QString, Sent> &mine = s.files[uid];
        const std::optional<Sent> before = mine.contains(md5) ? std::optional<Sent>(mine.value(md5)) : std::nullopt;
        mine.insert(md5, Sent{name, file, bytes.size(), QByteArray()});
        if (!s.keep()) {
            if (before)
                mine.insert(md5, *before);
            else
                mine.remove(md5);
            if (written)
                SampleState::dropFile(file);
            return Sample::notKept();
        }
    }
    const QString url = QStringLiteral("http://%1/qa/files/%2/%3.%4").arg(host(req), uid, md5, extension(name));
    return json({{"status", 200}, {"statusText", "OK"}, {"data", QJsonObject{{"md5", md5}, {"url", url}}}});
}

} // namespace

static SampleArea qa(QStringLiteral("qa"), [](LoopbackService &service) {
    store();   // uploads an older platform kept inside the state file move out at start
    service.route("GET", QStringLiteral("/qa/online/messages\\.json"), [](const Request &req) {
        const QString uid = req.param("uid");
        QJsonArray data;
        if (uid == QLatin1String("1001"))
            data = sampleHistory(host(req), uid, QStringLiteral("小明"));
        QaStore &s = store();
        QMutexLocker lock(&s.mutex);
        for (const QJsonObject &m : s.messages.value(uid))
            data.append(Sample::served(m, req));
        return json({{"status", 200}, {"statusText", "OK"}, {"data", data}});
    });
    service.route("POST", QStringLiteral("/qa/online/send\\.json"), send);
    service.route("GET", QStringLiteral("/qa/online/isupload\\.json"), [](const Request &req) {
        QaStore &s = store();
        QMutexLocker lock(&s.mutex);
        // A body means "held"; nothing means "send it".
        const bool held = s.files.value(req.param("uid")).contains(req.param("md5"));
        return Reply::text(held ? QByteArray("1") : QByteArray());
    });
    service.route("POST", QStringLiteral("/qa/online/uploadfile\\.json"), upload);

    service.route("GET", QStringLiteral("/qa/files/sample/[A-Za-z0-9._-]+"), [](const Request &req) {
        Reply r;
        const QString name = req.path.section('/', -1);
        r.body = sampleFile(name);
        r.contentType = name.endsWith(".png") ? "image/png"
            : name.endsWith(".wav")           ? "audio/wav"
                                              : "application/octet-stream";
        return r;
    });
    service.route("GET", QStringLiteral("/qa/files/\\d+/[0-9a-f]{32}\\.[A-Za-z0-9]+"), [](const Request &req) {
        const QString uid = req.path.section('/', 3, 3);
        const QString md5 = req.path.section('/', 4, 4).section('.', 0, 0);
        QaStore &s = store();
        QMutexLocker lock(&s.mutex);
        const auto files = s.files.value(uid);
        if (!files.contains(md5))
            return Reply::text("no such file", 404);
        Reply r;
        r.body = files.value(md5).content();
        r.contentType = "application/octet-stream";
        return r;
    });

    // Faces: the teachers' addresses redirect to the picture store, the helper's is the
    // picture itself.
    service.route("GET", QStringLiteral("/qa/faces/teacher-[a-z]+\\.png"), [](const Request &req) {
        const QString who = req.path.section('/', -1).section('.', 0, 0);
        return Reply::redirect(QStringLiteral("http://%1/qa/store/%2/face.png").arg(host(req), who).toUtf8());
    });
    service.route("GET", QStringLiteral("/qa/faces/helper\\.png"), [](const Request &) {
        Reply r;
        r.body = SamplePictures::png(QStringLiteral("helper"));
        r.contentType = "image/png";
        return r;
    });
    service.route("GET", QStringLiteral("/qa/store/[a-z-]+/face\\.png"), [](const Request &req) {
        Reply r;
        r.body = SamplePictures::png(req.path.section('/', 3, 3));
        r.contentType = "image/png";
        return r;
    });
});
