// Every text a screen shows reads in Chinese: each tr() text anywhere under src/ has a
// finished translation in resources/tr/zh.ts, compiled into the client.
#include "logcapture.h"
#include "mstartup.h"

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct SourceText {
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
};

// The texts lupdate finds in a .ts file it wrote (obsolete ones left out).
QList<SourceText> readSourceTexts(const QString &path, QString *error)
{
    QList<SourceText> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return texts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    SourceText current;
    bool obsolete = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("context")) {
                context.clear();
            } else if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                current = SourceText();
                current.context = context;
                current.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
                obsolete = false;
            } else if (name == QLatin1String("source")) {
                current.source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                current.comment = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                const QStringRef type = xml.attributes().value(QLatin1String("type"));
                obsolete = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message") && !obsolete) {
            texts << current;
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return texts;
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT
private slots:
    void everySourceTextHasChinese();
    void toolkitTextsFollowTheClient();
    void missingToolkitTranslationIsToldOnce();
};

void tst_Translations::everySourceTextHasChinese()
{
    const QString sources = QStringLiteral(TARVEL_SOURCE_DIR "/src");
    QVERIFY(QDir(sources).exists());
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString ts = work.filePath(QStringLiteral("all.ts"));
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TARVEL_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"), sources,
                   QStringLiteral("-ts"), ts});
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

    QString error;
    const QList<SourceText> texts = readSourceTexts(ts, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(texts.size() > 20);   // the start-up, widget kit and home screen alone have more

    // resources/tr/zh.ts is compiled into this file; an unfinished translation is left out of it.
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/tr/doruv3/zh.qm")));
    QStringList missing;
    for (const SourceText &t : texts) {
        const QByteArray context = t.context.toUtf8();
        const QByteArray source = t.source.toUtf8();
        const QByteArray comment = t.comment.toUtf8();
        const QString translated = chinese.translate(context.constData(), source.constData(),
                                                     comment.isEmpty() ? nullptr : comment.constData(),
                                                     t.numerus ? 1 : -1);
        if (translated.trimmed().isEmpty())
            missing << t.context + QStringLiteral(" / ") + t.source;
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("no finished Chinese translation in resources/tr/zh.ts for:\n  ")
                        + missing.join(QStringLiteral("\n  "))));
}

namespace {
// Texts of the toolkit's own: a standard dialog button and a text field's menu entry.
QString standardCancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }
QString fieldCopy() { return QCoreApplication::translate("QLineEdit", "&Copy"); }
} // namespace

// With the Chinese screens the toolkit's own texts are Chinese too, also after the translation
// is installed again (a language change); without them they are English again.
void tst_Translations::toolkitTextsFollowTheClient()
{
    MStartup::setToolkitTranslationsFolder(QString());
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("the toolkit's Chinese translation is not installed (scripts/install-deps installs it)");
    for (int round = 0; round < 2; ++round) {
        QVERIFY(MStartup::installTranslator(QCoreApplication::instance()));
        QCOMPARE(standardCancel(), QString::fromUtf8("取消"));
        QVERIFY2(fieldCopy().contains(QString::fromUtf8("复制")), qPrintable(fieldCopy()));
        // The client's own texts stay its own.
        QCOMPARE(QCoreApplication::translate("MWebSiteManager", "URL Error!"), QString::fromUtf8("网址有误！"));
    }
    MStartup::removeTranslators();
    QCOMPARE(standardCancel(), QStringLiteral("Cancel"));
    QCOMPARE(fieldCopy(), QStringLiteral("&Copy"));
}

// A system without the toolkit's translation keeps the client's own Chinese and says so once.
void tst_Translations::missingToolkitTranslationIsToldOnce()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    MStartup::setToolkitTranslationsFolder(empty.path());
    {
        LogCapture log;
        QVERIFY(MStartup::installTranslator(QCoreApplication::instance()));
        QVERIFY(MStartup::installTranslator(QCoreApplication::instance()));
        QCOMPARE(log.linesWith(QStringLiteral("no Chinese translation of the toolkit")).size(), 1);
    }
    QCOMPARE(standardCancel(), QStringLiteral("Cancel"));
    QCOMPARE(QCoreApplication::translate("MWebSiteManager", "URL Error!"), QString::fromUtf8("网址有误！"));
    MStartup::removeTranslators();
    MStartup::setToolkitTranslationsFolder(QString());
}

QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
