#include "sampleplatformprocess.h"
#include "testworkdir.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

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
    void lessonsAndQuestionsShowTheirOwnContent();
    void storePurchaseSpendsCoinsOnceAndNoLimitsAreSent();
    void keepsWhatThePupilDidAcrossARestart();
    void freshStartSetsTheKeptStateAside();
    void unreadableStateIsSetAsideNotOverwritten();

private:
    // Starts the platform on the test's folder (again, after stop()); stops it with SIGTERM.
    void start(const QStringList &extra = QStringList());
    void stop() { m_platform->stop(); }
    QString statePath() const { return m_dir->filePath("sample-platform-state.json"); }
    // The JSON object of a POST's or a GET's reply; the notes on package 3101.
    static QJsonObject post(const QString &url, const QByteArray &form)
    {
        return SamplePlatformProcess::object(fetch(url, form));
    }
    static QJsonObject getObject(const QString &url) { return QJsonDocument::fromJson(get(url)).object(); }
    QJsonArray notesOf3101() const
    {
        return getObject(service("account") + "/users/notes/app/zh/3101.json?uid=1001").value("data").toArray();
    }

    // The sample platform of each test, on a free port, with its services file.
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<SamplePlatformProcess> m_platform;
    QString service(const char *key) const { return m_platform->service(key); }

    // The body of a GET that answers 200 within 10 s; empty otherwise.
    static QByteArray get(const QString &url)
    {
        const auto got = fetch(url);
        return got.first == 200 ? got.second : QByteArray();
    }

    // Status and body of a GET or a POST (form body).
    static QPair<int, QByteArray> fetch(const QString &url, const QByteArray &form = QByteArray())
    {
        return SamplePlatformProcess::fetch(url, form);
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
    if (SamplePlatformProcess::program().isEmpty())
        QSKIP("sample platform not built");
    m_dir = std::make_unique<TestWorkDir>();
    m_platform = std::make_unique<SamplePlatformProcess>(m_dir->path());
    start();
}

void tst_SamplePlatform::start(const QStringList &extra)
{
    QVERIFY2(m_platform->start(extra), m_platform->output().constData());
}

void tst_SamplePlatform::cleanup()
{
    m_platform.reset();
    m_dir.reset();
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

    QVERIFY2(m_platform->stop(), m_platform->output().constData());
}

