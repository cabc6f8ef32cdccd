/*
 * Saves one signed-in user to an XML file, reads it back, and checks how getTarvelUid() and the
 * sign-in window act on that record. Each test gets a fresh AccountEnvironment that holds both the
 * work directory and the loopback service. The code under test reports through globals such as
 * g_tarvelUid and g_tarvelSessionId, so tests preset them and compare them afterwards.
 * MLoginWindow::getInstance() already evaluates the saved record while the window is created, so
 * the record and the server route have to be ready before that call.
 */
#include "accountenvironment.h"
#include "loopbackservice.h"
#include "mglobal.h"
#include "mloginwindow.h"
#include "msavedsignin.h"
#include "mserviceconfig.h"
#include "msigneduser.h"
#include "mtimeouts.h"
#include "mtokenprotector.h"
#include "testworkdir.h"

#include <QDomDocument>
#include <QFile>
#include <QtTest>

using Reply = LoopbackService::Reply;

class TestSavedSignIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTripKeepsTextAndProtectsToken_data();
    void roundTripKeepsTextAndProtectsToken();
    void shorterRecordLeavesNoTrace();
    void fileOfAnotherInstallation();
    void legacyFileIsReadAndRewritten();
    void getTarvelUidCases_data();
    void getTarvelUidCases();
    void unsavedSignInStaysKnownForThisRun();
    void sessionCheckDecidesTheSavedUser_data();
    void sessionCheckDecidesTheSavedUser();
    void avatarAddressFollowsTheRedirect();

private:
    QByteArray legacyFile(const QString &openIdDigest, const QByteArray &plainToken) const;
    AccountEnvironment *m_env = nullptr;
    TestWorkDir *m_dir = nullptr;
    LoopbackService *m_service = nullptr;
};

namespace {
// Converts to UTF-8 before encoding, so Chinese text and plain ASCII take the same path; "777"
// becomes Nzc3.
QByteArray b64(const QString &text) { return text.toUtf8().toBase64(); }
}

void TestSavedSignIn::initTestCase()
{
    // Set once for the whole run. sessionCheckDecidesTheSavedUser() lowers the cap for its hanging
    // server and has to put 2000 back, because init() does not set it again.
    MTimeouts::setCap(2000);
}

void TestSavedSignIn::init()
{
    m_env = new AccountEnvironment(QStringLiteral("open-id-of-this-installation"));
    // A failure here leaves init() at once and QtTest skips the test body, so no test meets the
    // unset m_dir and m_service below.
    QVERIFY(m_env->started);
    // Both pointers refer to members of m_env and own nothing; they dangle once cleanup() has
    // deleted it, until the next init() assigns them again.
    m_dir = &m_env->dir;
    m_service = &m_env->service;
}

void TestSavedSignIn::cleanup()
{
    // Releasing here as well covers tests that left early on a failed check. The window goes while
    // its environment still exists, and the service configuration is reloaded only after the
    // environment is gone.
    MLoginWindow::releaseInstance();
    delete m_env;
    m_env = nullptr;
    MServiceConfig::reload();
}

// Builds the older file layout: it has a password element, and the session token is merely base64
// text. The digest is a parameter because the record counts as this installation's own only if it
// matches the current open id.
QByteArray TestSavedSignIn::legacyFile(const QString &openIdDigest, const QByteArray &plainToken) const
{
    return "<?xml version='1.0'?>\n<kdevelop>\n    <general>\n"
           "        <account>" + b64("pupil@school.cn") + "</account>\n"
           "        <password>" + b64("secret123") + "</password>\n"
           "        <nickname>" + b64(QString::fromUtf8("小红")) + "</nickname>\n"
           "        <uid>" + b64("777") + "</uid>\n"
           "        <openid>" + b64(openIdDigest) + "</openid>\n"
           "        <sessionid>" + plainToken.toBase64() + "</sessionid>\n"
           "    </general>\n</kdevelop>\n";
}

void TestSavedSignIn::roundTripKeepsTextAndProtectsToken_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("token");
    QTest::newRow("plain") << "pupil01" << "Tom" << "1001" << "a1b2c3d4";
    // The token uses characters that also occur in base64 or separate URL parameters, so a mix-up
    // of encoded and raw text would show.
    QTest::newRow("chinese display name") << "pupil@school.cn" << QString::fromUtf8("小明同学") << "42"
                                          << "token-with-=+/";
    // These values would break the XML or close the general element early if they were written as
    // raw markup.
    QTest::newRow("markup in values") << "a<b>&\"c\"" << "]]></general>" << "9" << "tok<en>&";
    // An empty user id leaves out its element altogether, while an empty token still gets a
    // sessionid element.
    QTest::newRow("no user id") << "someone" << "" << "" << "";
}

