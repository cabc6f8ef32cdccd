/*
 * Parses short HTML strings and compares the resulting node list with an expected one-line text.
 * The describe() functions do the rendering: one turns a single node into text, the other joins
 * the nodes of a whole parse with spaces. Two small subclasses override the parser's hooks, one to
 * split more attributes and one to record tag names and stop early. The nodes belong to the parser
 * and are replaced by its next parse, so each case reads them before parsing again. The remaining
 * cases cover input size, node lifetime and the MemBuffer byte buffer.
 */
#include "htmlparser.h"

#include <QtTest>

#include <cstring>

using namespace xcc;

namespace {

// Splits the attributes of every start tag, as the article renderers do.
class SplitAllParser : public HtmlParser
{
public:
    // End tags and the doctype stay unsplit even with this override: "</a x=1>" still gives only
    // the text x=1 and no attributes.
    void onParseAttributes(HtmlNode *node) override { parseAttributes(node); }
};

// Stops after a given number of nodes and records the tag names it was asked to identify.
class StoppingParser : public HtmlParser
{
public:
    // The default of -1 never matches, because ready counts up from 1, so the parse runs to the
    // end.
    int stopAfter = -1;
    // Counts nodes across parses; a case that parses again with a stop has to set it back to 0
    // first.
    int ready = 0;
    QStringList identified;
    int onIdentifyHtmlTag(const char *tagName, int nodeType) override
    {
        // Each entry is the name and the node type, for example "div:1" for the start tag and
        // "div:2" for the end tag.
        identified << QStringLiteral("%1:%2").arg(QString::fromLatin1(tagName)).arg(nodeType);
        return HtmlParser::onIdentifyHtmlTag(tagName, nodeType);
    }
    // Returning false ends the parse, but the node just reported stays in the list.
    bool onNodeReady(HtmlNode *) override { return ++ready != stopAfter; }
};

// Maps every byte to one character, so non-ASCII text is compared byte by byte. Null becomes
// "(null)" to tell it from empty text, and line breaks become visible escapes; tabs and form feeds
// stay as they are.
QString show(const char *text)
{
    if (!text)
        return QStringLiteral("(null)");
    QString s = QString::fromLatin1(text);
    s.replace('\n', QLatin1String("\\n")).replace('\r', QLatin1String("\\r"));
    return s;
}

// One node as a short text: <name/>#id{attribute text}[a=b,c] for start tags, </name> for end
// tags, T'..' for text, D'..' for CDATA, C'..' for comments.
QString describe(const HtmlNode *node)
{
    QString out;
    switch (node->type) {
    case NODE_START_TAG:
    case NODE_END_TAG:
        out = (node->type == NODE_START_TAG ? "<" : "</") + show(node->tagName)
              + ((node->flags & FLAG_SELF_CLOSING_TAG) ? "/>" : ">");
        // A tagId of 0 is left out, so a missing "#" in an expected text asserts that the tag got
        // no id.
        if (node->tagId)
            out += '#' + QString::number(node->tagId);
        if (node->text)
            out += '{' + show(node->text) + '}';
        if (node->attributeCount > 0) {
            QStringList attributes;
            for (int i = 0; i < node->attributeCount; ++i) {
                const HtmlAttribute *a = HtmlParser::getAttribute(node, i);
                // A null value prints the name alone, while an empty value would still print
                // "name=".
                attributes << (a->value ? show(a->name) + '=' + show(a->value) : show(a->name));
            }
            out += '[' + attributes.join(',') + ']';
        }
        break;
    case NODE_CONTENT:
        out = ((node->flags & FLAG_CDATA_BLOCK) ? "D'" : "T'") + show(node->text) + '\'';
        break;
    case NODE_REMARKS:
        out = "C'" + show(node->text) + '\'';
        break;
    default:
        // An unexpected type shows up in the comparison instead of vanishing from it.
        out = QStringLiteral("?%1").arg(node->type);
    }
    return out;
}

QString describe(const HtmlParser &parser)
{
    QStringList nodes;
    // The count leaves out the closing NODE_NULL marker, so the marker never appears in the text.
    for (int i = 0; i < parser.getHtmlNodeCount(); ++i)
        nodes << describe(parser.getHtmlNode(i));
    return nodes.join(' ');
}

} // namespace

