/*
 * Keeps the values the reader's parts share and small helpers built on them. contApplyWindow
 * refreshes the window size, text size, layout type and ids together. Until it has run, the view
 * size is -1 and contScaleFactor answers 1. All random draws go through one generator, which
 * contSeedRandom can restart.
 */
#include "contglobals.h"

#include "mscreensize.h"
#include "mserviceconfig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSize>
#include <QUrl>

int g_contFontSize = 20;
int g_contViewWidth = -1;
int g_contViewHeight = -1;
int g_contDesignWidth = 800;
int g_contDesignHeight = 480;
QString g_contUserId;
QString g_contOpenId;
QString g_contModuleId;
unsigned char g_contImageMode = 1;
int g_contLayoutType = 0;
const QString g_contLanguage = QStringLiteral("zh_CN");

namespace {
QRandomGenerator &generatorInstance()
{
    // Created on first use and seeded once; later calls return the same object, so reseeding
    // reaches every holder of the reference.
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return generator;
}
} // namespace

void contApplyWindow(const QSize &windowSize, int layoutType)
{
    g_contViewWidth = windowSize.width();
    g_contViewHeight = windowSize.height();
    // The cast keeps the fraction: height 360 gives 0.75 * 20 = 15, where whole-number division
    // would give 0. Height 600 gives exactly 25 and 720 would give 30, cut to 25.
    g_contFontSize = qMin(25, int(double(windowSize.height()) / g_contDesignHeight * 20));
    g_contLayoutType = layoutType;
    g_contUserId = MServiceConfig::installationValue(QStringLiteral("readeruid"), QStringLiteral("255"));
    g_contOpenId = contDefaultOpenId();
    g_contModuleId = QStringLiteral("53");
}

QString contDefaultOpenId()
{
    return MServiceConfig::installationValue(QStringLiteral("readerOpenId"),
                                             QStringLiteral("5f2b9c4e8a0d4c7b9e1f3a6d2c8b7e40"));
}

QString contLanguagePart(const QString &code)
{
    return code.section(QLatin1Char('_'), 0, 0);
}

QString contEncyclopediaAddress(const QString &text)
{
    QString page = MServiceConfig::url(MServiceConfig::Encyclopedia, QStringLiteral("wiki/"));
    // Filled before the text is added: the encoded text may itself hold "%1".
    page.replace(QLatin1String("%1"), contLanguagePart(g_contLanguage));
    return page + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

double contScaleFactor()
{
    if (g_contViewWidth <= 0 || g_contDesignWidth <= 0)
        return 1.0;
    return double(g_contViewWidth) / g_contDesignWidth;
}

bool contIsSmallScreen()
{
    const QSize screen = mDesktopSize();
    // Widened to 64 bits before multiplying, so a large desktop cannot overflow. 800x480 gives 529
    // * 800 = 423200, small; 1024x600 gives 649 * 1024 = 664576, not small.
    return qint64(screen.height() + 49) * screen.width() < 480000;
}

QRandomGenerator &contRandom()
{
    return generatorInstance();
}

void contSeedRandom(quint32 seed)
{
    generatorInstance().seed(seed);
}

void contCopyToClipboard(const QString &selected)
{
    QString text = selected;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}
