// How the practice data service turns the exam service's question replies into question
// records: letters folded into the description, the answer picture, the full-width answer
// letters, scores, the no-break space escape, and the statuses that count as failure. Each
// case goes through a real request to the loopback service, once as an exam question and
// once inside a wrong-question list.

#include "mservicereply.h"
#include "practicedatamag.h"
#include "serviceenvironment.h"

#include <QtTest>

// Qt Test calls init() before and cleanup() after every test function and every data row, so each
// case has its own loopback service, and routes set in one case never reach another.
class TestQuestionReader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shaping_data();
    void shaping();
    void scores_data();
    void scores();
    void failures_data();
    void failures();
    void wrongListSkipsEmptyEntries();
    void documentAndMapsReadAlike_data();
    void documentAndMapsReadAlike();
    void letters();

private:
    ServiceEnvironment *m_env = nullptr;
    // Borrowed from m_env, which holds the service as a member. It is valid only between init()
    // and cleanup() and must not be deleted on its own.
    LoopbackService *m_loop = nullptr;
    PracticeDataMag *m_service = nullptr;
};

void TestQuestionReader::init()
{
    m_env = new ServiceEnvironment("7", QString());
    // A failed QVERIFY returns from init() at once, and Qt Test then skips the test function, so
    // no case runs against a service that did not start.
    QVERIFY(m_env->started);
    m_loop = &m_env->service;
    m_service = new PracticeDataMag(616, this);
}

void TestQuestionReader::cleanup()
{
    // The test object outlives the cases, so the reader made for one case is deleted by hand. It
    // goes before the environment whose service it talks to.
    delete m_service;
    m_service = nullptr;
    delete m_env;
    m_env = nullptr;
    // Runs after the environment is deleted, so the settings read anew are those that hold without
    // it.
    MServiceConfig::reload();
}

