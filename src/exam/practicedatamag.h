#pragma once
// The data access object of online practice: plan lists, plan keys, prices, the coin balance,
// subscriptions, comments, question generation, questions, answers and wrong questions, each
// one blocking exchange on the GUI thread. Question pictures go to the process-wide picture
// worker, stored in the service's own folder (data root + "InfoView"). Each practice container
// creates one and hands it to its plan list and its exam window.

#include "practicerecords.h"
#include "questionobj.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DownFile;
class MNetworkHelper;

class PracticeDataMag : public QObject
{
    Q_OBJECT
public:
    explicit PracticeDataMag(int modelId, QObject *parent = nullptr);
    ~PracticeDataMag() override;

    void setAppId(int id) { m_appId = id; }
    int getAppId() const { return m_appId; }
    int getModelId() const { return m_modelId; }
    QString language() const { return m_language; }
    QString getPictureDir() const { return m_pictureDir; }
    // True when the last plan list said the pupil has subscribed ("true" anywhere in it).
    bool isSubscribed() const;

    // Queues a picture into this service's folder; the arrival (or failure: the file is then
    // missing) comes as downPictureDone_signals.
    void addDownPicture(const QString &url, bool redirect);
    // The file a download of url is stored in; true when it is there.
    bool pictureFile(const QString &url, QString &path) const;
    // The file a download of url is stored in when its folder is folder; empty for a URL that
    // gives no file name.
    static QString pictureFileIn(const QString &folder, const QString &url);

    // Ends the request waiting now (it returns its failure value); the coin balance, which has
    // an exchange of its own, goes on.
    void stopRequest();
    // Ends every waiting request of this service and gives up its own pictures; other screens'
    // pictures on the shared worker go on. Later pictures of this service are refused.
    void stop();

    bool commitComment(const QString &content, int star);
    // Ask the service to generate the plan's (or the homework's) questions. Always false: the
    // reply is only logged.
    bool initQS(const QString &cid, const QString &examKey);
    bool initHomeworkQS(const QString &examKey, const QString &homeworkKey);
    // Sends one answer; true when the service took it (its reply says "OK").
    bool commitAnswer(const QString &answer, const QString &number, const QString &examKey);
    // The request that sends one answer, and whether a reply to it says the answer was taken
    // (an error page or a refusal inside a 200 is no). For senders with a client of their own.
    static QString answerUrl(const QString &number, const QString &examKey);
    static QByteArray answerForm(const QString &answer);
    static bool answerTaken(const QByteArray &reply);
    static const int kAnswerTimeoutMs = 15000;
    // Marks a wrong question as corrected. Always false: the reply is only logged.
    bool changedWrongRecord(const QString &questionId);
    // The price, the balance and the subscription of a purchase: each waits on a line of its
    // own, so no later request of the screen ends it. When one fails, lastFailure() tells how
    // and lastMessage() holds the service's words of a refusal ("" when it gave none).
    bool subscribeExam(const QString &priceId, QString &message);
    // A reply that says it failed ("statusText" other than "OK", or "status" other than 200)
    // is a refusal, not a balance.
    bool getBalance(BalanceObj &balance);
    // Fills the exam fields of plan (cid, is_test, groups, count, sumscore, sumtime, exam_key).
    bool getPlanKey(PlanObj &plan);
    bool getPrice(const QString &url, PriceObj &price);
    enum Failure {
        NoFailure,
        Unreached,   // no whole reply: the network, an error page, no answer in time
        Refused      // the service answered and said no
    };
    Failure lastFailure() const { return m_lastFailure; }
    QString lastMessage() const { return m_lastMessage; }
    // Appends the package's plans to plans (the list is not cleared). packageUrl must lie on
    // the exam service: the request carries the pupil's id.
    bool getPlanList(const QString &packageUrl, QList<PlanObj> &plans);
    // older: the ten comments before commentId ("e="), else twenty after it ("s=").
    bool getAppsComment(QList<CommentObj> &comments, int page, const QString &commentId, bool older);

    // One question of a generated exam (number from 1).
    bool getQuestion(const QString &number, const QString &examKey, QuestionObj &question);
    // The questions of one wrong-question row, appended to questions.
    bool getWrongQsLs(const QString &rowId, QList<QuestionObj> &questions);
    // The full-width answer letters in pairs: capital A, small a, capital B, ... small d.
    static void loadAnswerLetters(QStringList &letters);

    // The shaping of a question, for the readers above.
    enum QuestionSource { ExamQuestion, WrongQuestion };
    static QuestionObj readQuestion(const QVariantMap &map, QuestionSource source);
    static QuestionObj readQuestion(const QJsonObject &object, QuestionSource source);
    // A score as the views print it: "5", "2.5", "100", "12.25"; "0" for text that is no number.
    static QString formatScore(const QString &score);
    // Full-width A to D (either case) in a right answer become plain capitals.
    static QString normaliseRightAnswer(const QString &answer);
    // "A", "B", ... "Z", "AA", "AB", ...: the letter of the answer at index (from 0).
    static QString answerLetter(int index);

signals:
    void downPictureDone_signals(const QString &url, const QString &file);

private:
    template<typename Object>
    static QuestionObj readQuestionFrom(const Object &object, QuestionSource source);
    enum Verb { Get, Post };
    enum Channel {
        Shared,    // the request stopRequest() ends
        OwnLine    // ended only by stop()
    };
    // One exchange on a network client of its own; alive is false when the service went
    // during the wait.
    QByteArray exchange(Verb verb, const QString &url, const QByteArray &body, int timeoutMs,
                        Channel channel, bool &alive);
    void endWaiting(bool ownLinesToo);
    void generateQuestions(const QString &url);
    QString examUrl(const QString &path) const;
    // The reply parsed; empty for an empty or malformed one.
    static QVariantMap statusReply(const QByteArray &body, bool needOk);
    // Reads a purchase reply and notes how it failed: empty when it did.
    QVariantMap purchaseReply(const QByteArray &body, bool needOk);

    struct Waiting {
        QPointer<MNetworkHelper> helper;
        Channel channel;
    };
    QList<Waiting> m_waiting;
    QPointer<DownFile> m_pictureWorker;
    QString m_pictureDir;
    QString m_language;
    int m_modelId;
    int m_appId = 0;
    QString m_subscribed;
    bool m_picturesStopped = false;
    Failure m_lastFailure = NoFailure;
    QString m_lastMessage;
};
