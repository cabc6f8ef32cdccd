/*
 * Builds the bubbles of a conversation as absolutely placed children of a content widget, for
 * stored rows, sent files and texts still waiting. The entry methods let makeBody place the
 * coloured body, handle, portrait and text, let addTile hang an attachment below the text where
 * there is one, and finish with addTimeLabel and advance, which moves the caller's running top
 * below the bubble. This order matters: m_textHeight passes from makeBody to addTile and addGif,
 * and the time label is pinned to the foot of a body that must have its final height by then.
 */
#include "qachatbubble.h"

#include "mglobal.h"
#include "mnetworkhelper.h"
#include "mqaprotocol.h"
#include "mquestiondialoglistwidget.h"
#include "mscrollitem.h"
#include "mtimeouts.h"
#include "mvoicelabel.h"
#include "themepicture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QTextLayout>
#include <QtMath>

namespace {

const QString kBlueSheet = QStringLiteral(
    "QWidget{background-color:transparent; color:blue; border:none;}");

QString themed(const QString &picture)
{
    return themePicture(picture);
}

} // namespace

QaBubbleBuilder::QaBubbleBuilder(MQuestionDialogListWidget *view, QWidget *content,
                                 const QFont &baseFont, Source source)
    : m_view(view), m_content(content), m_font(baseFont), m_source(source)
{
    // The text scales with the view, 26 becoming 13 at scale 0.5. The lower bound is needed
    // because Qt accepts only pixel sizes above 0.
    m_font.setPixelSize(qMax(1, s(26)));
}

int QaBubbleBuilder::s(int design) const
{
    return int(design * (m_view ? m_view->scale() : 1.0));
}

QaBubbleBuilder::TextSize QaBubbleBuilder::measure(const QString &text, const QFont &font,
                                                   int lineWidth)
{
    TextSize size;
    // An empty text measures 0 x 0 with no lines; the bubble of a sent file relies on this to
    // leave no room for words.
    if (text.isEmpty())
        return size;
    // The layout breaks lines only at a line separator: each typed line break becomes one, so
    // a message of several lines is measured as the label shows it.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font);
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal h = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1, lineWidth));
        const qreal top = h + leading;
        line.setPosition(QPointF(0, top));
        h = int(top + line.height());
        ++size.lines;
    }
    layout.endLayout();
    size.height = int(h);
    // maximumWidth is about the width of the whole text unwrapped, so it can be larger than
    // lineWidth; makeBody caps it.
    size.width = int(layout.maximumWidth());
    return size;
}

int QaBubbleBuilder::roundedLength(const QString &seconds)
{
    bool ok = false;
    const double value = seconds.trimmed().toDouble(&ok);
    if (!ok || !qIsFinite(value) || value <= 0)
        return 0;
    // A length beyond a day is not a recording; keep the number inside int.
    return int(qFloor(qMin(value, 86400.0) + 0.5));
}

QString QaBubbleBuilder::timeText(const QString &sendTime)
{
    if (sendTime.size() < 12)
        return QString();
    const QDateTime when = MQaProtocol::sendDateTime(sendTime);
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
}

// An empty result has a second meaning: addTile writes a file name below the tile only for kinds
// that have a picture here. Unlisted kinds fall to the audio picture and so get a name as well.
QString QaBubbleBuilder::kindPicture(int kind) const
{
    switch (kind) {
    case 0:
    case 2:
    case 3:
        return QString();
    case 1:
        return themed(QStringLiteral("image/video.png"));
    case 4:
        return themed(QStringLiteral("image/tpa.png"));
    case 5:
        return m_source == Source::Sent ? QStringLiteral(":/image/apk.png")
                                        : themed(QStringLiteral("image/apk.png"));
    default:
        return themed(m_source == Source::History ? QStringLiteral("image/background/audio.png")
                                                  : QStringLiteral("image/audio.png"));
    }
}

