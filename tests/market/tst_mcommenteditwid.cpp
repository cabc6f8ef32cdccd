// The comment editor: what it submits and when it refuses (with which toast), the keys that
// close it (never the digit 6 the pupil types), taps beside the panel, and its pictures.

#include "languageswitch.h"
#include "mcommenteditwid.h"
#include "toastcatcher.h"
#include "mstareditor.h"
#include "keyinput.h"
#include "mtimeouts.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>


// Each test function and data row builds an Editor of its own, so an editor that closed and
// deleted itself never carries over into the next one.
class TestMCommentEditWid : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each data row as well as each test, so the cap of
    // 30 is set anew each time and taken back to 0 even after a failed check.
    void init() { MTimeouts::setCap(30); }
    void cleanup() { MTimeouts::setCap(0); }
    void checks_data();
    void checks();
    void keys_data();
    void keys();
    void tapsBesideThePanel_data();
    void tapsBesideThePanel();
    void panelUsesTheThemePictures();
    void languageChangedWhileOpen();
    void chineseTypedWhileTheLanguageChanges();
    void waitsForTheAnswer_data();
    void waitsForTheAnswer();

private:
    // The editor is a child of page: whatever a test leaves open goes with the page, and an editor
    // that deleted itself has already left the page's child list. The QPointer turns null on
    // deletion, which is how the tests see that the editor closed.
    struct Editor {
        QWidget page;
        QPointer<MCommentEditWid> edit;
        Editor()
        {
            page.resize(1200, 720);
            edit = new MCommentEditWid(&page);
            // The editor covers the whole 1200 x 720 page, so a tap beside its panel still lands
            // on the editor and not on the page below.
            edit->resize(page.size());
            page.show();
            edit->show();
        }
    };
    static void giveStars(MCommentEditWid *edit, int stars);
};

void TestMCommentEditWid::giveStars(MCommentEditWid *edit, int stars)
{
    MStarEditor *editor = edit->starEditor();
    editor->grab();   // the star area is known once the stars are drawn
    const QRect area = editor->starArea();
    // Aims 2 px inside the right edge of the wanted star, each star taking a fifth of the area:
    // with left 10 and width 100, 4 stars give 10 + 80 - 2 = 88, inside the fourth fifth (70 to
    // 89). With 0 the point would fall left of the area, so callers pass 1 to 5.
    const int x = area.left() + area.width() * stars / 5 - 2;
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(x, area.center().y()));
}

void TestMCommentEditWid::checks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stars");
    QTest::addColumn<bool>("hideStars");
    QTest::addColumn<bool>("submitted");
    QTest::newRow("empty text") << "" << 4 << false << false;
    QTest::newRow("no stars") << "很好听" << 0 << false << false;
    QTest::newRow("text and stars") << "很好听" << 4 << false << true;
    // Pins that the emptiness check does not trim: three spaces are sent, and checks() compares
    // them unchanged.
    QTest::newRow("only spaces count as text") << "   " << 2 << false << true;
    QTest::newRow("hidden stars: text alone") << "论坛帖子" << 0 << true << true;
    QTest::newRow("hidden stars: still no empty text") << "" << 0 << true << false;
    // 5000 copies of one Chinese character: no length limit may cut or refuse the text.
    QTest::newRow("very long text") << QString(5000, QChar(0x597D)) << 5 << false << true;
}

void TestMCommentEditWid::checks()
{
    QFETCH(QString, text);
    QFETCH(int, stars);
    QFETCH(bool, hideStars);
    QFETCH(bool, submitted);
    Editor e;
    QSignalSpy spy(e.edit.data(), &MCommentEditWid::submitComment_signals);
    if (hideStars)
        e.edit->hideStarEditor();
    e.edit->textEdit()->setPlainText(text);
    if (stars)
        giveStars(e.edit, stars);
    // Read before the click, because a submitted comment closes and deletes the editor. The signal
    // is compared with this score rather than with the stars column, so the test holds whatever
    // score the tap produced.
    const int score = e.edit->starEditor()->score();
    e.edit->submitButton()->click();
    QCOMPARE(spy.count(), submitted ? 1 : 0);
    if (submitted) {
        QCOMPARE(spy.first().at(0).toString(), text);   // as typed, not trimmed
        QCOMPARE(spy.first().at(1).toInt(), score);
        if (hideStars)
            QCOMPARE(score, 0);
        // The retry keeps the event loop turning, which a deferred deletion needs before the
        // pointer turns null.
        QTRY_VERIFY(e.edit.isNull());   // closed and deleted
    } else {
        QVERIFY(!e.edit.isNull());       // stays open with the input
        QCOMPARE(e.edit->textEdit()->toPlainText(), text);
    }
}

