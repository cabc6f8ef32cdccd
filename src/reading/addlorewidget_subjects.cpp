// The channel picker's school level, grade and subject choice with its subject catalogue.

#include "addlorewidget.h"

#include "mglobal.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "themepicture.h"

#include <QLabel>
#include <QTimeLine>

namespace {
// Design pixels, scaled when the rows are placed.
const int kSubjectRowHeight = 90;
const int kRowsPerColumnPage = 8;

// Works on its own copy of the list and keeps the order of what remains; a dropped name that is
// not present has no effect.
QStringList without(QStringList list, const QStringList &dropped)
{
    for (const QString &subject : dropped)
        list.removeAll(subject);
    return list;
}
} // namespace

// The order counts: a subject's position is its row in the column, and "all" comes first so that
// falling back to index 0 selects it. An unknown level gives an empty list.
QStringList Addlorewidget::fullSubjects(int level)
{
    switch (level) {
    case 0:
        return {"all", "title", "composition", "english", "math", "chinese", "safe", "technology",
                "mind", "science"};
    case 1:
        return {"all", "teacher", "title", "composition", "english", "math", "chinese", "physics",
                "chemistry", "safe", "technology", "mind", "science"};
    case 2:
        return {"all", "teacher", "title", "english", "math", "chinese", "physics", "chemistry"};
    default:
        return {};
    }
}

// Takes subjects away from the level's full list. Level 1 has 13 subjects: grade 1 loses physics
// and chemistry and keeps 11, grade 2 loses chemistry and keeps 12, grade 3 keeps all 13. A grade
// outside 1 to 3, such as the 0 that stands for no choice, gives the full list.
QStringList Addlorewidget::gradeSubjects(int level, int grade)
{
    const QStringList full = fullSubjects(level);
    if (grade < 1 || grade > 3)
        return full;
    if (level == 0 && grade < 3)
        return without(full, {"title"});
    if (level == 1 && grade == 1)
        return without(full, {"physics", "chemistry"});
    if (level == 1 && grade == 2)
        return without(full, {"chemistry"});
    return full;
}

QString Addlorewidget::levelCaption(int level)
{
    static const char *const captions[] = {"xiaoxue", "chuzhong", "gaozhong"};
    return level >= 0 && level < 3 ? QLatin1String(captions[level]) : QString();
}

QStringList Addlorewidget::gradeCaptions(int level)
{
    switch (level) {
    case 0:
        return {"xiao4", "xiao5", "xiao6"};
    case 1:
        return {"chu1", "chu2", "chu3"};
    case 2:
        return {"gao1", "gao2", "gao3"};
    default:
        return {};
    }
}

QString Addlorewidget::gradeHighlight(int level, int grade)
{
    // Two grades name their picture in lower case; both spellings are built in.
    const bool lower = (level == 1 || level == 2) && grade == 1;
    return themePicture(lower ? QStringLiteral("resource/green.png") : QStringLiteral("resource/green.PNG"));
}

QStringList Addlorewidget::subjects(int level) const
{
    return level >= 0 && level < 3 ? m_levelSubjects[level] : QStringList();
}

// When the subject is missing, m_subjectIndex keeps its old value and the caller has to choose
// one, as initSubjectList does.
bool Addlorewidget::findSubjectIndex(const QString &subject, const QStringList &list)
{
    const int index = list.indexOf(subject);
    if (index < 0)
        return false;
    m_subjectIndex = index;
    return true;
}

void Addlorewidget::comboxChanged()
{
    auto *line = new QTimeLine(200, this);
    line->setEasingCurve(QEasingCurve::InOutSine);   // ease in and out
    // Frames run from 0 to 200 over 200 milliseconds, and setValue uses each frame number as the
    // drop-down's height in design pixels.
    line->setFrameRange(0, 200);
    connect(line, &QTimeLine::frameChanged, this, &Addlorewidget::setValue);
    connect(line, &QTimeLine::finished, line, &QObject::deleteLater);
    line->start();
    // Blocks taps on column rows, add buttons and grades until chooseLevel clears it.
    m_dropDownOpen = true;
}

void Addlorewidget::setValue(int frame)
{
    if (!m_dropDown)
        return;
    m_dropDown->setStyleSheet(QStringLiteral("QLabel{background:rgba(105, 105, 105, 255); border-radius:3px;}"));
    m_dropDown->resize(m_scale.size(200, frame));
    m_dropDown->move(m_scale.w(800), m_scale.h(150));
}

void Addlorewidget::primaryClicked()
{
    chooseLevel(0);
}

void Addlorewidget::juniorClicked()
{
    chooseLevel(1);
}