// The returned path may name a file that does not exist; picture() then yields an empty pixmap and
// looks again at the next call.
QString QaBubbleBuilder::teacherPortrait(const QString &address)
{
    const QString file = MQaProtocol::filePath(MQaProtocol::lastPiece(address));
    // The database names a sender without a face row "headportriat": nothing to fetch.
    if (file.isEmpty() || QFile::exists(file) || !MQaProtocol::isServiceAddress(address)
        || m_unreachedPortraits.contains(address))
        return file;
    // The portrait is fetched while the page waits; a silent server cannot hold it forever,
    // nor once for every message of a long conversation.
    MNetworkHelper helper;
    helper.downloadFileByBlock(address, file, MTimeouts::effective(MQaProtocol::faceTimeoutMs()));
    // Success is judged by the file being there, not by an answer from the helper.
    if (!QFile::exists(file))
        m_unreachedPortraits.insert(address);
    return file;
}

QPixmap QaBubbleBuilder::picture(const QString &file)
{
    // Handles and portraits repeat from bubble to bubble, so a loaded picture is kept under its
    // path. A file later replaced under the same path keeps showing the kept picture.
    auto known = m_pictures.constFind(file);
    if (known != m_pictures.constEnd())
        return *known;
    const QPixmap loaded(file);
    // A file not there yet (a portrait still on its way) is looked for again next time.
    if (!loaded.isNull())
        m_pictures.insert(file, loaded);
    return loaded;
}

int QaBubbleBuilder::contentWidth() const
{
    return m_content ? m_content->width() : 0;
}