void TestQuestionReader::shaping_data()
{
    QTest::addColumn<QByteArray>("question");   // the members of one question object
    QTest::addColumn<bool>("wrongList");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("rightAnswer");
    QTest::addColumn<QStringList>("explanations");

    // Shared by the exam row and the wrong-list row below, so the two expected descriptions differ
    // only through the source of the question.
    const QByteArray two = R"("answers":[{"answer_description":"one","answer_explanation":"e1"},)"
                           R"({"answer_description":"two","answer_explanation":"e2"}])";
    // An exam question gets one break for having an answer list and then one in front of each
    // lettered answer, hence two before A. A wrong-list question gets only the break in front of
    // each answer.
    QTest::newRow("two answers, exam") << two << false << "Q<br><br>A. one<br>B. two" << "" << QStringList{"e1", "e2"};
    QTest::newRow("two answers, wrong list") << two << true << "Q<br>A. one<br>B. two" << "" << QStringList{"e1", "e2"};
    // A null list counts as no list, so not even the single break is added. Compare the empty
    // array below, which still adds it.
    QTest::newRow("answers null") << QByteArray(R"("answers":null)") << false << "Q" << "" << QStringList();
    QTest::newRow("answers null, wrong list") << QByteArray(R"("answers":null)") << true << "Q" << "" << QStringList();
    // shaping() puts a comma before the row's text, so a row needs at least one member. The
    // unknown member x fills that place without supplying answers.
    QTest::newRow("no answers member") << QByteArray(R"("x":1)") << false << "Q" << "" << QStringList();
    QTest::newRow("empty answer list") << QByteArray(R"("answers":[])") << false << "Q<br>" << "" << QStringList();
    // The empty object and the null are passed over before lettering: "one" is second in the array
    // but still gets A, and "two" is fourth but gets B. They add no explanation either, while the
    // two real entries add an empty string each.
    QTest::newRow("empty elements take no letter")
        << QByteArray(R"("answers":[{},{"answer_description":"one"},null,{"answer_description":"two"}])") << false
        << "Q<br><br>A. one<br>B. two" << "" << QStringList{"", ""};
    QTest::newRow("six answers reach F")
        << QByteArray(R"("answers":[{"answer_description":"1"},{"answer_description":"2"},{"answer_description":"3"},)"
                      R"({"answer_description":"4"},{"answer_description":"5"},{"answer_description":"6"}])")
        << false << "Q<br><br>A. 1<br>B. 2<br>C. 3<br>D. 4<br>E. 5<br>F. 6" << "" << QStringList{"", "", "", "", "", ""};
    // The address goes into the picture tag exactly as received, space included and without
    // quotes.
    QTest::newRow("picture, exam") << QByteArray(R"("question_answer_img":"http://h/p 1.png")") << false
                                   << "Q<br><img src=http://h/p 1.png></img>" << "" << QStringList();
    // Fixes the order of the parts: description, then the picture after one break, then the
    // answers with their usual two breaks.
    QTest::newRow("picture and answers, exam")
        << QByteArray(R"("question_answer_img":"p.png","answers":[{"answer_description":"one"}])") << false
        << "Q<br><img src=p.png></img><br><br>A. one" << "" << QStringList{""};
    // In a wrong list the picture member leaves the description alone, unlike in the exam rows
    // above.
    QTest::newRow("picture, wrong list") << QByteArray(R"("question_answer_img":"p.png")") << true << "Q" << ""
                                         << QStringList();
    QTest::newRow("full-width letters") << QByteArray(u8R"("question_right_answer":"Ａ;ｃ")") << false << "Q" << "A;C"
                                        << QStringList();
    // The full-width letters A to D, capital and small, are replaced wherever they stand, even in
    // a run. The pair of E's after the semicolon is a part of two letters, so it stays full-width.
    QTest::newRow("every full-width pair")
        << QByteArray(u8R"("question_right_answer":"ＡａＢｂＣｃＤｄ;Ｅｅ")") << false << "Q" << "AABBCCDD;Ｅｅ" << QStringList();
    // Only full-width letters are turned into capitals; an ordinary small letter passes through
    // unchanged.
    QTest::newRow("plain small letter kept") << QByteArray(R"("question_right_answer":"a")") << false << "Q" << "a"
                                             << QStringList();
    QTest::newRow("full-width letters, wrong list") << QByteArray(u8R"("question_right_answer":"Ａ;ｃ")") << true << "Q"
                                                    << "A;C" << QStringList();
    QTest::newRow("every full-width pair, wrong list")
        << QByteArray(u8R"("question_right_answer":"ＡａＢｂＣｃＤｄ;Ｅｅ")") << true << "Q" << "AABBCCDD;Ｅｅ" << QStringList();
    // Past D a full-width letter is converted only when it is a whole part between semicolons.
    // Here three single letters become E;F;G, whereas the next row has three letters in one part
    // and keeps them as a typed word.
    QTest::newRow("full-width choices past D")
        << QByteArray(u8R"("question_right_answer":"Ｅ;ｆ;Ｇ")") << false << "Q" << "E;F;G" << QStringList();
    QTest::newRow("full-width typed word kept")
        << QByteArray(u8R"("question_right_answer":"Ｅｅｆ")") << false << "Q" << u8"Ｅｅｆ" << QStringList();
    QTest::newRow("alternatives and Chinese")
        << QByteArray(u8R"("question_right_answer":"北京||Peking;Ｂ")") << false << "Q" << u8"北京||Peking;B" << QStringList();
    // The raw string keeps the backslash, so the escape travels in the reply as six characters and
    // is resolved on the reading side, both in the right answer and in an answer's description.
    QTest::newRow("no-break space escapes") << QByteArray(R"("question_right_answer":"a\u00a0b","answers":[{"answer_description":"x\u00a0y"}])")
                                            << false << "Q<br><br>A. x y" << "a b" << QStringList{""};
}

void TestQuestionReader::shaping()
{
    QFETCH(QByteArray, question);
    QFETCH(bool, wrongList);
    QFETCH(QString, description);
    QFETCH(QString, rightAnswer);
    QFETCH(QStringList, explanations);
    // The row's members come last in the object, after fixed ones whose values are checked at the
    // end for every row. This shows that odd answers or pictures do not disturb the other fields.
    const QByteArray object = R"({"id":"q9","question_description":"Q","question_type":"1","question_timer":"30",)"
                              R"("cat_name":"数学",)" + question + "}";
    // The same object is served either as one element of a data array or as the data itself, so
    // differing results can only come from the way the source is read.
    if (wrongList)
        m_loop->route("GET", "/exam/wrongquestions/.*", LoopbackService::Reply::json(
            R"({"statusText":"OK","data":[)" + object + "]}"));
    else
        m_loop->route("GET", "/exam/question/.*", LoopbackService::Reply::json(R"({"statusText":"OK","data":)" + object + "}"));
    QuestionObj q;
    if (wrongList) {
        QuestionList list;
        QVERIFY(m_service->getWrongQsLs("5", list));
        QCOMPARE(list.size(), 1);
        q = list.first();
    } else {
        QVERIFY(m_service->getQuestion("1", "k", q));
    }
    QCOMPARE(q.question_description, description);
    QCOMPARE(q.question_right_answer, rightAnswer);
    QCOMPARE(q.answer_explanations, explanations);
    QCOMPARE(q.id, QString("q9"));
    QCOMPARE(q.question_type, QString("1"));
    QCOMPARE(q.question_timer, QString("30"));
    // The time left starts as the full timer of the question.
    QCOMPARE(q.time_left, QString("30"));
    QCOMPARE(q.cat_name, QString("数学"));
    // These fields belong to the pupil's run through the exam and are not in the reply, so a
    // question just read must come out unnumbered and unanswered. Note that answered is a text,
    // not a bool.
    QVERIFY(q.number.isEmpty());
    QVERIFY(q.user_answer.isEmpty());
    QCOMPARE(q.answered, QString("false"));
    QVERIFY(!q.isAnswered());
    QVERIFY(!q.answered_right);
}

void TestQuestionReader::scores_data()
{
    // The score is held as raw JSON, so the quotes are part of the value and a text "100" and a
    // number 100 are separate cases.
    QTest::addColumn<QByteArray>("score");
    QTest::addColumn<QString>("printed");
    QTest::newRow("5") << QByteArray("\"5\"") << "5";
    QTest::newRow("2.50") << QByteArray("\"2.50\"") << "2.5";
    QTest::newRow("100") << QByteArray("\"100\"") << "100";
    QTest::newRow("number 100") << QByteArray("100") << "100";
    QTest::newRow("12.25") << QByteArray("\"12.25\"") << "12.25";
    QTest::newRow("not a number") << QByteArray("\"x\"") << "0";
    QTest::newRow("missing") << QByteArray("null") << "0";
    QTest::newRow("nan") << QByteArray("\"nan\"") << "0";
    QTest::newRow("NaN") << QByteArray("\"NaN\"") << "0";
    QTest::newRow("inf") << QByteArray("\"inf\"") << "0";
    QTest::newRow("-inf") << QByteArray("\"-inf\"") << "0";
    QTest::newRow("+inf") << QByteArray("\"+inf\"") << "0";
    QTest::newRow("overflows a double") << QByteArray("\"1e999\"") << "0";
}

void TestQuestionReader::scores()
{
    QFETCH(QByteArray, score);
    QFETCH(QString, printed);
    m_loop->route("GET", "/exam/question/.*", LoopbackService::Reply::json(
        R"({"statusText":"OK","data":{"id":"1","question_score":)" + score + "}}"));
    QuestionObj q;
    QVERIFY(m_service->getQuestion("1", "k", q));
    QCOMPARE(q.question_score, printed);
    // Checks the formatter directly with the quotes taken off. For the missing row this passes the
    // word null, which is no number and so also gives 0.
    QCOMPARE(PracticeDataMag::formatScore(QString::fromLatin1(score).remove('"')), printed);
}

void TestQuestionReader::failures_data()
{
    QTest::addColumn<QByteArray>("body");
    // The status is compared with case, so "ok" is a failure although the data beside it is
    // complete.
    QTest::newRow("lower-case ok") << QByteArray(R"({"statusText":"ok","data":{"id":"1"}})");
    QTest::newRow("no status") << QByteArray(R"({"data":{"id":"1"}})");
    QTest::newRow("cut half way") << QByteArray(R"({"statusText":"OK","data":{"id":"1","question_desc)");
    QTest::newRow("empty") << QByteArray();
    // The text contains an OK status, but inside a script. The body has to be JSON itself and is
    // not evaluated to obtain it.
    QTest::newRow("script") << QByteArray(R"(function(){return {"statusText":"OK"}}())");
}

void TestQuestionReader::failures()
{
    QFETCH(QByteArray, body);
    m_loop->route("GET", ".*", LoopbackService::Reply::json(body));
    QuestionObj q;
    // A marker that shows whether a failed read touches the caller's record. The list below does
    // the same with its single entry, which must be neither removed nor added to.
    q.id = "kept";
    QVERIFY(!m_service->getQuestion("1", "k", q));
    QCOMPARE(q.id, QString("kept"));
    QuestionList list;
    list << q;
    QVERIFY(!m_service->getWrongQsLs("5", list));
    QCOMPARE(list.size(), 1);
}

void TestQuestionReader::wrongListSkipsEmptyEntries()
{
    m_loop->route("GET", ".*", LoopbackService::Reply::json(
        R"({"statusText":"OK","data":[{},{"id":"w1","question_description":"一"},[],{"id":"w2"}]})"));
    QuestionList list;
    // Starts the list with one entry to show that reading appends: of the four elements, the empty
    // object and the empty array are skipped, so 1 + 2 gives 3 and the first new record stands at
    // index 1.
    list << QuestionObj();
    QVERIFY(m_service->getWrongQsLs("5", list));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(1).id, QString("w1"));
    QCOMPARE(list.at(1).question_description, QString("一"));
    QCOMPARE(list.at(2).id, QString("w2"));
    // "data" missing or empty is still a success.
    m_loop->route("GET", ".*", LoopbackService::Reply::json(R"({"statusText":"OK"})"));
    // The size staying at 3 also shows that the newer route answers; the earlier one would have
    // added two more records and given 5.
    QVERIFY(m_service->getWrongQsLs("5", list));
    QCOMPARE(list.size(), 3);
}