void Addlorewidget::seniorClicked()
{
    chooseLevel(2);
}

// The level indexes m_levelSubjects unchecked, so it must be 0 to 2, as the three callers pass it.
void Addlorewidget::chooseLevel(int level)
{
    m_dropDownOpen = false;
    // Restores subjects an earlier grade choice removed. It must precede initSubjectList, which
    // builds its rows from this list.
    m_levelSubjects[level] = fullSubjects(level);
    if (m_dropDown) {
        m_dropDown->resize(m_scale.size(150, 40));
        m_dropDown->move(m_scale.w(800), m_scale.h(150));
    }
    if (m_levelCaption)
        m_levelCaption->setText(levelCaption(level), m_scale.rect(0, 0, 150, 40));
    initSubjectList(level);
    for (MScrollItem *tab : m_gradeTabs)
        if (tab)
            tab->setPixmap(QString(), m_scale.rect(0, 0, 100, 90));
    m_grade = 0;
    m_level = level;
    if (m_channelView)
        initChannelList();
}

void Addlorewidget::firstClicked()
{
    chooseGrade(1);
}

void Addlorewidget::secondClicked()
{
    chooseGrade(2);
}

void Addlorewidget::thirdClicked()
{
    chooseGrade(3);
}

void Addlorewidget::chooseGrade(int grade)
{
    if (m_dropDownOpen)
        return;
    if (m_level < 0 || m_level > 2) {
        m_grade = grade;
        return;
    }
    // The shortened list replaces the level's list before the column is rebuilt from it.
    m_levelSubjects[m_level] = gradeSubjects(m_level, grade);
    initSubjectList(m_level);
    for (int tab = 0; tab < 3; ++tab) {
        if (!m_gradeTabs[tab])
            continue;
        // Tabs count from 0 and grades from 1, so grade 2 marks tab 1 and the other tabs get an
        // empty picture name.
        m_gradeTabs[tab]->setPixmap(tab + 1 == grade ? gradeHighlight(m_level, grade) : QString(),
                                    m_scale.rect(0, 0, 100, 90));
        m_gradeTabs[tab]->show();
    }
    if (m_channelView)
        initChannelList();
    m_grade = grade;
}

// Replaces the column's content with one row for each subject of the level. The rows use the same
// itemLClicked slot and index map as the category rows.
void Addlorewidget::initSubjectList(int level)
{
    if (level < 0 || level > 2 || !m_column)
        return;
    const QStringList captions = gradeCaptions(level);
    for (int tab = 0; tab < 3; ++tab)
        if (m_gradeTabs[tab])
            m_gradeTabs[tab]->setText(captions.at(tab), m_scale.rect(0, 0, 100, 90));

    if (m_columnContent) {
        m_columnContent->hide();
        m_columnContent->deleteLater();
    }
    m_columnContent = new QWidget(m_column);
    m_columnContent->setGeometry(0, 0, m_column->width(), m_column->height());

    const QStringList &list = m_levelSubjects[level];
    // The selection is carried over by name because positions differ between lists: "math" is
    // index 4 at level 0 but 5 at level 1. A subject the new list lacks, such as physics after
    // choosing grade 1 of level 1, falls back to the first entry.
    if (!findSubjectIndex(m_subject, list)) {
        m_subjectIndex = 0;
        m_subject = list.value(0);
    }
    // The old rows are due for deletion, so their pointers must not stay in the map.
    m_columnRows.clear();
    int bottom = 0;
    for (int i = 0; i < list.size(); ++i) {
        auto *row = new MScrollItem(QString(), m_columnContent);
        row->setObjectName(QStringLiteral("subjectRow"));
        // Eight rows fill one page of the column; the ninth starts the next page.
        const int y = (i / kRowsPerColumnPage) * m_column->height()
                      + m_scale.h((i % kRowsPerColumnPage) * kSubjectRowHeight);
        row->setGeometry(0, y, m_scale.w(250), m_scale.h(kSubjectRowHeight));
        row->setText(list.at(i), m_scale.rect(90, 0, 150, kSubjectRowHeight));
        setTextSize(row, 26);
        connect(row, &MScrollAbstractItem::clicked, this, &Addlorewidget::itemLClicked);
        m_columnRows.insert(row, i);
        if (i == m_subjectIndex)
            row->setPixmap(themePicture(QStringLiteral("resource/information.png")),
                           m_scale.rect(0, 0, 90, kSubjectRowHeight));
        row->show();
        // The height is taken from the last row, since a count of rows would miss the space left
        // at the end of a full page.
        bottom = y + row->height();
    }
    m_columnContent->resize(m_column->width(), bottom);
    m_column->setWidget(m_columnContent);
    m_column->show();
}