void TestMCommentEditWid::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("release");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Escape released") << int(Qt::Key_Escape) << true << true;
    QTest::newRow("Close key released") << int(Qt::Key_Close) << true << true;
    // Together with the first row this shows that the release closes the editor, not the press.
    QTest::newRow("Escape pressed only") << int(Qt::Key_Escape) << false << false;
    QTest::newRow("the digit 6") << int(Qt::Key_6) << true << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << true << false;
}

void TestMCommentEditWid::keys()
{
    QFETCH(int, key);
    QFETCH(bool, release);
    QFETCH(bool, closes);
    Editor e;
    e.edit->textEdit()->setPlainText("我有6个苹果");
    QWidget *target = e.edit->textEdit();   // where the pupil's keys arrive
    // Only the 6 carries text; the other keys arrive with an empty string. All go to the text
    // field, so Escape has to close the editor even while the field receives the keys.
    KeyInput::click(target, key, key == Qt::Key_6 ? QStringLiteral("6") : QString(), release);
    QTRY_COMPARE(e.edit.isNull(), closes);
    // A typed character may land in the field next to the old text, so the check asks for
    // containment, not equality.
    if (!closes)
        QVERIFY(e.edit->textEdit()->toPlainText().contains("我有6个苹果"));   // the text is kept
}

void TestMCommentEditWid::tapsBesideThePanel_data()
{
    QTest::addColumn<bool>("startOutside");
    QTest::addColumn<int>("moved");
    QTest::addColumn<bool>("endOutside");
    QTest::addColumn<bool>("closes");
    QTest::newRow("tap outside") << true << 0 << true << true;
    // The tolerance for a shaky tap ends between this row and the next: 4 px still closes, 5 px
    // counts as a drag.
    QTest::newRow("moved 4 px") << true << 4 << true << true;
    QTest::newRow("moved 5 px") << true << 5 << true << false;
    // A release outside is not enough; the press must have begun outside too, so a text selection
    // dragged off the panel does not lose the comment.
    QTest::newRow("pressed inside, released outside") << false << 0 << true << false;
}

void TestMCommentEditWid::tapsBesideThePanel()
{
    QFETCH(bool, startOutside);
    QFETCH(int, moved);
    QFETCH(bool, endOutside);
    QFETCH(bool, closes);
    Editor e;
    const QRect panel = e.edit->panel()->geometry();
    QVERIFY(panel.width() < e.edit->width());   // the shadow picture leaves room around it
    // Halfway between the editor's corner and the panel's: a panel at (200, 100) gives (100, 50).
    const QPoint outside(panel.left() / 2, panel.top() / 2);
    const QPoint inside = panel.center();
    QTest::mousePress(e.edit, Qt::LeftButton, Qt::NoModifier, startOutside ? outside : inside);
    const QPoint end = (endOutside ? outside : inside) + QPoint(moved, 0);
    // Built by hand to look like a real drag: no button changed in this event, but the left one is
    // held. It goes out between press and release, so the editor sees the movement before it
    // decides.
    QMouseEvent move(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.edit, &move);
    QTest::mouseRelease(e.edit, Qt::LeftButton, Qt::NoModifier, end);
    QTRY_COMPARE(e.edit.isNull(), closes);
}

void TestMCommentEditWid::panelUsesTheThemePictures()
{
    Editor e;
    const QPixmap shot = e.edit->grab();
    QVERIFY(!shot.isNull());
    // The shade over the page is drawn from "dialog_shadow_bg.png": the corner is not plain grey.
    const QColor corner = shot.toImage().pixelColor(2, 2);
    QVERIFY(corner.blue() > corner.red());
    QVERIFY(e.edit->closeButton()->width() > 0);
    QVERIFY(e.edit->submitButton()->width() > e.edit->submitButton()->height());
    QCOMPARE(e.edit->submitButton()->text(), QString("Submit"));
    // On a platform that gives the test window no focus there is no focus widget at all, and that
    // is accepted too.
    QCOMPARE(e.edit->textEdit()->hasFocus() || !QApplication::focusWidget(), true);
}

void TestMCommentEditWid::languageChangedWhileOpen()
{
    Editor e;
    e.edit->textEdit()->setPlainText("半句话");
    QTranslator chinese;
    QVERIFY(chinese.load(":/tr/doruv3/zh.qm"));
    QCoreApplication::installTranslator(&chinese);
    // Qt posts the language change to the top-level widgets, so the new text needs a turn of the
    // event loop.
    QTRY_COMPARE(e.edit->submitButton()->text(), QString("提交"));
    QCOMPARE(e.edit->textEdit()->toPlainText(), QString("半句话"));   // the pupil's text stays
    // Removing the translator is a language change as well: the button must return to its source
    // text.
    QCoreApplication::removeTranslator(&chinese);
    QTRY_COMPARE(e.edit->submitButton()->text(), QString("Submit"));
}

