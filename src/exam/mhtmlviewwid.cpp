#include "mhtmlviewwid.h"

#include "answertext.h"
#include "mimageview.h"
#include "mparseall.h"
#include "shapedtext.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMultiHash>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <functional>

namespace {
const int kFirstPollMs = 100;
const int kNextPollMs = 30;
const int kLeft = 10;
// A picture this tall or less is never shrunk to fit the content; a taller one keeps at least
// half its height.
const int kSmallPicture = 64;

int readableHeight(const QSize &whole)
{
    return qMin(whole.height(), qMax(whole.height() / 2, kSmallPicture));
}

const QStringList &widgetTags()
{
    static const QStringList tags = {"select", "input", "img", "textarea", "video", "embed"};
    return tags;
}

bool isLineTag(const QString &tag)
{
    return tag == QLatin1String("p") || tag == QLatin1String("br") || tag == QLatin1String("div")
        || tag == QLatin1String("hr");
}

bool isFontTag(const QString &tag)
{
    return tag == QLatin1String("b") || tag == QLatin1String("sub") || tag == QLatin1String("sup");
}

// A width or height attribute: the number, or the number before "px" ("120PX").
int sizeValue(const QString &value)
{
    int n = value.trimmed().toInt();
    if (n == 0) {
        const QString lower = value.toLower();
        const int px = lower.indexOf(QLatin1String("px"));
        if (px >= 0)
            n = lower.left(px).trimmed().toInt();
    }
    return n;
}

// A link or media address from src or flashvars: the first http address wins.
void setMediaAddress(HtmlElementObj &element, const QString &value)
{
    if (!element.url.isEmpty() && element.url.startsWith(QLatin1String("http://")))
        return;
    element.url = value;
    if (element.url.startsWith(QLatin1String("file=")))
        element.url.remove(0, 5);
}

int pixelSizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// The start of text that reaches past room pixels (the whole text when it does not): a
// prefix long enough for any line break within room, found by doubling a first guess made
// from the font's average character width.
QString lineHead(const QFontMetrics &metrics, int averageCharWidth, const QString &text, int room)
{
    int probe = 2 * qMax(room, 1) / qMax(1, averageCharWidth) + 16;
    while (probe < text.length()) {
        if (text.at(probe - 1).isHighSurrogate())
            ++probe;   // never split a character in two
        const QString head = text.left(probe);
        if (metrics.horizontalAdvance(head) > room)
            return head;
        probe *= 2;
    }
    return text;
}

QString attributeText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}
} // namespace

MHTmlViewWid::MHTmlViewWid(QWidget *parent)
    : QWidget(parent)
    , m_parser(new MParseAll)
    , m_text(new xcc::MemBuffer)
    , m_loadTimer(new QTimer(this))
{
    m_loadTimer->setSingleShot(true);
    connect(m_loadTimer, &QTimer::timeout, this, &MHTmlViewWid::loadDone_slots);
    // The content starts at the top left and flows by the width only: fitting the height to
    // the content (when it is set, and again while painting once a picture has its size)
    // repaints nothing again; a new width does (below).
    setAttribute(Qt::WA_StaticContents);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_sx = float(screen->geometry().width() / 1200.0);
        m_sy = float(screen->geometry().height() / 720.0);
    }
}

MHTmlViewWid::~MHTmlViewWid() = default;

void MHTmlViewWid::setResourcePath(const QString &path)
{
    m_resourcePath = path;
}

QString MHTmlViewWid::getStyleValue(const QString &style, const QString &key, const QString &endMarkers)
{
    const int at = style.indexOf(key);
    if (at < 0)
        return QStringLiteral("0");
    const QString rest = style.mid(at + key.length());
    const QStringList markers = endMarkers.split(QLatin1Char('@'));
    const QString marker = rest.contains(QLatin1String("sur")) ? markers.value(0) : markers.value(1);
    const int end = marker.isEmpty() ? -1 : rest.indexOf(marker);
    return end < 0 ? rest : rest.left(end);
}

QList<HtmlElementObj> MHTmlViewWid::parseElements(const QString &html)
{
    MParseAll parser;
    xcc::MemBuffer text;
    text.appendText(html.toUtf8().constData());
    parser.parseHtml(static_cast<const char *>(text.getData()), true);
    return buildElements(parser);
}

