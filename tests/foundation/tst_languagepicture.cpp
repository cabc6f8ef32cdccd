/*
 * Checks which path languagePicture() gives back for a picture, with and without the Chinese
 * translation installed. The table rows run against pictures built in under ":/image" and against
 * a temporary theme folder that initTestCase() fills before any row runs. screenPictureLanguage()
 * names the code, "zh" or "uk", that the one-argument call has to agree with. The last test passes
 * "uk" itself, so it does not depend on a translator.
 */
#include "themepicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Pictures that carry words come in the language on screen: the English form under the English
// screens, the Chinese form under the Chinese translation and wherever no English form exists.
class tst_LanguagePicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picksTheScreenLanguagesForm_data();
    void picksTheScreenLanguagesForm();
    void everyBuiltInPictureWithWordsHasAnEnglishForm();

private:
    QTemporaryDir m_theme;
};

void tst_LanguagePicture::initTestCase()
{
    QVERIFY(m_theme.isValid());
    // An installed theme: one tile in both languages, one in Chinese only, and a folder whose
    // name ends like a language code.
    QVERIFY(QDir(m_theme.path()).mkpath(QStringLiteral("image")));
    QVERIFY(QDir(m_theme.path()).mkpath(QStringLiteral("skin_zh/image")));
    // The files stay empty, since the tests compare paths and never read a picture. Each one is
    // closed when its QFile leaves the loop body.
    for (const char *name : {"image/store_zh.png", "image/store_uk.png", "image/gifts_zh.png",
                             "skin_zh/image/themeicon.png", "skin_zh/image/themeicon_uk.png"}) {
        QFile file(m_theme.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void tst_LanguagePicture::picksTheScreenLanguagesForm_data()
{
    QTest::addColumn<bool>("chinese");     // the Chinese translation is installed
    QTest::addColumn<QString>("picture");  // the Chinese form; "@" stands for the installed theme
    QTest::addColumn<QString>("expected");

    QTest::newRow("en: tile") << false << ":/image/login_zh.png" << ":/image/login_uk.png";
    QTest::newRow("zh: tile") << true << ":/image/login_zh.png" << ":/image/login_zh.png";
    // The code stands in the middle of the name here, so "_press" has to survive the exchange.
    QTest::newRow("en: pressed tile") << false << ":/image/login_zh_press.png" << ":/image/login_uk_press.png";
    QTest::newRow("zh: pressed tile") << true << ":/image/login_zh_press.png" << ":/image/login_zh_press.png";
    // There is no code to exchange, so "_uk" goes in front of the extension.
    QTest::newRow("en: named without a code") << false << ":/image/themestore.png" << ":/image/themestore_uk.png";
    QTest::newRow("zh: named without a code") << true << ":/image/themestore.png" << ":/image/themestore.png";
    QTest::newRow("en: photo") << false << ":/image/purchase_ad.jpg" << ":/image/purchase_ad_uk.jpg";
    QTest::newRow("en: button of a browser") << false << ":/image/top_activ_zh.png" << ":/image/top_activ_uk.png";
    QTest::newRow("en: title of the settings screen") << false << ":/image/title_settings_zh.png"
                                                      << ":/image/title_settings_uk.png";
    QTest::newRow("zh: title of the settings screen") << true << ":/image/title_settings_zh.png"
                                                      << ":/image/title_settings_zh.png";
    // Without an English file the given path comes back unchanged.
    QTest::newRow("en: no such picture") << false << ":/image/nothing_zh.png" << ":/image/nothing_zh.png";
    QTest::newRow("en: theme with both") << false << "@/image/store_zh.png" << "@/image/store_uk.png";
    QTest::newRow("zh: theme with both") << true << "@/image/store_zh.png" << "@/image/store_zh.png";
    QTest::newRow("en: theme in Chinese only") << false << "@/image/gifts_zh.png" << "@/image/gifts_zh.png";
    // Only the file name may change: exchanging the "_zh" of the folder would lead to skin_uk,
    // which does not exist.
    QTest::newRow("en: code in a folder name") << false << "@/skin_zh/image/themeicon.png"
                                               << "@/skin_zh/image/themeicon_uk.png";
}

void tst_LanguagePicture::picksTheScreenLanguagesForm()
{
    QFETCH(bool, chinese);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    picture.replace(QLatin1Char('@'), m_theme.path());
    expected.replace(QLatin1Char('@'), m_theme.path());

    // If a comparison below returns early, the destructor still takes the translator out of the
    // application, so the next row starts in English.
    QTranslator translation;
    if (chinese) {
        QVERIFY(translation.load(QStringLiteral(":/tr/doruv3/zh.qm")));
        QVERIFY(QCoreApplication::installTranslator(&translation));
    }
    QCOMPARE(screenPictureLanguage(), QString(chinese ? "zh" : "uk"));
    QCOMPARE(languagePicture(picture), expected);
    QCoreApplication::removeTranslator(&translation);
    // Without the translation the screens speak English again.
    QCOMPARE(screenPictureLanguage(), QStringLiteral("uk"));
}

void tst_LanguagePicture::everyBuiltInPictureWithWordsHasAnEnglishForm()
{
    // The Chinese pictures with words: every one named with the code, and those named without.
    QStringList missing;
    int checked = 0;
    // Without the flag for subfolders the iterator lists only what lies directly in ":/image".
    QDirIterator it(QStringLiteral(":/image"));
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        const bool coded = name.endsWith(QLatin1String("_zh.png")) || name.endsWith(QLatin1String("_zh_press.png"));
        if (!coded)
            continue;
        ++checked;
        // An unchanged path means that no English form was found. The names are collected, so one
        // failure reports them all.
        if (languagePicture(path, QStringLiteral("uk")) == path)
            missing << name;
    }
    for (const char *name : {"themestore.png", "themeicon.png", "purchase_ad.jpg", "toprank.png",
                             "toprank_activ.png", "wronglist.png", "wronglist_activ.png", "homebackground.jpg"}) {
        const QString path = QStringLiteral(":/image/") + QLatin1String(name);
        // A misspelt name would also come back unchanged and be reported as lacking an English
        // form.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        ++checked;
        if (languagePicture(path, QStringLiteral("uk")) == path)
            missing << QLatin1String(name);
    }
    // Guards against an empty resource folder, where nothing would be missing. Eight pictures come
    // from the list, so at least 33 must carry the code.
    QVERIFY(checked > 40);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

QTEST_MAIN(tst_LanguagePicture)
#include "tst_languagepicture.moc"