void TestSavedSignIn::roundTripKeepsTextAndProtectsToken()
{
    QFETCH(QString, account);
    QFETCH(QString, nickname);
    QFETCH(QString, uid);
    QFETCH(QString, token);
    MSavedSignIn::Record record;
    record.account = account;
    record.nickname = nickname;
    record.uid = uid;
    record.token = token;
    const QString path = MSavedSignIn::filePath();
    QCOMPARE(path, m_dir->filePath("data/divederere/tarvel.xml"));
    QVERIFY(MSavedSignIn::write(record));

    QFile file(path);
    // The mask keeps only the read and write bits of group and others, and all four must be off.
    // The owner's bits are not compared.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("<?xml version='1.0'?>"));
    QDomDocument doc;
    QVERIFY(doc.setContent(bytes));
    QCOMPARE(doc.documentElement().tagName(), QString("kdevelop"));
    QStringList tags;
    // Collects the child tags in document order, so the comparison below fixes their sequence as
    // well as their presence.
    for (QDomElement e = doc.documentElement().firstChildElement("general").firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        tags << e.tagName();
    QStringList expectedTags = {"account", "nickname", "uid", "openid", "sessionid"};
    if (uid.isEmpty())
        expectedTags.removeOne("uid");
    QCOMPARE(tags, expectedTags);
    QVERIFY(bytes.contains("\n        <account>"));   // four spaces a level
    // The empty token has to be left out: a search for an empty byte array succeeds in any content
    // and would fail the checks.
    if (!token.isEmpty()) {
        QVERIFY(!bytes.contains(token.toUtf8()));
        QVERIFY(!bytes.contains(token.toUtf8().toBase64()));
    }

    const MSavedSignIn::Record back = MSavedSignIn::read();
    QVERIFY(back.found);
    QCOMPARE(back.account, account);
    QCOMPARE(back.nickname, nickname);
    QCOMPARE(back.uid, uid);
    QCOMPARE(back.token, token);
    QVERIFY(MSavedSignIn::belongsToThisInstallation(back));
    QCOMPARE(back.openIdDigest, MSavedSignIn::openIdDigest(g_tarvelOpenid.value()));
    // A fixed MD5 sample in lower-case hex. A change of algorithm or letter case would stop the
    // digests in existing files from matching.
    QCOMPARE(MSavedSignIn::openIdDigest("abc"), QString("900150983cd24fb0d6963f7d28e17f72"));
}

void TestSavedSignIn::shorterRecordLeavesNoTrace()
{
    MSavedSignIn::Record record;
    // 200 plus 17 characters, far longer than the one-letter account that replaces it, so a write
    // that did not shorten the file would leave a tail behind.
    record.account = QString(200, 'x') + "long-account-name";
    record.nickname = QString(300, 'n');
    record.uid = "123456789";
    QVERIFY(MSavedSignIn::write(record));
    record.account = "b";
    record.nickname = "c";
    record.uid = "2";
    QVERIFY(MSavedSignIn::write(record));
    const QByteArray bytes = m_dir->readFile("data/divederere/tarvel.xml");
    // The first 40 base64 characters stand for 30 letters x. Searching for this piece, not the
    // whole value, also finds a partial remainder.
    QVERIFY(!bytes.contains(b64(QString(200, 'x') + "long-account-name").left(40)));
    QCOMPARE(MSavedSignIn::read().account, QString("b"));
    // Exactly one file may be listed, so a write must not leave a second, differently named copy
    // beside the record.
    QVERIFY(QDir(m_dir->filePath("data/divederere")).entryList(QDir::Files) == QStringList{"tarvel.xml"});
}

void TestSavedSignIn::fileOfAnotherInstallation()
{
    // write() stores the digest of the open id current at that moment. Switching the global for
    // the write and back before reading yields a record that belongs elsewhere.
    g_tarvelOpenid = QStringLiteral("another-installation");
    MSavedSignIn::Record record;
    record.account = "copied@school.cn";
    record.uid = "555";
    record.token = "their-token";
    QVERIFY(MSavedSignIn::write(record));
    g_tarvelOpenid = QStringLiteral("open-id-of-this-installation");
    const QString path = MSavedSignIn::filePath();

    // The home screen's lookup names nobody and leaves the file alone.
    g_tarvelSessionId = QStringLiteral("unchanged");
    QCOMPARE(getTarvelUid(), QString());
    // The preset word tells "left alone" from "cleared", which an empty starting value could not.
    QCOMPARE(g_tarvelSessionId.value(), QString("unchanged"));
    QVERIFY(QFile::exists(path));

    // The sign-in window deletes it but still offers its account.
    MLoginWindow *window = MLoginWindow::getInstance();
    QCOMPARE(g_tarvelUid.value(), QString());
    QCOMPARE(window->account(), QString("copied@school.cn"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(m_service->requests().isEmpty());   // no session check for a foreign file
    MLoginWindow::releaseInstance();
}

void TestSavedSignIn::legacyFileIsReadAndRewritten()
{
    // The digest must be the current one; otherwise the lookup would treat the file as foreign and
    // return no user.
    const QString digest = MSavedSignIn::openIdDigest(g_tarvelOpenid.value());
    QVERIFY(m_dir->writeFile("data/divederere/tarvel.xml", legacyFile(digest, "plain-legacy-token")));
    // This lookup also triggers the rewrite, so it has to run before the file's bytes are examined
    // below.
    QCOMPARE(getTarvelUid(), QString("777"));
    QCOMPARE(g_tarvelSessionId.value(), QString("plain-legacy-token"));

    // Reading dropped the typed password and put the token under protection.
    const QByteArray bytes = m_dir->readFile("data/divederere/tarvel.xml");
    QVERIFY(!bytes.contains("<password>"));
    QVERIFY(!bytes.contains(b64("secret123")));
    // The old file held the token in base64, so that is the form whose absence matters.
    QVERIFY(!bytes.contains(QByteArray("plain-legacy-token").toBase64()));
    const MSavedSignIn::Record again = MSavedSignIn::read();
    QCOMPARE(again.token, QString("plain-legacy-token"));
    QCOMPARE(again.nickname, QString::fromUtf8("小红"));
    QCOMPARE(again.account, QString("pupil@school.cn"));
}

void TestSavedSignIn::getTarvelUidCases_data()
{
    // The marker %D in the contents is filled in later by the test body, because QtTest calls this
    // function before init() has set up the installation's open id.
    QTest::addColumn<QByteArray>("content");   // empty: no file
    QTest::addColumn<QString>("expectedUid");
    QTest::addColumn<QString>("expectedSession");
    const QByteArray token = QByteArray("tk-9").toBase64();
    QTest::newRow("no file") << QByteArray() << "" << "before";
    QTest::newRow("not xml") << QByteArray("\x01\x02 garbage") << "" << "before";
    // A stored "0" is handed back as it is, yet the token beside it is not adopted: the session
    // keeps its earlier value.
    QTest::newRow("uid 0") << QByteArray("<kdevelop><general><uid>" + b64("0") + "</uid><openid>%D</openid>"
                                         "<sessionid>" + token + "</sessionid></general></kdevelop>")
                           << "0" << "before";
    // The digest matches and a token is present, but without a user id neither is used.
    QTest::newRow("no uid element") << QByteArray("<kdevelop><general><openid>%D</openid><sessionid>" + token
                                                  + "</sessionid></general></kdevelop>")
                                    << "" << "before";
    QTest::newRow("user") << QByteArray("<kdevelop><general><uid>" + b64("31") + "</uid><openid>%D</openid>"
                                        "<sessionid>" + token + "</sessionid></general></kdevelop>")
                          << "31" << "tk-9";
}

void TestSavedSignIn::getTarvelUidCases()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expectedUid);
    QFETCH(QString, expectedSession);
    if (!content.isEmpty()) {
        content.replace("%D", b64(MSavedSignIn::openIdDigest(g_tarvelOpenid.value())));
        QVERIFY(m_dir->writeFile("data/divederere/tarvel.xml", content));
    }
    // Every row starts from this value, so "before" in the expected column means the lookup did
    // not touch the session.
    g_tarvelSessionId = QStringLiteral("before");
    QCOMPARE(getTarvelUid(), expectedUid);
    QCOMPARE(g_tarvelSessionId.value(), expectedSession);
}

void TestSavedSignIn::unsavedSignInStaysKnownForThisRun()
{
    // Where the file cannot be written (here: a folder stands in its way) the caller keeps
    // the new user for this run instead of reading an old file.
    QVERIFY(QDir().mkpath(m_dir->filePath("blocked/tarvel.xml")));
    MSavedSignIn::Record record;
    record.uid = "88";
    // The explicit path leads to the folder made above, so the write has to report false instead
    // of claiming success.
    QVERIFY(!MSavedSignIn::write(record, m_dir->filePath("blocked/tarvel.xml")));
    MSavedSignIn::rememberUnsaved("88");
    // The default file does not exist in this test, so 88 can come only from the remembered value.
    QCOMPARE(getTarvelUid(), QString("88"));
    // Signing out forgets it.
    MSavedSignIn::remove();
    QCOMPARE(getTarvelUid(), QString());
}

void TestSavedSignIn::sessionCheckDecidesTheSavedUser_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ok") << QByteArray("ok") << true;
    QTest::newRow("error") << QByteArray("error") << false;
    // The answer is compared as a whole; one that merely begins with ok is a refusal.
    QTest::newRow("ok with more") << QByteArray("ok!") << false;
    // The empty answer selects the hanging route in the test body.
    QTest::newRow("no reply") << QByteArray() << false;
}