MScrollItem *QaBubbleBuilder::makeBody(const QString &text, bool teacher, int top,
                                       const QString &portraitFile, Bubble &bubble)
{
    const int W = contentWidth();
    const int m = s(10);
    const TextSize size = measure(text, m_font, W - s(180));
    m_textHeight = size.height;
    const int maxW = W - s(160);
    const int minW = 2 * m + s(200);
    // With W = 600 at scale 1.0 the text is measured at 420, maxW is 440 and minW 220. A text 300
    // wide gets a body of 320 and a label of 300; one of 100 gets 220 and 200; one of 900 gets 440
    // and 420, the width it was wrapped at. The label thus has a margin of 10 on both sides in
    // these cases.
    const int w = qMax(minW, qMin(maxW, size.width));
    const int bodyW = w == size.width ? size.width + 2 * m : w;
    const int labelW = w == size.width ? size.width : w - 2 * m;

    auto *body = new MScrollItem(m_content);
    // The s(30) is the room of the time label; addTile later adds the height of an attachment.
    body->resize(bodyW, size.height + 2 * m + s(30));
    body->setStyleSheet(QStringLiteral("QWidget{background-color:%1; border:none; border-radius:10px}")
                            .arg(teacher ? m_view->otherColor() : m_view->ownColor()));

    auto *handle = new QLabel(m_content);
    handle->setScaledContents(true);
    handle->resize(s(15), s(20));
    auto *portrait = new QLabel(m_content);
    portrait->setScaledContents(true);
    portrait->resize(s(50), s(50));
    const bool flat = m_source == Source::History || m_source == Source::Sent;
    if (teacher) {
        body->move(s(80), top);
        // The handle overlaps the body by one pixel, here and on the other side, so no gap shows
        // between them.
        handle->move(body->x() - s(15) + 1, top + s(15));
        handle->setPixmap(picture(themed(flat ? QStringLiteral("image/flat/lefthandle.png")
                                              : QStringLiteral("image/lefthandle.png"))));
        portrait->move(s(15), top);
    } else {
        // The pupil's bubble is placed from the right: with W = 600 a body 320 wide starts at 200
        // and ends at 520, and the portrait follows from 535 to 585, mirroring the teacher's side.
        body->move(W - s(80) - bodyW, top);
        handle->move(body->x() + bodyW - 1, top + s(15));
        handle->setPixmap(picture(themed(flat ? QStringLiteral("image/flat/righthandle.png")
                                              : QStringLiteral("image/righthandle.png"))));
        portrait->move(W - s(65), top);
        portrait->setStyleSheet(QStringLiteral("QLabel{background:red;}"));
    }
    if (!portraitFile.isEmpty())
        portrait->setPixmap(picture(portraitFile));
    bubble.portraitBottom = portrait->y() + s(50);

    auto *label = new QLabel(body);
    // Plain text shows typed markup characters as they are instead of interpreting them.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(m, m, labelW, size.height);
    label->setFont(m_font);
    label->setStyleSheet(m_source == Source::History
                             ? QStringLiteral("QLabel{background-color:transparent; border:none; "
                                              "border-radius:0px; color:black;}")
                             : QStringLiteral("QLabel{background-color:transparent; border:none; "
                                              "color:black;}"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    // The measured width was cut to whole pixels, so a single line may be a fraction wider than
    // its label. With wrapping on, its last word could drop to a second line the label has no
    // height for.
    label->setWordWrap(size.lines > 1);

    body->show();
    handle->show();
    portrait->show();
    label->show();
    return body;
}

void QaBubbleBuilder::addKindBar(QWidget *parent, const QString &name, const QRect &geometry)
{
    // A bar of a received file: hidden until a tap fetches the file.
    if (m_source == Source::Sent)
        return;
    QProgressBar *bar = makeBar(parent, name);
    bar->setValue(1);
    bar->setGeometry(geometry);
    bar->hide();
}

QProgressBar *QaBubbleBuilder::makeBar(QWidget *parent, const QString &name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setStyleSheet(QStringLiteral("QProgressBar {border: 2px solid #3d4ca3;border-radius: 5px; "
                                      "text-align: center; font:%1px}")
                           .arg(s(12)));
    bar->setRange(0, 100);
    return bar;
}

QPixmap QaBubbleBuilder::tilePicture(QIODevice *device, const QSize &tile)
{
    QImageReader reader(device);
    // The size is read ahead of the pixels, so a picture that is too large is turned away before
    // it is decoded. The product is taken in 64 bits because 70000 x 70000 would overflow an int.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxDecodedPixels()
        || tile.isEmpty())
        return QPixmap();
    // The tile draws its picture over its whole rectangle: its size is all that is kept.
    reader.setScaledSize(tile);
    return QPixmap::fromImage(reader.read());
}

QPixmap QaBubbleBuilder::tilePicture(const QString &path, const QSize &tile)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    return tilePicture(&file, tile);
}

// Tries the thumbnail as a local file, then as a service address whose file is already in the
// folder, and otherwise answers with the default picture. Only an address that still has to be
// fetched registers the tile with the view.
QString QaBubbleBuilder::choosePicture(const QString &thumbnail, QWidget *tile)
{
    QString picture = themed(QStringLiteral("image/vudodorerodozu.png"));
    if (!thumbnail.isEmpty() && QFile::exists(thumbnail))
        return thumbnail;
    if (!MQaProtocol::isServiceAddress(thumbnail))
        return picture;
    MQaProtocol::folder();
    const QString local = MQaProtocol::filePath(MQaProtocol::lastPiece(thumbnail));
    if (local.isEmpty())
        return picture;
    if (QFile::exists(local))
        return local;
    // Shown with the default picture until the picture thread delivers the real one.
    if (m_view)
        m_view->waitForPicture(thumbnail, tile);
    return picture;
}