// Lists are read straight from the parsed document, single records also from maps: both give
// the same record, whatever form a member takes.
void TestQuestionReader::documentAndMapsReadAlike_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::newRow("numbers, booleans and null")
        << QByteArray(R"({"id":12,"question_score":2.5,"question_timer":30,"question_type":0,"question_enabled":true,)"
                      R"("question_auto_next":false,"cat_name":null,"add_time":1.5e3,"question_position":-0})");
    // The id is one above 2 to the power 53, which a double cannot hold exactly, and the timer is
    // one above the largest signed 32-bit number. Both paths must lose or keep digits in the same
    // way.
    QTest::newRow("big and odd numbers")
        << QByteArray(R"({"id":9007199254740993,"question_score":1e300,"question_timer":2147483648,"question_position":0.1})");
    QTest::newRow("answers not a list") << QByteArray(R"({"id":"1","answers":"A. one"})");
    QTest::newRow("answers an object") << QByteArray(R"({"id":"1","answers":{"answer_description":"x"}})");
    QTest::newRow("odd answer entries")
        << QByteArray(R"({"id":"1","answers":[1,"two",[],{"answer_description":3,"answer_explanation":true},{}]})");
    QTest::newRow("members that are lists and objects")
        << QByteArray(R"({"id":["1"],"question_description":{"p":"Q"},"question_right_answer":[]})");
    // With a name given twice, both readers have to settle on the same one of the values, also
    // where one of them is null.
    QTest::newRow("repeated members") << QByteArray(R"({"id":"1","id":"2","answers":null,"answers":[{"answer_description":"x"}],)"
                                                    R"("cat_name":"a","cat_name":null})");
    QTest::newRow("Chinese, picture and answers")
        << QByteArray(u8R"({"id":"中","question_description":"<p>题</p>","question_answer_img":"图.png",)"
                      u8R"("question_right_answer":"Ａ","answers":[{"answer_description":"一","answer_explanation":"因为"}]})");
}

