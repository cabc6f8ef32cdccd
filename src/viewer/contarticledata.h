#pragma once
// One article of a reading channel as the article viewer keeps it: header texts, the plain
// text, its paragraphs ("img:" stands for a picture) and the picture addresses. A value type.

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

// "5Minutes ago", "2Hours ago", "3Days ago" or a date, for a time against now. Shared by the
// article viewer and the reader window.
QString contRelativeTime(const QDateTime &then, const QDateTime &now);

class ContArticleData
{
    Q_DECLARE_TR_FUNCTIONS(ContArticleData)
public:
    ContArticleData() { reset(); }

    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // The relative time, written in the current language; the moment and the clock it was
    // read against are kept, so the number stays when the language changes.
    QString getTime() const;
    // seconds since 1970 against the clock (the current time unless a test sets one).
    void setTime(int seconds);
    // The relative time of seconds since 1970 against the clock.
    static QString relativeTime(qint64 seconds);
    QString getTitle() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString getAuthor() const { return m_author; }
    void setAuthor(const QString &author) { m_author = author; }
    QString getComeFrom() const { return m_source; }
    void setComeFrom(const QString &source) { m_source = source; }
    QString getCatName() const { return m_category; }
    void setCatName(const QString &category) { m_category = category; }
    QString getText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QStringList getParagraphs() const { return m_paragraphs; }
    void setParagraphs(const QStringList &paragraphs) { m_paragraphs = paragraphs; }
    QStringList getPictureUrls() const { return m_pictureUrls; }
    void setPictureUrls(const QStringList &urls) { m_pictureUrls = urls; }
    QString getPictureDir() const { return m_pictureDir; }
    void setPictureDir(const QString &dir) { m_pictureDir = dir; }
    // The local file of a picture: the folder and the last piece of the address (no query).
    // Empty when the address names no file.
    QString getPicturePath(const QString &url) const;
    void reset();

    // The clock setTime reads; a null time means the current time.
    static void setClock(const QDateTime &now);
    // What that clock reads now.
    static QDateTime now();

private:
    int m_index = -1;
    QDateTime m_then;   // null: no time
    QDateTime m_now;
    QString m_title;
    QString m_author;
    QString m_source;
    QString m_category;
    QString m_text;
    QStringList m_paragraphs;
    QStringList m_pictureUrls;
    QString m_pictureDir;
};
