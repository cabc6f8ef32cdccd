// The question side of the practice data service: one question of an exam, the questions of
// a wrong-question row, and how a reply becomes a question record.

#include "practicedatamag.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mservicereply.h"
#include "mserviceconfig.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVector>

namespace {
const int kRequestTimeoutMs = 15000;
const QString kLetterTable = QStringLiteral(":/onlineTest/circularBead_a-d.json");

// The members of a question that make its record.
enum Member {
    Id, SubjectId, LanguageId, Description, Explanation, Type, Difficulty, Enabled, Score, Position,
    Timer, Fullscreen, AutoNext, AnswerImage, RightAnswer, AddTime, CategoryName, AnswerResult, Answers,
    MemberCount
};

const char *const kMemberNames[MemberCount] = {
    "id", "question_subject_id", "question_language_id", "question_description", "question_explanation",
    "question_type", "question_difficulty", "question_enabled", "question_score", "question_position",
    "question_timer", "question_fullscreen", "question_auto_next", "question_answer_img",
    "question_right_answer", "add_time", "cat_name", "question_answer_result", "answers"};

int memberIndex(const QString &name)
{
    static const QHash<QString, int> members = [] {
        QHash<QString, int> table;
        for (int m = 0; m < MemberCount; ++m)
            table.insert(QString::fromLatin1(kMemberNames[m]), m);
        return table;
    }();
    return members.value(name, -1);
}

// A question of a parsed reply with its members found in one pass over it: a list of a
// thousand questions is read without looking each member up by name.
struct JsonQuestion {
    QJsonValue values[MemberCount];

    explicit JsonQuestion(const QJsonObject &object)
    {
        for (QJsonValue &value : values)
            value = QJsonValue(QJsonValue::Undefined);
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const int m = memberIndex(it.key());
            // The first of a repeated member, as a lookup by name finds.
            if (m >= 0 && values[m].isUndefined())
                values[m] = it.value();
        }
    }
};

QString text(const QVariantMap &map, Member member)
{
    return MServiceReply::text(map, QString::fromLatin1(kMemberNames[member]));
}

QString text(const JsonQuestion &question, Member member)
{
    return MServiceReply::text(question.values[member]);
}

QString text(const QVariantMap &map, const char *key)
{
    return MServiceReply::text(map, QString::fromLatin1(key));
}

QString text(const QJsonObject &object, const char *key)
{
    return MServiceReply::text(object, QLatin1String(key));
}

// The answers of a question as the maps give them: none when the member is missing or null,
// a list (empty for anything that is not one) otherwise.
bool hasAnswers(const QVariantMap &map)
{
    const QVariant answers = map.value(QStringLiteral("answers"));
    return answers.isValid() && !answers.isNull();
}

bool hasAnswers(const JsonQuestion &question)
{
    const QJsonValue &answers = question.values[Answers];
    return !answers.isUndefined() && !answers.isNull();
}

QVariantList answerList(const QVariantMap &map)
{
    return map.value(QStringLiteral("answers")).toList();
}

QJsonArray answerList(const JsonQuestion &question)
{
    return question.values[Answers].toArray();
}

QVariantMap entryOf(const QVariant &entry)
{
    return entry.toMap();
}

QJsonObject entryOf(const QJsonValue &entry)
{
    return entry.toObject();
}

// The service escapes spaces of its texts as no-break spaces; they are read as plain ones.
// Read straight from the parsed document: a list of a thousand questions is not copied into
// maps first.
QJsonObject questionReply(const QByteArray &body)
{
    if (body.isEmpty())
        return QJsonObject();
    QByteArray cleaned = body;
    cleaned.replace("u00a0", "u0020");
    const QJsonObject reply = MServiceReply::parseObject(cleaned);
    return MServiceReply::isSuccess(reply, MServiceReply::StatusText) ? reply : QJsonObject();
}
} // namespace

void PracticeDataMag::loadAnswerLetters(QStringList &letters)
{
    QFile file(kLetterTable);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    for (const char *key : {"UA", "La", "UB", "Lb", "UC", "Lc", "UD", "Ld"}) {
        const QString value = table.value(QLatin1String(key)).toString();
        if (!value.isEmpty())
            letters << value;
    }
}

namespace {
// The patterns that turn full-width A to D (either case) into plain capitals, made once from
// the letter table: a list of a thousand questions is not a thousand reads of the table.
// Empty when the table cannot be read or is short, and right answers are then left as written.
const QVector<QRegularExpression> &letterPatterns()
{
    static const QVector<QRegularExpression> patterns = [] {
        QStringList letters;
        PracticeDataMag::loadAnswerLetters(letters);
        QVector<QRegularExpression> made;
        if (letters.size() < 8)
            return made;
        for (int i = 0; i < 4; ++i)
            made << QRegularExpression(QRegularExpression::escape(letters.at(2 * i)) + QLatin1Char('|')
                                       + QRegularExpression::escape(letters.at(2 * i + 1)));
        return made;
    }();
    return patterns;
}
} // namespace