QList<HtmlElementObj> MHTmlViewWid::buildElements(MParseAll &parser)
{
    QList<HtmlElementObj> elements;
    QString previousTag;
    QString options;
    bool insideVideo = false;
    const int count = parser.getHtmlNodeCount();
    for (int i = 0; i < count; ++i) {
        const xcc::HtmlNode *node = parser.getHtmlNode(i);
        const QString name = QString::fromUtf8(node->tagName).toLower();
        HtmlElementObj element;
        element.index = i;
        QString tagText;
        if (node->type == xcc::NODE_START_TAG) {
            tagText = name;
            element.isStart = true;
            element.tag = name;
            if (isLineTag(name)) {
                if (!insideVideo) {
                    element.kind = HtmlElementObj::LineBreak;
                    elements.append(element);
                }
            } else if (isFontTag(name)) {
                element.kind = HtmlElementObj::FontChange;
                elements.append(element);
            } else if (widgetTags().contains(name)) {
                QString typeText;
                const bool pictureTag = name == QLatin1String("img") || name == QLatin1String("input");
                for (int a = 0; a < node->attributeCount; ++a) {
                    const xcc::HtmlAttribute *attribute = xcc::HtmlParser::getAttribute(node, a);
                    const QString key = attributeText(attribute->name);
                    const QString value = attributeText(attribute->value);
                    if (key == QLatin1String("type")) {
                        typeText = value;
                    } else if (key == QLatin1String("height")) {
                        element.height = sizeValue(value);
                    } else if (key == QLatin1String("width")) {
                        element.width = sizeValue(value);
                    } else if (key == QLatin1String("src")) {
                        if (pictureTag)
                            element.src = value;
                        else
                            setMediaAddress(element, value);
                    } else if (key == QLatin1String("poster")) {
                        element.src = value;
                    } else if (key == QLatin1String("flashvars")) {
                        setMediaAddress(element, value);
                    } else if (key == QLatin1String("style")) {
                        element.width = getStyleValue(value, "width:", "px;@px").trimmed().toInt();
                        element.height = getStyleValue(value, "height:", "px;@px").trimmed().toInt();
                    } else if (key == QLatin1String("rows")) {
                        element.height = value.trimmed().toInt();
                    }
                }
                if (name == QLatin1String("img")) {
                    element.kind = HtmlElementObj::Image;
                    if (!elements.isEmpty() && elements.last().tag == QLatin1String("a")) {
                        element.url = elements.last().url;
                        elements.removeLast();
                    }
                } else if (name == QLatin1String("video")) {
                    element.kind = HtmlElementObj::Video;
                    insideVideo = true;
                } else if (name == QLatin1String("input")) {
                    element.kind = typeText == QLatin1String("image") ? HtmlElementObj::Image
                                                                     : HtmlElementObj::LineEdit;
                } else if (name == QLatin1String("select")) {
                    element.kind = HtmlElementObj::ComboBox;
                } else if (name == QLatin1String("textarea")) {
                    element.kind = HtmlElementObj::TextEdit;
                } else {
                    element.kind = HtmlElementObj::Embed;
                    element.text = typeText;
                }
                elements.append(element);
                if (name == QLatin1String("select"))
                    options.clear();
            } else if (name == QLatin1String("a") || name == QLatin1String("source")) {
                for (int a = 0; a < node->attributeCount; ++a) {
                    const xcc::HtmlAttribute *attribute = xcc::HtmlParser::getAttribute(node, a);
                    const QString key = attributeText(attribute->name);
                    if (key == QLatin1String("src") || key == QLatin1String("href"))
                        element.url = attributeText(attribute->value);
                }
                if (name == QLatin1String("a")) {
                    elements.append(element);
                } else if (!elements.isEmpty() && elements.last().tag == QLatin1String("video")) {
                    const HtmlElementObj video = elements.takeLast();
                    element.kind = HtmlElementObj::Video;
                    element.tag = video.tag;
                    element.width = video.width;
                    element.height = video.height;
                    element.src = video.src;
                    elements.append(element);
                }
            }
        } else if (node->type == xcc::NODE_END_TAG) {
            tagText = name + QLatin1String("_e");
            element.tag = name;
            element.isStart = false;
            if (isFontTag(name)) {
                element.kind = HtmlElementObj::FontChange;
                elements.append(element);
            } else if (isLineTag(name)) {
                element.kind = HtmlElementObj::LineBreak;
                elements.append(element);
            } else if (name == QLatin1String("select")) {
                for (int e = elements.size() - 1; e >= 0; --e) {
                    if (elements[e].kind == HtmlElementObj::ComboBox) {
                        elements[e].text = options;
                        break;
                    }
                }
                options.clear();
            } else if (name == QLatin1String("video")) {
                insideVideo = false;
            }
        } else if (node->type == xcc::NODE_CONTENT && !insideVideo) {
            const QByteArray raw(node->text ? node->text : "");
            if (previousTag == QLatin1String("script") || previousTag == QLatin1String("style")) {
                // A script's code or a style sheet is no text of the question: nothing shows.
            } else if (previousTag == QLatin1String("option")) {
                if (!(raw.startsWith('\r') && raw.size() <= 2)) {
                    if (!options.isEmpty())
                        options += QLatin1String("@#@");
                    options += QString::fromUtf8(raw).trimmed();
                }
            } else {
                element.kind = HtmlElementObj::Text;
                element.tag = QStringLiteral("text");
                element.text = QString::fromUtf8(raw).trimmed();
                elements.append(element);
            }
        }
        previousTag = tagText;
    }
    return elements;
}

