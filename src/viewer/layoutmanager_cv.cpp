#include "layoutmanager_cv.h"

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <cstring>

namespace {

// Reads HTML into plain text without fetching anything it names.
class PlainTextDocument : public QTextDocument
{
public:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

bool isCollapsedSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r');
}

// The entities read here without the rich-text engine; any other sends the text to it.
struct SimpleEntity {
    QLatin1String name;
    QChar decoded;
};
const SimpleEntity kSimpleEntities[] = {
    {QLatin1String("&amp;"), QLatin1Char('&')},
    {QLatin1String("&lt;"), QLatin1Char('<')},
    {QLatin1String("&gt;"), QLatin1Char('>')},
    {QLatin1String("&quot;"), QLatin1Char('"')},
};

// The entity starting at `at`, or nullptr.
const SimpleEntity *simpleEntityAt(const QString &text, int at)
{
    for (const SimpleEntity &entity : kSimpleEntities)
        if (text.midRef(at, entity.name.size()) == entity.name)
            return &entity;
    return nullptr;
}

// True when the rich-text engine would only collapse white space in this text and read the
// simple entities: no markup, no other entity and no white space of another kind (no-break
// spaces are kept by the engine).
bool onlyCollapses(const QString &text)
{
    const ushort *chars = text.utf16();
    for (int i = 0, n = text.size(); i < n; ++i) {
        const ushort u = chars[i];
        if (u < 0x80) {
            if (u == '<' || (u == '&' && !simpleEntityAt(text, i)))
                return false;
            if (u == 0x0B || u == 0x0C)   // white space the engine keeps
                return false;
            continue;
        }
        // Every other white space is U+0085, U+00A0, U+1680 or lies in U+2000..U+3000.
        if ((u == 0x85 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x3000)) && QChar(u).isSpace())
            return false;
    }
    return true;
}

bool isName(const xcc::HtmlNode *node, const char *name)
{
    return std::strcmp(node->tagName, name) == 0; // as written: upper-case tags do not count
}