void QaBubbleBuilder::addGif(MScrollItem *body, MScrollItem *tile, const QString &picture)
{
    const int W = contentWidth();
    const int m = s(10);
    QImageReader reader(picture);
    const QSize size = reader.size();
    // On this return the tile keeps the square size addTile gave it and stays without a picture.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxDecodedPixels())
        return;
    // The width is capped and the height follows in proportion: with W = 600 at scale 1.0, 840 x
    // 400 becomes 420 x 200. A very flat picture such as 1000 x 1 would round to height 0, so 1 is
    // the least.
    const int gw = qMax(1, qMin(size.width(), W - s(180)));
    const int gh = qMax(1, qRound(double(size.height()) * gw / size.width()));
    auto *label = new QLabel(tile);
    label->resize(gw, gh);
    label->setScaledContents(true);
    // The movie is a child of the label and ends with it.
    auto *movie = new QMovie(picture, QByteArray(), label);
    label->setMovie(movie);
    label->show();
    tile->resize(gw, gh);
    if (gw > body->width()) {
        // A teacher's body starts exactly at s(80), so one further right is the pupil's. That one
        // is moved left after widening, which keeps its right edge, and the handle attached there,
        // in place. The height is set without the tile, since addTile adds that afterwards.
        const bool ownSide = body->x() > s(80);
        body->resize(gw + 2 * m, m_textHeight + 2 * m + s(30));
        if (ownSide)
            body->move(W - s(80) - body->width(), body->y());
    }
    movie->start();
}

// Places the attachment below the text, then makes the body higher to hold it. The body, not the
// tile, receives the encoded name and the click connection, so a tap on the bubble opens the
// attachment.
MScrollItem *QaBubbleBuilder::addTile(MScrollItem *body, int kind, const QString &address,
                                      const QString &thumbnail, int length, const QString &name,
                                      const QString &fileName)
{
    const int m = s(10);
    const bool sent = m_source == Source::Sent;
    auto *tile = new MScrollItem(body);
    tile->resize(s(40), s(40));
    tile->move(m, m + m_textHeight);
    tile->setFont(m_font);
    tile->setStyleSheet(kBlueSheet);
    body->setObjectName(name);
    const QString lengthText = QString::number(length) + QStringLiteral("''");

    switch (kind) {
    case 0: {
        // An animated picture is shown from its own address, any other through its thumbnail.
        const QString t = address.endsWith(QLatin1String(".gif")) ? address : thumbnail;
        tile->resize(s(200), s(200));
        const QString picture = choosePicture(t, tile);
        // The test is on the chosen file, not the address: while an animation still has to be
        // fetched, the default picture is drawn as a still. A sent picture whose file is missing
        // leaves the tile empty.
        if (picture.endsWith(QLatin1String(".gif")))
            addGif(body, tile, picture);
        else if (!sent || QFile::exists(address))
            tile->setPixmap(tilePicture(picture, tile->size()), tile->rect());
        addKindBar(tile, QStringLiteral("progress") + name,
                   QRect(s(15), s(130), tile->width() - s(30), s(20)));
        break;
    }
    case 2: {
        // The tile gets no picture for this kind, yet its height still makes the body grow below,
        // and that gives the icon, the length and the bar their row.
        auto *voice = new MVoiceLabel(body);
        voice->setObjectName(QStringLiteral("voicelabel"));
        voice->setGeometry(m, m + m_textHeight, s(40), s(40));
        voice->setFont(m_font);
        voice->setStyleSheet(kBlueSheet);
        voice->show();
        auto *time = new QLabel(body);
        time->setGeometry(voice->x() + voice->width(), voice->y(), s(40), s(40));
        time->setFont(m_font);
        time->setStyleSheet(kBlueSheet);
        time->setText(lengthText);
        time->show();
        // At scale 1.0 in a body 220 wide, icon and length end at 10 + 40 + 40 = 90; the bar is
        // 220 - 80 - 15 = 125 wide and ends at 215, inside the body.
        addKindBar(body, QStringLiteral("progress") + name,
                   QRect(time->x() + time->width(), voice->y(),
                         body->width() - 2 * tile->width() - s(15), s(20)));
        break;
    }
    case 3: {
        tile->resize(s(200), s(200));
        tile->setPixmap(tilePicture(choosePicture(thumbnail, tile), tile->size()), tile->rect());
        auto *mark = new QLabel(tile);
        // Mark and length lie side by side from 60 to 140 in a tile of 200, so the pair is
        // centred.
        mark->setGeometry(s(60), s(80), s(40), s(40));
        mark->setScaledContents(true);
        mark->setPixmap(QPixmap(themed(m_source == Source::History
                                           ? QStringLiteral("image/background/video.png")
                                           : QStringLiteral("image/video.png"))));
        mark->show();
        auto *time = new QLabel(tile);
        time->setGeometry(s(100), s(80), s(40), s(40));
        time->setFont(m_font);
        time->setStyleSheet(kBlueSheet);
        time->setText(lengthText);
        time->show();
        addKindBar(tile, QStringLiteral("progress") + name,
                   QRect(s(15), s(130), tile->width() - s(30), s(20)));
        break;
    }
    case 4:
        tile->setPixmap(kindPicture(kind), QRect(0, 0, tile->width(), tile->height()));
        addKindBar(body, QStringLiteral("progress") + name,
                   QRect(tile->x() + tile->width(), tile->y(),
                         body->width() - 2 * tile->width() - s(15), s(20)));
        break;
    // Kinds 1 and 5 and unlisted ones show their picture without a progress bar.
    default:
        tile->setPixmap(kindPicture(kind), QRect(0, 0, tile->width(), tile->height()));
        break;
    }

    tile->show();
    if (m_view)
        QObject::connect(body, &MScrollItem::clicked, m_view.data(),
                         &MQuestionDialogListWidget::openAccessorySlot, Qt::UniqueConnection);
    int captionHeight = 0;
    if (!kindPicture(kind).isEmpty() && !fileName.isEmpty()) {
        auto *caption = new QLabel(body);
        caption->setObjectName(QStringLiteral("filename"));
        caption->setTextFormat(Qt::PlainText);
        QFont captionFont = m_font;
        captionFont.setPixelSize(qMax(1, s(20)));
        caption->setFont(captionFont);
        caption->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; color:#333333; border:none;}"));
        const QFontMetrics metrics(captionFont);
        const int width = body->width() - 2 * m;
        caption->setGeometry(m, tile->y() + tile->height() + s(4), width, metrics.height());
        // Shortened in the middle, so the beginning of the name and its ending, often the file
        // type, stay readable.
        caption->setText(metrics.elidedText(fileName, Qt::ElideMiddle, width));
        caption->show();
        captionHeight = caption->height() + s(4);
    }
    body->resize(body->width(), body->height() + tile->height() + captionHeight);
    return tile;
}