QString PracticeDataMag::normaliseRightAnswer(const QString &answer)
{
    const QVector<QRegularExpression> &patterns = letterPatterns();
    if (patterns.isEmpty())
        return answer;
    QString result = answer;
    const QString plain = QStringLiteral("ABCD");
    for (int i = 0; i < patterns.size(); ++i)
        result.replace(patterns.at(i), plain.mid(i, 1));
    // A choice past D (the board offers a button for every lettered answer) written as one
    // full-width letter is the plain capital too; longer typed answers are left as written.
    QStringList parts = result.split(QLatin1Char(';'));
    for (QString &part : parts) {
        const QString letter = part.trimmed();
        if (letter.size() != 1)
            continue;
        const ushort code = letter.at(0).unicode();
        if (code >= 0xFF21 && code <= 0xFF3A)
            part = QChar('A' + (code - 0xFF21));
        else if (code >= 0xFF41 && code <= 0xFF5A)
            part = QChar('A' + (code - 0xFF41));
    }
    return parts.join(QLatin1Char(';'));
}

QString PracticeDataMag::formatScore(const QString &score)
{
    bool ok = false;
    const double value = score.trimmed().toDouble(&ok);
    // Six significant digits: 100 stays "100" and 12.25 stays "12.25". "nan" and "inf" read
    // as numbers but are no score.
    return ok && qIsFinite(value) ? QString::number(value, 'g', 6) : QStringLiteral("0");
}

QString PracticeDataMag::answerLetter(int index)
{
    // Past "Z" the letters go on as "AA", "AB", ...
    QString letter;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letter.prepend(QChar('A' + (n - 1) % 26));
    return letter;
}

template<typename Object>
QuestionObj PracticeDataMag::readQuestionFrom(const Object &map, QuestionSource source)
{
    const bool single = source == ExamQuestion;
    QuestionObj q;
    q.id = text(map, Id);
    q.question_subject_id = text(map, SubjectId);
    q.question_language_id = text(map, LanguageId);
    q.question_description = text(map, Description);
    q.question_explanation = text(map, Explanation);
    q.question_type = text(map, Type);
    q.question_difficulty = text(map, Difficulty);
    q.question_enabled = text(map, Enabled);
    q.question_score = formatScore(text(map, Score));
    q.question_position = text(map, Position);
    q.question_timer = text(map, Timer);
    q.time_left = q.question_timer;
    q.question_fullscreen = text(map, Fullscreen);
    q.question_auto_next = text(map, AutoNext);
    q.question_answer_img = text(map, AnswerImage);
    q.question_right_answer = text(map, RightAnswer);
    q.add_time = text(map, AddTime);
    q.cat_name = text(map, CategoryName);
    q.question_answer_result = text(map, AnswerResult);
    q.answered = QStringLiteral("false");
    // Every list judges the pupil's plain letters against this answer: an exam question, a
    // wrong question and a homework question alike.
    q.question_right_answer = normaliseRightAnswer(q.question_right_answer);
    if (single) {
        if (!q.question_answer_img.isEmpty())
            q.question_description += QStringLiteral("<br><img src=") + q.question_answer_img + QStringLiteral("></img>");
    }
    if (hasAnswers(map)) {
        if (single)
            q.question_description += QStringLiteral("<br>");
        int lettered = 0;
        for (const auto &entry : answerList(map)) {
            const auto answer = entryOf(entry);
            if (answer.isEmpty())
                continue;
            q.answer_explanations << text(answer, "answer_explanation");
            q.question_description += QStringLiteral("<br>") + answerLetter(lettered++) + QStringLiteral(". ")
                + text(answer, "answer_description");
        }
    }
    return q;
}

QuestionObj PracticeDataMag::readQuestion(const QVariantMap &map, QuestionSource source)
{
    return readQuestionFrom(map, source);
}

QuestionObj PracticeDataMag::readQuestion(const QJsonObject &object, QuestionSource source)
{
    return readQuestionFrom(JsonQuestion(object), source);
}

bool PracticeDataMag::getQuestion(const QString &number, const QString &examKey, QuestionObj &question)
{
    stopRequest();
    const QString url = examUrl(QStringLiteral("question/%1/%2.json").arg(MNetworkHelper::encodeValue(number),
                                                                           MNetworkHelper::encodeValue(examKey)));
    MLOG_DEBUG() << "url===" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QJsonObject reply = questionReply(exchange(Get, url, QByteArray(), kRequestTimeoutMs, Shared, alive));
    if (!alive || reply.isEmpty())
        return false;
    // A reply without a question in it (no "data", a list, a text) is a failed fetch, not an
    // empty question: the caller offers a retry instead of keeping a blank one.
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (data.isEmpty())
        return false;
    question = readQuestion(data, ExamQuestion);
    return true;
}

bool PracticeDataMag::getWrongQsLs(const QString &rowId, QList<QuestionObj> &questions)
{
    stopRequest();
    const QString url = examUrl(QStringLiteral("wrongquestions/%1/%2/%3.json")
                                    .arg(MNetworkHelper::encodeValue(g_tarvelUid.value()),
                                         MNetworkHelper::encodeValue(m_language), MNetworkHelper::encodeValue(rowId)));
    MLOG_DEBUG() << "getWrongQsLs==" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QJsonObject reply = questionReply(exchange(Get, url, QByteArray(), kRequestTimeoutMs, Shared, alive));
    if (!alive || reply.isEmpty())
        return false;
    const QJsonArray list = MServiceReply::dataList(reply);
    questions.reserve(questions.size() + list.size());
    for (const QJsonValue &entry : list) {
        const QJsonObject object = entry.toObject();
        if (!object.isEmpty())
            questions.append(readQuestion(object, WrongQuestion));
    }
    return true;
}