class TestHtmlParser : public QObject
{
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void defaultParserSplitsOnlyKnownTags();
    void lineBreakTextIsShared();
    void endMarkerAndRange();
    void nodeReadyStopsTheParse();
    void identifyHookSeesOtherTags();
    void nodesOutliveTheInput();
    void reparseReplacesNodes();
    void hugeInputs();
    void tagTextEndsAtItsClose_data();
    void tagTextEndsAtItsClose();
    void memBuffer();
};

void TestHtmlParser::tokens_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("expected");

    QTest::newRow("paragraph") << QByteArray("<p>Hi</p>") << "<p> T'Hi' </p>";
    QTest::newRow("empty") << QByteArray("") << "";
    QTest::newRow("self-closing br") << QByteArray("<br/>") << "<br/>";
    QTest::newRow("self-closing br with space") << QByteArray("<br />") << "<br/>";
    // The closing slash only sets the self-closing flag and is cut from the attribute text; the
    // space before it stays, hence "src=a.png ".
    QTest::newRow("img with slash") << QByteArray("<img src=a.png />")
                                    << "<img/>#69{src=a.png }[src=a.png]";
    QTest::newRow("quoted values") << QByteArray("<a href='x' title=\"y z\">")
                                   << "<a>#11{href='x' title=\"y z\"}[href=x,title=y z]";
    QTest::newRow("value-less attribute") << QByteArray("<a disabled name=q>")
                                          << "<a>#11{disabled name=q}[disabled,name=q]";
    QTest::newRow("spaces around equals") << QByteArray("<a  b = \"c d\" e>")
                                          << "<a>#11{b = \"c d\" e}[b=c d,e]";
    QTest::newRow("quotes end a token") << QByteArray("<a x='1'y='2'>") << "<a>#11{x='1'y='2'}[x=1,y=2]";
    // A closing quote ends the token, so x"y" and z=1 are separate attributes. Quotes inside a
    // name are kept, while the fully quoted '=' loses them and is a name, not a separator.
    QTest::newRow("token right after a closing quote")
        << QByteArray("<a x\"y\"z=1 '='>") << "<a>#11{x\"y\"z=1 '='}[x\"y\",z=1,=]";
    QTest::newRow("quoted name and value, tabs and line breaks")
        << QByteArray("<a\t'n m'\n=\r\"v w\"\fk>x") << "<a>#11{'n m'\\n=\\r\"v w\"\fk}[n m=v w,k] T'x'";
    QTest::newRow("trailing slash in value") << QByteArray("<a href=x/>") << "<a/>#11{href=x}[href=x]";
    // The tag name ends at "=", yet the attribute text starts again at the name, so "a=b" is also
    // an attribute.
    QTest::newRow("name with equals") << QByteArray("<a=b>") << "<a>#11{a=b}[a=b]";
    // An attribute's name can be null, not only its value.
    QTest::newRow("attribute text starts with equals") << QByteArray("<a =x>") << "<a>#11{=x}[(null)=x]";
    QTest::newRow("quoted greater-than") << QByteArray("<a title=\"x>y\">t</a>")
                                         << "<a>#11{title=\"x>y\"}[title=x>y] T't' </a>";
    QTest::newRow("end tag keeps its text") << QByteArray("</a x=1>") << "</a>{x=1}";
    // After a script start tag only the matching end tag ends the text, so "<" and "</p>" in the
    // body make no nodes.
    QTest::newRow("script body is raw")
        << QByteArray("<script>if (a<b) x=\"</p>\";</script><p>")
        << "<script>#1 T'if (a<b) x=\"</p>\";' </script>#1 <p>";
    QTest::newRow("raw end tag without regard to case") << QByteArray("<STYLE>p{}</Style>x")
                                                       << "<STYLE>#2 T'p{}' </Style>#2 T'x'";
    QTest::newRow("textarea") << QByteArray("<textarea><b></textarea>")
                              << "<textarea>#3 T'<b>' </textarea>#3";
    QTest::newRow("doctype never split") << QByteArray("<!DOCTYPE html>") << "<!DOCTYPE>{html}";
    QTest::newRow("comment") << QByteArray("<!-- note -->") << "C' note '";
    QTest::newRow("cdata") << QByteArray("<![CDATA[a<b]]>") << "D'a<b'";
    QTest::newRow("cdata without regard to case") << QByteArray("x<![cdata[y]]>z") << "T'x' D'y' T'z'";
    QTest::newRow("empty cdata") << QByteArray("<![CDATA[]]>") << "D''";
    // Text in front of a ">" without any "<" is read as a tag: "x " becomes the tag x and " y" the
    // text after it.
    QTest::newRow("stray greater-than is a tag") << QByteArray("x > y") << "<x> T' y'";
    QTest::newRow("text around tags") << QByteArray("a<b>c</b>d") << "T'a' <b> T'c' </b> T'd'";
    QTest::newRow("long name cut at 15") << QByteArray("<abcdefghijklmnopqrst>") << "<abcdefghijklmno>";
    // A name that had to be cut also loses everything after it: neither attribute text nor
    // attributes are kept.
    QTest::newRow("long name gets no attributes") << QByteArray("<abcdefghijklmnopq r=1>")
                                                  << "<abcdefghijklmno>";
    QTest::newRow("leading space in tag") << QByteArray("< /p >") << "</p>";
    QTest::newRow("space after end slash") << QByteArray("</ p>") << "</>{p}";
    QTest::newRow("meta body title frame iframe")
        << QByteArray("<meta><body><title><frame><iframe>")
        << "<meta>#82 <body>#27 <title>#118 <frame>#54 <iframe>#68";

    // Malformed and unclosed input.
    QTest::newRow("unclosed comment is a tag start") << QByteArray("<!-- abc") << "T'!-- abc'";
    QTest::newRow("unclosed comment then a tag") << QByteArray("<!-- a <b>") << "T'!-- a ' <b>";
    QTest::newRow("unclosed cdata") << QByteArray("<![CDATA[abc") << "T'![CDATA[abc'";
    QTest::newRow("truncated cdata opener") << QByteArray("<![CDATA") << "T'![CDATA'";
    QTest::newRow("cdata opener at the end") << QByteArray("<![CDATA[") << "T'![CDATA['";
    QTest::newRow("unclosed tag") << QByteArray("a<b c") << "T'a' T'b c'";
    QTest::newRow("unclosed script") << QByteArray("<script>var a='<';") << "<script>#1 T'var a='<';'";
    // The apostrophe inside the double quotes leaves a quote open, so the ">" does not close the
    // tag and everything after "<" ends as text.
    QTest::newRow("unclosed quote in tag") << QByteArray("<a b=\"it's\">z") << "T'a b=\"it's\">z'";
    QTest::newRow("lone less-than") << QByteArray("<") << "";
    QTest::newRow("lone greater-than") << QByteArray(">") << "";
    QTest::newRow("empty tag") << QByteArray("<>x") << "T'x'";
    QTest::newRow("double less-than") << QByteArray("<<p>") << "<p>";
    QTest::newRow("nested less-than") << QByteArray("<a <b>") << "T'a ' <b>";
    QTest::newRow("high bytes") << QByteArray("<p>\xe4\xbd\xa0</p>") << "<p> T'\xe4\xbd\xa0' </p>";
}