void MHTmlViewWid::setHtml(const QString &html, const QString &label)
{
    m_label = label;
    m_text->appendText(html.toUtf8().constData());
    m_parser->parseHtml(static_cast<const char *>(m_text->getData()), true);
    m_loadDone = false;
    m_elements = buildElements(*m_parser);
    m_relayout = true;
    m_paintSuppressed = false;
    m_loadTimer->stop();
    m_loadTimer->start(kFirstPollMs);
    // Laid out now, without drawing: the fields and pictures are made and placed and the view
    // takes its content's height before it is first painted, so what follows it (the choices)
    // is in place for that paint and is not painted a second time when the view shrinks.
    drawContent(nullptr);
    // Replacing content on show, only the rectangle that holds the pieces of text that differ
    // is painted again: a piece that stands again at the same place in the same font (the
    // same choices under another question, say) draws the same pixels. One rectangle: a paint
    // clipped to a rectangle costs far less than one clipped to the pieces. The same text
    // again still repaints it once, which reports the content painted. The height fit and the
    // fields and pictures coming and going repaint the rest.
    QRect changed;
    if (m_leftPieces) {
        changed = changedRect(*m_leftPieces, m_pieces);
        if (changed.isEmpty())
            changed = reachOf(*m_leftPieces) | reachOf(m_pieces);
    }
    if (isVisible() && !changed.isEmpty())
        update(changed);
    else
        update();
    m_leftPieces.reset();
}

QRect MHTmlViewWid::reachOf(const TextPieces &pieces)
{
    QRect reach;
    for (const TextPiece &piece : pieces)
        reach |= piece.reach;
    return reach;
}

QRect MHTmlViewWid::changedRect(const TextPieces &before, const TextPieces &after)
{
    // Each piece of the one layout is matched with at most one of the other.
    QMultiHash<QString, int> unmatched;
    unmatched.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        unmatched.insert(before.at(i).text, i);
    QRect changed;
    for (const TextPiece &piece : after) {
        bool found = false;
        for (auto it = unmatched.find(piece.text); it != unmatched.end() && it.key() == piece.text; ++it) {
            const TextPiece &old = before.at(it.value());
            if (old.at == piece.at && old.font == piece.font) {
                unmatched.erase(it);
                found = true;
                break;
            }
        }
        if (!found)
            changed |= piece.reach;
    }
    for (const int index : qAsConst(unmatched))
        changed |= before.at(index).reach;
    return changed;
}

void MHTmlViewWid::loadDone_slots()
{
    m_loadTimer->stop();
    if (m_loadDone)
        emit loadDone_signals();
    else
        m_loadTimer->start(kNextPollMs);
}

void MHTmlViewWid::resetView()
{
    if (!m_loadDone)
        return;
    m_paintSuppressed = true;
    m_drawnValid = false;
    m_leftPieces.reset();
    if (parentWidget())
        resize(parentWidget()->size());
    clearWidgets(true);
}

void MHTmlViewWid::clearForNextContent()
{
    if (!m_loadDone)
        return;
    // What the last paint drew is what is on show only at the width it was drawn at.
    if (m_drawnValid && m_drawnWidth == width() && !m_paintSuppressed)
        m_leftPieces = m_drawnPieces;
    else
        m_leftPieces.reset();
    clearWidgets(false);
}

void MHTmlViewWid::clearWidgets(bool repaint)
{
    for (QWidget *widget : qAsConst(m_widgets)) {
        widget->hide();
        widget->deleteLater();
    }
    m_widgets.clear();
    m_wholeSizes.clear();
    m_unshown.clear();
    m_arrangement = Arrangement();
    m_elements.clear();
    if (repaint)
        update();
}

