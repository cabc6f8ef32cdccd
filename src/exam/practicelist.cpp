/*
 * Gives the plan list its adult look: theme colours on the description page, alternating pictures
 * and text colours on the rows. applyTheme reads the theme's ini file, restyles the labels and
 * refills m_rowColours; styleRow takes the row colours from that list whenever a row is styled.
 * applyTheme itself touches no row, so new colours show only on rows styled afterwards.
 */
#include "practicelist.h"

#include "mfoldlabel.h"
#include "mglobal.h"
#include "mlistitem.h"
#include "mthememanage.h"
#include "msettingsaccess.h"
#include "mylistview_ver.h"
#include "practicedatamag.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QTextBrowser>

PracticeList::PracticeList(QWidget *parent)
    : PracticeListCommon(parent)
{
    // Fills m_rowColours before any row is styled here. descriptionBuilt calls it again, so labels
    // created later get their colours too.
    applyTheme(false);
    m_titleBrowser->setStyleSheet(QStringLiteral("QTextBrowser{background-color:transparent;color:white;border:0px;}"));
}

void PracticeList::applyTheme(bool keepWidgets)
{
    const QString ini = g_themePath.value() + QStringLiteral("themeconfig.ini");
    QMap<QString, QString> values;
    // Without the file the map stays empty: labels keep their look and the four row colours are
    // invalid.
    if (QFile::exists(ini)) {
        MSettingsAccess theme(ini);
        for (const char *key : {"title", "planname", "pricelab", "total", "time", "score", "description", "ListItem_enev",
                                "ListItem_enev_active", "ListItem_odd", "ListItem_odd_active"})
            values.insert(QLatin1String(key),
                          theme.value(QStringLiteral("OnlineTest"), QLatin1String(key), QString()).toString());
    }
    auto value = [&](const char *key) { return values.value(QLatin1String(key)); };
    // m_pictureLabel stands for the whole description page; while it is null no label is restyled.
    if (!keepWidgets && m_pictureLabel) {
        const QString label = QStringLiteral("QLabel{color:%1;}");
        // A key the theme leaves out keeps the built-in look.
        auto restyle = [&](QWidget *widget, const char *key, const QString &style) {
            const QString colour = value(key);
            if (widget && !colour.isEmpty())
                widget->setStyleSheet(style.arg(colour));
        };
        restyle(m_titleBrowser, "title", QStringLiteral("QTextBrowser{background-color:transparent;color:%1;border:0px;}"));
        restyle(m_nameBrowser, "planname", QStringLiteral("QTextBrowser{background-color:transparent;border:0px;color:%1;}"));
        restyle(m_priceLabel, "pricelab", label);
        restyle(m_totalLabel, "total", label);
        restyle(m_timeLabel, "time", label);
        restyle(m_scoreLabel, "score", label);
        restyle(m_desCaption, "description", label);
    }
    // The order is fixed, as styleRow reads by index: even, even active, odd, odd active. A
    // missing key still appends an invalid colour, so with only ListItem_odd set that colour stays
    // at index 2.
    m_rowColours.clear();
    for (const char *key : {"ListItem_enev", "ListItem_enev_active", "ListItem_odd", "ListItem_odd_active"}) {
        QColor colour;
        const QString name = value(key);
        if (!name.isEmpty())
            colour.setNamedColor(name);
        m_rowColours.append(colour);
    }
}

void PracticeList::styleRow(MListItem *row, int position)
{
    const bool even = position % 2 == 0;
    setRowPictures(row, even ? QStringLiteral("item_background.png") : QStringLiteral("item_background_pre.png"),
                   QStringLiteral("item_background_sel.png"));
    // Position 3 is odd and takes colours 2 and 3. value() returns an invalid colour instead of
    // failing when the list is shorter.
    row->setTextColor(m_rowColours.value(even ? 0 : 2), m_rowColours.value(even ? 1 : 3));
}

void PracticeList::stylePlanRow(MListItem *row, int index)
{
    styleRow(row, index);
}

void PracticeList::styleCommentRow(MListItem *row, int visibleIndex)
{
    styleRow(row, visibleIndex);
}

QString PracticeList::loadingPicture() const
{
    return MThemeManage::getInstance(qApp)->getPublicPath(QString()) + QStringLiteral("loading.png");
}

void PracticeList::commentLoadFailed()
{
    m_commentView->setLoadFailed();
}

QString PracticeList::packageNameStyle() const
{
    return QStringLiteral("QTextBrowser{background-color:transparent;border:0px;color:white;}");
}

int PracticeList::packageNamePixelSize() const
{
    // On a screen 1080 high m_scaleY is 1.5, which adds 9 pixels; the sum is cut to a whole
    // number.
    return int(basePixelSize() + 6 * m_scaleY);
}