void TestHtmlParser::tokens()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, expected);
    SplitAllParser parser;
    parser.parseHtml(html.constData(), true);
    // The expected text was decoded from UTF-8; turning it back to bytes and reading those as
    // Latin-1 matches what show() does. The three bytes e4 bd a0 are therefore three characters on
    // both sides.
    QCOMPARE(describe(parser), QString::fromLatin1(expected.toUtf8()));
    // Reading the index equal to the count is allowed after a parse and gives the end marker, even
    // for rows without nodes.
    QCOMPARE(parser.getHtmlNode(parser.getHtmlNodeCount())->type, int(NODE_NULL));
}

void TestHtmlParser::defaultParserSplitsOnlyKnownTags()
{
    HtmlParser parser;
    parser.parseHtml("<a href=x><input name=q><img src=y>", true);
    // The input tag keeps its attribute text but gets no attributes, since the base class splits
    // only certain tags.
    QCOMPARE(describe(parser), QString("<a>#11{href=x}[href=x] <input>{name=q} <img>#69{src=y}[src=y]"));

    // Without the split flag nothing is split, and parseAttributes splits only once.
    parser.parseHtml("<a href=x>", false);
    HtmlNode *node = parser.getHtmlNode(0);
    QCOMPARE(node->attributeCount, 0);
    HtmlParser::parseAttributes(node);
    HtmlParser::parseAttributes(node);
    QCOMPARE(node->attributeCount, 1);
    QVERIFY(!HtmlParser::getAttribute(node, 1));
    HtmlParser::parseAttributes(nullptr);
}