QString MHTmlViewWid::getAnswer() const
{
    return AnswerText::join(fieldValues());
}

QStringList MHTmlViewWid::fieldValues() const
{
    QStringList values;
    for (QWidget *widget : m_widgets) {
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            values << combo->currentText();
        } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            line->setFont(font());
            values << line->text();
        } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
            edit->setFont(font());
            values << edit->toPlainText();
        }
    }
    return values;
}

void MHTmlViewWid::setFieldValues(const QStringList &values)
{
    int i = 0;
    for (QWidget *widget : qAsConst(m_widgets)) {
        if (i >= values.size())
            break;
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            const int item = combo->findText(values.at(i++), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (item >= 0)
                combo->setCurrentIndex(item);
        } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            line->setText(values.at(i++));
        } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
            edit->setPlainText(values.at(i++));
        }
    }
}

void MHTmlViewWid::fillAnswer(const QStringList &answers)
{
    // An open question has no answers: its fields stay as they are, unlocked.
    if (answers.isEmpty())
        return;
    int i = 0;
    for (QWidget *widget : qAsConst(m_widgets)) {
        if (widget->isHidden())
            continue;
        if (i < answers.size()) {
            const QString value = answers.at(i).toLower();
            if (auto *combo = qobject_cast<QComboBox *>(widget)) {
                const int item = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (item >= 0)
                    combo->setCurrentIndex(item);
            } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
                line->setText(value);
            } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
                edit->setPlainText(value);
            }
        }
        const QString name = widget->objectName();
        if (name != QLatin1String("ImgView") && name != QLatin1String("VideoView"))
            widget->setEnabled(false);
        ++i;
    }
}

void MHTmlViewWid::updatePicture(const QString &url, const QString &file)
{
    bool updated = false;
    for (const HtmlElementObj &element : qAsConst(m_elements)) {
        if ((element.kind != HtmlElementObj::Image && element.kind != HtmlElementObj::Video)
            || element.src != url)
            continue;
        auto *view = qobject_cast<MImageView *>(m_widgets.value(element.index));
        if (!view)
            continue;
        view->setPictureUrl(file);
        if (element.width == 0 || element.height == 0) {
            // A picture that failed keeps its placeholder size, so "load faild" stays readable.
            const QSize natural = view->pictureSize();
            if (!natural.isEmpty()) {
                view->resize(natural);
                m_wholeSizes.insert(element.index, natural);
            }
        }
        updated = true;
    }
    if (updated) {
        m_relayout = true;
        update();
    }
}

void MHTmlViewWid::comboboxChanged_slots(int)
{
    if (QWidget *owner = parentWidget()) {
        owner->activateWindow();
        owner->setFocus(Qt::OtherFocusReason);
    }
}

void MHTmlViewWid::playBtnClicked_slots()
{
}

void MHTmlViewWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_relayout = true;
    if (event->oldSize().width() != width())
        update();
    emit resize_signals(size());
}

void MHTmlViewWid::changeEvent(QEvent *event)
{
    // Another font or language may draw the same text with other glyphs, wider or taller:
    // the next content repaints the whole view.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange)
        m_drawnValid = false;
    if (event->type() == QEvent::ParentChange)
        setBackdrop(QPixmap(), nullptr);   // the owner may no longer be under the view
    QWidget::changeEvent(event);
}

void MHTmlViewWid::setBackdrop(const QPixmap &picture, QWidget *owner)
{
    if (m_backdropOwner)
        m_backdropOwner->removeEventFilter(this);
    const bool fits = !picture.isNull() && owner && owner->isAncestorOf(this) && picture.size() == owner->size()
        && picture.devicePixelRatio() == 1 && !picture.hasAlphaChannel();
    if (!fits && m_backdrop.isNull())
        return;
    m_backdrop = fits ? picture : QPixmap();
    m_backdropOwner = fits ? owner : nullptr;
    if (fits)
        owner->installEventFilter(this);
    setAttribute(Qt::WA_OpaquePaintEvent, fits);
    update();
}

bool MHTmlViewWid::eventFilter(QObject *watched, QEvent *event)
{
    // The owner paints its picture scaled to another size now.
    if (watched == m_backdropOwner && event->type() == QEvent::Resize && m_backdropOwner->size() != m_backdrop.size())
        setBackdrop(QPixmap(), nullptr);
    return QWidget::eventFilter(watched, event);
}

