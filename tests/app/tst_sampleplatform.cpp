#include "testworkdir.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <csignal>

// The sample platform that scripts/run starts: it writes its services file, answers, and
// stops cleanly when asked to.
class tst_SamplePlatform : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void servesAndStops();
    void listsLeadToWhatTheyShow();
    void joinedClassIsThePupilsClass();

private:
    // The sample platform of each test, on a free port, with its services file.
    TestWorkDir *m_dir = nullptr;
    QProcess *m_platform = nullptr;
    QString service(const char *key) const
    {
        return QSettings(m_dir->filePath("services.ini"), QSettings::IniFormat)
            .value(QStringLiteral("services/") + QLatin1String(key))
            .toString();
    }

    // The body of a GET that answers 200 within 10 s; empty otherwise.
    static QByteArray get(const QString &url)
    {
        QNetworkAccessManager manager;
        const auto got = fetch(manager, url);
        return got.first == 200 ? got.second : QByteArray();
    }

    // Status and body of a GET or a POST (form body).
    static QPair<int, QByteArray> fetch(QNetworkAccessManager &manager, const QString &url,
                                        const QByteArray &form = QByteArray())
    {
        QNetworkRequest request{QUrl(url)};
        QNetworkReply *reply = nullptr;
        if (form.isNull()) {
            reply = manager.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = manager.post(request, form);
        }
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->isFinished() ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
        delete reply;
        return {status, body};
    }

    // Every address on the sample platform that a reply names: in its values and in the
    // HTML they hold (src and href).
    static void collectAddresses(const QJsonValue &value, const QString &origin, QStringList &out)
    {
        if (value.isArray()) {
            for (const QJsonValue &v : value.toArray())
                collectAddresses(v, origin, out);
        } else if (value.isObject()) {
            const QJsonObject o = value.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                collectAddresses(it.value(), origin, out);
        } else if (value.isString()) {
            const QString text = value.toString();
            static const QRegularExpression address(QStringLiteral("http://127\\.0\\.0\\.1:\\d+/[^\"'<>\\s]*"));
            auto it = address.globalMatch(text);
            while (it.hasNext()) {
                const QString found = it.next().captured(0);
                if (found.startsWith(origin) && !out.contains(found))
                    out << found;
            }
        }
    }
};

void tst_SamplePlatform::init()
{
    const QString tool = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath("../../tools/sample-platform/sample-platform");
    if (!QFileInfo(tool).isExecutable())
        QSKIP("sample platform not built");
    m_dir = new TestWorkDir;
    m_platform = new QProcess;
    m_platform->start(tool, {"--port", "0", "--services", m_dir->filePath("services.ini")});
    QVERIFY(m_platform->waitForStarted());
    // The services file is written once the service listens; its last line is "encyclopedia".
    QTRY_VERIFY_WITH_TIMEOUT(m_dir->readFile("services.ini").contains("encyclopedia="), 10000);
}