void TestSavedSignIn::sessionCheckDecidesTheSavedUser()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    MSavedSignIn::Record record;
    record.account = "pupil&co+1";
    record.nickname = QString::fromUtf8("小明");
    record.uid = "1001";
    // Contains = and &, which would split the query if they were sent unencoded.
    record.token = "tok=en&x";
    QVERIFY(MSavedSignIn::write(record));
    if (answer.isEmpty()) {
        Reply hang;
        hang.hang = true;
        m_service->route("GET", "/account/users/islogin", hang);
        // Long enough for the check to reach the server on a loaded machine before it is given up.
        MTimeouts::setCap(400);
    } else {
        m_service->route("GET", "/account/users/islogin", Reply::text(answer));
    }

    MLoginWindow *window = MLoginWindow::getInstance();
    // The check has finished by the time getInstance() returns, so the normal cap can come back
    // here.
    MTimeouts::setCap(2000);
    // A refused check clears the user id and the session, but the nickname and account from the
    // file remain available to the window.
    QCOMPARE(g_tarvelUid.value(), accepted ? QString("1001") : QString());
    QCOMPARE(g_tarvelSessionId.value(), accepted ? QString("tok=en&x") : QString());
    QCOMPARE(g_userName.value(), QString::fromUtf8("小明"));
    QCOMPARE(window->account(), QString("pupil&co+1"));
    QVERIFY(QFile::exists(MSavedSignIn::filePath()));   // a failed check keeps the file
    const auto checks = m_service->requestsTo("/account/users/islogin");
    // One request even when the server never answers: the check is not repeated.
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.first().param("uid"), QString("1001"));
    QCOMPARE(checks.first().param("token"), QString("tok=en&x"));
    MLoginWindow::releaseInstance();
}