void MHTmlViewWid::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A moved opaque view may have its pixels carried along: the piece under it is another.
    if (!m_backdrop.isNull())
        update();
}

// The view's part of the owner's picture under area, every pixel of it.
void MHTmlViewWid::drawBackdrop(QPainter &painter, const QRect &area)
{
    const QPoint at = mapTo(m_backdropOwner, QPoint(0, 0));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(area, m_backdrop, area.translated(at));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void MHTmlViewWid::paintEvent(QPaintEvent *event)
{
    if (m_paintSuppressed) {
        if (!m_backdrop.isNull()) {
            QPainter painter(this);
            drawBackdrop(painter, event->rect());
        }
        return;
    }
    QPainter painter(this);
    if (!m_backdrop.isNull())
        drawBackdrop(painter, event->rect());
    painter.setFont(font());
    m_paintArea = event->rect();
    drawContent(&painter);
    m_paintArea = QRect();
    m_drawnPieces = m_pieces;
    m_drawnWidth = width();
    m_drawnValid = true;
    m_loadDone = true;
    m_relayout = false;
}

void MHTmlViewWid::createElementWidget(const HtmlElementObj &element)
{
    const QColor border(200, 200, 200);
    QWidget *widget = nullptr;
    switch (element.kind) {
    case HtmlElementObj::Image:
    case HtmlElementObj::Video:
    case HtmlElementObj::Embed: {
        auto *view = new MImageView(m_resourcePath, this);
        view->setObjectName(QStringLiteral("ImgView"));
        connect(view, &MImageView::downImage_signals, this, &MHTmlViewWid::downImg_signals);
        connect(view, &MImageView::playUrl_signals, this, &MHTmlViewWid::playUrl_signals);
        const bool sized = element.width > 0 && element.height > 0;
        if (element.kind == HtmlElementObj::Embed) {
            view->resize(sized ? QSize(element.width, element.height) : QSize(300, 200));
        } else {
            view->setPictureUrl(element.src);
            if (sized)
                view->resize(element.width, element.height);
            else if (view->hasPicture())
                view->resize(view->pictureSize());
            else
                view->resize(230, 130);
        }
        view->setMediaUrl(element.url);
        m_wholeSizes.insert(element.index, view->size());
        widget = view;
        break;
    }
    case HtmlElementObj::LineEdit: {
        auto *line = new QLineEdit(this);
        line->setObjectName(QStringLiteral("QLineEdit"));
        line->setFont(font());
        line->setStyleSheet("QLineEdit{border: 1px solid " + border.name() + ";border-radius:5px;}");
        const QFontMetrics own(line->font());
        line->resize(own.horizontalAdvance(QString::fromLatin1("\xCE\xE5\xB8\xF6\xD7\xD6\xBE\xCD\xD0\xD0")),
                     (own.height() / 2) * 3);
        widget = line;
        break;
    }
    case HtmlElementObj::ComboBox: {
        auto *combo = new QComboBox(this);
        combo->setStyleSheet("QComboBox{background-color:" + QColor(255, 255, 255, 50).name()
                             + ";border: 1px solid " + border.name()
                             + ";border-radius:4px;}QComboBox::drop-down{border-image:url(:/image/downarrow.png);}");
        combo->setObjectName(QStringLiteral("QComboBox"));
        combo->setFont(font());
        combo->setFocusPolicy(Qt::NoFocus);
        const QFontMetrics own(combo->font());
        combo->resize(own.horizontalAdvance(QString::fromLatin1("\xC8\xFD\xB8\xF6\xD7\xD6")),
                      (own.height() / 2) * 3);
        combo->addItem(QString());
        combo->addItems(element.text.split(QStringLiteral("@#@")));
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &MHTmlViewWid::comboboxChanged_slots);
        widget = combo;
        break;
    }
    case HtmlElementObj::TextEdit: {
        auto *edit = new QTextEdit(this);
        edit->setObjectName(QStringLiteral("QTextEdit"));
        edit->setFont(font());
        edit->setAcceptRichText(false);
        edit->setStyleSheet("QTextEdit{border: 1px solid " + border.name() + ";border-radius:5px;}");
        edit->resize(int(width() - m_sx * 40.0), QFontMetrics(edit->font()).lineSpacing() * element.height);
        widget = edit;
        break;
    }
    default:
        return;
    }
    m_widgets.insert(element.index, widget);
    m_unshown.insert(element.index);
}