// Chinese typed through the input method, the language changing while a word is still being
// composed: the composed word lands, the stars stay, the hint stays away and the comment is
// sent as typed.
void TestMCommentEditWid::chineseTypedWhileTheLanguageChanges()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    Editor e;
    QSignalSpy spy(e.edit.data(), &MCommentEditWid::submitComment_signals);
    QTextEdit *edit = e.edit->textEdit();
    giveStars(e.edit, 3);
    const int score = e.edit->starEditor()->score();
    QVERIFY(score > 0);
    // An input method event carries a finished word in its commit string and an unfinished one in
    // its preedit string. The first lands in the document; the second is only displayed and is
    // absent from toPlainText().
    QInputMethodEvent first(QString(), {});
    first.setCommitString(QString::fromUtf8("故事"));
    QCoreApplication::sendEvent(edit, &first);
    QInputMethodEvent composing(QStringLiteral("hao"), {});
    QCoreApplication::sendEvent(edit, &composing);
    // Looks the hint up by its text in the current language, so it works before and after a
    // switch; if no label carries that text, the hint counts as not shown.
    const auto hintShown = [&e] {
        for (QLabel *label : e.edit->findChildren<QLabel *>())
            if (label->text() == QCoreApplication::translate("MCommentEditWid", "Write what you think of it here"))
                return label->isVisible();
        return false;
    };

    language.chinese();
    QCOMPARE(e.edit->submitButton()->text(), QString::fromUtf8("提交"));
    QInputMethodEvent commit(QString(), {});
    // The commit ends the composition: "hao" disappears and the new word joins the first one.
    commit.setCommitString(QString::fromUtf8("好听"));
    QCoreApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->toPlainText(), QString::fromUtf8("故事好听"));
    QVERIFY(!hintShown());
    QCOMPARE(e.edit->starEditor()->score(), score);
    language.english();
    QVERIFY(!hintShown());
    QTest::mouseClick(e.edit->submitButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toString(), QString::fromUtf8("故事好听"));
    QCOMPARE(spy.first().at(1).toInt(), score);
}

void TestMCommentEditWid::waitsForTheAnswer_data()
{
    QTest::addColumn<bool>("closedWhileWaiting");
    QTest::addColumn<bool>("taken");
    QTest::newRow("refused") << false << false;
    QTest::newRow("closed while waiting, refused") << true << false;
    QTest::newRow("taken") << false << true;
    QTest::newRow("closed while waiting, taken") << true << true;
}

// An owner that reports the post's outcome: Submit locks and the editor keeps its text while
// the post waits, a second Submit sends nothing, closing it meanwhile only hides it; a refusal
// brings it back with the text, Submit live again and the reason told; a taken post closes it.
void TestMCommentEditWid::waitsForTheAnswer()
{
    QFETCH(bool, closedWhileWaiting);
    QFETCH(bool, taken);
    Editor e;
    // Without this the editor would close on submitting, as checks() shows.
    e.edit->setWaitsForAnswer(true);
    QSignalSpy spy(e.edit.data(), &MCommentEditWid::submitComment_signals);
    e.edit->textEdit()->setPlainText("故事很好听");
    giveStars(e.edit, 4);
    QTest::mouseClick(e.edit->submitButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QVERIFY(e.edit->isPostWaiting());
    QVERIFY(!e.edit->submitButton()->isEnabled());
    // Called directly, since the disabled button would swallow a click.
    e.edit->submitComment_slots();   // a second tap however it arrives
    QCOMPARE(spy.count(), 1);
    // Carries out any deletion already scheduled, so an editor that had wrongly closed itself
    // would be gone at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(e.edit && e.edit->isVisible());
    if (closedWhileWaiting) {
        KeyInput::click(e.edit->textEdit(), Qt::Key_Escape, QString(), true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Hidden but alive: the editor still has to receive the answer and may have to come back
        // with its text.
        QVERIFY(e.edit);
        QVERIFY(!e.edit->isVisible());
    }

    // Created just before the answer, so what it collects comes from postAnswered().
    ToastCatcher toasts;
    e.edit->postAnswered(taken, QStringLiteral("Not sent"));
    if (taken) {
        QTRY_VERIFY(e.edit.isNull());
        // The message was passed in this case as well, yet only a refusal may show it.
        QCOMPARE(toasts.texts, QStringList());
        return;
    }
    QVERIFY(e.edit->isVisible());
    QCOMPARE(toasts.texts, QStringList({"Not sent"}));
    QCOMPARE(e.edit->textEdit()->toPlainText(), QStringLiteral("故事很好听"));
    QVERIFY(e.edit->starEditor()->score() > 0);
    QVERIFY(e.edit->submitButton()->isEnabled());
    QVERIFY(!e.edit->isPostWaiting());
    QTest::mouseClick(e.edit->submitButton(), Qt::LeftButton);   // tried again
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("故事很好听"));
}

QTEST_MAIN(TestMCommentEditWid)
#include "tst_mcommenteditwid.moc"