// What a new user meets: each module list's items open what the list showed (a course with
// its own title, known to the course service, that can be subscribed; a series with the
// list's title), and every address the lists and their detail pages name is served.
void tst_SamplePlatform::listsLeadToWhatTheyShow()
{
    const QString market = service("market");
    const QString origin = market.section('/', 0, 2) + '/';

    QStringList addresses;
    struct Module { int id; int tag; bool course; };
    const QList<Module> modules = {{112, 803, true}, {654, 77, true}, {738, 124, true}, {4057, 1882, false}};
    for (const Module &m : modules) {
        const QString list = market + QStringLiteral("/cloud/video/tagapp/%1/lan:zh/page:1/limit:12.json?&uid=1001&module=%2")
                                          .arg(m.tag).arg(m.id);
        const auto listed = fetch(list);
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
            const auto detail = fetch(link);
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
            const auto lessons = fetch(market + "/cloud/video/index/" + id + "/0/page:1/limit:5/lan:zh.json");
            QCOMPARE(lessons.first, 200);
            QVERIFY(!QJsonDocument::fromJson(lessons.second).object().value("data").toArray().isEmpty());
            collectAddresses(QJsonDocument::fromJson(lessons.second).object(), origin, addresses);
            // The course service knows the course: subscribing ends in its answer, never "no such course".
            const auto subscribed = fetch(market + "/cloud/video/subscribeclass.json",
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
    const auto offers = fetch(market + "/api/category/subscribing/197/chinese/1.json");
    QCOMPARE(offers.first, 200);
    const QJsonArray prices = QJsonDocument::fromJson(offers.second).object().value("data").toObject().value("prices").toArray();
    QVERIFY2(prices.size() >= 2, offers.second.constData());
    collectAddresses(QJsonDocument::fromJson(offers.second).object(), origin, addresses);

    // A practice plan's questions: their pictures, sounds and films.
    const QString exam = service("exam");
    for (int n = 1; n <= 8; ++n) {
        const auto question = fetch(exam + QStringLiteral("/question/%1/K1-1.json").arg(n));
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
        const auto got = fetch(address);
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

    // Joins: "<school>/<language>/<user>/<class>" with the student number and class password.
    QCOMPARE(fetch(school + "/setuserszclassid/44202/zh/1001/4420212.json?no=12&pwd=654321").first, 200);
    QCOMPARE(fetch(school + "/setuserszclassid/44202/zh/1001/4420299.json?no=12&pwd=123456").first, 200);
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

// One catalogue from list to content: a lesson's lyrics, story and page are the text its
// title names, and the counting question's picture shows the apples it asks about.
void tst_SamplePlatform::lessonsAndQuestionsShowTheirOwnContent()
{
    const QString market = service("market");
    const QJsonArray lessons = getObject(market + "/cloud/video/index/5001/0/page:1/limit:5/lan:zh.json").value("data").toArray();
    QCOMPARE(lessons.size(), 5);
    const auto lesson = [&lessons](int n) { return lessons.at(n - 1).toArray().first().toObject(); };
    QVERIFY(lesson(1).value("title").toString().contains(QString::fromUtf8("春晓")));
    const QString lyrics = QString::fromUtf8(get(lesson(1).value("lrc_path").toString()));
    QVERIFY2(lyrics.contains(QString::fromUtf8("春眠不觉晓")) && !lyrics.contains(QString::fromUtf8("小星星")), qPrintable(lyrics));
    QVERIFY(lesson(3).value("title").toString().contains(QString::fromUtf8("悯农")));
    const QJsonObject story = getObject(lesson(3).value("broadcast_url").toString()).value("data").toObject();
    QCOMPARE(story.value("title").toString(), QString::fromUtf8("悯农"));
    QVERIFY2(story.value("text_content").toString().contains(QString::fromUtf8("锄禾日当午")),
             qPrintable(story.value("text_content").toString()));
    QVERIFY(lesson(4).value("title").toString().contains(QString::fromUtf8("登鹳雀楼")));
    QVERIFY(QString::fromUtf8(get(lesson(4).value("broadcast_url").toString())).contains(QString::fromUtf8("白日依山尽")));
    // A maths course teaches maths.
    const QJsonArray maths = getObject(market + "/cloud/video/index/5003/0/page:1/limit:5/lan:zh.json").value("data").toArray();
    QVERIFY(maths.first().toArray().first().toObject().value("title").toString().contains(QString::fromUtf8("钟表")));

    // A series' items are named after the series the list showed, and so are their lyrics.
    const QJsonObject listed = getObject(market + "/cloud/video/tagapp/1882/lan:zh/page:1/limit:12.json?&uid=1001&module=4057")
                                   .value("data").toArray().at(1).toArray().first().toObject();
    const QString series = QString::number(listed.value("id").toInt());
    const QJsonObject first = getObject(market + "/cloud/video/index/" + series + "/0/page:1/limit:5/lan:zh.json")
                                  .value("data").toArray().first().toArray().first().toObject();
    QVERIFY2(first.value("title").toString().contains(listed.value("title").toString()), qPrintable(first.value("title").toString()));
    QVERIFY(QString::fromUtf8(get(first.value("lrc_path").toString())).contains(listed.value("title").toString()));

    const QJsonObject question = getObject(service("exam") + "/question/4/K1-1.json").value("data").toObject();
    QVERIFY(question.value("question_description").toString().contains(QString::fromUtf8("苹果")));
    QImage picture;
    QVERIFY(picture.loadFromData(get(question.value("question_answer_img").toString())));
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.alpha() == 255 && c.red() > 200 && c.green() < 90 && c.blue() < 100;
        }
    QVERIFY2(red > 2000, qPrintable(QString::number(red)));
}

// The store's paid package takes the price from the pupil's coins once; without enough coins
// the archive is refused. The account service names no parental limits.
void tst_SamplePlatform::storePurchaseSpendsCoinsOnceAndNoLimitsAreSent()
{
    const auto money = [this](const char *uid) {
        return getObject(service("account") + "/users/tarveluserinfo/" + uid + "/zh.json").value("money").toInt();
    };
    const auto download = [&](const char *uid) {
        return fetch(service("market") + "/app/download/0/1/9/" + uid + "/1/49.tpa").first;
    };
    QCOMPARE(money("1001"), 100);
    QCOMPARE(download("1001"), 200);
    QCOMPARE(money("1001"), 50);
    QCOMPARE(download("1001"), 200);   // bought: downloads again for nothing
    QCOMPARE(money("1001"), 50);
    QCOMPARE(post(service("market") + "/cloud/video/subscribeclass.json", "uid=1002&id=5003&month=3").value("statusText").toString(),
             QString("OK"));
    QCOMPARE(download("1002"), 402);
    QCOMPARE(money("1002"), 40);

    const QJsonObject limits = post(service("account") + "/users/settings/1001.json", "model=51,53,59&all=0&week=0&day=0");
    QCOMPARE(limits.value("userId").toString(), QString("1001"));
    QCOMPARE(limits.value("online_time").toInt(), -1);
    QVERIFY(!limits.contains("online_hour"));
}

// What the pupil did (a note, a question and its answer, a subscription, a saved city) is
// served again by a platform started anew on the same folder, on another port, and the ids
// handed out after the restart are new.
void tst_SamplePlatform::keepsWhatThePupilDidAcrossARestart()
{
    const QJsonObject note = post(service("account") + "/users/notes/app/zh/3101.json?uid=1001",
                                  "uid=1001&type=1&description=" + QUrl::toPercentEncoding(QString::fromUtf8("我的笔记")));
    const int noteId = note.value("id").toInt();
    QVERIFY2(noteId > 0, QJsonDocument(note).toJson().constData());
    const QJsonObject asked = post(service("qa") + "/online/send.json",
                                   "pid=0&uid=1001&utype=0&type=0&message=" + QUrl::toPercentEncoding(QString::fromUtf8("月亮为什么会变？")));
    const qint64 questionId = asked.value("msg_id").toVariant().toLongLong();
    QVERIFY2(questionId > 0, QJsonDocument(asked).toJson().constData());
    QCOMPARE(post(service("market") + "/cloud/video/subscribeclass.json", "uid=1001&id=5003&month=1").value("statusText").toString(),
             QString("OK"));
    QCOMPARE(fetch(service("account") + "/users/userscity/1001.json", "province=44&city=4401&county=440106").second,
             QByteArray("true"));
    QVERIFY(get(service("school") + "/setuserszclassid/44202/zh/1001/4420211.json?no=7&pwd=123456").contains("200"));

    stop();
    start();

    bool noteFound = false;
    for (const QJsonValue &n : notesOf3101())
        noteFound = noteFound || (n.toObject().value("id").toInt() == noteId
                                  && n.toObject().value("description").toString() == QString::fromUtf8("我的笔记"));
    QVERIFY(noteFound);

    const QJsonArray history = getObject(service("qa") + "/online/messages.json?uid=1001&utype=0&p=1&size=100").value("data").toArray();
    bool questionFound = false, answerFound = false;
    qint64 highest = 0;
    for (const QJsonValue &v : history) {
        const QJsonObject m = v.toObject();
        const qint64 id = m.value("msg_id").toVariant().toLongLong();
        highest = qMax(highest, id);
        questionFound = questionFound || (id == questionId && m.value("msg_content").toString() == QString::fromUtf8("月亮为什么会变？"));
        if (m.value("question_id").toVariant().toLongLong() == questionId && m.value("user_type").toString() == "1") {
            answerFound = true;
            // The kept addresses lead to the platform as it runs now.
            QVERIFY2(m.value("user_face").toString().startsWith(service("qa").section('/', 0, 2) + '/'),
                     qPrintable(m.value("user_face").toString()));
        }
    }
    QVERIFY(questionFound);
    QVERIFY(answerFound);

    const QJsonObject course = getObject(service("market") + "/cloud/video/view/5003.json?uid=1001").value("data").toArray().first().toObject();
    QCOMPARE(course.value("subscribe").toString(), QString("true"));
    QCOMPARE(getObject(service("market") + "/pay/account/balance/1001/zh.json").value("money").toString(), QString("80"));
    QVERIFY(get(service("market") + "/cloud/video/subscription.json?uid=1001&page=1&limit=12").contains("\"id\":5003"));
    QCOMPARE(getObject(service("account") + "/users/userscity/1001.json").value("city").toString(), QString("4401"));
    // The class joined is the pupil's class; the subscribed course is among their courses.
    const QJsonObject myClass = getObject(service("market") + "/cloud/video/szclass.json?uid=1001&p=1&size=20");
    QCOMPARE(myClass.value("classinfo").toObject().value("schoolName").toString(), QString::fromUtf8("中山市实验小学"));
    QCOMPARE(myClass.value("classinfo").toObject().value("className").toString(), QString::fromUtf8("一年级一班"));
    QVERIFY(get(service("market") + "/cloud/video/szsubclass.json?uid=1001").contains("\"id\":5003"));

    // Ids after the restart are new.
    const int nextNote = post(service("account") + "/users/notes/app/zh/3101.json?uid=1001", "uid=1001&type=1&description=again")
                             .value("id").toInt();
    QVERIFY2(nextNote > noteId, qPrintable(QString::number(nextNote)));
    const qint64 nextMessage = post(service("qa") + "/online/send.json", "pid=0&uid=1001&utype=0&type=0&message=again")
                                   .value("msg_id").toVariant().toLongLong();
    QVERIFY2(nextMessage > highest, qPrintable(QString::number(nextMessage)));
}

// --fresh starts from the built-in content; the kept state is set aside, not lost, and its
// ids are not handed out again.
void tst_SamplePlatform::freshStartSetsTheKeptStateAside()
{
    const int noteId = post(service("account") + "/users/notes/app/zh/3101.json?uid=1001", "uid=1001&type=1&description=kept")
                           .value("id").toInt();
    QVERIFY(noteId > 0);
    stop();
    start({"--fresh"});
    for (const QJsonValue &n : notesOf3101())
        QVERIFY(n.toObject().value("description").toString() != QLatin1String("kept"));
    const QStringList aside = QDir(m_dir->path()).entryList({"sample-platform-state.json.old-*"});
    QCOMPARE(aside.size(), 1);
    QVERIFY(m_dir->readFile(aside.first()).contains("kept"));
    const int nextNote = post(service("account") + "/users/notes/app/zh/3101.json?uid=1001", "uid=1001&type=1&description=new")
                             .value("id").toInt();
    QVERIFY2(nextNote > noteId, qPrintable(QString::number(nextNote)));
}

// A state file that cannot be read is set aside whole, the platform serves the built-in
// content, and what is written next goes into a new, readable file.
void tst_SamplePlatform::unreadableStateIsSetAsideNotOverwritten()
{
    stop();
    const QByteArray broken = "{\"sections\": {\"notes\": [cut sho";
    {
        QFile file(statePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    start();
    const QStringList aside = QDir(m_dir->path()).entryList({"sample-platform-state.json.unreadable-*"});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(m_dir->readFile(aside.first()), broken);
    QCOMPARE(notesOf3101().size(), 2);   // the built-in notes
    QVERIFY(post(service("account") + "/users/notes/app/zh/3101.json?uid=1001", "uid=1001&type=1&description=x")
                .value("id").toInt() > 0);
    QVERIFY(QJsonDocument::fromJson(m_dir->readFile("sample-platform-state.json")).isObject());
}

QTEST_MAIN(tst_SamplePlatform)
#include "tst_sampleplatform.moc"