void TestHtmlParser::lineBreakTextIsShared()
{
    HtmlParser parser;
    parser.parseHtml("<p>\n</p>\r\n<p>\r<!--\n--><p>\n\n", false);
    QCOMPARE(describe(parser), QString("<p> T'\\n' </p> T'\\r\\n' <p> T'\\r' C'\\n' <p> T'\\n\\n'"));
    // These nodes hold a single line break (\n, \r\n or \r), the one in the comment included, and
    // must not be flagged for freeing. Node 8 holds two breaks and owns its text.
    for (int i : {1, 3, 5, 6})
        QCOMPARE(parser.getHtmlNode(i)->flags & FLAG_NEED_FREE_TEXT, 0);
    QVERIFY(parser.getHtmlNode(8)->flags & FLAG_NEED_FREE_TEXT);
}

void TestHtmlParser::endMarkerAndRange()
{
    HtmlParser parser;
    parser.parseHtml(nullptr);
    QCOMPARE(parser.getHtmlNodeCount(), 0);
    // A null input still leaves the end marker at index 0; indexes past it or below 0 give null.
    QVERIFY(parser.getHtmlNode(0));
    QCOMPARE(parser.getHtmlNode(0)->type, int(NODE_NULL));
    QVERIFY(!parser.getHtmlNode(1));
    QVERIFY(!parser.getHtmlNode(-1));

    parser.parseHtml("<p>x");
    QCOMPARE(parser.getHtmlNodeCount(), 2);
    parser.cleanHtmlNodes();
    QCOMPARE(parser.getHtmlNodeCount(), 0);
    // Unlike an empty parse, cleaning removes the end marker too, so index 0 is null until the
    // next parse.
    QVERIFY(!parser.getHtmlNode(0));
}

void TestHtmlParser::nodeReadyStopsTheParse()
{
    StoppingParser parser;
    parser.stopAfter = 2;
    parser.parseHtml("<p>a</p><p>b</p>tail");
    // The second node returns false from the hook: it is kept, nothing follows it, and the end
    // marker is still added at index 2.
    QCOMPARE(describe(parser), QString("<p> T'a'"));
    QCOMPARE(parser.getHtmlNode(2)->type, int(NODE_NULL));

    // A stop on the last node keeps the nodes; the final text after a stop is not added.
    parser.ready = 0;
    parser.stopAfter = 1;
    parser.parseHtml("<!--c-->x");
    QCOMPARE(describe(parser), QString("C'c'"));
}

void TestHtmlParser::identifyHookSeesOtherTags()
{
    StoppingParser parser;
    parser.parseHtml("<div><script>x</script></div>");
    // The script tags are missing from the list because the parser recognises them itself without
    // asking the hook.
    QCOMPARE(parser.identified, QStringList({"div:1", "div:2"}));
    QCOMPARE(parser.getHtmlNode(4)->tagId, 0);   // known tags are looked up for start tags only
}

