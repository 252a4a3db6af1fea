// The styled text field: insertions in the selection style at the insertion
// point, plain text only, line breaks, the line limit and the view that
// follows the end.
#include "gui/styledtextfield.h"
#include "gui/window.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// The field pointer stays null until CreateControls has run, so the tests reach it through the
// window instance and never build a field on their own.
class Page : public fw::Window {
public:
    fw::StyledTextField* field = nullptr;

protected:
    void CreateControls() override {
        field = add(new fw::StyledTextField(content()), "field");
        field->setBounds(0, 0, 200, 100);
    }
};

class StyledTextFieldTest : public ::testing::Test {
protected:
    void TearDown() override {
        fw::releaseAllWindows();
        // Runs pending deleteLater calls now. No event loop turns between tests, so a window
        // queued for deletion could otherwise live on into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    fw::StyledTextField& field() { return *fw::implicitInstance<Page>().field; }
    static QTextDocument* documentOf(fw::StyledTextField& f) { return f.findChild<QPlainTextEdit*>()->document(); }
    // Each run of one style as "text|r,g,b|bold".
    static QStringList runs(fw::StyledTextField& f) {
        QStringList out;
        // A block is one line and a fragment is a stretch of one character format, so the same
        // style on two lines gives two runs and an empty line gives none.
        for (QTextBlock b = documentOf(f)->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat c = it.fragment().charFormat();
                out << QString("%1|%2,%3,%4|%5")
                           .arg(it.fragment().text())
                           .arg(c.foreground().color().red()).arg(c.foreground().color().green())
                           .arg(c.foreground().color().blue())
                           .arg(c.fontWeight() == QFont::Bold ? "bold" : "plain");
            }
        return out;
    }
};

TEST_F(StyledTextFieldTest, InsertsInTheStyleSetLastAtTheInsertionPoint) {
    fw::StyledTextField& f = field();
    EXPECT_EQ(f.Text(), "");
    f.setSelTextColor(QColor(255, 0, 0));
    f.setSelText("red ");
    f.setSelBold(true);
    f.setSelText("bold red");
    EXPECT_EQ(f.SelStart(), 12) << "the insertion point follows the text";
    // Offset 4 lies just behind "red ", so the next insertion lands between the two earlier runs:
    // 4 + 5 + 8 characters make the 17 expected below.
    f.setSelStart(4);
    f.setSelTextColor(QColor(0, 0, 255));
    f.setSelBold(false);
    f.setSelText("blue ");
    EXPECT_EQ(f.Text(), "red blue bold red");
    EXPECT_EQ(f.TextLength(), 17);
    EXPECT_EQ(runs(f), (QStringList{"red |255,0,0|plain", "blue |0,0,255|plain", "bold red|255,0,0|bold"}));
    f.setSelStart(500);
    EXPECT_EQ(f.SelStart(), 17) << "at most the end";
}

TEST_F(StyledTextFieldTest, TakesTextAsPlainTextWithItsLineBreaks) {
    fw::StyledTextField& f = field();
    f.setSelText("<b>not bold</b>&amp;");
    // A lone CR, a lone LF and a CR LF pair each count as one break and read back as CR, so three
    // breaks give four blocks.
    f.setSelText(QString(QChar(13)) + "cr" + QChar(10) + "lf" + QChar(13) + QChar(10) + "crlf");
    EXPECT_EQ(f.Text(), QString("<b>not bold</b>&amp;") + QChar(13) + "cr" + QChar(13) + "lf" + QChar(13) + "crlf");
    EXPECT_EQ(documentOf(f)->blockCount(), 4);
    EXPECT_EQ(f.TextLength(), f.Text().size());
    EXPECT_EQ(runs(f).front(), "<b>not bold</b>&amp;|0,0,0|plain");
}

TEST_F(StyledTextFieldTest, KeepsItsLatestLinesAndTheInsertionPointWithThem) {
    fw::StyledTextField& f = field();
    f.setMaximumLines(3);
    // Each pass starts with a break, so the first leaves an empty line above "one". Four passes
    // make five lines, and the limit of three drops the empty one and "one".
    for (const char* line : {"one", "two", "three", "four"}) {
        f.setSelStart(f.TextLength());
        f.setSelText(QString(QChar(13)) + line);
    }
    EXPECT_EQ(f.Text(), QString("two") + QChar(13) + "three" + QChar(13) + "four") << "three lines";
    EXPECT_EQ(f.SelStart(), f.TextLength()) << "still at the end after the top lines went";
}

TEST_F(StyledTextFieldTest, TheViewFollowsTheEndUnlessTheReaderScrolledUp) {
    fw::StyledTextField& f = field();
    QScrollBar* bar = f.findChild<QPlainTextEdit*>()->verticalScrollBar();
    for (int i = 0; i < 50; ++i) f.setSelText(QString(QChar(13)) + "line " + QString::number(i));
    // Without a scroll range the next check would compare 0 with 0 and prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(3);
    f.setSelText(QString(QChar(13)) + "more");
    EXPECT_EQ(bar->value(), 3) << "a reader further up stays where he is";
}

}  // namespace
