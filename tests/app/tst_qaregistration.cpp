#include "homeregistration.h"
#include "mdatabasemanager.h"
#include "mhomeregistry.h"
#include "mquestionmanager.h"
#include "qaenvironment.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

// What the client registers for questions and answers: the one manager as the home screen's
// child, and the store for the history the home screen fetches.
class TestQaRegistration : public QObject
{
    Q_OBJECT
private slots:
    void managerAndHistoryStore();
};

void TestQaRegistration::managerAndHistoryStore()
{
    QaEnvironment env;
    QVERIFY(env.databaseReady);
    MHomeRegistry::clear();
    HomeRegistration::registerHomeScreen();
    const MHomeRegistry::Services &services = MHomeRegistry::services();
    QVERIFY(services.questionManager);
    QVERIFY(services.saveQuestionMessages);

    QObject home;
    QObject *manager = services.questionManager(&home);
    QVERIFY(qobject_cast<MQuestionManager *>(manager));
    QCOMPARE(manager->parent(), &home);
    QCOMPARE(services.questionManager(&home), manager);
    QCOMPARE(MQuestionManager::getInstance(), manager);

    g_headPortriatUrl.clear();   // the store then asks for the avatar: the service has none
    QSignalSpy badge(manager, SIGNAL(newMessageNumChanged(int)));
    services.saveQuestionMessages(QStringLiteral("{\"data\":[{\"msg_id\":5,\"question_id\":5,\"msg_content\":\"你好\"}]}"));
    MDatabaseManager db;
    QSqlQuery q = db.execSql(QStringLiteral("select count(*) from aqlist where uc_uid = '1001'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(badge.size(), 0);   // the pupil's own message is nothing new to read

    // The next start: the history holds the teacher's reply, new to this client, and the
    // home screen's tile counts it, once.
    const QString history = QStringLiteral(
        "{\"data\":[{\"msg_id\":5,\"question_id\":5,\"msg_content\":\"你好\"},"
        "{\"msg_id\":6,\"question_id\":5,\"user_type\":\"1\",\"msg_content\":\"同学好\"},"
        "{\"msg_id\":7,\"question_id\":5,\"user_type\":1,\"msg_content\":\"再看看\"}]}");
    services.saveQuestionMessages(history);
    QCOMPARE(badge.size(), 1);
    QCOMPARE(badge.first().first().toInt(), 2);
    services.saveQuestionMessages(history);
    QCOMPARE(badge.size(), 1);
    MHomeRegistry::clear();
}

QTEST_MAIN(TestQaRegistration)
#include "tst_qaregistration.moc"