void TestQuestionReader::documentAndMapsReadAlike()
{
    QFETCH(QByteArray, object);
    const QJsonObject document = QJsonDocument::fromJson(object).object();
    // Without this a row with broken JSON would give two empty records, which compare equal and
    // prove nothing.
    QVERIFY(!document.isEmpty());
    const QVariantMap map = MServiceReply::parseMap(object);
    for (const auto source : {PracticeDataMag::ExamQuestion, PracticeDataMag::WrongQuestion}) {
        const QuestionObj a = PracticeDataMag::readQuestion(document, source);
        const QuestionObj b = PracticeDataMag::readQuestion(map, source);
        // The strings of both records go into lists in the same order, so one comparison covers
        // them. A new field has to be added to both lists at the same position.
        const QStringList fieldsA{a.id, a.question_subject_id, a.question_language_id, a.question_description,
                                  a.question_explanation, a.question_type, a.question_difficulty, a.question_enabled,
                                  a.question_score, a.question_position, a.question_timer, a.time_left,
                                  a.question_fullscreen, a.question_auto_next, a.question_answer_img,
                                  a.question_right_answer, a.add_time, a.cat_name, a.question_answer_result, a.answered};
        const QStringList fieldsB{b.id, b.question_subject_id, b.question_language_id, b.question_description,
                                  b.question_explanation, b.question_type, b.question_difficulty, b.question_enabled,
                                  b.question_score, b.question_position, b.question_timer, b.time_left,
                                  b.question_fullscreen, b.question_auto_next, b.question_answer_img,
                                  b.question_right_answer, b.add_time, b.cat_name, b.question_answer_result, b.answered};
        QCOMPARE(fieldsA, fieldsB);
        QCOMPARE(a.answer_explanations, b.answer_explanations);
    }
}