void MHTmlViewWid::createMissingWidgets()
{
    for (const HtmlElementObj &element : qAsConst(m_elements))
        if (widgetTags().contains(element.tag) && !m_widgets.contains(element.index))
            createElementWidget(element);
}

void MHTmlViewWid::setFitHeight(int height)
{
    height = qMax(0, height);
    if (height == m_fitHeight)
        return;
    m_fitHeight = height;
    m_relayout = true;
    // Content about to be replaced is laid out by the new content's setHtml.
    if (!m_elements.isEmpty() && !m_paintSuppressed)
        update();
}

QSize MHTmlViewWid::wholeSize(const QWidget *widget) const
{
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        if (it.value() == widget)
            return m_wholeSizes.value(it.key(), widget->size());
    return widget ? widget->size() : QSize();
}

int MHTmlViewWid::lineEnd() const
{
    return width() - ShapedText::advance(font(), QStringLiteral("aa")) - 10;
}

void MHTmlViewWid::fitContent()
{
    // Each picture whole, or as wide as a line when it is wider.
    const int line = qMax(1, lineEnd() - kLeft);
    QHash<int, QSize> whole;
    int tallest = 0;
    int lowest = INT_MAX;   // the height at which every picture stands at its smallest
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        if (!qobject_cast<MImageView *>(it.value()))
            continue;
        QSize size = m_wholeSizes.value(it.key(), it.value()->size());
        if (size.width() > line)
            size = QSize(line, qMax(1, int(qint64(size.height()) * line / size.width())));
        whole.insert(it.key(), size);
        tallest = qMax(tallest, size.height());
        lowest = qMin(lowest, readableHeight(size));
    }
    // Every picture taller than cap down to cap (but no further than it may go); in the
    // column, none wider than half a line.
    const auto arranged = [&whole, line](bool column, int lineHeight, int cap) {
        Arrangement a;
        a.lineHeight = lineHeight;
        a.sizes = whole;
        for (auto it = a.sizes.begin(); it != a.sizes.end(); ++it) {
            QSize size = it.value();
            if (column && size.width() > line / 2)
                size = QSize(line / 2, qMax(1, int(qint64(size.height()) * (line / 2) / qMax(1, size.width()))));
            const int h = qMax(cap, readableHeight(it.value()));
            if (h < size.height())
                size = QSize(qMax(1, int(qint64(size.width()) * h / size.height())), h);
            it.value() = size;
            if (column)
                a.column = qMax(a.column, size.width());
        }
        return a;
    };
    const auto fits = [this](const Arrangement &a) { return drawContent(nullptr, &a) <= m_fitHeight; };
    // The value between least and most (the least squeeze) with which the arrangement fits,
    // when there is one: a fits at least, and fits better the closer to least.
    const auto search = [&fits](int least, int most, const std::function<Arrangement(int)> &make,
                                Arrangement &chosen) {
        if (!fits(make(least)))
            return false;
        while (most - least > 1) {
            const int middle = least + (most - least) / 2;
            if (fits(make(middle)))
                least = middle;
            else
                most = middle;
        }
        chosen = make(fits(make(most)) ? most : least);
        return true;
    };
    const int fontHeight = QFontMetrics(font()).height();
    const int loose = 2 * fontHeight;
    const int close = fontHeight + fontHeight / 4;
    const bool pictured = !whole.isEmpty();
    Arrangement chosen = arranged(false, 0, INT_MAX);
    if (m_fitHeight > 0 && !fits(chosen)) {
        const bool found =
            // The pictures shrink in the text.
            (pictured && search(lowest, tallest, [&](int cap) { return arranged(false, 0, cap); }, chosen))
            // Whole in the column, the lines closer.
            || search(close, loose, [&](int lineHeight) { return arranged(pictured, lineHeight, INT_MAX); }, chosen)
            // Shrinking in the column, the lines closest.
            || (pictured && search(lowest, tallest, [&](int cap) { return arranged(true, close, cap); }, chosen));
        if (!found) {
            // The shortest it can be: the lines closest, the pictures at their smallest, in
            // the text or beside it.
            const Arrangement inText = arranged(false, close, lowest);
            const Arrangement beside = arranged(pictured, close, lowest);
            chosen = drawContent(nullptr, &beside) < drawContent(nullptr, &inText) ? beside : inText;
        }
    }
    if (chosen.lineHeight == loose)
        chosen.lineHeight = 0;
    for (auto it = chosen.sizes.cbegin(); it != chosen.sizes.cend(); ++it) {
        auto *view = static_cast<MImageView *>(m_widgets.value(it.key()));
        view->resize(it.value());
        view->setShrunk(it.value() != m_wholeSizes.value(it.key(), it.value()));
    }
    m_arrangement = chosen;
}