void TestHtmlParser::nodesOutliveTheInput()
{
    MemBuffer input;
    std::size_t length = 0;
    QVERIFY(input.appendText("<a href=\"u\">text</a>", false, true, &length));
    // The reported length leaves out the terminator: the 20 characters of the text.
    QCOMPARE(length, std::size_t(20));
    HtmlParser parser;
    parser.parseHtml(static_cast<const char *>(input.getData()), true);
    // The data size includes the terminator, so size - 1 overwrites only the text. Nodes that
    // pointed into the input would now read as x's.
    std::memset(input.getData(), 'x', input.getDataSize() - 1);
    input.clear();
    QCOMPARE(describe(parser), QString("<a>#11{href=\"u\"}[href=u] T'text' </a>"));
}

void TestHtmlParser::reparseReplacesNodes()
{
    SplitAllParser parser;
    for (int i = 0; i < 3; ++i) {
        parser.parseHtml("<a x=1 y=2>t<!--c--><![CDATA[d]]>", true);
        // Tag, text, comment and CDATA make four nodes each time; a parse that appended would give
        // 8 and then 12.
        QCOMPARE(parser.getHtmlNodeCount(), 4);
    }
    parser.parseHtml("", true);
    QCOMPARE(parser.getHtmlNodeCount(), 0);
}

void TestHtmlParser::hugeInputs()
{
    // A page of 1 MB: every paragraph gives three nodes.
    QByteArray page;
    const QByteArray unit("<p class=\"c\">line</p>");
    // The unit is 21 bytes, so 1048576 / 21 gives 49932 paragraphs and 149796 nodes.
    const int units = (1 << 20) / unit.size();
    page.reserve(units * unit.size());
    for (int i = 0; i < units; ++i)
        page += unit;
    SplitAllParser parser;
    parser.parseHtml(page.constData(), true);
    QCOMPARE(parser.getHtmlNodeCount(), units * 3);
    // Nodes come in threes, so count - 3 is the start tag of the last paragraph.
    QCOMPARE(describe(parser.getHtmlNode(units * 3 - 3)), QString("<p>{class=\"c\"}[class=c]"));

    // Many unclosed comment and CDATA openers stay linear and end as text pieces.
    const QByteArray openers = QByteArray("<!--<![CDATA[").repeated(40000);
    parser.parseHtml(openers.constData(), true);
    // Each of the 40000 units leaves two text pieces, "!--" and "![CDATA[".
    QCOMPARE(parser.getHtmlNodeCount(), 80000);

    // One huge tag, one huge attribute value and one unclosed script body.
    const QByteArray bigName = "<" + QByteArray(300000, 'n') + " v='" + QByteArray(300000, 'v') + "'>";
    parser.parseHtml(bigName.constData(), true);
    QCOMPARE(parser.getHtmlNodeCount(), 1);
    QCOMPARE(QByteArray(parser.getHtmlNode(0)->tagName), QByteArray(15, 'n'));
    QVERIFY(!parser.getHtmlNode(0)->text);

    // None of the 300000 ">" characters may close the tag, as they all stand inside the quotes.
    const QByteArray bigValue = "<a v='" + QByteArray(300000, '>') + "'>";
    parser.parseHtml(bigValue.constData(), true);
    QCOMPARE(parser.getHtmlNodeCount(), 1);
    QCOMPARE(int(std::strlen(HtmlParser::getAttribute(parser.getHtmlNode(0), 0)->value)), 300000);

    const QByteArray script = "<script>" + QByteArray(500000, '<');
    parser.parseHtml(script.constData(), true);
    // The unclosed body stays one text node, not one piece per "<".
    QCOMPARE(parser.getHtmlNodeCount(), 2);
    QCOMPARE(int(std::strlen(parser.getHtmlNode(1)->text)), 500000);
}

void TestHtmlParser::tagTextEndsAtItsClose_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("firstText");
    // The quote in the name pairs with the one in the attribute text, so the ">" after "d" is
    // outside quotes and closes the tag.
    QTest::newRow("single quotes in the name") << QByteArray("<a'b c'd>x") << QByteArray("c'd");
    QTest::newRow("double quotes in the name") << QByteArray("<a\"b c\"d>x") << QByteArray("c\"d");
    QTest::newRow("mixed quotes in the name") << QByteArray("<a'b\"c d'e\">x") << QByteArray("d'e\"");
    QTest::newRow("stray close after a quote") << QByteArray("it's a > x") << QByteArray("a ");
}