int attributeNumber(const char *value)
{
    bool ok = false;
    const int n = QString::fromUtf8(value).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void ParseAll::onParseAttributes(xcc::HtmlNode *node)
{
    parseAttributes(node);
}

bool ParseAll::onNodeReady(xcc::HtmlNode *)
{
    return true;
}

LayoutManager_cv::LayoutManager_cv(ContViewParent *owner)
    : QObject(nullptr)
    , m_owner(owner)
{
}

void LayoutManager_cv::setPageSize(const QPoint &size)
{
    m_pageWidth = size.x();
    m_pageHeight = size.y();
}

QSize LayoutManager_cv::fitToPage(int width, int height) const
{
    if (m_pageWidth < width && width > 0) {
        const qint64 scaled = (qint64(height) * m_pageWidth + width - 1) / width; // rounded up
        return QSize(m_pageWidth, int(scaled));
    }
    return QSize(width, height);
}

QString LayoutManager_cv::plainTextOf(const QString &fragment)
{
    if (onlyCollapses(fragment)) {
        // Leading white space goes, every other run becomes one blank.
        // The result is never longer than the fragment: written in place, then cut to size.
        QString out(fragment.size(), Qt::Uninitialized);
        QChar *const begin = out.data();
        QChar *to = begin;
        const QChar *chars = fragment.constData();
        bool space = false;
        for (int i = 0, n = fragment.size(); i < n; ++i) {
            QChar c = chars[i];
            if (isCollapsedSpace(c)) {
                space = true;
                continue;
            }
            if (space && to != begin)
                *to++ = QLatin1Char(' ');
            space = false;
            if (c == QLatin1Char('&')) {
                const SimpleEntity *entity = simpleEntityAt(fragment, i);
                c = entity->decoded;
                i += entity->name.size() - 1;
            }
            *to++ = c;
        }
        if (space && to != begin)
            *to++ = QLatin1Char(' ');
        out.truncate(int(to - begin));
        return out;
    }
    PlainTextDocument document;
    document.setHtml(QStringLiteral("<p>") + fragment);
    return document.toPlainText();
}

LinkAttr LayoutManager_cv::readAttributes(const xcc::HtmlNode *node)
{
    LinkAttr attr;
    for (int i = 0; i < node->attributeCount; ++i) {
        const xcc::HtmlAttribute *a = xcc::HtmlParser::getAttribute(node, i);
        if (!a || !a->name)
            continue;
        const char *value = a->value ? a->value : "";
        if (std::strcmp(a->name, "href") == 0)
            attr.href = QString::fromUtf8(value);
        else if (std::strcmp(a->name, "src") == 0)
            attr.src = QString::fromUtf8(value);
        else if (std::strcmp(a->name, "width") == 0)
            attr.width = attributeNumber(value);
        else if (std::strcmp(a->name, "height") == 0)
            attr.height = attributeNumber(value);
        else if (std::strcmp(a->name, "style") == 0)
            attr.style = QString::fromUtf8(value);
    }
    return attr;
}

void LayoutManager_cv::parseHtml(const QString &html, int mode)
{
    if (mode < 0 || mode > 2)
        return;
    m_items.clear();
    if (html.isEmpty())
        return;
    const QByteArray bytes = html.toUtf8();
    ParseAll parser;
    parser.parseHtml(bytes.constData(), true);
    // The hrefs of the anchors still open, innermost last.
    QList<QString> openAnchors;
    // Style sheets and scripts are not text of the article: the parser hands their bodies
    // over as one text node right after the start tag.
    bool inRawText = false;
    const int count = parser.getHtmlNodeCount();
    for (int i = 0; i < count; ++i) {
        const xcc::HtmlNode *node = parser.getHtmlNode(i);
        const bool scriptOrStyle = node->tagId == xcc::TAG_SCRIPT || node->tagId == xcc::TAG_STYLE;
        if (node->type == xcc::NODE_START_TAG && scriptOrStyle) {
            inRawText = !(node->flags & xcc::FLAG_SELF_CLOSING_TAG);
            continue;
        }
        if (node->type != xcc::NODE_CONTENT)
            inRawText = false;
        else if (inRawText)
            continue;
        if (node->type == xcc::NODE_START_TAG && isName(node, "p")) {
            if (!m_items.isEmpty() && m_items.constLast().kind == 0)
                m_items.last().text += QStringLiteral("\n    ");
        } else if (node->type == xcc::NODE_CONTENT) {
            const char *raw = node->text ? node->text : "";
            if (raw[0] == '\r' && std::strlen(raw) < 15)
                continue; // a line break with its indentation between tags
            const QString text = QString::fromUtf8(raw);
            if (text.isEmpty())
                continue;
            const QString plain = plainTextOf(text);
            if (!m_items.isEmpty() && m_items.constLast().kind == 0 && !m_items.constLast().text.isEmpty()) {
                // A run that starts with a blank after a tag keeps one blank between words
                // ("Hello <b>big</b> world"); the engine drops it as a line's first character.
                QString &last = m_items.last().text;
                if (!plain.isEmpty() && isCollapsedSpace(text.at(0)) && !last.at(last.size() - 1).isSpace())
                    last += QLatin1Char(' ');
                last += plain;
            } else {
                LayoutItem item;
                item.text = plain;
                m_items.append(item);
            }
        } else if (isName(node, "a")) {
            // An anchor links the pictures inside it and ends with its end tag, so a picture
            // after a text link never takes that link's target.
            if (node->type == xcc::NODE_START_TAG && !(node->flags & xcc::FLAG_SELF_CLOSING_TAG))
                openAnchors.append(readAttributes(node).href);
            else if (node->type == xcc::NODE_END_TAG && !openAnchors.isEmpty())
                openAnchors.removeLast();
        } else if (isName(node, "img") && node->type == xcc::NODE_START_TAG) {
            const LinkAttr attr = readAttributes(node);
            if (attr.src.isEmpty())
                continue; // nothing to show: no picture, no spinner for ever
            LayoutItem item;
            item.kind = 1;
            item.src = attr.src;
            int width = attr.width;
            int height = attr.height;
            if (node->attributeCount == 0 || width < 1 || height < 1)
                width = height = m_pageWidth / 2;
            const QSize size = fitToPage(width, height);
            item.width = size.width();
            item.height = size.height();
            if (!openAnchors.isEmpty())
                item.href = openAnchors.constLast();
            m_items.append(item);
        }
    }
}

QList<LayoutItem> LayoutManager_cv::itemList()
{
    QList<LayoutItem> merged;
    merged.reserve(m_items.size());
    for (const LayoutItem &item : qAsConst(m_items)) {
        if (item.kind == 0 && item.text.isEmpty())
            continue;
        if (item.kind == 0 && !merged.isEmpty() && merged.constLast().kind == 0) {
            merged.last().text += QStringLiteral("\n  ") + item.text;
            continue;
        }
        merged.append(item);
    }
    m_items = merged;
    return m_items;
}