void TestQuestionReader::letters()
{
    QStringList table;
    PracticeDataMag::loadAnswerLetters(table);
    // Capital and small forms alternate, so half the index, rounded down, is the place of the
    // letter: the small c at index 5 gives 2, which is C.
    QCOMPARE(table, QStringList({u8"Ａ", u8"ａ", u8"Ｂ", u8"ｂ", u8"Ｃ", u8"ｃ", u8"Ｄ", u8"ｄ"}));
    QCOMPARE(PracticeDataMag::answerLetter(0), QString("A"));
    QCOMPARE(PracticeDataMag::answerLetter(7), QString("H"));
    QCOMPARE(PracticeDataMag::answerLetter(8), QString("I"));
    QCOMPARE(PracticeDataMag::answerLetter(25), QString("Z"));
    // After Z the letters go on like spreadsheet columns. Two-letter names fill 26 to 701, so 26 +
    // 26 * 26 = 702 is the first with three letters.
    QCOMPARE(PracticeDataMag::answerLetter(26), QString("AA"));
    QCOMPARE(PracticeDataMag::answerLetter(27), QString("AB"));
    QCOMPARE(PracticeDataMag::answerLetter(26 + 26 * 26), QString("AAA"));
}

QTEST_MAIN(TestQuestionReader)
#include "tst_questionreader.moc"