int MHTmlViewWid::drawContent(QPainter *painter, const Arrangement *trial)
{
    const bool measuring = trial != nullptr;
    if (!measuring) {
        m_pieces.clear();
        if (m_relayout && !m_elements.isEmpty()) {
            createMissingWidgets();
            fitContent();
        }
    }
    const Arrangement &arrangement = measuring ? *trial : m_arrangement;
    if (m_elements.isEmpty())
        return 0;
    const QFont viewFont = font();
    QFont penFont = viewFont;   // the font the text is drawn in (without a painter too)
    // How far the pen font's glyphs may reach around a piece of text, in its pixel size (em):
    // one and a half above the baseline (a fallback font for Chinese or emoji stands taller
    // than the font's own ascent), half below it, and a third to either side for overhang
    // and antialiasing.
    int reachUp = 0;
    int reachDown = 0;
    int reachSide = 0;
    auto measurePen = [&]() {
        const int em = pixelSizeOf(penFont);
        reachUp = 3 * em / 2 + 2;
        reachDown = em / 2 + 2;
        reachSide = em / 3 + 2;
    };
    measurePen();
    // Which of the view's fonts the pen has: they all derive from the view's font.
    enum PenFont { NormalFont, LabelFont, BoldFont, SmallFont } penKind = NormalFont;
    auto setPenFont = [&](const QFont &f, PenFont kind) {
        penFont = f;
        penKind = kind;
        measurePen();
        if (painter)
            painter->setFont(f);
    };
    // A piece wholly outside what the paint repaints draws nothing there: it is not drawn.
    auto drawText = [&](const QPoint &at, const QString &text, int advance) {
        const QRect reach(at.x() - reachSide, at.y() - reachUp, advance + 2 * reachSide, reachUp + reachDown);
        if (measuring)
            return;
        if (painter && reach.intersects(m_paintArea))
            ShapedText::draw(*painter, at, text);
        m_pieces.append({text, at, penKind, reach});
    };
    QFontMetrics metrics(viewFont);
    QFont metricsFont = viewFont;   // the font metrics measures
    // What is asked of metrics for every run, asked once for each font it measures in.
    int fh = metrics.height();
    int averageChar = metrics.averageCharWidth();
    auto measureIn = [&](const QFont &f) {
        metrics = QFontMetrics(f);
        metricsFont = f;
        fh = metrics.height();
        averageChar = metrics.averageCharWidth();
    };
    const int lineH = arrangement.lineHeight > 0 ? arrangement.lineHeight : 2 * fh;
    // The text ends before the pictures' column when they stand in one.
    const int columnLeft = width() - 10 - arrangement.column;
    const int rightEdge = arrangement.column > 0 ? columnLeft - 10 : width() - 10;
    const int maxX = arrangement.column > 0 ? rightEdge - ShapedText::advance(viewFont, QStringLiteral("aa")) : lineEnd();
    int columnTop = 0;   // where the next picture in the column may start
    int x = kLeft;
    // The first line stands low enough for its glyphs (the label's when there is one) however
    // close the lines are.
    const int firstEm = pixelSizeOf(viewFont) + (m_label.isEmpty() ? 0 : 10);
    int y = std::max(lineH, 3 * firstEm / 2 + 2);
    int extra = 0;
    int widgetsBottom = 0;   // the lowest edge of the fields and pictures placed
    bool atLineStart = false;
    enum { Normal, Sub, Sup, Bold } mode = Normal;
    auto newLine = [&]() {
        x = kLeft;
        y += extra + lineH;
        extra = 0;
        atLineStart = true;
    };

    if (!m_label.isEmpty()) {
        QFont bold = viewFont;
        bold.setWeight(75);
        bold.setPixelSize(pixelSizeOf(viewFont) + 10);
        setPenFont(bold, LabelFont);
        const QString text = m_label + QLatin1String(".  ");
        const int advance = ShapedText::advance(bold, text);
        drawText(QPoint(kLeft, y), text, advance);
        x = advance + kLeft;
        setPenFont(viewFont, NormalFont);
    }

    for (int e = 0; e < m_elements.size(); ++e) {
        const HtmlElementObj &element = m_elements.at(e);
        if (element.kind == HtmlElementObj::LineBreak) {
            if (element.tag == QLatin1String("br") || !atLineStart)
                newLine();
        } else if (element.kind == HtmlElementObj::Text) {
            if (x >= maxX)
                newLine();
            QString rest = element.text;
            while (!rest.isEmpty()) {
                const int room = rightEdge - x;
                // Only as much of the run as can overflow this line is measured, so a long run
                // without spaces costs time in proportion to its length, not to its square.
                const QString head = lineHead(metrics, averageChar, rest, room);
                // A run that fits whole (the usual case) is measured once, not elided first.
                const int whole = ShapedText::advance(metricsFont, head);
                int n = head.length();
                if (whole >= room) {
                    const QString elided = metrics.elidedText(head, Qt::ElideRight, room, Qt::TextSingleLine);
                    n = elided == head ? head.length() : elided.length() - 1;
                    n = qBound(1, n, rest.length()); // a piece takes at least one character
                }
                const QString piece = rest.left(n);
                int baseline = y;
                if (mode == Sub)
                    baseline = y + fh / 4;
                else if (mode == Sup)
                    baseline = y - fh / 2;
                const int pieceWidth = n == head.length() ? whole : ShapedText::advance(metricsFont, piece);
                drawText(QPoint(x, baseline), piece, pieceWidth);
                if (x + pieceWidth < maxX) {
                    x += pieceWidth;
                    atLineStart = false;
                } else {
                    newLine();
                }
                rest.remove(0, n);
            }
        } else if (element.kind == HtmlElementObj::FontChange) {
            if (element.isStart) {
                QFont changed = viewFont;
                if (element.tag == QLatin1String("b")) {
                    mode = Bold;
                    changed.setWeight(75);
                    measureIn(changed);
                } else {
                    mode = element.tag == QLatin1String("sub") ? Sub : Sup;
                    changed.setPixelSize(qMax(1, pixelSizeOf(viewFont) - 5));
                }
                setPenFont(changed, mode == Bold ? BoldFont : SmallFont);
            } else {
                setPenFont(viewFont, NormalFont);
                measureIn(viewFont);
                mode = Normal;
            }
        } else if (widgetTags().contains(element.tag)) {
            QWidget *widget = m_widgets.value(element.index);
            if (!widget)
                continue;
            const QSize size = measuring ? trial->sizes.value(element.index, widget->size()) : widget->size();
            if (arrangement.column > 0 && arrangement.sizes.contains(element.index)) {
                // In the column, from the line it stands on down, one under the other; the
                // text goes on as if it were not there.
                const int top = std::max(y - fh / 2 - lineH / 2, columnTop);
                const QRect place(QPoint(columnLeft + (arrangement.column - size.width()) / 2, top), size);
                if (!measuring && m_relayout)
                    widget->move(place.topLeft());
                if (!measuring && m_relayout && m_unshown.remove(element.index))
                    widget->show();
                columnTop = place.bottom() + 1 + fh / 2;
                widgetsBottom = std::max(widgetsBottom, place.bottom() + 1);
                continue;
            }
            if (x + size.width() > maxX)
                newLine();
            else
                atLineStart = false;
            QRect place = widget->geometry();
            if (m_relayout || measuring) {
                const int top = size.height() > 3 * (lineH / 2) ? y - fh / 2 - lineH / 2 : y - fh / 2 - size.height() / 2;
                place = QRect(QPoint(x, top), size);
                if (!measuring)
                    widget->move(place.topLeft());
            }
            // A new field or picture is shown where it stands: shown before it is placed, it
            // would have the view painted again where it was made (its top left corner).
            if (!measuring && m_relayout && m_unshown.remove(element.index))
                widget->show();
            x = place.right() + 1;
            widgetsBottom = std::max(widgetsBottom, place.bottom() + 1);
            const bool breakFollows = e + 1 < m_elements.size()
                && m_elements.at(e + 1).kind == HtmlElementObj::LineBreak;
            if (breakFollows) {
                y = place.bottom() + 1;
                extra = 0;
            } else if (place.height() > lineH && place.height() > extra) {
                extra = int(place.height() - lineH / 4 - qAbs(place.y() - y) + m_sy * 5.0);
            }
        }
    }
    // The view ends below its last line of text and below every field and picture: a picture
    // that ends the content (no line after it) is not cut off.
    const int bottom = std::max(y + QFontMetrics(penFont).height(), widgetsBottom);
    if (!measuring && bottom != height())
        resize(width(), bottom);
    return bottom;
}