void TestSavedSignIn::avatarAddressFollowsTheRedirect()
{
    QCOMPARE(getHeadPortriatUrl(), QString());   // nobody signed in: nothing sent
    QVERIFY(m_service->requests().isEmpty());

    const QString face = m_service->baseUrl() + "/account/face/31.png";
    m_service->route("GET", "/account/users/tarveluserinfo/31.json",
                     Reply::json("{\"u_face\":\"" + face.toUtf8() + "\",\"zhName\":\"x\"}"));
    // The target host is not the loopback service, so the expected address has to come from the
    // redirect reply itself.
    m_service->route("GET", "/account/face/31.png", Reply::redirect("http://cdn.example/31.png", 302));
    // The id becomes part of the profile address: 31 asks for tarveluserinfo/31.json.
    g_tarvelUid = QStringLiteral("31");
    QCOMPARE(getHeadPortriatUrl(), QString("http://cdn.example/31.png"));
    // Two addresses are kept: the one named in the profile and the one it leads to. The function
    // returns the second.
    QCOMPARE(g_headPortriatUrl.value(), face);
    QCOMPARE(g_headPortriatReurl.value(), QString("http://cdn.example/31.png"));

    // An avatar address that answers with the picture itself is its own target.
    const QString direct = m_service->baseUrl() + "/account/pictures/31.png";
    m_service->route("GET", "/account/users/tarveluserinfo/31.json",
                     Reply::json("{\"u_face\":\"" + direct.toUtf8() + "\",\"zhName\":\"x\"}"));
    m_service->route("GET", "/account/pictures/31.png", Reply::text("png"));
    QCOMPARE(getHeadPortriatUrl(), direct);
    QCOMPARE(g_headPortriatReurl.value(), direct);

    // A reply that is no JSON gives empty addresses.
    m_service->route("GET", "/account/users/tarveluserinfo/31.json", Reply::text("<html>oops</html>", 500));
    // Both stored addresses were filled by the calls above, so this also shows that a bad reply
    // wipes old values.
    QCOMPARE(getHeadPortriatUrl(), QString());
    QCOMPARE(g_headPortriatUrl.value(), QString());
    QCOMPARE(g_headPortriatReurl.value(), QString());
    // cleanup() has no line for this global, so the test that set it clears it.
    g_tarvelUid.clear();
}

QTEST_MAIN(TestSavedSignIn)
#include "tst_savedsignin.moc"