QLabel *QaBubbleBuilder::addTimeLabel(MScrollItem *body, const QString &text)
{
    const int m = s(10);
    auto *time = new QLabel(body);
    time->setTextFormat(Qt::PlainText);
    // Counted from the foot of the body. At scale 1.0 a text 60 high makes a body of 110 and the
    // label starts at 110 - 30 - 10 = 70, right below the text; a tile of 40 moves both the body's
    // end and the label down by 40.
    time->setGeometry(m, body->height() - s(30) - m, body->width() - 2 * m, s(30));
    time->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; color:gray; "
                                       "border:none; font:%1px}")
                            .arg(s(20)));
    time->setWordWrap(true);
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    time->setText(text);
    time->show();
    return time;
}

void QaBubbleBuilder::advance(int &top, const Bubble &bubble) const
{
    top += bubble.body->height();
    // Rounding can leave a body lower than the portrait: at scale 0.75 an empty text gives 2 * 7 +
    // 22 = 36 against 37. From top 100 the next bubble then starts at 137 + 18 = 155, not at 154.
    if (top < bubble.portraitBottom)
        top = bubble.portraitBottom;
    top += s(25);
}

QaBubbleBuilder::Bubble QaBubbleBuilder::addRow(const QStringList &fields, int r, int &top)
{
    Bubble bubble;
    // The fields are read up to index 11. A shorter row adds nothing and leaves top unchanged.
    if (fields.size() < 12 || !m_view || !m_content)
        return bubble;
    bubble.teacher = fields.at(5) == QLatin1String("1");
    QString portrait;
    if (bubble.teacher) {
        // Fetched before the bubble takes its place: a message arriving during the wait is
        // placed first and this bubble goes below it.
        portrait = teacherPortrait(fields.at(8));
        // The download can also outlast the view or its content, so both are tested again before
        // anything is placed.
        if (!m_view || !m_content)
            return bubble;
    } else {
        portrait = m_view->headPortraitPath();
    }

    MScrollItem *body = makeBody(MQaProtocol::narrow(fields.at(4)), bubble.teacher, top, portrait,
                                 bubble);
    if (!fields.at(7).isEmpty()) {
        bool ok = false;
        int kind = fields.at(9).trimmed().toInt(&ok);
        // A kind that is not a number is treated as a picture.
        if (!ok)
            kind = 0;
        const QString address = MQaProtocol::narrow(fields.at(7));
        const int length = roundedLength(fields.at(11));
        // One pass of arg(): an address holding "%3" must not take the next value.
        const QString name = (kind == 2 || kind == 3 || kind == 4)
                                 ? QStringLiteral("%1::%2::%3::%4")
                                       .arg(QString::number(kind), address, QString::number(length),
                                            QString::number(r))
                                 : QStringLiteral("%1::%2::%3").arg(QString::number(kind), address,
                                                                    QString::number(r));
        // The thumbnail's path is kept in the stored form like the address.
        QString fileName = MQaProtocol::narrow(fields.at(6));
        if (fileName.isEmpty())
            fileName = MQaProtocol::lastPiece(address);
        addTile(body, kind, address, MQaProtocol::narrow(fields.at(10)), length, name, fileName);
    }
    addTimeLabel(body, timeText(fields.at(3)));
    bubble.body = body;
    advance(top, bubble);
    return bubble;
}