void tst_SamplePlatform::cleanup()
{
    if (m_platform && m_platform->state() != QProcess::NotRunning) {
        ::kill(pid_t(m_platform->processId()), SIGTERM);
        m_platform->waitForFinished(10000);
    }
    delete m_platform;
    m_platform = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void tst_SamplePlatform::servesAndStops()
{
    const QString market = service("market");
    QVERIFY(market.startsWith("http://127.0.0.1:"));
    QVERIFY(market.endsWith("/market"));

    QVERIFY(get(market + "/").contains("\"statusText\":\"OK\""));

    // Classes are named within their grade, as a school service names them: the class bar
    // shows "1年级" beside "一班", never the grade twice.
    const QByteArray classes = get(service("school") + "/szgradeclazzlist/1/1/3.json");
    const QJsonArray list = QJsonDocument::fromJson(classes).array();
    QVERIFY2(!list.isEmpty(), classes.constData());
    for (const QJsonValue &c : list) {
        const QString name = c.toObject().value("className").toString();
        QVERIFY2(name.endsWith(QString::fromUtf8("班")) && !name.contains(QString::fromUtf8("年级")), qPrintable(name));
    }

    ::kill(pid_t(m_platform->processId()), SIGTERM);
    QVERIFY(m_platform->waitForFinished(10000));
    QCOMPARE(m_platform->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_platform->exitCode(), 0);
}

// What a new user meets: each module list's items open what the list showed (a course with
// its own title, known to the course service, that can be subscribed; a series with the
// list's title), and every address the lists and their detail pages name is served.
void tst_SamplePlatform::listsLeadToWhatTheyShow()
{
    const QString market = service("market");
    const QString origin = market.section('/', 0, 2) + '/';
    QNetworkAccessManager manager;

    QStringList addresses;
    struct Module { int id; int tag; bool course; };
    const QList<Module> modules = {{112, 803, true}, {654, 77, true}, {738, 124, true}, {4057, 1882, false}};
    for (const Module &m : modules) {
        const QString list = market + QStringLiteral("/cloud/video/tagapp/%1/lan:zh/page:1/limit:12.json?&uid=1001&module=%2")
                                          .arg(m.tag).arg(m.id);
        const auto listed = fetch(manager, list);
        QCOMPARE(listed.first, 200);
        const QJsonArray rows = QJsonDocument::fromJson(listed.second).object().value("data").toArray();
        QVERIFY(rows.size() >= 6);
        collectAddresses(rows, origin, addresses);
        QSet<QString> teachers, prices;
        for (const QJsonValue &row : rows) {
            const QJsonObject item = row.toArray().first().toObject();
            const QString link = item.value("detail_link").toString();
            if (link.isEmpty())
                continue;   // the membership entry
            const auto detail = fetch(manager, link);
            QCOMPARE(detail.first, 200);
            const QJsonObject shown = QJsonDocument::fromJson(detail.second).object().value("data").toArray().first().toObject();
            QVERIFY2(item.value("title").toString().endsWith(shown.value("title").toString()),
                     qPrintable(item.value("title").toString() + " opened as " + shown.value("title").toString()));
            QCOMPARE(shown.value("star").toInt(), item.value("star").toInt());
            collectAddresses(shown, origin, addresses);
            if (!m.course)
                continue;
            QVERIFY2(!shown.value("developername").toString().isEmpty(), detail.second.constData());
            teachers << shown.value("developername").toString();
            prices << QString::number(shown.value("price").toInt());
            const QString id = QString::number(item.value("id").toInt());
            const auto lessons = fetch(manager, market + "/cloud/video/index/" + id + "/0/page:1/limit:5/lan:zh.json");
            QCOMPARE(lessons.first, 200);
            QVERIFY(!QJsonDocument::fromJson(lessons.second).object().value("data").toArray().isEmpty());
            collectAddresses(QJsonDocument::fromJson(lessons.second).object(), origin, addresses);
            // The course service knows the course: subscribing ends in its answer, never "no such course".
            const auto subscribed = fetch(manager, market + "/cloud/video/subscribeclass.json",
                                          "uid=1001&id=" + id.toLatin1() + "&month=1");
            QCOMPARE(subscribed.first, 200);
            QVERIFY2(!QString::fromUtf8(subscribed.second).contains(QString::fromUtf8("课程不存在")), subscribed.second.constData());
        }
        if (m.course) {
            QVERIFY2(teachers.size() > 1, "every course has the same teacher");
            QVERIFY2(prices.size() > 1, "every course has the same price");
        }
    }

    // The navigation's membership entry (id 1) opens the offers of the module.
    const auto offers = fetch(manager, market + "/api/category/subscribing/197/chinese/1.json");
    QCOMPARE(offers.first, 200);
    const QJsonArray prices = QJsonDocument::fromJson(offers.second).object().value("data").toObject().value("prices").toArray();
    QVERIFY2(prices.size() >= 2, offers.second.constData());
    collectAddresses(QJsonDocument::fromJson(offers.second).object(), origin, addresses);

    // A practice plan's questions: their pictures, sounds and films.
    const QString exam = service("exam");
    for (int n = 1; n <= 8; ++n) {
        const auto question = fetch(manager, exam + QStringLiteral("/question/%1/K1-1.json").arg(n));
        QCOMPARE(question.first, 200);
        QVERIFY(question.second.contains("\"statusText\":\"OK\""));
        collectAddresses(QJsonDocument::fromJson(question.second).object(), origin, addresses);
    }

    // Every address named on the way is served (pictures, sounds, films, lyrics, pages);
    // sounds and films are media the player can read, not empty bytes.
    QVERIFY(addresses.size() > 20);
    QStringList unserved;
    for (const QString &address : qAsConst(addresses)) {
        if (address.contains("redirect:"))
            continue;   // the membership link, which the client handles itself
        if (address.contains("/slow/"))
            continue;   // served like the others, seconds late on purpose (the loading sign)
        const auto got = fetch(manager, address);
        if (got.first != 200 || got.second.isEmpty())
            unserved << QStringLiteral("%1 (%2)").arg(address).arg(got.first);
        else if ((address.endsWith(".mp3") && !got.second.startsWith("RIFF"))
                 || (address.endsWith(".mp4") && !got.second.startsWith("RIFF")))
            unserved << address + " (no playable media)";
    }
    for (const QString &line : qAsConst(unserved))
        qWarning().noquote() << "not served:" << line;
    QVERIFY2(unserved.isEmpty(), qPrintable(QStringLiteral("%1 addresses not served").arg(unserved.size())));
}

// The class list follows the class a pupil joined in the school chooser: its school, class
// and courses; a refused or unknown join changes nothing, and other pupils keep theirs.
void tst_SamplePlatform::joinedClassIsThePupilsClass()
{
    const QString market = service("market");
    const QString school = service("school");
    const auto classOf = [&](const QString &uid) {
        return QJsonDocument::fromJson(get(market + "/cloud/video/szclass.json?uid=" + uid + "&p=1&size=20")).object();
    };
    const auto titles = [](const QJsonObject &reply) {
        QStringList out;
        for (const QJsonValue &row : reply.value("data").toArray())
            out << row.toArray().first().toObject().value("title").toString();
        return out;
    };
    const QJsonObject before = classOf("1001");
    QCOMPARE(before.value("classinfo").toObject().value("schoolName").toString(), QString::fromUtf8("阳光小学"));
    QVERIFY(!titles(before).isEmpty());

    QNetworkAccessManager manager;
    // Joins: "<school>/<language>/<user>/<class>" with the student number and class password.
    QCOMPARE(fetch(manager, school + "/setuserszclassid/44202/zh/1001/4420212.json?no=12&pwd=654321").first, 200);
    QCOMPARE(fetch(manager, school + "/setuserszclassid/44202/zh/1001/4420299.json?no=12&pwd=123456").first, 200);
    QCOMPARE(classOf("1001"), before);

    const QByteArray joined = get(school + "/setuserszclassid/44202/zh/1001/4420212.json?no=12&pwd=123456");
    QCOMPARE(QJsonDocument::fromJson(joined).object().value("status").toInt(), 200);
    const QJsonObject after = classOf("1001");
    const QJsonObject info = after.value("classinfo").toObject();
    QCOMPARE(info.value("schoolName").toString(), QString::fromUtf8("中山市实验小学"));
    QCOMPARE(info.value("className").toString(), QString::fromUtf8("一年级二班"));
    QCOMPARE(info.value("schoolId").toInt(), 44202);
    QCOMPARE(info.value("classId").toInt(), 4420212);
    QVERIFY(!titles(after).isEmpty());
    QVERIFY(titles(after) != titles(before));
    QCOMPARE(classOf("1002"), before);
}

QTEST_MAIN(tst_SamplePlatform)
#include "tst_sampleplatform.moc"
