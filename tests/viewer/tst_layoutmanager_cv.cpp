/*
 * Checks how HTML is reduced to a flat list of text and picture items, by parsing small snippets
 * and comparing a one-line description of the result. Each parse replaces the items of the one
 * before, unless its mode is unknown. A second group of tests compares the static plain-text
 * helper with QTextDocument, which serves as the reference, so those rows carry no expected text.
 */
#include "layoutmanager_cv.h"

#include <QTextDocument>
#include <QtTest>

// The HTML reducer: paragraphs, picture sizes and links, white space and entities, tags it
// does not know, and how its plain text compares with the rich-text engine's.
class TestLayoutManagerCv : public QObject
{
    Q_OBJECT

private:
    // "T:<text>" for a text item, "P:<src> <w>x<h> <href>" for a picture, joined by " | ".
    static QString describe(const QList<LayoutItem> &items)
    {
        QStringList parts;
        for (const LayoutItem &item : items) {
            if (item.kind == 0)
                parts << QStringLiteral("T:") + item.text;
            else
                parts << QStringLiteral("P:%1 %2x%3 %4").arg(item.src).arg(item.width).arg(item.height).arg(item.href);
        }
        return parts.join(QStringLiteral(" | "));
    }

private slots:
    // In the expected strings a paragraph break within a text item reads as a newline and four
    // spaces, and a picture without a link ends in a blank, because describe puts the empty href
    // after it.
    void reduces_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<QString>("items");
        QTest::newRow("two paragraphs") << "<p>One</p><p>Two</p>" << 800 << "T:One\n    Two";
        // A missing, zero or unreadable width or height discards both numbers, and the picture
        // gets 400x400. So 300 by 0 does not keep its 300.
        QTest::newRow("no size") << "<img src=\"a.png\">" << 800 << "P:a.png 400x400 ";
        QTest::newRow("zero height") << "<img src=\"a.png\" width=\"300\" height=\"0\">" << 800 << "P:a.png 400x400 ";
        QTest::newRow("not a number") << "<img src=\"a.png\" width=\"wide\" height=\"20\">" << 800 << "P:a.png 400x400 ";
        // Wider pictures shrink to the page width with their proportions kept: 900 * 800 / 1600
        // gives 450.
        QTest::newRow("wide picture") << "<img src=\"a.png\" width=\"1600\" height=\"900\">" << 800 << "P:a.png 800x450 ";
        // 3 * 800 / 801 is about 2.996, which cutting off the fraction would make 2; the expected
        // height is 3.
        QTest::newRow("rounded up") << "<img src=\"a.png\" width=\"801\" height=\"3\">" << 800 << "P:a.png 800x3 ";
        QTest::newRow("fits") << "<img src=\"a.png\" width=\"320\" height=\"200\"/>" << 800 << "P:a.png 320x200 ";
        // Multiplying this height by 800 does not fit a 32-bit int, so the scaling has to work in
        // a wider type to arrive at 800x800.
        QTest::newRow("huge numbers") << "<img src=\"a.png\" width=\"2147483647\" height=\"2147483647\">" << 800
                                      << "P:a.png 800x800 ";
        QTest::newRow("linked picture") << "<a href=\"x.json\"><img src=\"a.png\" width=\"10\" height=\"10\"></a>" << 800
                                        << "P:a.png 10x10 x.json";
        QTest::newRow("two in one anchor") << "<a href=\"x.json\"><img src=\"a.png\"><img src=\"b.png\"></a>" << 800
                                           << "P:a.png 400x400 x.json | P:b.png 400x400 x.json";
        QTest::newRow("text link ends") << "<a href=\"t.htm\">read</a><img src=\"a.png\">" << 800
                                        << "T:read | P:a.png 400x400 ";
        // Closing the inner anchor brings back the outer address, so a.png links to o.htm; after
        // the outer end b.png has no link.
        QTest::newRow("nested anchors") << "<a href=\"o.htm\"><a href=\"i.htm\"></a><img src=\"a.png\"></a><img src=\"b.png\">" << 800
                                        << "P:a.png 400x400 o.htm | P:b.png 400x400 ";
        QTest::newRow("no source") << "<p>a</p><img width=\"10\" height=\"10\"><img src=\"\">" << 800 << "T:a";
        QTest::newRow("end tag of a picture") << "<p>a</p></img>" << 800 << "T:a";
        QTest::newRow("short CR text") << "<p>a</p>\r\n\t\t<p>b</p>" << 800 << "T:a\n    b";
        QTest::newRow("CR and letters") << "<br>\r\n\tabcdefghijklmnopqrst" << 800 << "T:abcdefghijklmnopqrst";
        // Upper-case P, IMG and A are not recognised: their text stays, but there is no paragraph
        // break, picture or link. Script differs, as the upper-case row further down shows.
        QTest::newRow("upper-case tags") << "<P>Big</P><IMG src=\"a.png\"><A href=\"x\">link</A>" << 800 << "T:Biglink";
        QTest::newRow("empty") << "" << 800 << "";
        QTest::newRow("style and script hidden")
            << "<style>p{color:red}</style><p>Story</p><script>track();</script>" << 800 << "T:Story";
        // Nothing inside the script may be read as markup, neither the lone < in x<b nor the
        // quoted paragraph; parsing resumes after the end tag.
        QTest::newRow("upper-case script with markup inside")
            << "<p>a</p><SCRIPT type=\"text/javascript\">if (x<b) show('<p>no</p>');</SCRIPT><p>b</p>" << 800
            << "T:a\n    b";
        QTest::newRow("style in a paragraph") << "<p>a<style>\r\n.x { }\r\n</style> b</p>" << 800 << "T:a b";
        QTest::newRow("empty script") << "<script></script><p>a</p>" << 800 << "T:a";
        QTest::newRow("entities") << "<p>&lt;b&gt;bold&lt;/b&gt; &amp; &#20013;&#x6587;</p>" << 800
                                  << "T:<b>bold</b> & 中文";
        QTest::newRow("other tags run together") << "<p>Hello <b>big</b> world</p><!-- note -->" << 800
                                                 << "T:Hello big world";
        QTest::newRow("pictures split text") << "<p>a</p><img src=\"1.png\"><p>b</p><p>c</p>" << 800
                                             << "T:a | P:1.png 400x400  | T:b\n    c";
        QTest::newRow("Chinese") << QString::fromUtf8("<p>春天来了。</p><p>小草  发芽了。</p>") << 800
                                 << QString::fromUtf8("T:春天来了。\n    小草 发芽了。");
    }

    void reduces()
    {
        QFETCH(QString, html);
        QFETCH(int, pageWidth);
        QFETCH(QString, items);
        LayoutManager_cv manager(nullptr);
        manager.setPageSize(QPoint(pageWidth, 480));
        // Parsing something else first shows that the second call starts from an empty list;
        // otherwise this text would turn up in each row, even the empty one.
        manager.parseHtml(QStringLiteral("<p>left over from the item before</p>"), 2);
        manager.parseHtml(html, 2);
        QCOMPARE(describe(manager.itemList()), items);
    }

    // Modes 0 and 1 replace the items as mode 2 does, while mode 3 leaves the earlier ones
    // untouched. The list is read twice because reading it also tidies it.
    void modesAndRepeatedReads()
    {
        LayoutManager_cv manager(nullptr);
        manager.setPageSize(QPoint(800, 480));
        manager.parseHtml(QStringLiteral("<p>a</p><img src=\"1.png\">"), 1);
        const QString first = describe(manager.itemList());
        QCOMPARE(describe(manager.itemList()), first); // the clean-up is idempotent
        manager.parseHtml(QStringLiteral("<p>other</p>"), 3); // unknown mode: items kept
        QCOMPARE(describe(manager.itemList()), first);
        manager.parseHtml(QStringLiteral("<p>zero</p>"), 0);
        QCOMPARE(describe(manager.itemList()), QStringLiteral("T:zero"));
    }

    // The quick path of the plain text must read exactly like the rich-text engine.
    void plainTextAsTheEngineReadsIt_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::newRow("blanks") << " Hello ";
        QTest::newRow("runs") << "  a \n\t b  ";
        QTest::newRow("line breaks") << "\r\n\t\tabc\r\n";
        QTest::newRow("only blanks") << " \n ";
        QTest::newRow("no-break space") << QString::fromUtf8("a\u00a0 b");
        QTest::newRow("ideographic space") << QString::fromUtf8("春\u3000天");
        QTest::newRow("entity") << "x &amp; y";
        QTest::newRow("simple entities") << "&quot;a&lt;b&gt;&quot; &amp;&amp; c";
        QTest::newRow("entity at the edges") << "&amp;  x &gt;";
        QTest::newRow("entity without its end") << "fish &amp chips";
        QTest::newRow("other entities") << "&nbsp;&copy; &#20013;&#x6587; &amp;";
        QTest::newRow("a lone ampersand") << "R&D & co";
        QTest::newRow("decoded markup stays text") << "&lt;p&gt;  not a paragraph";
        QTest::newRow("markup-like") << "a < b > c";
        QTest::newRow("Chinese") << QString::fromUtf8("  小朋友 们 ");
        QTest::newRow("vertical tab and form feed") << QString::fromUtf8("a\x0b b\x0c  c");
        QTest::newRow("other Unicode spaces") << QString::fromUtf8("a\u2009b\u2028c\u0085d\u1680e\u205f f");
        QTest::newRow("punctuation beside the spaces") << QString::fromUtf8("\u201c引号\u201d\u2014破折号\u2026  \u3001顿号");
    }

    // Both sides are computed from the same fragment, so a new row needs only its input.
    void plainTextAsTheEngineReadsIt()
    {
        QFETCH(QString, fragment);
        QTextDocument engine;
        // The fragment is put inside a paragraph, so the engine applies its white-space rules for
        // running text to it; the helper gets the bare fragment.
        engine.setHtml(QStringLiteral("<p>") + fragment);
        QCOMPARE(LayoutManager_cv::plainTextOf(fragment), engine.toPlainText());
    }
};

QTEST_MAIN(TestLayoutManagerCv)
#include "tst_layoutmanager_cv.moc"
