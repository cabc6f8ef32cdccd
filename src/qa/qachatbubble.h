#pragma once
// Builds the chat bubbles of a conversation: the body in the speaker's colour with its pointer
// handle and portrait, the message text, a tile for an attached file (picture, voice, video,
// package, application, other) with its progress bar, and the send time. The bubble's and the
// bar's object names carry the kind and the address of the file, so taps and progress reports
// find them again. The caller places bubbles one below the other with nextTop().

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class MQuestionDialogListWidget;
class MScrollItem;
class QLabel;
class QProgressBar;
class QRect;
class QIODevice;
class QSize;
class QWidget;

class QaBubbleBuilder
{
public:
    // Where a bubble comes from: a message that arrived, the pupil's file being sent, a
    // stored message shown in the view, a stored message on the full history page.
    enum class Source { Arrived, Sent, Stored, History };

    struct Bubble
    {
        MScrollItem *body = nullptr;     // nullptr when nothing was built
        int portraitBottom = 0;
        bool teacher = false;
    };

    struct TextSize
    {
        int width = 0;    // the widest line, truncated
        int height = 0;   // the lines' total height, truncated
        int lines = 0;
    };

    QaBubbleBuilder(MQuestionDialogListWidget *view, QWidget *content, const QFont &baseFont,
                    Source source);

    // The bubble of a twelve-field message row, placed at top; top then points below it.
    // top is read only once the teacher's portrait is at hand, so a bubble built during
    // that wait takes its place first.
    Bubble addRow(const QStringList &fields, int r, int &top);
    // The pupil's bubble for a file being sent, placed at top; top then points below it.
    Bubble addSentFile(int kind, const QString &path, bool uploaded, const QString &thumbnail,
                       const QString &length, int &top);
    // The pupil's text still on its way, placed at top with note in place of its time;
    // top then points below it.
    Bubble addWaitingText(const QString &text, const QString &note, int &top);

    // Lays text out in lines of lineWidth with font, the way the bubble measures it.
    static TextSize measure(const QString &text, const QFont &font, int lineWidth);
    // A length in seconds rounded to the nearest whole second, halves up; not a number: 0.
    static int roundedLength(const QString &seconds);
    // The bubble's time line: an ISO 8601 send time as "yyyy-MM-dd hh:mm" in local time.
    static QString timeText(const QString &sendTime);
    // A picture for a tile of the given size, scaled to it while it is decoded: a large or
    // hostile thumbnail never stays in memory at its full size. Null when the picture cannot
    // be read or declares more than maxDecodedPixels() pixels.
    static QPixmap tilePicture(const QString &path, const QSize &tile);
    static QPixmap tilePicture(QIODevice *device, const QSize &tile);
    static qint64 maxDecodedPixels() { return qint64(6000) * 6000; }
    // The tile picture of a kind that shows no thumbnail (empty for pictures, voices, videos).
    QString kindPicture(int kind) const;
    int s(int design) const;

private:
    MScrollItem *makeBody(const QString &text, bool teacher, int top, const QString &portraitFile,
                          Bubble &bubble);
    // Adds the tile of an attached file to body and returns it. A file shown by its kind's
    // icon (flash, package, application, other) gets its fileName under the icon.
    MScrollItem *addTile(MScrollItem *body, int kind, const QString &address,
                         const QString &thumbnail, int length, const QString &name,
                         const QString &fileName);
    void addGif(MScrollItem *body, MScrollItem *tile, const QString &picture);
    QString choosePicture(const QString &thumbnail, QWidget *tile);
    QProgressBar *makeBar(QWidget *parent, const QString &name);
    void addKindBar(QWidget *parent, const QString &name, const QRect &geometry);
    QLabel *addTimeLabel(MScrollItem *body, const QString &text);
    void advance(int &top, const Bubble &bubble) const;
    QString teacherPortrait(const QString &address);
    // The picture in file, read once per builder: every bubble of a page shows the same
    // handles and portraits.
    QPixmap picture(const QString &file);
    int contentWidth() const;

    QPointer<MQuestionDialogListWidget> m_view;
    QPointer<QWidget> m_content;
    QFont m_font;
    Source m_source;
    int m_textHeight = 0;
    // Portrait addresses this builder could not fetch: asked for once per page, not once per
    // message.
    QSet<QString> m_unreachedPortraits;
    QHash<QString, QPixmap> m_pictures;
};