QaBubbleBuilder::Bubble QaBubbleBuilder::addSentFile(int kind, const QString &path, bool uploaded,
                                                     const QString &thumbnail,
                                                     const QString &length, int &top)
{
    Bubble bubble;
    if (!m_view || !m_content)
        return bubble;
    // No text is passed, so the body takes its least width and the tile starts at the top margin.
    MScrollItem *body = makeBody(QString(), false, top, m_view->headPortraitPath(), bubble);
    // Unlike the name of a stored row, this one has no row number, only kind and path.
    const QString name = QStringLiteral("%1::%2").arg(QString::number(kind), path);
    MScrollItem *tile = addTile(body, kind, path, thumbnail, roundedLength(length), name,
                                QFileInfo(path).fileName());
    if (!uploaded) {
        // Shown at once, because the upload is still running, and made after the tile so it lies
        // above it. At scale 1.0 it fills 50 to 215 of a body 220 wide, beside the tile; for kinds
        // 0 and 3 it moves onto the lower part of the large tile instead.
        QProgressBar *bar = makeBar(body, QStringLiteral("progress") + name);
        bar->resize(body->width() - tile->width() - s(15), s(40));
        bar->move(s(50), tile->y());
        if (kind == 0 || kind == 3) {
            bar->resize(tile->width() - s(30), s(20));
            bar->move(tile->x() + s(15), tile->y() + s(130));
        }
        bar->show();
    }
    addTimeLabel(body, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    bubble.body = body;
    advance(top, bubble);
    return bubble;
}

QaBubbleBuilder::Bubble QaBubbleBuilder::addWaitingText(const QString &text, const QString &note,
                                                        int &top)
{
    Bubble bubble;
    if (!m_view || !m_content)
        return bubble;
    MScrollItem *body = makeBody(text, false, top, m_view->headPortraitPath(), bubble);
    // The note takes the place of the sending time and gets its own object name, by which it can
    // be found again in the body.
    addTimeLabel(body, note)->setObjectName(QStringLiteral("sendingnote"));
    bubble.body = body;
    advance(top, bubble);
    return bubble;
}