// A tag's attribute text ends at the ">" that closed the tag, whatever quotes its name holds:
// the node texts of a page together stay within a small multiple of the page's size.
void TestHtmlParser::tagTextEndsAtItsClose()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, firstText);
    // Repeating the unit exposes text that runs on past its tag. With the 10-byte first unit, 3000
    // tags each reaching the page's end would hold about 45 million bytes, against a limit of
    // 90000.
    const QByteArray page = unit.repeated(3000);
    SplitAllParser parser;
    parser.parseHtml(page.constData(), true);
    QVERIFY(parser.getHtmlNodeCount() > 0);
    const HtmlNode *first = parser.getHtmlNode(0);
    QVERIFY(first->text);
    QCOMPARE(QByteArray(first->text), firstText);
    qint64 total = 0;
    for (int i = 0; i < parser.getHtmlNodeCount(); ++i) {
        const HtmlNode *node = parser.getHtmlNode(i);
        // Attribute names and values are counted on top of the text they were split from, so a
        // byte may count twice; this is why the limit exceeds the page size.
        total += node->text ? qint64(std::strlen(node->text)) : 0;
        for (int a = 0; a < node->attributeCount; ++a) {
            const HtmlAttribute *attribute = HtmlParser::getAttribute(node, a);
            total += attribute->name ? qint64(std::strlen(attribute->name)) : 0;
            total += attribute->value ? qint64(std::strlen(attribute->value)) : 0;
        }
    }
    QVERIFY2(total <= 3 * page.size(), qPrintable(QString::number(total)));
}

void TestHtmlParser::memBuffer()
{
    MemBuffer none(0);
    QCOMPARE(none.getBufferSize(), std::size_t(0));
    QVERIFY(!none.getData());
    none.ensureSpace(10);
    QCOMPARE(none.getBufferSize(), std::size_t(10));   // an empty buffer grows to exactly n
    QCOMPARE(none.getDataSize(), std::size_t(0));

    MemBuffer buffer;
    QCOMPARE(buffer.getBufferSize(), std::size_t(256));
    QVERIFY(!buffer.appendText(nullptr, true, true));
    QVERIFY(buffer.appendText("abc", false, false));
    // The second argument appends instead of starting over, and the third adds a terminator to the
    // data: 5 characters and the zero make a size of 6.
    QVERIFY(buffer.appendText("de", true, true));
    QCOMPARE(QByteArray(static_cast<const char *>(buffer.getData())), QByteArray("abcde"));
    QCOMPARE(buffer.getDataSize(), std::size_t(6));
    QVERIFY(buffer.appendText("x", false, false));
    // No terminator was added here, so reading "x" as a string relies on the bytes of the earlier
    // "abcde" having been zeroed.
    QCOMPARE(QByteArray(static_cast<const char *>(buffer.getData())), QByteArray("x"));
    QVERIFY(!buffer.appendText(nullptr, false, false));
    QCOMPARE(buffer.getDataSize(), std::size_t(0));   // cleared even when the text is null

    buffer.resize(1000);   // doubles from 256 to 1024
    QCOMPARE(buffer.getBufferSize(), std::size_t(1024));
    char *data = static_cast<char *>(buffer.getData());
    std::memset(data, 'z', 1000);
    // Shrinking keeps the storage in place, so data stays valid. Bytes 10 to 999 are cut off and
    // zeroed, and byte 9 is the last one kept.
    buffer.resize(10);
    QCOMPARE(data[10], '\0');
    QCOMPARE(data[999], '\0');
    QCOMPARE(data[9], 'z');
    // The result points just behind the 10 bytes in use; with 1024 bytes of capacity, room for 5
    // more needs no new storage.
    QCOMPARE(static_cast<char *>(buffer.ensureSpace(5)), data + 10);
}

// No application object is created, since nothing here uses an event loop or application paths.
QTEST_APPLESS_MAIN(TestHtmlParser)
#include "tst_htmlparser.moc"
